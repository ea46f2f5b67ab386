// The hard copy: the shown page's picture on the clipboard, and after the
// printer set-up one page printed to a PDF file, scaled to fit, 50 printer
// pixels from the top in portrait, centred vertically in landscape, 25
// pixels left of the centre; nothing printed on cancel or when the printer
// cannot start.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QTest>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "AfxClipboard.h"
#include "AfxWindowPicture.h"
#include "CBitmap.h"
#include "CPrintDialog.h"
#include "Encoding.h"
#include "ShellTestUtil.h"

namespace {

using shelltest::ShellTest;

bool Have(const char* tool) { return access(tool, X_OK) == 0; }

std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The value of field `name` of pdfinfo's report, blanks trimmed.
std::string Field(const std::string& info, const std::string& name) {
  size_t at = info.find(name + ":");
  if (at == std::string::npos) return "";
  size_t from = info.find_first_not_of(' ', at + name.size() + 1);
  size_t to = info.find('\n', at);
  return from < to ? info.substr(from, to - from) : "";
}

bool SameImage(const QImage& a, const QImage& b) {
  return a.size() == b.size() &&
         a.convertToFormat(QImage::Format_RGB888) == b.convertToFormat(QImage::Format_RGB888);
}

// The bounding box of the non-white pixels of a rendered page.
QRect Ink(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      QColor c = page.pixelColor(x, y);
      if (c.red() < 250 || c.green() < 250 || c.blue() < 250) box |= QRect(x, y, 1, 1);
    }
  return box;
}

struct HardCopyTest : ShellTest {
  // The printer as the print dialog left it, for the expected placement.
  QRect paint, full;  // printer pixels: printable area and paper
  int resolution = 0;

  void ChoosePdf(const std::string& pdf, QPageLayout::Orientation orientation, INT_PTR answer) {
    onRequest = [=](kv::afx::ModalRequest& r) {
      ASSERT_EQ(r.kind, kv::afx::ModalKind::PrintDialog);
      auto* dlg = static_cast<CPrintDialog*>(r.detail);
      QPrinter& p = dlg->Printer();
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(kv::Cp932ToUtf8(pdf)));
      p.setPageOrientation(orientation);
      p.setCopyCount(3);  // the hard copy prints one all the same
      resolution = p.resolution();
      paint = p.pageLayout().paintRectPixels(resolution);
      full = p.pageLayout().fullRectPixels(resolution);
      r.result = answer;
    };
  }
};

TEST_F(HardCopyTest, PrintsTheShownPageScaledToOnePage) {
  struct Case {
    const char* what;
    QPageLayout::Orientation orientation;
  } cases[] = {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}};
  for (const Case& c : cases) {
    std::string pdf = folder + c.what + ".pdf";
    ChoosePdf(pdf, c.orientation, IDOK);
    QImage shown;
    RunMain([&](CKumovarDlg& dlg) {
      CDialog* page = dlg.PageOfKey(dlg.TabKeys()[0]);
      CBitmap expect;
      ASSERT_TRUE(AfxCaptureWindow(page, expect));
      shown = expect.GetPixmap().toImage();
      Command(dlg, 32782);
    });
    ASSERT_TRUE(kv::FileExists(pdf.c_str())) << c.what;
    // The clipboard holds the page's picture, at the page's size.
    CBitmap clip;
    ASSERT_TRUE(GetClipboardBitmap(clip));
    EXPECT_TRUE(SameImage(clip.GetPixmap().toImage(), shown)) << c.what;
    EXPECT_TRUE(boxes.empty());

    if (!Have("/usr/bin/pdfinfo") || !Have("/usr/bin/pdftoppm")) {
      std::ifstream in(kv::Cp932ToUtf8(pdf), std::ios::binary);
      std::string head(4, '\0');
      in.read(&head[0], 4);
      EXPECT_EQ(head, "%PDF");
      continue;  // placement is checked where poppler-utils is installed
    }
    std::string info = Output("pdfinfo '" + kv::Cp932ToUtf8(pdf) + "'");
    EXPECT_EQ(Field(info, "Pages"), "1");
    EXPECT_EQ(Field(info, "Title"), kv::Cp932ToUtf8("ハードコピー"));

    // Where the picture sits, in pixels of a 50 dpi rendering of the page.
    const int dpi = 50;
    std::string png = kv::Cp932ToUtf8(folder) + c.what;
    ASSERT_EQ(std::system(("pdftoppm -r 50 -png -singlefile '" + kv::Cp932ToUtf8(pdf) + "' '" + png + "'").c_str()), 0);
    QImage rendered(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(rendered.isNull());
    int w = shown.width(), h = shown.height();
    int hr = paint.width(), vr = paint.height();
    double scale = std::min((hr - 100.0) / w, (vr - 100.0) / h);
    int dw = (int)(w * scale), dh = (int)(h * scale);
    int x = (hr - dw - 50) / 2;
    int y = c.orientation == QPageLayout::Portrait ? 50 : (vr - dh) / 2;
    auto px = [&](double printerPixels) { return printerPixels * dpi / resolution; };
    QRectF want(px(paint.left() - full.left() + x), px(paint.top() - full.top() + y), px(dw), px(dh));
    QRect got = Ink(rendered);
    EXPECT_NEAR(got.left(), want.left(), 1.5) << c.what;
    EXPECT_NEAR(got.top(), want.top(), 1.5) << c.what;
    EXPECT_NEAR(got.right() + 1, want.right(), 1.5) << c.what;
    EXPECT_NEAR(got.bottom() + 1, want.bottom(), 1.5) << c.what;
    // Landscape: as much room above as below; portrait: near the top.
    double above = got.top(), below = rendered.height() - got.bottom() - 1;
    if (c.orientation == QPageLayout::Landscape) {
      EXPECT_NEAR(above, below, 2.0) << c.what;
    } else {
      EXPECT_LT(above, below) << c.what;
    }
    // Horizontally 25 printer pixels left of the paper's centre.
    double centre = (got.left() + got.right() + 1) / 2.0;
    EXPECT_NEAR(centre, px(paint.left() - full.left() + (hr - 50) / 2.0), 1.5) << c.what;
  }
}

TEST_F(HardCopyTest, CopiesThePageOfTheSelectedTab) {
  std::string pdf = folder + "tab.pdf";
  ChoosePdf(pdf, QPageLayout::Portrait, IDCANCEL);
  QImage other, selected;
  RunMain([&](CKumovarDlg& dlg) {
    dlg.TabCtrl().SetCurSel(0);
    RECT r;
    dlg.TabCtrl().GetItemRect(3, &r);
    QTest::mouseClick(dlg.TabCtrl().GetWidget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
    ASSERT_EQ(dlg.TabCtrl().GetCurSel(), 3);
    CBitmap a, b;
    AfxCaptureWindow(dlg.PageOfKey(dlg.TabKeys()[0]), a);
    AfxCaptureWindow(dlg.PageOfKey(dlg.TabKeys()[3]), b);
    other = a.GetPixmap().toImage();
    selected = b.GetPixmap().toImage();
    Command(dlg, 32782);
  });
  CBitmap clip;
  ASSERT_TRUE(GetClipboardBitmap(clip));
  EXPECT_TRUE(SameImage(clip.GetPixmap().toImage(), selected));
  EXPECT_FALSE(SameImage(clip.GetPixmap().toImage(), other));
  // Cancelled: nothing printed, nothing said.
  EXPECT_FALSE(kv::PathExists(pdf.c_str()));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HardCopyTest, APrinterThatCannotStartPrintsNothingAndKeepsTheClipboard) {
  std::string pdf = folder + "missing/folder/out.pdf";
  ChoosePdf(pdf, QPageLayout::Portrait, IDOK);
  QGuiApplication::clipboard()->clear();
  RunMain([&](CKumovarDlg& dlg) { Command(dlg, 32782); });
  EXPECT_FALSE(kv::PathExists(pdf.c_str()));
  CBitmap clip;
  EXPECT_TRUE(GetClipboardBitmap(clip));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
