#include "CHardCopy.h"

#include "AfxClipboard.h"
#include "AfxWindowPicture.h"
#include "CBitmap.h"
#include "CPrintDialog.h"
#include "CPrinterDC.h"
#include "CWnd.h"

const char CHardCopy::kDocName[] = "ハードコピー";

CHardCopy::Placement CHardCopy::Place(int w, int h, int hr, int vr, bool portrait) {
  double sx = (double)(hr - 100) / w;
  double sy = (double)(vr - 100) / h;
  double scale = sx < sy ? sx : sy;
  Placement p;
  p.width = (int)(w * scale);
  p.height = (int)(h * scale);
  p.x = (hr - p.width - 50) / 2;
  p.y = portrait ? 50 : (vr - p.height) / 2;
  return p;
}

void CHardCopy::Run(CWnd& owner, CWnd& page) {
  CBitmap picture;
  if (!AfxCaptureWindow(&page, picture)) return;
  int w = picture.GetPixmap().width(), h = picture.GetPixmap().height();

  if (OpenClipboard(owner.m_hWnd)) {
    EmptyClipboard();
    SetClipboardBitmap(picture);
    CloseClipboard();
  }

  CPrintDialog dlg(TRUE, 0, &owner);
  if (dlg.DoModal() != IDOK) return;
  dlg.GetDevMode()->dmCopies = 1;
  std::unique_ptr<CPrinterDC> dc = dlg.CreatePrinterDC();
  if (!dc) return;
  DOCINFO info;
  info.lpszDocName = kDocName;
  int hr = dc->GetDeviceCaps(HORZRES), vr = dc->GetDeviceCaps(VERTRES);
  if (dc->StartDoc(&info) <= 0) return;
  dc->StartPage();
  Placement p = Place(w, h, hr, vr, dlg.GetDevMode()->dmOrientation == DMORIENT_PORTRAIT);
  dc->StretchBlt(p.x, p.y, p.width, p.height, picture, 0, 0, w, h, SRCCOPY);
  dc->EndPage();
  dc->EndDoc();
}
