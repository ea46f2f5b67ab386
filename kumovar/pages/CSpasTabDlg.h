// The weather map page "天気図" (template 252): one of the seven weather
// maps spas/spas1.bmp to spas7.bmp at its natural size, chosen by its issue
// date in the map list (SPAS_TAB/JWAdate1 to 7). The choice is kept in
// SPAS_TAB/ComboIndex; the mail always carries map 1.
#pragma once
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CComboBox.h"
#include "CPictureTabBitmap.h"
#include "CStatic.h"

class CSpasTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 252 };
  enum : int { IDC_MAP_LIST = 1005, IDC_MAIL = 1006, IDC_PICTURE = 1060 };
  enum : int { kMapCount = 7 };

  explicit CSpasTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // Refills the map list from the seven dates and selects the chosen map.
  void LoadMapList();
  // Reloads SPAS_TAB, the map list, the date label and the map.
  void ShowFromCache() override;
  // Shows the chosen map; TRUE when its file exists. Without it the mail
  // button is disabled and the picture keeps what it showed.
  BOOL DrawMap();

  CStatic& Picture() { return m_Picture; }
  CComboBox& MapList() { return m_MapList; }
  const CPictureTabBitmap& Bitmap() const { return m_Bitmap; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;
  // "[ phase / count ] " before the frame's texts.
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) override;
  void OnGetLatest();
  void OnSelchangeMap();
  // The mail carries map 1, whichever map the page shows.
  void OnMail();
  // Every repaint reads the map file again.
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_MailButton;
  CComboBox m_MapList;
  CStatic m_Picture;
  CPictureTabBitmap m_Bitmap;
  CButton* m_pGetButton = nullptr;
  CButton* m_pMailButton = nullptr;
};
