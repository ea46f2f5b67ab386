// A tray host for tests: records every change in order and lets a test
// click an icon as a user would.
#pragma once
#include <vector>

#include "AfxTray.h"

class CRecordingTray : public kv::afx::ITrayHost {
 public:
  enum class Op { Show, Update, Remove };
  struct Call {
    Op op;
    kv::afx::TrayIconState icon;
  };

  void Show(const kv::afx::TrayIconState& icon) override;
  void Update(const kv::afx::TrayIconState& icon) override;
  void Remove(const kv::afx::TrayIconState& icon) override;

  const std::vector<Call>& Calls() const { return m_calls; }
  // The icons this host shows now.
  const std::vector<kv::afx::TrayIconState>& Shown() const { return m_shown; }
  // A press of the mouse button on a shown icon (WM_LBUTTONDOWN or
  // WM_RBUTTONDOWN, then the release); FALSE when it is not shown here.
  BOOL Click(HWND hwnd, UINT id, UINT buttonDown);
  void Clear() { m_calls.clear(); }

 private:
  std::vector<Call> m_calls;
  std::vector<kv::afx::TrayIconState> m_shown;
};
