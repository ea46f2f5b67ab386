// The satellite photograph page "衛星写真" (template 131): the latest
// satellite photograph, 00Latest.bmp of the program folder, at its natural
// size. The page fetches it and hands the downloaded picture to the mail
// dialog. Its controls keep the places of the template.
#pragma once
#include "CCategoryPageDlg.h"
#include "CPictureTabBitmap.h"
#include "CStatic.h"

class CButton;

class CJpegTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 131 };
  enum : int { IDC_MAIL = 1006, IDC_PICTURE = 1060 };

  explicit CJpegTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // The date label and the picture.
  void ShowFromCache() override;
  // TRUE when 00Latest.bmp exists and was set on the picture; without it
  // the mail button is disabled and the picture keeps what it showed.
  BOOL ShowImage();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CStatic& Picture() { return m_Picture; }
  const CPictureTabBitmap& Bitmap() const { return m_Bitmap; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnGetLatest();
  // The downloaded photograph, 00Latest.jpg, goes with the mail.
  void OnMail();
  // Every repaint reads the picture file again.
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CStatic m_Picture;
  CPictureTabBitmap m_Bitmap;
  CButton* m_pGetButton = nullptr;
  CButton* m_pMailButton = nullptr;
};
