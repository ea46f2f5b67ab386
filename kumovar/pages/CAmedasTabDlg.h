// The AMeDAS page "アメダス" (template 221): the rain picture of one of seven
// regions, Amedas.bmp of the program folder, at its natural size. The
// region chosen in the list is stored only when a fetch starts; the page
// hands the downloaded picture to the mail dialog. Its controls keep the
// places of the template.
#pragma once
#include "CCategoryPageDlg.h"
#include "CPictureTabBitmap.h"
#include "CStatic.h"

class CButton;
class CComboBox;

class CAmedasTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 221 };
  enum : int { IDC_REGION = 1005, IDC_MAIL = 1006, IDC_PICTURE = 1060 };
  // The regions of the list, in the order of their numbers.
  static const char* const kRegions[7];

  explicit CAmedasTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // The date label and the picture.
  void ShowFromCache() override;
  // TRUE when Amedas.bmp exists and was set on the picture; without it the
  // mail button is disabled and the picture keeps what it showed.
  BOOL ShowImage();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CStatic& Picture() { return m_Picture; }
  const CPictureTabBitmap& Bitmap() const { return m_Bitmap; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnGetLatest();
  // The downloaded rain picture, Amedas.gif, goes with the mail.
  void OnMail();
  // Every repaint reads the picture file again.
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CStatic m_Picture;
  CPictureTabBitmap m_Bitmap;
  CButton* m_pMailButton = nullptr;
  CComboBox* m_pRegion = nullptr;
};
