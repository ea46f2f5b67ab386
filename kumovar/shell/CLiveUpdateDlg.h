// The live update: shows the running version, the time of the last version
// check or download, and the release notes of the latest version known
// (KV.Release.txt); checks the download site for a newer version, and
// downloads, verifies and unpacks it, after which the program ends so that
// the user starts the new version.
#pragma once
#include "CButton.h"
#include "CDialog.h"
#include "CSystemConf.h"

class CLiveUpdateDlg : public CDialog {
 public:
  enum { IDD = 210 };
  enum : int {
    IDC_VERSION = 1000,
    IDC_LAST_TRY = 1007,
    IDC_CHECK = 1004,
    IDC_ARCHIVE = 1009,
    IDC_NOTES = 1010,
    IDC_UPDATE = 1006,
    IDC_PROGRESS = 1008,
  };
  // What the progress display shows while the update runs.
  enum : int { kPhaseDownload = 1, kPhasePages = 2 };

  explicit CLiveUpdateDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Release notes, archive name and the update button from KV.Release.txt.
  void ShowReleaseInfo();
  // The progress line for a download notice (wParam, lParam) in `phase`;
  // FALSE for a notice that changes nothing.
  static BOOL FormatProgress(int phase, WPARAM wParam, LPARAM lParam, CString& text);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCheckVersion();
  void OnUpdate();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowLastTry();

  CButton m_CheckButton;
  CButton m_UpdateButton;
  // The main window that ends after an update (the application's, else the owner).
  CWnd* m_pOwner;
  int m_nPhase = 0;
  CSystemConf m_SystemConf;
};
