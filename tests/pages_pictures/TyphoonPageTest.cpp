// The typhoon page: a fetch with its bracketed steps, then the entries, the
// chosen entry's map and information file; the no-typhoon case; a refresh
// from the files keeping the list; a missing list; the layout.
#include <filesystem>

#include "CTyphoonTabDlg.h"
#include "CommMessages.h"
#include "PicturePagesTestUtil.h"

namespace {

using pagestest::ModalRecorder;
using pagestest::ReadBytes;
using pagestest::WriteBytes;
using pictpages::MakeBmp;
using pictpages::Recording;
using pictpages::ShownOn;
using pictpages::Solid;

struct TyphoonPageTest : pictpages::PicturePagesTest {
  std::string Expected(const std::string& name) { return ReadBytes(pictpages::FixturePictures() + "expected/" + name); }
  // The files of a good run with the fixture's three entries.
  void PutRun() {
    for (const char* name : {"typhoon.cache", "typhoon.0.html", "typhoon.1.html", "typhoon.2.html"})
      WriteBytes(*folder / name, Expected(name));
    MakeBmp(*folder / "typhoon.0.bmp", 20, 10, QColor("#20a020"));
    MakeBmp(*folder / "typhoon.1.bmp", 21, 10, QColor("#20a0a0"));
    MakeBmp(*folder / "typhoon.2.bmp", 22, 10, QColor("#a0a020"));
  }
  static CString Entry(CTyphoonTabDlg& p, int i) {
    CString t;
    p.EntryList().GetLBText(i, t);
    return t;
  }
};

TEST_F(TyphoonPageTest, FetchShowsItsStepsThenTheFirstEntry) {
  Recording<CTyphoonTabDlg> page;
  page.progressMessages = {UM_TYPHOON_PROGRESS};
  Open(page);
  EXPECT_FALSE(page.Enabled(CTyphoonTabDlg::IDC_ENTRY)) << "no typhoon.cache yet";
  EXPECT_FALSE(page.Enabled(CTyphoonTabDlg::IDC_MAIL));

  page.Click(CCategoryPageDlg::IDC_GET_LATEST);

  // The prefixes in the order they were shown: the index and the two
  // typhoon pages, then the three pictures.
  std::vector<std::string> prefixes;
  for (const auto& s : page.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    if (s.code > 100 && s.code != 999) continue;
    std::string p = s.date.str().substr(0, s.date.Find(']') + 1);
    if (prefixes.empty() || prefixes.back() != p) prefixes.push_back(p);
  }
  EXPECT_EQ(prefixes, (std::vector<std::string>{"[1-1]", "[1-3]", "[1-4]", "[2-1]", "[2-2]", "[2-3]"}));
  const CString size = CCategoryPageDlg::Thousands((long long)ReadBytes(pictpages::FixturePictures() + "typhoon/1101-00.png").size());
  bool sawZoom = false;
  for (const auto& s : page.seen)
    sawZoom = sawZoom || s.date == CString("[2-2] 100% 済み..  ") + size + " / " + size + " byte";
  EXPECT_TRUE(sawZoom);

  ASSERT_EQ(page.EntryList().GetCount(), 3);
  EXPECT_EQ(Entry(page, 0), CString("台風の概況"));
  EXPECT_EQ(Entry(page, 1), CString("台風第１号"));
  EXPECT_EQ(Entry(page, 2), CString("台風第２号"));
  EXPECT_EQ(page.EntryList().GetCurSel(), 0);
  EXPECT_EQ(ShownOn(page.Picture()), Solid(20, 10, QColor("#20a020")));
  EXPECT_EQ(page.Browser().GetLocationURL(), CString((*folder / "typhoon.0.html").c_str()));
  EXPECT_TRUE(page.Enabled(CTyphoonTabDlg::IDC_MAIL));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), StampShown("TYPHOON_TAB"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));

  // The user picks the second typhoon.
  page.Pick(CTyphoonTabDlg::IDC_ENTRY, 2);
  EXPECT_EQ(ShownOn(page.Picture()), Solid(22, 10, QColor("#a0a020")));
  EXPECT_EQ(page.Browser().GetLocationURL(), CString((*folder / "typhoon.2.html").c_str()));
  EXPECT_GE(page.Browser().GetDocumentText().Find("台風第２号"), 0) << page.Browser().GetDocumentText().GetString();
}

// With no typhoon the single entry shows the no-typhoon picture; there is
// no information file, so the browser keeps what it showed and the mail
// button is disabled.
TEST_F(TyphoonPageTest, NoTyphoonAnnounced) {
  PutRun();
  Recording<CTyphoonTabDlg> page;
  Open(page);
  ASSERT_EQ(page.EntryList().GetCount(), 3);
  const CString shownBefore = page.Browser().GetDocumentText();
  ASSERT_GE(shownBefore.Find("台風"), 0);

  server.ServeText("*", "/jp/typh/index.html", u8"<html><body>\n<p>現在、台風は発生していません。</p>\n</body></html>\n",
                   kvtest::PageEncoding::ShiftJis);
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);

  ASSERT_EQ(page.EntryList().GetCount(), 1);
  EXPECT_EQ(Entry(page, 0), CString("発表無し"));
  EXPECT_EQ(ShownOn(page.Picture()), Solid(23, 10, QColor("#808080")));
  EXPECT_EQ(page.Browser().GetDocumentText(), shownBefore);
  EXPECT_FALSE(page.Enabled(CTyphoonTabDlg::IDC_MAIL));
  EXPECT_FALSE(page.ShowEntry());
}

// ShowFromCache shows the files now stored at the chosen position and leaves
// the list as it is (the main window reads the list first after a batch).
TEST_F(TyphoonPageTest, RefreshKeepsTheListAndShowsTheNewFiles) {
  PutRun();
  Recording<CTyphoonTabDlg> page;
  Open(page);
  page.Pick(CTyphoonTabDlg::IDC_ENTRY, 1);
  WriteBytes(*folder / "typhoon.cache", "index,発表無し\r\n");
  MakeBmp(*folder / "typhoon.1.bmp", 50, 30, Qt::red);
  WriteBytes(*folder / "typhoon.1.html", "<html><div>新しい情報</div></html>\r\n");
  page.ShowFromCache();
  EXPECT_EQ(page.EntryList().GetCount(), 3);
  EXPECT_EQ(page.EntryList().GetCurSel(), 1);
  EXPECT_EQ(ShownOn(page.Picture()), Solid(50, 30, Qt::red));
  EXPECT_GE(page.Browser().GetDocumentText().Find("新しい情報"), 0);
  EXPECT_TRUE(page.ShowEntry());
}

TEST_F(TyphoonPageTest, FailedFetchKeepsTheListAndShowsTheError) {
  PutRun();
  Recording<CTyphoonTabDlg> page;
  Open(page);
  page.Pick(CTyphoonTabDlg::IDC_ENTRY, 2);
  server.SetFault("*", "/jp/typh/1102.html", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(page.EntryList().GetCount(), 3);
  EXPECT_EQ(page.EntryList().GetCurSel(), 2);
  EXPECT_EQ(ShownOn(page.Picture()), Solid(22, 10, QColor("#a0a020")));
}

// Entries come from lines with a comma; a file that is no list (a folder of
// that name) shows the file error.
TEST_F(TyphoonPageTest, EntryListFromTheCache) {
  Recording<CTyphoonTabDlg> page;
  Open(page);
  WriteBytes(*folder / "typhoon.cache", "\r\nno comma\r\n1101,台風第１号,強い\r\n,空の値\r\n");
  ASSERT_TRUE(page.LoadTyphoonList());
  ASSERT_EQ(page.EntryList().GetCount(), 2);
  EXPECT_EQ(Entry(page, 0), CString("台風第１号,強い"));
  EXPECT_EQ(Entry(page, 1), CString("空の値"));
  EXPECT_TRUE(page.Enabled(CTyphoonTabDlg::IDC_ENTRY));

  WriteBytes(*folder / "typhoon.cache", "\r\nno comma\r\n");
  EXPECT_FALSE(page.LoadTyphoonList());
  EXPECT_EQ(page.EntryList().GetCount(), 0);

  std::filesystem::remove(*folder / "typhoon.cache");
  EXPECT_FALSE(page.LoadTyphoonList());
  EXPECT_FALSE(page.Enabled(CTyphoonTabDlg::IDC_ENTRY));
  EXPECT_FALSE(page.Enabled(CTyphoonTabDlg::IDC_MAIL));

  std::filesystem::create_directory(*folder / "typhoon.cache");
  EXPECT_FALSE(page.LoadTyphoonList()) << "a folder is no list";
}

TEST_F(TyphoonPageTest, LayoutAndSingleRequestProgress) {
  Recording<CTyphoonTabDlg> page;
  Open(page);
  const RECT browser = page.Place(CTyphoonTabDlg::IDC_BROWSER);
  EXPECT_EQ(browser.left, 425);  // 283 dialog units
  page.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(g_bActivated, 1);
  page.SetWindowPos(nullptr, 0, 0, 800, 560, SWP_NOZORDER | SWP_NOMOVE);
  const RECT b = page.Place(CTyphoonTabDlg::IDC_BROWSER), m = page.Place(CTyphoonTabDlg::IDC_MAIL);
  EXPECT_EQ(b.left, browser.left);
  EXPECT_EQ(b.top, browser.top);
  EXPECT_EQ(b.right - b.left, 800 - 502);
  EXPECT_EQ(b.bottom - b.top, 560 - 138);
  EXPECT_EQ(m.left, 700);
  EXPECT_EQ(m.top, 11);
  EXPECT_EQ(m.right - m.left, 75);  // 50 dialog units

  page.SendMessage(UM_TYPHOON_STEP, 2, 3);
  struct Case {
    UINT message;
    WPARAM code;
    LPARAM value;
    const char* text;  // nullptr: unchanged
  } cases[] = {
      {UM_TYPHOON_PROGRESS, 0, 1234567, "[2-3] 0% 済み..  0 / 1,234,567 byte"},
      {UM_TYPHOON_PROGRESS, 50, 1234567, "[2-3] 50% 済み..  617,283 / 1,234,567 byte"},
      {UM_TYPHOON_PROGRESS, 999, 5000, "[2-3] 5,000 byte 受信済み.."},
      {UM_TYPHOON_PROGRESS, 901, 0, nullptr},
      {UM_HTTP_PROGRESS, 50, 1234567, "50% 済み..  617,283 / 1,234,567 byte"},
      {UM_HTTP_PROGRESS, 999, 5000, "5,000 byte 受信済み.."},
      {UM_HTTP_PROGRESS, 903, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "unchanged");
    page.SetDlgItemText(CCategoryPageDlg::IDC_DATE_LABEL, "前の表示");
    page.SendMessage(c.message, c.code, c.value);
    EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(c.text ? c.text : "前の表示"));
  }
}

TEST_F(TyphoonPageTest, Screenshot) {
  PutRun();
  MakeBmp(*folder / "typhoon.0.bmp", 400, 320, QColor(170, 200, 230));
  folder->Ini("TYPHOON_TAB", "LastUpdate", "20110408073006");
  Recording<CTyphoonTabDlg> page;
  Open(page);
  CheckShot(page, QColor(170, 200, 230), "TYPHOON");
}

}  // namespace
