// The tide forecast page on a host window: the fetch from the fixture data
// server with its progress, the table from the cache in both datum modes,
// the striped rows, the port list, the CSV hand-over, the mail dialog, the
// column widths and the layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <set>

#include "CButton.h"
#include "CComboBox.h"
#include "CCsvOutputDlg.h"
#include "CCyosekiPorts.h"
#include "CCyosekiStripes.h"
#include "CCyosekiTabDlg.h"
#include "CFileDialog.h"
#include "CListCtrlWidget.h"
#include "CMailSendDlg.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using pagestest::CsvAnswer;
using pagestest::Exists;
using pagestest::ModalRecorder;
using pagestest::PixelOf;
using pagestest::ReadBytes;
using pagestest::WriteBytes;

const char* const kHost = "tide.test";

// The page, recording what it shows at every progress message.
class RecordingPage : public pagestest::Shows<CCyosekiTabDlg> {
 public:
  struct Seen {
    WPARAM code;
    CString date, button;
  };
  std::vector<Seen> seen;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CCyosekiTabDlg::WindowProc(message, wParam, lParam);
    if (message == UM_HTTP_PROGRESS) seen.push_back({wParam, Text(IDC_DATE_LABEL), Text(IDC_GET_LATEST)});
    return r;
  }
  int Image(int row) { return Shows::Image(List(), row); }
  // Columns 1 to 10 of a row, joined by "|".
  std::string Row(int row) { return Cells(List(), row, 1, kColumns - 1); }
};

// A small cache of every row shape: datum 150; four, three, two, one and no
// tides; a moon age of 29.6; a line cut short; an empty line and a line
// without a comma, which make no row.
const char kSmallCache[] =
    "KIJYUN=150\r\n"
    "2011/04/08(金),05:20,18:05,07:00,19:00,4.6,大潮,03:00,120,09:01,-8,15:02,131,21:03,25\r\n"
    "2011/04/09(土),05:19,18:06,08:13,20:07,29.6,中潮,04:11,151,10:12,-9,16:13,130,\r\n"
    "\r\n"
    "2011/04/10(日),05:18,18:07,--:--,21:14,15.2,小潮,05:22,150,11:23,-10,,\r\n"
    "2011/04/11(月),05:17,18:08,10:39,22:21,0.4,長潮,06:33,149,,,\r\n"
    "2011/04/12(火),05:16,18:09,11:52,23:28,1.0,若潮,,,,\r\n"
    "コンマのない行\r\n"
    "2011/04/13(水),05:15,18:10\r\n";

struct TideTabTest : pagestest::PageTestOf<RecordingPage> {
  TideTabTest() : PageTestOf("tide", {"CyosekiTabAddress"}, kHost) {}
  void PutFixtureCache() {
    WriteBytes(*folder / "Kumovar.cache4", ReadBytes(pagestest::FixtureDir("tide") + "expected/Kumovar.cache4"));
  }
};

TEST_F(TideTabTest, FetchShowsItsProgressThenTheTable) {
  RecordingPage& p = Open();
  // No cache yet: nothing to export or mail.
  EXPECT_FALSE(p.Enabled(CCyosekiTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CCyosekiTabDlg::IDC_MAIL));
  EXPECT_EQ(p.Text(CCyosekiTabDlg::IDC_DATUM), CString(""));
  EXPECT_EQ(p.List().GetItemCount(), 0);

  p.Combo(CCyosekiTabDlg::IDC_PORT).SetCurSel(178);  // 千葉県:新地(銚子)
  Click(CCategoryPageDlg::IDC_GET_LATEST);

  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "http://tide.test/cgi-bin/online/w/w-tide?PORTCODE=1201&DAYS=28");
  EXPECT_EQ(folder->ReadIni("CYOSEKI_TAB", "ComboIndex"), "178");
  EXPECT_EQ(folder->ReadIni("CYOSEKI_TAB", "ComboValue"), "1201");
  ASSERT_FALSE(p.seen.empty());
  // The page is served in Shift_JIS.
  const std::string served =
      kvtest::EncodePage(ReadBytes(pagestest::FixtureDir("tide") + "w-tide-0706.html"), kvtest::PageEncoding::ShiftJis);
  const CString size = CCategoryPageDlg::Thousands((long long)served.size());
  CString last;
  for (const auto& s : p.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    if (s.code <= 100) last = s.date;
  }
  EXPECT_EQ(last, CString("100% 済み..  ") + size + " / " + size + " byte");

  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.Combo(CCyosekiTabDlg::IDC_PORT).GetCurSel(), 178);
  ASSERT_EQ(p.List().GetItemCount(), 28);
  // Datum 95, subtracted in the default mode.
  EXPECT_EQ(p.Text(CCyosekiTabDlg::IDC_DATUM), CString("95 cm"));
  EXPECT_EQ(p.Row(0), "2011/04/08(金)|05:20|18:05|07:00|19:00|大潮|03:00（ 57）|09:01（-103）|15:02（ 36）|21:03（-70）");
  EXPECT_EQ(p.List().GetItemText(0, 0), CString(""));
  EXPECT_EQ(p.Image(0), 4);
  EXPECT_EQ(p.Row(27).substr(0, 14), "2011/05/05(木)");
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));
  EXPECT_TRUE(p.Enabled(CCyosekiTabDlg::IDC_CSV));
  EXPECT_TRUE(p.Enabled(CCyosekiTabDlg::IDC_MAIL));
}

// The first port's code has no leading zeros in the settings.
TEST_F(TideTabTest, FirstPortIsStoredAsCodeOne) {
  RecordingPage& p = Open();
  EXPECT_EQ(p.Combo(CCyosekiTabDlg::IDC_PORT).GetCurSel(), 0);
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  EXPECT_EQ(folder->ReadIni("CYOSEKI_TAB", "ComboIndex"), "0");
  EXPECT_EQ(folder->ReadIni("CYOSEKI_TAB", "ComboValue"), "1");
  EXPECT_EQ(p.Combo(CCyosekiTabDlg::IDC_PORT).GetCurSel(), 0);
  EXPECT_EQ(p.List().GetItemCount(), 28);
}

TEST_F(TideTabTest, FailedFetchShowsTheErrorAndKeepsTheTable) {
  PutFixtureCache();
  folder->Ini("CYOSEKI_TAB", "LastUpdate", "20110401120000");
  RecordingPage& p = Open();
  ASSERT_EQ(p.List().GetItemCount(), 28);
  server.SetFault("*", "/cgi-bin/online/w/w-tide", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ModalKind::MessageBox);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(p.List().GetItemCount(), 28);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
}

// Every row shape, in both datum modes; switching the mode rebuilds the list
// at once, without a fetch, and is stored.
TEST_F(TideTabTest, RowsInBothDatumModes) {
  WriteBytes(*folder / "Kumovar.cache4", kSmallCache);
  RecordingPage& p = Open();
  EXPECT_EQ(p.Text(CCyosekiTabDlg::IDC_DATUM), CString("150 cm"));
  EXPECT_EQ(p.Combo(CCyosekiTabDlg::IDC_DATUM_MODE).GetCurSel(), 0);
  struct Mode {
    int choice;
    std::vector<std::string> rows;
  } modes[] = {
      {0,
       {"2011/04/08(金)|05:20|18:05|07:00|19:00|大潮|03:00（-30）|09:01（-158）|15:02（-19）|21:03（-125）",
        "2011/04/09(土)|05:19|18:06|08:13|20:07|中潮|04:11（  1）|10:12（-159）|16:13（-20）|",
        "2011/04/10(日)|05:18|18:07|--:--|21:14|小潮|05:22（  0）|11:23（-160）||",
        "2011/04/11(月)|05:17|18:08|10:39|22:21|長潮|06:33（ -1）|||",
        "2011/04/12(火)|05:16|18:09|11:52|23:28|若潮||||",
        "2011/04/13(水)|05:15||||||||"}},
      {1,
       {"2011/04/08(金)|05:20|18:05|07:00|19:00|大潮|03:00（120）|09:01（ -8）|15:02（131）|21:03（ 25）",
        "2011/04/09(土)|05:19|18:06|08:13|20:07|中潮|04:11（151）|10:12（ -9）|16:13（130）|",
        "2011/04/10(日)|05:18|18:07|--:--|21:14|小潮|05:22（150）|11:23（-10）||",
        "2011/04/11(月)|05:17|18:08|10:39|22:21|長潮|06:33（149）|||",
        "2011/04/12(火)|05:16|18:09|11:52|23:28|若潮||||",
        "2011/04/13(水)|05:15||||||||"}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.choice);
    Choose(CCyosekiTabDlg::IDC_DATUM_MODE, m.choice);
    EXPECT_EQ(folder->ReadIni("CYOSEKI_TAB", "ComboIndex2"), m.choice ? "1" : "0");
    std::vector<std::string> rows;
    for (int r = 0; r < p.List().GetItemCount(); ++r) rows.push_back(p.Row(r));
    EXPECT_EQ(rows, m.rows);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  // Moon pictures by the whole days of the age: 29.6 shows picture 29.
  std::vector<int> images;
  for (int r = 0; r < p.List().GetItemCount(); ++r) images.push_back(p.Image(r));
  EXPECT_EQ(images, (std::vector<int>{4, 29, 15, 0, 1, 0}));
  EXPECT_EQ(p.MoonImages().GetImageCount(), 30);
}

// The stored mode is used at start-up; a missing cache leaves the list as it
// was and disables export and mail.
TEST_F(TideTabTest, StoredModeAndMissingCache) {
  WriteBytes(*folder / "Kumovar.cache4", kSmallCache);
  folder->Ini("CYOSEKI_TAB", "ComboIndex2", "1");
  RecordingPage& p = Open();
  EXPECT_EQ(p.Combo(CCyosekiTabDlg::IDC_DATUM_MODE).GetCurSel(), 1);
  EXPECT_EQ(p.List().GetItemText(0, 7), CString("03:00（120）"));
  std::filesystem::remove(*folder / "Kumovar.cache4");
  EXPECT_FALSE(p.RebuildFromCache());
  EXPECT_EQ(p.List().GetItemCount(), 6);
  EXPECT_FALSE(p.Enabled(CCyosekiTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CCyosekiTabDlg::IDC_MAIL));
  WriteBytes(*folder / "Kumovar.cache4", kSmallCache);
  EXPECT_TRUE(p.RebuildFromCache());
  EXPECT_TRUE(p.Enabled(CCyosekiTabDlg::IDC_CSV));
}

// Extreme stored numbers: the height less the datum is computed in 64 bits
// and shown as it is, in the list and in the CSV.
TEST_F(TideTabTest, HeightsLessAnExtremeDatumDoNotOverflow) {
  WriteBytes(*folder / "Kumovar.cache4",
             "KIJYUN=2147483647\r\n2011/04/08(金),05:20,18:05,07:00,19:00,4.6,大潮,03:00,-100,,,,,,\r\n");
  RecordingPage& p = Open();
  EXPECT_EQ(p.List().GetItemText(0, 7), CString("03:00（-2147483747）"));
  std::string written;
  ModalRecorder modal([&](ModalRequest& r) {
    if (r.dialog) {
      written = ReadBytes(*folder / "Kumovar2.csv");
      r.dialog->EndDialog(IDCANCEL);
    }
    r.result = IDCANCEL;
  });
  Click(CCyosekiTabDlg::IDC_CSV);
  EXPECT_NE(written.find("大潮,03:00,-2147483747,,,,,,\r\n"), std::string::npos) << written;
}

TEST_F(TideTabTest, PortListHoldsEveryPortWithItsCode) {
  RecordingPage& p = Open();
  CComboBox& ports = p.Combo(CCyosekiTabDlg::IDC_PORT);
  ASSERT_EQ(ports.GetCount(), 830);
  ASSERT_EQ(CCyosekiPorts::Count(), 830);
  struct Case {
    int index;
    const char* text;
    int code;
  } cases[] = {
      {0, "千島列島:小泊", 1},           {23, "千島列島:伽藍埼", 24},       {24, "北海道:蕊取", 101},
      {109, "青森県:龍飛埼", 201},       {140, "宮城:気仙沼", 401},         {178, "千葉県:新地(銚子)", 1201},
      {312, "愛知県:衣浦-武豊", 2313},   {321, "愛知県:衣浦-武豊", 2322},   {350, "兵庫県:福良", 2801},
      {364, "兵庫県:東播磨，二見", 2815}, {227, "神奈川県:横須賀", 1407},    {216, "東京都:(硫黄島)", 1320},
      {687, "長崎県:網代", 4299},        {782, "沖縄県:我喜屋", 4701},      {829, "沖縄県:粟国", 4748},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CString text;
    ports.GetLBText(c.index, text);
    EXPECT_EQ(text, CString(c.text));
    EXPECT_EQ((int)ports.GetItemData(c.index), c.code);
  }
  EXPECT_EQ(CCyosekiPorts::Text(830), CString(""));
  EXPECT_EQ(CCyosekiPorts::Code(-1), -1);
  // Every code is unique, the duplicated name aside.
  std::set<int> codes;
  for (int i = 0; i < 830; ++i) codes.insert(CCyosekiPorts::Code(i));
  EXPECT_EQ(codes.size(), 830u);
  // The datum modes, with their item data.
  CComboBox& modes = p.Combo(CCyosekiTabDlg::IDC_DATUM_MODE);
  ASSERT_EQ(modes.GetCount(), 2);
  CString m0, m1;
  modes.GetLBText(0, m0);
  modes.GetLBText(1, m1);
  EXPECT_EQ(m0, CString("基準面との相対値で潮高を表示する"));
  EXPECT_EQ(m1, CString("データをそのまま表示する"));
  EXPECT_EQ(modes.GetItemData(0), (DWORD_PTR)1);
  EXPECT_EQ(modes.GetItemData(1), (DWORD_PTR)2);
}

TEST_F(TideTabTest, OddRowsAreStriped) {
  WriteBytes(*folder / "Kumovar.cache4", kSmallCache);
  RecordingPage& p = Open();
  QImage shot = pagestest::Shot(p.List().GetWidget());
  const COLORREF lavender = RGB(240, 240, 255), white = GetSysColor(COLOR_WINDOW);
  for (int row = 0; row < 6; ++row) {
    for (int col : {1, 6, 8}) {
      RECT r;
      ASSERT_TRUE(p.List().GetSubItemRect(row, col, LVIR_BOUNDS, r));
      EXPECT_EQ(PixelOf(shot, r.right - 4, r.top + 3), row % 2 ? lavender : white) << "row " << row << " column " << col;
    }
  }
}

// The shared handler answers each drawing stage on its own record.
TEST(TideStripes, StagesOfTheCustomDraw) {
  struct Case {
    DWORD stage;
    DWORD_PTR row;
    LRESULT result;
    COLORREF back;  // what the record carries afterwards
  } cases[] = {
      {CDDS_PREPAINT, 0, CDRF_NOTIFYITEMDRAW, RGB(1, 2, 3)},
      {CDDS_ITEMPREPAINT, 0, CDRF_NEWFONT, GetSysColor(COLOR_WINDOW)},
      {CDDS_ITEMPREPAINT, 1, CDRF_NEWFONT, RGB(240, 240, 255)},
      {CDDS_ITEMPREPAINT, 28, CDRF_NEWFONT, GetSysColor(COLOR_WINDOW)},
      {CDDS_ITEMPREPAINT, 29, CDRF_NEWFONT, RGB(240, 240, 255)},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, CDRF_DODEFAULT, RGB(1, 2, 3)},
      {CDDS_POSTPAINT, 1, CDRF_DODEFAULT, RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = c.stage;
    cd.nmcd.dwItemSpec = c.row;
    cd.clrTextBk = RGB(1, 2, 3);
    LRESULT result = -1;
    CCyosekiStripes::OnCustomdrawList(&cd.nmcd.hdr, &result);
    EXPECT_EQ(result, c.result) << c.stage << " row " << c.row;
    EXPECT_EQ(cd.clrTextBk, c.back) << c.stage << " row " << c.row;
  }
}

TEST_F(TideTabTest, CsvInBothModesByteForByte) {
  WriteBytes(*folder / "Kumovar.cache4", kSmallCache);
  Open();
  const std::string head = "日付,日出,日入,月出,月入,月齢,潮名,時刻,潮高,時刻,潮高,時刻,潮高,時刻,潮高\r\n";
  struct Case {
    int mode;
    std::string csv;
  } cases[] = {
      {0, "潮高の基準面：平均水面下 150 cm 基準面との相対値で潮高を表示する\r\n" + head +
              "2011/04/08(金),05:20,18:05,07:00,19:00,4.6,大潮,03:00,-30,09:01,-158,15:02,-19,21:03,-125\r\n"
              "2011/04/09(土),05:19,18:06,08:13,20:07,29.6,中潮,04:11,1,10:12,-159,16:13,-20,,\r\n"
              "2011/04/10(日),05:18,18:07,--:--,21:14,15.2,小潮,05:22,0,11:23,-160,,,,\r\n"
              "2011/04/11(月),05:17,18:08,10:39,22:21,0.4,長潮,06:33,-1,,,,,,\r\n"
              "2011/04/12(火),05:16,18:09,11:52,23:28,1.0,若潮,,,,,,,,\r\n"
              "2011/04/13(水),05:15,,,,,,,,,,,,,\r\n"},
      {1, "潮高の基準面：平均水面下 150 cm データをそのまま表示する\r\n" + head +
              "2011/04/08(金),05:20,18:05,07:00,19:00,4.6,大潮,03:00,120,09:01,-8,15:02,131,21:03,25\r\n"
              "2011/04/09(土),05:19,18:06,08:13,20:07,29.6,中潮,04:11,151,10:12,-9,16:13,130,,\r\n"
              "2011/04/10(日),05:18,18:07,--:--,21:14,15.2,小潮,05:22,150,11:23,-10,,,,\r\n"
              "2011/04/11(月),05:17,18:08,10:39,22:21,0.4,長潮,06:33,149,,,,,,\r\n"
              "2011/04/12(火),05:16,18:09,11:52,23:28,1.0,若潮,,,,,,,,\r\n"
              "2011/04/13(水),05:15,,,,,,,,,,,,,\r\n"},
  };
  std::filesystem::create_directory(*folder / "export");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Choose(CCyosekiTabDlg::IDC_DATUM_MODE, c.mode);
    CsvAnswer answer(*folder / ("export/tide" + std::to_string(c.mode)));
    ModalRecorder modal([&](ModalRequest& r) { answer(r, *folder / "Kumovar2.csv"); });
    Click(CCyosekiTabDlg::IDC_CSV);
    EXPECT_EQ(answer.written, c.csv);
    EXPECT_EQ(ReadBytes(answer.target + ".csv"), c.csv);
    ASSERT_EQ(modal.requests.size(), 3u);
    EXPECT_EQ(modal.requests[2].text, CString("CSVファイルを出力しました"));
  }
}

// Without a datum line there is no first line, heights stay as they are in
// either mode, and the first line is a day.
TEST_F(TideTabTest, CsvWithoutDatumLine) {
  WriteBytes(*folder / "Kumovar.cache4",
             "2011/04/08(金),05:20,18:05,07:00,19:00,4.6,大潮,03:00,120,09:01,-8,15:02,131,21:03,25\r\n");
  Open();
  std::string written;
  ModalRecorder modal([&](ModalRequest& r) {
    if (r.dialog) {
      written = ReadBytes(*folder / "Kumovar2.csv");
      r.dialog->EndDialog(IDCANCEL);
    }
    r.result = IDCANCEL;
  });
  Click(CCyosekiTabDlg::IDC_CSV);
  EXPECT_EQ(written,
            "日付,日出,日入,月出,月入,月齢,潮名,時刻,潮高,時刻,潮高,時刻,潮高,時刻,潮高\r\n"
            "2011/04/08(金),05:20,18:05,07:00,19:00,4.6,大潮,03:00,120,09:01,-8,15:02,131,21:03,25\r\n");
}

// A cache that went away after start-up: the file error, no dialog, and the
// previous CSV file is left as it was.
TEST_F(TideTabTest, CsvOfAMissingCacheShowsTheFileError) {
  WriteBytes(*folder / "Kumovar.cache4", kSmallCache);
  Open();
  std::filesystem::remove(*folder / "Kumovar.cache4");
  WriteBytes(*folder / "Kumovar2.csv", "earlier export\r\n");
  ModalRecorder modal;
  Click(CCyosekiTabDlg::IDC_CSV);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(modal.requests[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(modal.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(modal.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_FALSE(modal.requests[0].text.IsEmpty());
  EXPECT_EQ(ReadBytes(*folder / "Kumovar2.csv"), "earlier export\r\n");
}

TEST_F(TideTabTest, MailNamesThePort) {
  PutFixtureCache();
  folder->Ini("CYOSEKI_TAB", "ComboIndex", "178");
  Open();
  int category = 0;
  CString title;
  ModalRecorder modal([&](ModalRequest& r) {
    if (auto* dlg = dynamic_cast<CMailSendDlg*>(r.dialog)) {
      category = dlg->m_nCategory;
      title = dlg->m_strTitle;
      dlg->EndDialog(IDCANCEL);
    }
    r.result = IDCANCEL;
  });
  Click(CCyosekiTabDlg::IDC_MAIL);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(category, 5);
  EXPECT_EQ(title, CString("千葉県:新地(銚子) の予報\n"));

  // Another port picked, and its fetch fails: the table is still the one of
  // 新地(銚子), and so is the mail's title.
  auto* ports = qobject_cast<QComboBox*>(page->GetDlgItem(CCyosekiTabDlg::IDC_PORT)->GetWidget());
  ports->setCurrentIndex(10);
  Click(CCyosekiTabDlg::IDC_MAIL);
  EXPECT_EQ(title, CString("千葉県:新地(銚子) の予報\n"));
  server.SetFault("*", "/cgi-bin/online/w/w-tide", kvtest::Fault::CloseEarly);
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  EXPECT_EQ(folder->ReadIni("CYOSEKI_TAB", "ComboIndex"), "10");
  Click(CCyosekiTabDlg::IDC_MAIL);
  EXPECT_EQ(title, CString("千葉県:新地(銚子) の予報\n"));
  ASSERT_EQ(modal.requests.size(), 4u);
  EXPECT_EQ(modal.requests[2].caption, CString("Kumovar Err"));
}

// Drags the right edge of a list's column by dx pixels with the mouse.
void DragDivider(CListCtrl& list, int col, int dx) {
  QHeaderView* header = list.Widget()->header();
  QWidget* vp = header->viewport();
  int edge = header->sectionViewportPosition(col) + list.GetColumnWidth(col) - 1;
  QPoint at(edge, vp->height() / 2);
  auto send = [vp](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent ev(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &ev);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, at + QPoint(dx * step / 4, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
}

TEST_F(TideTabTest, ColumnWidthsAreKeptWithTheMoonColumnAt20) {
  RecordingPage& p = Open();
  std::vector<int> shown;
  for (int c = 0; c < CCyosekiTabDlg::kColumns; ++c) shown.push_back(p.List().GetColumnWidth(c));
  EXPECT_EQ(shown, (std::vector<int>{20, 95, 50, 50, 50, 50, 50, 80, 80, 80, 80}));
  DragDivider(p.List(), 0, 20);
  DragDivider(p.List(), 7, 15);
  EXPECT_EQ(p.List().GetColumnWidth(0), 40);
  std::vector<std::string> stored;
  for (int c = 0; c < CCyosekiTabDlg::kColumns; ++c) {
    char key[32];
    snprintf(key, sizeof key, "List1ColumnWidth%02d", c);
    stored.push_back(folder->ReadIni("CYOSEKI_TAB", key));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"20", "95", "50", "50", "50", "50", "50", "95", "80", "80", "80"}));
}

TEST_F(TideTabTest, LayoutWaitsForTheFirstActivation) {
  RecordingPage& p = Open();
  auto rect = [&](int id) {
    RECT r;
    p.GetDlgItem(id)->GetWindowRect(&r);
    p.ScreenToClient(&r);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  // The template's places (1 dialog unit = 1.5 px).
  const auto list = rect(CCyosekiTabDlg::IDC_LIST), mail = rect(CCyosekiTabDlg::IDC_MAIL);
  EXPECT_EQ(list, (std::vector<LONG>{11, 75, 588, 477}));
  EXPECT_EQ(mail[0], 524);
  p.MoveWindow(0, 0, 700, 600);
  EXPECT_EQ(rect(CCyosekiTabDlg::IDC_LIST), list);

  p.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  p.MoveWindow(0, 0, 701, 601);
  EXPECT_EQ(rect(CCyosekiTabDlg::IDC_MAIL), (std::vector<LONG>{601, 11, mail[2], mail[3]}));
  EXPECT_EQ(rect(CCyosekiTabDlg::IDC_CSV), (std::vector<LONG>{601, 41, mail[2], mail[3]}));
  EXPECT_EQ(rect(CCyosekiTabDlg::IDC_LIST), (std::vector<LONG>{12, 75, 701 - 24, 601 - 86}));
}

// The page as the main window shows it, with its controls drawn; saved as a
// picture when KV_PAGES_SCREENSHOT_TIDE names a file.
TEST_F(TideTabTest, Screenshot) {
  PutFixtureCache();
  folder->Ini("CYOSEKI_TAB", "ComboIndex", "178");
  folder->Ini("CYOSEKI_TAB", "LastUpdate", "20110408073006");
  g_bActivated = 1;
  RecordingPage& p = Open();
  host->Dialog().MoveWindow(0, 0, 760, 660);
  p.MoveWindow(0, 0, 724, 620);
  QImage shot = pagestest::Shot(p.GetWidget());
  EXPECT_EQ(shot.size(), QSize(724, 620));
  pagestest::ExpectDrawn(shot, p, {CCategoryPageDlg::IDC_DATE_LABEL, CCategoryPageDlg::IDC_GET_LATEST, CCyosekiTabDlg::IDC_PORT, CCyosekiTabDlg::IDC_LIST, CCyosekiTabDlg::IDC_DATUM});
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT_TIDE");
}

}  // namespace
