// The typhoon information against the fixture data server: the entry list,
// the information files as cleaned lines, the map pictures, the step
// notices, the no-typhoon case and failures at every request.
#include "CCommProc.h"
#include "CTyphoonPage.h"
#include "CommMessages.h"
#include "PicturesTestUtil.h"

using commtest::RecordingWindow;
using kvtest::Fault;
using kvtest::PageEncoding;
using pictest::BmpIs;
using pictest::WorkFilesLeft;

namespace {

std::string Expected(const std::string& name) { return pictest::Fixture("expected/" + name); }

// The index page without its selection box: no typhoon is announced.
std::string IndexWithoutTyphoon() {
  return u8"<html><body>\n<p>現在、台風は発生していません。</p>\n</body></html>\n";
}

class TyphoonTest : public pictest::PicturesTest {
 protected:
  // Files of a last good run, which a failed run must leave as they are.
  void PutOldRun() {
    Put("typhoon.cache", "old,list\r\n");
    for (int n = 0; n < 3; ++n)
      for (const char* ext : {"html", "png", "bmp"}) Put(Name(n, ext), "old " + Name(n, ext));
    folder->Ini("TYPHOON_TAB", "LastUpdate", "20100101000000");
  }
  void ExpectOldRun() {
    EXPECT_EQ("old,list\r\n", File("typhoon.cache"));
    for (int n = 0; n < 3; ++n)
      for (const char* ext : {"html", "png", "bmp"}) EXPECT_EQ("old " + Name(n, ext), File(Name(n, ext)));
    EXPECT_EQ("20100101000000", folder->ReadIni("TYPHOON_TAB", "LastUpdate"));
    EXPECT_TRUE(WorkFilesLeft(folder->Path()).empty());
  }
  static std::string Name(int n, const char* ext) { return "typhoon." + std::to_string(n) + "." + ext; }
};

// Three entries (the overview and two typhoons, two of them on one line of
// the selection box; an option after "</select>" is not read): three list
// lines, two typhoon pages, three pictures, the step notices of each phase.
// The information files hold the cleaned lines byte for byte: the overview
// without its selection box and buttons (a hidden input among them), a
// typhoon's block without the button before its first "<br>" but with the
// hidden input after it; a ">" inside an attribute, scripts, links and
// remote addresses stay as the server wrote them.
TEST_F(TyphoonTest, EntriesFilesAndPicturesInBothModes) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    NewFolder();
    RecordingWindow window;
    CCommProc proc;
    ASSERT_TRUE(mode == 0 ? proc.GetTyphoon(window.Handle()) : proc.GetTyphoonEx(nullptr, 1)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());

    for (const char* name : {"typhoon.cache", "typhoon.0.html", "typhoon.1.html", "typhoon.2.html"})
      EXPECT_EQ(Expected(name), File(name)) << name;
    EXPECT_EQ(pictest::Fixture("typhoon/all-00.png"), File("typhoon.0.png"));
    EXPECT_EQ(pictest::Fixture("typhoon/1101-00.png"), File("typhoon.1.png"));
    EXPECT_EQ(pictest::Fixture("typhoon/1102-00.png"), File("typhoon.2.png"));
    EXPECT_TRUE(BmpIs(*folder / "typhoon.0.bmp", 20, 10, 0x20, 0xa0, 0x20));
    EXPECT_TRUE(BmpIs(*folder / "typhoon.1.bmp", 21, 10, 0x20, 0xa0, 0xa0));
    EXPECT_TRUE(BmpIs(*folder / "typhoon.2.bmp", 22, 10, 0xa0, 0xa0, 0x20));

    EXPECT_EQ((std::vector<std::string>{
                  "GET http://typhoon.test/jp/typh/index.html HTTP/1.0",
                  "GET http://typhoon.test/jp/typh/1101.html HTTP/1.0",
                  "GET http://typhoon.test/jp/typh/1102.html HTTP/1.0",
                  "GET http://typhoon.test/jp/typh/images/wide/all-00.png HTTP/1.0",
                  "GET http://typhoon.test/jp/typh/images/zoom/1101-00.png HTTP/1.0",
                  "GET http://typhoon.test/jp/typh/images/zoom/1102-00.png HTTP/1.0",
              }),
              RequestLines());
    EXPECT_TRUE(Has(mode == 0 ? "typhoon.log" : "typhoon.auto.log"));
    EXPECT_FALSE(Has(mode == 0 ? "typhoon.auto.log" : "typhoon.log"));
    EXPECT_FALSE(Has("typhoon.txt"));
    EXPECT_FALSE(Has("typhoon.auto.txt"));
    EXPECT_TRUE(WorkFilesLeft(folder->Path()).empty());
    const std::string stamp = folder->ReadIni("TYPHOON_TAB", "LastUpdate");
    EXPECT_TRUE(IsTodayStamp(stamp)) << stamp;
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_TyphoonTab.LastUpdate);
    if (mode == 0) {
      EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}}),
                pictest::Steps(window, UM_TYPHOON_STEP));
      EXPECT_GT(pictest::CountOf(window, UM_TYPHOON_PROGRESS), 0u);
    }
  }
}

// No selection box: the single entry "index,発表無し", the no-typhoon picture
// as entry 0 and no overview information file.
TEST_F(TyphoonTest, NoTyphoonAnnounced) {
  server.ServeText("*", "/jp/typh/index.html", IndexWithoutTyphoon(), PageEncoding::ShiftJis);
  Put("typhoon.0.html", "old overview");
  RecordingWindow window;
  CCommProc proc;
  ASSERT_TRUE(proc.GetTyphoon(window.Handle())) << proc.GetErrorMsg();
  EXPECT_EQ(std::string("index,発表無し\r\n"), File("typhoon.cache"));
  EXPECT_FALSE(Has("typhoon.0.html"));
  EXPECT_EQ(pictest::Fixture("typhoon/no-typhoon.png"), File("typhoon.0.png"));
  EXPECT_TRUE(BmpIs(*folder / "typhoon.0.bmp", 23, 10, 0x80, 0x80, 0x80));
  EXPECT_EQ((std::vector<std::string>{"GET http://typhoon.test/jp/typh/index.html HTTP/1.0",
                                      "GET http://typhoon.test/jp/typh/img/no-typhoon.png HTTP/1.0"}),
            RequestLines());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}), pictest::Steps(window, UM_TYPHOON_STEP));
}

// A failure at any request keeps every file and the stamp of the last good
// run. An error page in place of the index is not read as "no typhoon".
TEST_F(TyphoonTest, FailuresKeepTheLastGoodRun) {
  struct Case {
    const char* path;
    Fault fault;
    bool noTyphoon;  // the index announces none
    const char* error;
    const char* pageLeft;  // response file left behind, or nullptr
  } cases[] = {
      {"/jp/typh/index.html", Fault::CloseEarly, false, "通信エラー", nullptr},
      {"/jp/typh/index.html", Fault::NotFound, false, "データがありません", "typhoon.txt"},
      {"/jp/typh/1101.html", Fault::NotFound, false, "データがありません", "typhoon.txt"},
      {"/jp/typh/1102.html", Fault::CloseEarly, false, "通信エラー", nullptr},
      {"/jp/typh/images/wide/all-00.png", Fault::CloseEarly, false, "通信エラー[png]", nullptr},
      {"/jp/typh/images/zoom/1102-00.png", Fault::NotFound, false, "画像受信エラー", nullptr},
      {"/jp/typh/img/no-typhoon.png", Fault::Stall, true, "通信エラー", nullptr},
      {"/jp/typh/img/no-typhoon.png", Fault::NotFound, true, "画像受信エラー", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " -> " + c.error);
    NewFolder();
    PutOldRun();
    if (c.noTyphoon) server.ServeText("*", "/jp/typh/index.html", IndexWithoutTyphoon(), PageEncoding::ShiftJis);
    server.SetFault("*", c.path, c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetTyphoon(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    ExpectOldRun();
    if (c.pageLeft) {
      EXPECT_TRUE(Has(c.pageLeft));
    }

    ASSERT_TRUE(ResetRoutes());
    EXPECT_TRUE(proc.GetTyphoon(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected("typhoon.cache"), File("typhoon.cache"));
  }
  // Mode 1 reads its pages from a response file of its own.
  NewFolder();
  server.SetFault("*", "/jp/typh/1101.html", Fault::NotFound);
  CCommProc proc;
  EXPECT_FALSE(proc.GetTyphoonEx(nullptr, 1));
  EXPECT_TRUE(Has("typhoon.auto.txt"));
  EXPECT_FALSE(Has("typhoon.txt"));
}

// A page name that the page gives goes into the request line only escaped,
// so it can neither end the line nor leave its path segment.
TEST_F(TyphoonTest, PageNamesAreEscapedInRequests) {
  server.ServeText("*", "/jp/typh/index.html",
                   u8"<p>台風選択</p>\n<option value=\"index\">概況</option>\n"
                   u8"<option value=\"../x y\rHost: z\">台風</option>\n</select>\n",
                   PageEncoding::ShiftJis);
  CCommProc proc;
  EXPECT_FALSE(proc.GetTyphoon(nullptr));
  const auto lines = RequestLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("GET http://typhoon.test/jp/typh/..%2Fx%20y%0DHost:%20z.html HTTP/1.0", lines[1]);
}

// Lines of other shapes: a selection box or a button that the line does not
// close is cut off with the rest of the line (nothing else could end it).
// Nothing else of the line changes.
TEST(TyphoonPageTest, InformationLineCleaning) {
  struct Case {
    const char* line;
    const char* overview;
    const char* typhoon;
  } cases[] = {
      {"<div class=\"typhoonInfo\">A<select name=\"t\"><option>1</option></select><br>B<input type=\"x\">C</div>",
       "<div class=\"typhoonInfo\">ABC</div>", "<div class=\"typhoonInfo\">A<select name=\"t\"><option>1</option></select><br>B"},
      {"A<select name=\"t\"><option>1</option>", "A", "A<select name=\"t\"><option>1</option>"},
      {"A<input type=\"button\" value=\"x\"", "A", "A"},
      {"A<input type=\"button\"><br>B<br>C", "A<br>B<br>C", "AB<br>C"},
      {"A<select x>1</select><br><select y>2</select><br>B", "AB", "A<select x>1</select><br><select y>2</select><br>B"},
      // A button ends at its first ">", one inside its value included.
      {"A<input type=\"hidden\" value=\"a>b\"><br>C", "Ab\"><br>C", "AC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.overview), CTyphoonPage::CleanOverviewLine(c.line)) << c.line;
    EXPECT_EQ(CString(c.typhoon), CTyphoonPage::CleanTyphoonLine(c.line)) << c.line;
  }
}

}  // namespace
