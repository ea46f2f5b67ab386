// The rain animation page: a fetch with its frame-numbered progress and then
// the newest observed frame, a failure keeping what was shown, the frame
// labels, a list with fewer observed frames than the form has, the
// animation on the timer, the form switch, the region stored only by a
// fetch, and a refresh during an animation.
#include <zlib.h>

#include <QApplication>
#include <filesystem>

#include "CAnimeTabDlg.h"
#include "CTimerQueue.h"
#include "CommMessages.h"
#include "PicturePagesTestUtil.h"

namespace {

using kv::afx::CTimerQueue;
using pagestest::ModalRecorder;
using pagestest::ReadBytes;
using pagestest::WriteBytes;
using pictpages::MakeBmp;
using pictpages::Recording;
using pictpages::ShownOn;
using pictpages::Solid;

const char kHost[] = "radar.test";

void Chunk(std::string& png, const char* type, const std::string& data) {
  auto be = [](uLong v) {
    return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
  };
  std::string body = std::string(type, 4) + data;
  png += be(data.size()) + body + be(crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
}

// A 4 x 4 PNG of one grey level, padded by a text chunk to 20000 bytes (the
// smallest answer that counts as a frame).
std::string Png(unsigned char grey) {
  std::string raw;
  for (int y = 0; y < 4; ++y) raw += '\0' + std::string(12, (char)grey);
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress((Bytef*)&packed[0], &packedSize, (const Bytef*)raw.data(), raw.size());
  packed.resize(packedSize);
  std::string head = "\x89PNG\r\n\x1a\n";
  Chunk(head, "IHDR", std::string{0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0});
  std::string tail;
  Chunk(tail, "IDAT", packed);
  Chunk(tail, "IEND", "");
  const size_t fixed = head.size() + tail.size() + 12 + 4;
  Chunk(head, "tEXt", std::string("pad") + '\0' + std::string(20000 - fixed, 'x'));
  return head + tail;
}

struct AnimePageTest : pagestest::PageTest {
  AnimePageTest() : PageTest("", {"AnimeTabAddress"}, kHost) {}
  void SetUp() override {
    PageTest::SetUp();
    // The region list the build put beside the main program.
    ASSERT_TRUE(std::filesystem::exists(KV_SHIPPED_REGIONS));
    WriteBytes(*folder / "AnimeCmb1.cache", ReadBytes(KV_SHIPPED_REGIONS));
  }
  // A form's list of the fixture run (every frame found) and its frames,
  // frame k of grey level 10 k.
  void FullForm(bool detail) {
    const char* list = detail ? "AnimeCmb2s.cache" : "AnimeCmb2.cache";
    WriteBytes(*folder / list, ReadBytes(pagestest::FixtureDir("anime") + "expected/" + list));
    Frames(detail, detail ? 12 : 18);
  }
  void Frames(bool detail, int count) {
    std::filesystem::create_directories(*folder / (detail ? "animes" : "anime"));
    for (int k = 1; k <= count; ++k) {
      char name[32];
      snprintf(name, sizeof name, "%s/%02d.bmp", detail ? "animes" : "anime", k);
      MakeBmp(*folder / name, 20 + k, 10, QColor(10 * k, 10 * k, 10 * k));
    }
  }
  static pictpages::Shown FrameShown(int k) { return Solid(20 + k, 10, QColor(10 * k, 10 * k, 10 * k)); }
  static CString Selected(Recording<CAnimeTabDlg>& page) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(CAnimeTabDlg::IDC_TIME));
    CString text;
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return text;
  }
  static int Count(Recording<CAnimeTabDlg>& page, int id) {
    return static_cast<CComboBox*>(page.GetDlgItem(id))->GetCount();
  }
  static int Sel(Recording<CAnimeTabDlg>& page, int id) {
    return static_cast<CComboBox*>(page.GetDlgItem(id))->GetCurSel();
  }
  static bool PictureVisible(Recording<CAnimeTabDlg>& page) { return page.Picture().GetWidget()->isVisibleTo(page.GetWidget()); }
};

// The normal form from 07:00 back in half hours, the forecast steps from
// 07:00; the region is the fourth line of the shipped region list (code 206).
std::vector<std::string> NormalPaths() {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    int minutes = 7 * 60 - 30 * i;
    char p[96];
    snprintf(p, sizeof p, "/jp/radame/imgs/prec/206/20110408%02d%02d-00.png", minutes / 60, minutes % 60);
    paths.push_back(p);
  }
  for (int s = 1; s <= 6; ++s) paths.push_back("/jp/radame/imgs/prec/206/201104080700-0" + std::to_string(s) + ".png");
  return paths;
}

TEST_F(AnimePageTest, FetchShowsFrameProgressThenTheNewestObservedFrame) {
  folder->Ini("ANIME_TAB", "Detail", "0");
  const auto paths = NormalPaths();
  for (size_t i = 0; i < paths.size(); ++i) {
    kvtest::Fixture f;
    f.body = Png((unsigned char)(10 + i));
    f.contentType = "image/png";
    server.Serve("*", paths[i], f);
  }
  kvtest::PacedClock clock(1302214806);  // 07:20:06
  kv::ScopedClock scoped(&clock);
  Recording<CAnimeTabDlg> page;
  page.progressMessages = {UM_ANIME_PROGRESS};
  Open(page);
  // The shipped regions, 全国 first.
  auto* regions = static_cast<CComboBox*>(page.GetDlgItem(CAnimeTabDlg::IDC_AREA));
  ASSERT_EQ(regions->GetCount(), 12);
  CString region;
  regions->GetLBText(0, region);
  EXPECT_EQ(region, CString("全国"));
  regions->GetLBText(3, region);
  EXPECT_EQ(region, CString("関東甲信地方"));
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), 0);
  EXPECT_FALSE(page.Enabled(CAnimeTabDlg::IDC_ANIME));
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_DETAIL), CString("通常"));

  // Picking a region stores nothing; the fetch stores it.
  page.Pick(CAnimeTabDlg::IDC_AREA, 3);
  EXPECT_EQ(folder->ReadIni("ANIME_TAB", "ComboIndex"), "<none>");
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);
  EXPECT_EQ(folder->ReadIni("ANIME_TAB", "ComboIndex"), "3");

  std::vector<std::string> seenPaths;
  for (const auto& r : server.Requests()) seenPaths.push_back(r.path);
  EXPECT_EQ(seenPaths, paths);
  ASSERT_FALSE(page.seen.empty());
  for (const auto& s : page.seen) EXPECT_EQ(s.button, CString("WEB通信中"));
  EXPECT_EQ(page.seen.back().date, CString("[18/18] 100% 済み.. 20,000 / 20,000 byte"));
  bool sawThirteen = false;
  for (const auto& s : page.seen) sawThirteen |= s.date.Left(7) == "[13/18]";
  EXPECT_TRUE(sawThirteen);

  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:20"));
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), 18);
  EXPECT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), 11);
  EXPECT_EQ(Selected(page), CString("04/08 07:00"));
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString("[12]"));
  EXPECT_TRUE(page.Enabled(CAnimeTabDlg::IDC_ANIME));
  // Frame 12 is the newest observed one, fetched first.
  EXPECT_EQ(ShownOn(page.Picture()), Solid(4, 4, QColor(10, 10, 10)));
}

TEST_F(AnimePageTest, FailedFetchShowsTheErrorAndKeepsTheFrames) {
  folder->Ini("ANIME_TAB", "Detail", "1");
  FullForm(true);
  // The detail form's start minute is 07:30.
  kvtest::PacedClock clock;
  kv::ScopedClock scoped(&clock);
  Recording<CAnimeTabDlg> page;
  Open(page);
  ASSERT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), 5);
  server.SetFault("*", "/jp/radnowc/imgs/radar/000/201104080730-00.png", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, CString("通信エラー"));
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), 12);
  EXPECT_EQ(ShownOn(page.Picture()), FrameShown(6));
}

// Each form's newest observed frame on opening (the initialisation then
// empties the frame label), and the labels of frames picked from the list.
TEST_F(AnimePageTest, FrameLabelsMarkForecastFrames) {
  FullForm(false);
  FullForm(true);
  struct Case {
    const char* detail;
    int count, opened, pick;
    const char* openedLabel;
    const char* pickedLabel;
  } cases[] = {
      {"0", 18, 12, 13, "[12]", "予測[13]"},
      {"1", 12, 6, 7, "[06]", "予測[07]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    folder->Ini("ANIME_TAB", "Detail", c.detail);
    Recording<CAnimeTabDlg> page;
    Open(page);
    EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), c.count);
    EXPECT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), c.opened - 1);
    EXPECT_EQ(ShownOn(page.Picture()), FrameShown(c.opened));
    page.Pick(CAnimeTabDlg::IDC_TIME, c.pick - 1);
    EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString(c.pickedLabel));
    EXPECT_EQ(ShownOn(page.Picture()), FrameShown(c.pick));
    page.Pick(CAnimeTabDlg::IDC_TIME, c.opened - 1);
    EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString(c.openedLabel));
    page.DestroyWindow();
  }
}

// Four observed frames were found: they are frames 01-04 and the forecast
// frames follow from 05. The page opens on the fourth row (frame 04), not on
// row 12, and marks frame 05 as a forecast.
TEST_F(AnimePageTest, FewerObservedFramesOpenOnTheLastObservedRow) {
  folder->Ini("ANIME_TAB", "Detail", "0");
  WriteBytes(*folder / "AnimeCmb2.cache",
             std::string("0,04/08 05:30,201104080530\r\n1,04/08 06:00,201104080600\r\n"
                             "2,04/08 06:30,201104080630\r\n3,04/08 07:00,201104080700\r\n"
                             "4,04/08 07:00 1時間後,201104080700\r\n5,04/08 07:00 2時間後,201104080700\r\n"));
  Frames(false, 6);
  Recording<CAnimeTabDlg> page;
  Open(page);
  EXPECT_EQ(page.ObservedFrames(), 4);
  EXPECT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), 3);
  EXPECT_EQ(ShownOn(page.Picture()), FrameShown(4));
  page.Pick(CAnimeTabDlg::IDC_TIME, 4);
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString("予測[05]"));
  page.Pick(CAnimeTabDlg::IDC_TIME, 3);
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString("[04]"));
}

// One run shows frames 1 to 18 once, one per half second on the page's
// clock, the time list following; a missing frame hides the picture for its
// half second; the run ends by itself and gives the buttons back.
TEST_F(AnimePageTest, AnimationPlaysEveryFrameOnceOnTheTimer) {
  folder->Ini("ANIME_TAB", "Detail", "0");
  FullForm(false);
  std::filesystem::remove(*folder / "anime/05.bmp");
  kv::FakeClock clock;
  kv::ScopedClock scoped(&clock);
  Recording<CAnimeTabDlg> page;
  Open(page);
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME), CString("アニメ開始"));
  page.Click(CAnimeTabDlg::IDC_ANIME);
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME), CString("アニメ中止"));
  EXPECT_FALSE(page.Enabled(CCategoryPageDlg::IDC_GET_LATEST));
  EXPECT_FALSE(page.Enabled(CAnimeTabDlg::IDC_DETAIL));

  clock.Advance(499);
  EXPECT_EQ(CTimerQueue::Instance().FireDue(), 0) << "not before half a second";
  for (int k = 1; k <= 18; ++k) {
    SCOPED_TRACE(k);
    clock.Advance(k == 1 ? 1 : 500);
    EXPECT_EQ(CTimerQueue::Instance().FireDue(), 1);
    if (k == 5) {
      EXPECT_FALSE(PictureVisible(page));
      EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString(""));
      continue;
    }
    EXPECT_TRUE(PictureVisible(page));
    EXPECT_EQ(ShownOn(page.Picture()), FrameShown(k));
    EXPECT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), k - 1);
    EXPECT_EQ(page.IsAnimating() != FALSE, k < 18);
  }
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME), CString("アニメ開始"));
  EXPECT_TRUE(page.Enabled(CCategoryPageDlg::IDC_GET_LATEST));
  EXPECT_TRUE(page.Enabled(CAnimeTabDlg::IDC_DETAIL));
  clock.Advance(500);
  EXPECT_EQ(CTimerQueue::Instance().FireDue(), 0) << "the run is over";

  // Stopped by the button, the next tick shows nothing more.
  page.Click(CAnimeTabDlg::IDC_ANIME);
  page.Click(CAnimeTabDlg::IDC_ANIME);
  EXPECT_FALSE(page.IsAnimating());
  clock.Advance(500);
  CTimerQueue::Instance().FireDue();
  EXPECT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), 17);
}

// The refresh after a batch retrieval runs the initialisation again: during
// an animation it ends the run and gives the fetch and form buttons back.
TEST_F(AnimePageTest, RefreshDuringAnAnimationEndsIt) {
  folder->Ini("ANIME_TAB", "Detail", "1");
  FullForm(true);
  kv::FakeClock clock;
  kv::ScopedClock scoped(&clock);
  Recording<CAnimeTabDlg> page;
  Open(page);
  page.Click(CAnimeTabDlg::IDC_ANIME);
  clock.Advance(500);
  CTimerQueue::Instance().FireDue();
  page.OnInitDialog();
  EXPECT_FALSE(page.IsAnimating());
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME), CString("アニメ開始"));
  EXPECT_TRUE(page.Enabled(CCategoryPageDlg::IDC_GET_LATEST));
  EXPECT_TRUE(page.Enabled(CAnimeTabDlg::IDC_DETAIL));
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_AREA), 12) << "the region list is not doubled";
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), 12);
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_ANIME_INDEX), CString(""));
  clock.Advance(500);
  EXPECT_EQ(CTimerQueue::Instance().FireDue(), 0);
}

// The form button writes Detail at once and shows the other form's last
// fetch; a form without a frame list disables the animation button.
TEST_F(AnimePageTest, FormButtonSwitchesToTheOtherFormsFrames) {
  folder->Ini("ANIME_TAB", "Detail", "0");
  FullForm(false);
  Recording<CAnimeTabDlg> page;
  Open(page);
  ASSERT_TRUE(page.Enabled(CAnimeTabDlg::IDC_ANIME));
  page.Click(CAnimeTabDlg::IDC_DETAIL);
  EXPECT_EQ(folder->ReadIni("ANIME_TAB", "Detail"), "1");
  EXPECT_EQ(page.Text(CAnimeTabDlg::IDC_DETAIL), CString("詳細"));
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), 0);
  EXPECT_FALSE(page.Enabled(CAnimeTabDlg::IDC_ANIME));

  FullForm(true);
  page.Click(CAnimeTabDlg::IDC_DETAIL);
  EXPECT_EQ(folder->ReadIni("ANIME_TAB", "Detail"), "0");
  page.Click(CAnimeTabDlg::IDC_DETAIL);
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_TIME), 12);
  EXPECT_EQ(Sel(page, CAnimeTabDlg::IDC_TIME), 5);
  EXPECT_EQ(ShownOn(page.Picture()), FrameShown(6));
  EXPECT_TRUE(page.Enabled(CAnimeTabDlg::IDC_ANIME));
  folder->Ini("ANIME_TAB", "LastUpdate", "20110408120000");
  page.OnInitDialog();
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　12:00"));
  QImage shot = pagestest::Shot(page.GetWidget());
  pagestest::ExpectDrawn(shot, page, {CCategoryPageDlg::IDC_DATE_LABEL, CAnimeTabDlg::IDC_TIME, CAnimeTabDlg::IDC_ANIME});
  QWidget* picture = page.Picture().GetWidget();
  QPoint middle = picture->mapTo(page.GetWidget(), picture->rect().center());
  EXPECT_EQ(QColor(shot.pixel(middle)), QColor(60, 60, 60)) << "frame 6 on the screen";
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT_ANIME");
}

// Without the region list the region combo is simply empty, and a fetch says
// that the list is missing instead of asking for frames of no region.
TEST_F(AnimePageTest, MissingRegionListLeavesTheComboEmpty) {
  std::filesystem::remove(*folder / "AnimeCmb1.cache");
  Recording<CAnimeTabDlg> page;
  Open(page);
  EXPECT_EQ(Count(page, CAnimeTabDlg::IDC_AREA), 0);
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));
  ModalRecorder boxes;
  page.Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, CString("地域一覧(AnimeCmb1.cache)が読めません"));
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(page.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
}

}  // namespace
