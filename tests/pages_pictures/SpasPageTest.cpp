// The weather map page: a fetch through its eight phases, the map list of
// the seven dates, the chosen map kept over a restart, the mail button
// following the chosen map's file, a stored choice outside the seven maps,
// the progress forms and the layout.
#include <filesystem>

#include "CSpasTabDlg.h"
#include "CommMessages.h"
#include "PicturePagesTestUtil.h"

namespace {

using pagestest::ModalRecorder;
using pictpages::MakeBmp;
using pictpages::Recording;
using pictpages::ShownOn;
using pictpages::Solid;

struct SpasPageTest : pictpages::PicturePagesTest {
  // Map n as the fixture's chart n would come out: (30 + n) x 20.
  QColor MapColour(int n) { return QColor(30 * n, 0x60, 0x40); }
  void PutMaps() {
    std::filesystem::create_directories(*folder / "spas");
    for (int n = 1; n <= 7; ++n) MakeBmp(*folder / ("spas/spas" + std::to_string(n) + ".bmp"), 30 + n, 20, MapColour(n));
    for (int n = 1; n <= 7; ++n) folder->Ini("SPAS_TAB", ("JWAdate" + std::to_string(n)).c_str(), "日付" + std::to_string(n));
  }
  static CString Item(CSpasTabDlg& p, int i) {
    CString t;
    p.MapList().GetLBText(i, t);
    return t;
  }
};

TEST_F(SpasPageTest, FetchRunsThroughTheEightPhasesThenShowsMapOne) {
  Recording<CSpasTabDlg> page;
  page.progressMessages = {UM_SPAS_PROGRESS};
  Open(page);
  EXPECT_FALSE(page.Enabled(CSpasTabDlg::IDC_MAIL));
  ASSERT_EQ(page.MapList().GetCount(), 7);
  EXPECT_EQ(Item(page, 0), CString(" ")) << "a date never found";

  page.Click(CCategoryPageDlg::IDC_GET_LATEST);

  std::vector<std::string> prefixes;
  for (const auto& s : page.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    if (s.code > 100 && s.code != 999) continue;
    std::string p = s.date.str().substr(0, s.date.Find(']') + 1);
    if (prefixes.empty() || prefixes.back() != p) prefixes.push_back(p);
  }
  std::vector<std::string> want;
  for (int n = 1; n <= 8; ++n) want.push_back("[ " + std::to_string(n) + " / 8 ]");
  EXPECT_EQ(prefixes, want);
  // While map 2 is received the label begins with phase 3 of 8.
  const CString size = CCategoryPageDlg::Thousands((long long)pagestest::ReadBytes(pictpages::FixturePictures() + "spas/png/chart_2.png").size());
  bool sawMap2 = false;
  for (const auto& s : page.seen) sawMap2 = sawMap2 || s.date == CString("[ 3 / 8 ]  100% 済み..  ") + size + " / " + size + " byte";
  EXPECT_TRUE(sawMap2);

  EXPECT_EQ(Item(page, 0), CString("08日09時 実況"));
  EXPECT_EQ(Item(page, 6), CString("10日09時 予想"));
  EXPECT_EQ(page.MapList().GetCurSel(), 0);
  EXPECT_EQ(ShownOn(page.Picture()), Solid(31, 20, MapColour(1)));
  EXPECT_TRUE(page.Enabled(CSpasTabDlg::IDC_MAIL));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), StampShown("SPAS_TAB"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
}

TEST_F(SpasPageTest, ChosenMapIsKeptOverARestart) {
  PutMaps();
  {
    Recording<CSpasTabDlg> page;
    Open(page);
    EXPECT_EQ(Item(page, 3), CString("日付4"));
    page.Pick(CSpasTabDlg::IDC_MAP_LIST, 3);
    EXPECT_EQ(folder->ReadIni("SPAS_TAB", "ComboIndex"), "3");
    EXPECT_EQ(ShownOn(page.Picture()), Solid(34, 20, MapColour(4)));
  }
  Recording<CSpasTabDlg> page;
  Open(page);
  EXPECT_EQ(page.MapList().GetCurSel(), 3);
  EXPECT_EQ(ShownOn(page.Picture()), Solid(34, 20, MapColour(4)));
  EXPECT_TRUE(server.Requests().empty());
}

// The mail button follows the chosen map's file, even when map 1 (what the
// mail carries) exists; a stored choice outside the seven maps shows none.
TEST_F(SpasPageTest, MailButtonFollowsTheChosenMap) {
  PutMaps();
  std::filesystem::remove(*folder / "spas/spas5.bmp");
  Recording<CSpasTabDlg> page;
  Open(page);
  ASSERT_TRUE(page.Enabled(CSpasTabDlg::IDC_MAIL));
  page.Pick(CSpasTabDlg::IDC_MAP_LIST, 4);
  EXPECT_FALSE(page.Enabled(CSpasTabDlg::IDC_MAIL));
  EXPECT_EQ(ShownOn(page.Picture()), Solid(31, 20, MapColour(1))) << "the picture keeps what it showed";
  EXPECT_FALSE(page.DrawMap());

  for (const char* index : {"7", "-1", "99"}) {
    SCOPED_TRACE(index);
    folder->Ini("SPAS_TAB", "ComboIndex", index);
    page.ShowFromCache();
    EXPECT_EQ(page.MapList().GetCurSel(), -1);
    EXPECT_FALSE(page.Enabled(CSpasTabDlg::IDC_MAIL));
    EXPECT_FALSE(page.DrawMap());
  }
}

// A failed fetch (here at map 3) shows the error; the maps and dates the
// data keeps show at the next refresh.
TEST_F(SpasPageTest, FailedFetchShowsTheError) {
  PutMaps();
  Recording<CSpasTabDlg> page;
  Open(page);
  server.SetFault("*", "/jp/g3/png/chart_3.png", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, CString("画像受信エラー"));
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(Item(page, 0), CString("日付1"));
  EXPECT_EQ(ShownOn(page.Picture()), Solid(31, 20, MapColour(1)));
}

TEST_F(SpasPageTest, ProgressFormsAndLayout) {
  Recording<CSpasTabDlg> page;
  Open(page);
  page.SendMessage(UM_SPAS_STEP, 3, 8);
  struct Case {
    WPARAM code;
    LPARAM value;
    const char* text;  // nullptr: unchanged
  } cases[] = {
      {0, 1234567, "[ 3 / 8 ]  0% 済み..  0 / 1,234,567 byte"},
      {50, 1234567, "[ 3 / 8 ]  50% 済み..  617,283 / 1,234,567 byte"},
      {999, 1005, "[ 3 / 8 ] 1,005 byte 受信済み.."},
      {900, 0, nullptr},
      {902, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    page.SetDlgItemText(CCategoryPageDlg::IDC_DATE_LABEL, "前の表示");
    page.SendMessage(UM_SPAS_PROGRESS, c.code, c.value);
    EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(c.text ? c.text : "前の表示"));
  }

  const RECT picture = page.Place(CSpasTabDlg::IDC_PICTURE);
  page.SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(page.Place(CSpasTabDlg::IDC_MAIL).left, 524) << "no layout before the first activation";
  page.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_EQ(g_bActivated, 1);
  page.SetWindowPos(nullptr, 0, 0, 800, 560, SWP_NOZORDER | SWP_NOMOVE);
  const RECT mail = page.Place(CSpasTabDlg::IDC_MAIL), list = page.Place(CSpasTabDlg::IDC_MAP_LIST);
  EXPECT_EQ(mail.left, 700);
  EXPECT_EQ(mail.top, 11);
  EXPECT_EQ(mail.right - mail.left, 75);
  EXPECT_EQ(list.left, 595);
  EXPECT_EQ(list.top, 11);
  EXPECT_EQ(list.right - list.left, 86);  // 57 dialog units
  EXPECT_EQ(page.Place(CSpasTabDlg::IDC_PICTURE).left, picture.left);
}

TEST_F(SpasPageTest, Screenshot) {
  PutMaps();
  MakeBmp(*folder / "spas/spas1.bmp", 500, 380, QColor(235, 235, 220));
  folder->Ini("SPAS_TAB", "LastUpdate", "20110408073006");
  Recording<CSpasTabDlg> page;
  Open(page);
  CheckShot(page, QColor(235, 235, 220), "WEATHERMAP");
}

}  // namespace
