// The typhoon information page "台風情報" (template 254): the list of
// entries of typhoon.cache (the overview and each announced typhoon), the
// chosen entry's map picture typhoon.N.bmp at its natural size and, in the
// browser view beside it, the entry's saved information file
// typhoon.N.html; under the map, the legend of the map symbols.
#pragma once
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CComboBox.h"
#include "CPictureTabBitmap.h"
#include "CStatic.h"
#include "CWebBrowser2.h"

class CTyphoonTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 254 };
  enum : int { IDC_BROWSER = 1002, IDC_ENTRY = 1005, IDC_MAIL = 1006, IDC_PICTURE = 1060 };
  enum : int { IDB_LEGEND = 258 };

  explicit CTyphoonTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // Refills the entry list from typhoon.cache; TRUE when it holds at least
  // one entry (the first is then selected).
  BOOL LoadTyphoonList();
  // The date label, picture and information file of the selected entry
  // (the list stays as it is).
  void ShowFromCache() override;
  // The same, TRUE when both the picture and the information file exist.
  BOOL ShowEntry();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CStatic& Picture() { return m_Picture; }
  CComboBox& EntryList() { return m_EntryList; }
  CWebBrowser2& Browser() { return m_Browser; }
  const CPictureTabBitmap& Bitmap() const { return m_Bitmap; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;
  // "[phase-number] " before the frame's texts.
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) override;
  void OnGetLatest();
  void OnSelchangeEntry();
  // The chosen entry's downloaded map, copied to typhoon.png, goes with the
  // mail.
  void OnMail();
  DECLARE_MESSAGE_MAP()

 private:
  // "%styphoon.%d.<ext>" with the program folder.
  CString EntryFile(int entry, const char* ext) const;

  CStatic m_Picture;
  CButton m_MailButton;
  CComboBox m_EntryList;
  CWebBrowser2 m_Browser;
  CPictureTabBitmap m_Bitmap;
  CButton* m_pGetButton = nullptr;
  CButton* m_pMailButton = nullptr;
};
