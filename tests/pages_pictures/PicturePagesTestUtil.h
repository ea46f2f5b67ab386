// Helpers of the picture page tests: the fixture data server with the
// picture routes behind the program's proxy settings, a host window, a page
// that records its label at every progress message, and BMP files made on
// the spot.
#pragma once
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "CButton.h"
#include "CComboBox.h"
#include "CStatic.h"
#include "CSystemConf.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace pictpages {

// A page that records the date label, the fetch button and the step at
// every progress message it receives.
template <class Page>
class Recording : public pagestest::Shows<Page> {
 public:
  struct Seen {
    UINT message;
    WPARAM code;
    CString date, button;
  };
  std::vector<Seen> seen;
  std::vector<UINT> progressMessages;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = Page::WindowProc(message, wParam, lParam);
    for (UINT m : progressMessages)
      if (message == m)
        seen.push_back({message, wParam, this->Text(CCategoryPageDlg::IDC_DATE_LABEL),
                        this->Text(CCategoryPageDlg::IDC_GET_LATEST)});
    return r;
  }
  void Click(int id) { pagestest::ClickOn(*this, id); }
  // The user picks item `index` of a drop-down list.
  void Pick(int id, int index) { pagestest::ChooseOn(*this, id, index); }
  // Where a control is, in the page's client coordinates.
  RECT Place(int id) const {
    RECT r;
    this->GetDlgItem(id)->GetWindowRect(&r);
    this->ScreenToClient(&r);
    return r;
  }
};

// A solid BMP of the given size and colour.
inline void MakeBmp(const std::string& path, int w, int h, QColor colour) {
  QImage img(w, h, QImage::Format_RGB888);
  img.fill(colour);
  ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));
}

// What a picture control shows: its size and the colour of its middle.
struct Shown {
  int w = 0, h = 0;
  QRgb middle = 0;
  // Colours within 3 per channel match (a JPEG's solid colour comes back
  // a little off).
  bool operator==(const Shown& o) const {
    auto near = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
    return w == o.w && h == o.h && near(qRed(middle), qRed(o.middle)) && near(qGreen(middle), qGreen(o.middle)) &&
           near(qBlue(middle), qBlue(o.middle));
  }
};
inline Shown ShownOn(CStatic& picture) {
  auto* label = qobject_cast<QLabel*>(picture.GetWidget());
  QPixmap pm = label->pixmap();
  Shown s;
  if (pm.isNull()) return s;
  QImage img = pm.toImage();
  s.w = img.width();
  s.h = img.height();
  s.middle = img.pixel(img.width() / 2, img.height() / 2) | 0xff000000u;
  // A picture control takes the size of its bitmap.
  EXPECT_EQ(label->size(), pm.size());
  return s;
}
inline Shown Solid(int w, int h, QColor c) { return Shown{w, h, c.rgb() | 0xff000000u}; }

inline std::string FixturePictures() { return pagestest::FixtureDir("pictures"); }

// The picture routes behind the program's proxy settings, every picture
// page's address naming the fixture host.
struct PicturePagesTest : pagestest::PageTest {
  PicturePagesTest()
      : PageTest("pictures", {"JpegTabAddress", "AmedasTabAddress", "TyphoonTabAddress", "SpasTabAddress"},
                 "pictures.test") {}
  // The date label after a good fetch: the stamp the fetch stored, in
  // display form.
  CString StampShown(const char* section) const {
    std::string stamp = folder->ReadIni(section, "LastUpdate");
    EXPECT_EQ(stamp.size(), 14u);
    return CString("データ取得日時　") + CSystemConf::StampToDisplay(stamp.c_str());
  }
  // The page's screenshot shows its date label drawn and, in the middle of
  // its picture control, the picture's colour; saved as a picture when the
  // variable KV_PAGES_SCREENSHOT_<name> names a file.
  template <class Page>
  static void CheckShot(Page& page, QColor picture, const std::string& name) {
    QImage shot = pagestest::Shot(page.GetWidget());
    pagestest::ExpectDrawn(shot, page, {CCategoryPageDlg::IDC_DATE_LABEL});
    QWidget* pic = page.GetDlgItem(Page::IDC_PICTURE)->GetWidget();
    QPoint middle = pic->mapTo(page.GetWidget(), pic->rect().center());
    ASSERT_TRUE(shot.rect().contains(middle));
    EXPECT_EQ(QColor(shot.pixel(middle)).name().toStdString(), picture.name().toStdString());
    pagestest::SaveShotWhenAsked(shot, ("KV_PAGES_SCREENSHOT_" + name).c_str());
  }
};

}  // namespace pictpages
