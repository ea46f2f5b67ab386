// The satellite photograph and AMeDAS pages: a fetch with its progress and
// then the picture, a failure keeping the picture, the mail button following
// the BMP file, the picture read again at every repaint, the region stored
// only by a fetch, and controls that stay where the template put them.
#include <QApplication>
#include <filesystem>

#include "CAmedasTabDlg.h"
#include "CJpegTabDlg.h"
#include "CommMessages.h"
#include "PicturePagesTestUtil.h"

namespace {

using pagestest::ModalRecorder;
using pictpages::MakeBmp;
using pictpages::Recording;
using pictpages::ShownOn;
using pictpages::Solid;

struct SinglePicturePagesTest : pictpages::PicturePagesTest {};

TEST_F(SinglePicturePagesTest, SatelliteFetchShowsItsProgressThenThePicture) {
  Recording<CJpegTabDlg> page;
  page.progressMessages = {UM_HTTP_PROGRESS};
  Open(page);
  EXPECT_FALSE(page.Enabled(CJpegTabDlg::IDC_MAIL)) << "no 00Latest.bmp yet";
  EXPECT_EQ(ShownOn(page.Picture()), pictpages::Shown{});
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));

  page.Click(CCategoryPageDlg::IDC_GET_LATEST);

  EXPECT_EQ(Paths(), std::vector<std::string>{"/himawari/gms.jpg"});
  ASSERT_FALSE(page.seen.empty());
  CString last;
  for (const auto& s : page.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    if (s.code <= 100 || s.code == 999) last = s.date;
  }
  const CString size = CCategoryPageDlg::Thousands((long long)pagestest::ReadBytes(pictpages::FixturePictures() + "jpeg/gms.jpg").size());
  EXPECT_EQ(last, CString("100% 済み..  ") + size + " / " + size + " byte");

  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), StampShown("JPEG_TAB"));
  EXPECT_EQ(ShownOn(page.Picture()), Solid(16, 12, QColor("#c83232")));
  EXPECT_TRUE(page.Enabled(CJpegTabDlg::IDC_MAIL));
}

TEST_F(SinglePicturePagesTest, FailedFetchShowsTheErrorAndKeepsThePicture) {
  MakeBmp(*folder / "00Latest.bmp", 30, 20, Qt::blue);
  folder->Ini("JPEG_TAB", "LastUpdate", "20110407120000");
  Recording<CJpegTabDlg> page;
  Open(page);
  ASSERT_EQ(ShownOn(page.Picture()), Solid(30, 20, Qt::blue));
  server.SetFault("*", "/himawari/gms.jpg", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, CString("通信エラー"));
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(ShownOn(page.Picture()), Solid(30, 20, Qt::blue));
  EXPECT_TRUE(page.Enabled(CJpegTabDlg::IDC_MAIL));
}

// The scheduler replaces the BMP by a rename; the next repaint shows it. A
// repaint of the same file keeps the bitmap shown (no repaint without end),
// and a BMP gone leaves the picture and disables the mail button.
TEST_F(SinglePicturePagesTest, EveryRepaintReadsThePictureAgain) {
  MakeBmp(*folder / "Amedas.bmp", 30, 20, Qt::blue);
  Recording<CAmedasTabDlg> page;
  Open(page);
  ASSERT_EQ(ShownOn(page.Picture()), Solid(30, 20, Qt::blue));
  const qint64 key = page.Bitmap().Shown().GetPixmap().cacheKey();
  pagestest::Shot(page.GetWidget());
  EXPECT_EQ(page.Bitmap().Shown().GetPixmap().cacheKey(), key);

  MakeBmp(*folder / "next.bmp", 40, 25, Qt::green);
  std::filesystem::rename(*folder / "next.bmp", *folder / "Amedas.bmp");
  EXPECT_EQ(ShownOn(page.Picture()), Solid(30, 20, Qt::blue)) << "nothing happens before a repaint";
  page.GetWidget()->repaint();
  EXPECT_EQ(ShownOn(page.Picture()), Solid(40, 25, Qt::green));

  std::filesystem::remove(*folder / "Amedas.bmp");
  page.GetWidget()->repaint();
  EXPECT_EQ(ShownOn(page.Picture()), Solid(40, 25, Qt::green));
  EXPECT_FALSE(page.Enabled(CAmedasTabDlg::IDC_MAIL));
  EXPECT_FALSE(page.ShowImage());

  // A file that holds no picture shows none (it is the file of that name).
  pagestest::WriteBytes(*folder / "Amedas.bmp", "<html>error</html>");
  EXPECT_TRUE(page.ShowImage());
  EXPECT_EQ(ShownOn(page.Picture()), pictpages::Shown{});
}

TEST_F(SinglePicturePagesTest, RegionIsStoredOnlyWhenAFetchStarts) {
  folder->Ini("AMEDAS_TAB", "ComboIndex", "4");
  {
    Recording<CAmedasTabDlg> page;
    Open(page);
    auto* list = static_cast<CComboBox*>(page.GetDlgItem(CAmedasTabDlg::IDC_REGION));
    ASSERT_EQ(list->GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
      CString text;
      list->GetLBText(i, text);
      EXPECT_EQ(text, CString(CAmedasTabDlg::kRegions[i]));
      EXPECT_EQ(list->GetItemData(i), (DWORD_PTR)i);
    }
    EXPECT_EQ(list->GetCurSel(), 4);
    page.Pick(CAmedasTabDlg::IDC_REGION, 2);
    EXPECT_EQ(folder->ReadIni("AMEDAS_TAB", "ComboIndex"), "4");
    EXPECT_TRUE(server.Requests().empty());
  }
  {
    // The next start shows the region of the last fetch.
    Recording<CAmedasTabDlg> page;
    Open(page);
    EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(CAmedasTabDlg::IDC_REGION))->GetCurSel(), 4);
    page.Pick(CAmedasTabDlg::IDC_REGION, 2);
    page.Click(CCategoryPageDlg::IDC_GET_LATEST);
    EXPECT_EQ(Paths(), std::vector<std::string>{"/item-pc/0001/kisyou/kanto_rain.gif"});
    EXPECT_EQ(folder->ReadIni("AMEDAS_TAB", "ComboIndex"), "2");
    EXPECT_EQ(folder->ReadIni("AMEDAS_TAB", "ComboValue"), "2");
    // kanto_rain.gif: 12 x 8, blue 100 + 2 x 20.
    EXPECT_EQ(ShownOn(page.Picture()), Solid(12, 8, QColor(0x32, 0x32, 0x8c)));
    EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), StampShown("AMEDAS_TAB"));
    EXPECT_TRUE(page.Enabled(CAmedasTabDlg::IDC_MAIL));
  }
}

// Neither page lays out on resizing nor sets the activation flag.
TEST_F(SinglePicturePagesTest, ResizingLeavesTheControlsInPlace) {
  Recording<CJpegTabDlg> jpeg;
  Recording<CAmedasTabDlg> amedas;
  Open(jpeg);
  Open(amedas);
  jpeg.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  amedas.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(g_bActivated, 0);
  g_bActivated = 1;
  const int jpegIds[] = {CCategoryPageDlg::IDC_GET_LATEST, CCategoryPageDlg::IDC_DATE_LABEL, CJpegTabDlg::IDC_MAIL};
  const int amedasIds[] = {CCategoryPageDlg::IDC_GET_LATEST, CAmedasTabDlg::IDC_REGION, CCategoryPageDlg::IDC_DATE_LABEL,
                           CAmedasTabDlg::IDC_MAIL};
  std::vector<RECT> before;
  for (int id : jpegIds) before.push_back(jpeg.Place(id));
  for (int id : amedasIds) before.push_back(amedas.Place(id));
  jpeg.SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
  amedas.SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
  size_t i = 0;
  for (int id : jpegIds) EXPECT_EQ(jpeg.Place(id).left, before[i++].left) << id;
  for (int id : amedasIds) EXPECT_EQ(amedas.Place(id).left, before[i++].left) << id;
  // The template's places: the mail button at 349 x 1.5 pixels.
  EXPECT_EQ(jpeg.Place(CJpegTabDlg::IDC_MAIL).left, 524);
}

TEST_F(SinglePicturePagesTest, Screenshots) {
  MakeBmp(*folder / "00Latest.bmp", 480, 360, QColor(40, 60, 120));
  MakeBmp(*folder / "Amedas.bmp", 320, 260, QColor(220, 230, 200));
  folder->Ini("JPEG_TAB", "LastUpdate", "20110408073006");
  folder->Ini("AMEDAS_TAB", "LastUpdate", "20110408073006");
  {
    Recording<CJpegTabDlg> jpeg;
    Open(jpeg);
    CheckShot(jpeg, QColor(40, 60, 120), "SATELLITE");
  }
  Recording<CAmedasTabDlg> amedas;
  Open(amedas);
  CheckShot(amedas, QColor(220, 230, 200), "AMEDAS");
}

}  // namespace
