// The rain animation operation against the fixture data server, which the
// program's proxy settings point at. The frames are PNG pictures made here,
// each of one colour, so a BMP shows which frame it was made from.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "CCommProc.h"
#include "CommMessages.h"
#include "CommTestUtil.h"
#include "Encoding.h"
#include "FixtureServer.h"

using commtest::Exists;
using commtest::FixtureDir;
using commtest::ProgramFolder;
using commtest::ReadBytes;
using commtest::WriteBytes;
using kvtest::Fault;

namespace {

const char* const kHost = "radar.test";
// 12:47:00 on 8 April 2011, Japan time.
const time_t k1247 = 1302234420;

void Chunk(std::string& png, const char* type, const std::string& data) {
  unsigned char len[4] = {(unsigned char)(data.size() >> 24), (unsigned char)(data.size() >> 16),
                          (unsigned char)(data.size() >> 8), (unsigned char)data.size()};
  png.append((const char*)len, 4);
  std::string body = std::string(type, 4) + data;
  png += body;
  uLong crc = crc32(0, (const Bytef*)body.data(), (uInt)body.size());
  unsigned char c[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16), (unsigned char)(crc >> 8),
                        (unsigned char)crc};
  png.append((const char*)c, 4);
}

// A 4 x 4 PNG of one colour, exactly `size` bytes long (a text chunk pads it).
std::string Png(unsigned char r, unsigned char g, unsigned char b, size_t size) {
  std::string raw;
  for (int y = 0; y < 4; ++y) {
    raw += '\0';
    for (int x = 0; x < 4; ++x) raw += std::string{(char)r, (char)g, (char)b};
  }
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress((Bytef*)&packed[0], &packedSize, (const Bytef*)raw.data(), raw.size());
  packed.resize(packedSize);
  std::string ihdr = {0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0};
  std::string head = "\x89PNG\r\n\x1a\n";
  Chunk(head, "IHDR", ihdr);
  std::string tail;
  Chunk(tail, "IDAT", packed);
  Chunk(tail, "IEND", "");
  size_t fixed = head.size() + tail.size() + 12 + 4;  // the pad chunk's frame and keyword
  EXPECT_GE(size, fixed);
  std::string pad = "pad";
  pad += '\0';
  pad += std::string(size - fixed, 'x');
  Chunk(head, "tEXt", pad);
  return head + tail;
}

// The colour of the frame at a path: a number of the path's own.
unsigned char Shade(const std::string& path) { return (unsigned char)(std::hash<std::string>()(path) % 251 + 1); }

class AnimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    setenv("TZ", "JST-9", 1);
    tzset();
    ASSERT_TRUE(server.Start()) << server.LastError();
    NewFolder();
  }
  void TearDown() override {
    server.Stop();
    folder.reset();
  }
  void NewFolder() {
    folder.reset();
    folder = std::make_unique<ProgramFolder>();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    folder->Ini("WWWSERVER", "AnimeTabAddress", kHost);
    folder->Ini("ANIME_TAB", "ComboIndex", "3");
    WriteBytes(*folder / "AnimeCmb1.cache", ReadBytes(KV_SOURCE_DIR "/res/kumovar/AnimeCmb1.cache"));
    server.ClearRequests();
  }
  // Serves a frame of the given size at the path.
  void Frame(const std::string& path, size_t size = 20000) {
    kvtest::Fixture f;
    f.body = Png(Shade(path), 0x40, 0x80, size);
    f.contentType = "image/png";
    server.Serve("*", path, f);
  }
  // Runs the operation with the clock at `now`.
  BOOL Run(CCommProc& proc, time_t now, HWND hwnd = nullptr, int mode = 0) {
    kvtest::PacedClock clock(now);
    kv::ScopedClock scoped(&clock);
    return mode == 0 ? proc.GetAnime(hwnd) : proc.GetAnimeEx(hwnd, mode);
  }
  std::vector<std::string> RequestPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : server.Requests()) paths.push_back(r.path);
    return paths;
  }
  // The red of frame k's BMP (24 bits, bottom-up: B G R from byte 54); 0
  // when it is missing.
  unsigned char FrameShade(const std::string& form, int k) const {
    char name[32];
    snprintf(name, sizeof name, "%s/%02d.bmp", form.c_str(), k);
    std::string bmp = ReadBytes(*folder / name);
    return bmp.size() > 56 ? (unsigned char)bmp[56] : 0;
  }

  kvtest::FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;
};

const char* const kNormalObserved = "/jp/radame/imgs/prec/206/";

// Every frame served: the list of each form byte for byte, the frames
// numbered in list order, the requests and step messages in order. Each form
// runs in mode 0 with a window and in mode 1 without.
TEST_F(AnimeTest, AllFramesInBothForms) {
  struct Case {
    int detail, mode;
    const char* form;
    const char* list;
    const char* observedPath;
    const char* forecastPath;
    std::vector<const char*> observed;  // newest first
    const char* base;
    const char* log;
  } cases[] = {
      {0, 0, "anime", "AnimeCmb2.cache", kNormalObserved, kNormalObserved,
       {"1230", "1200", "1130", "1100", "1030", "1000", "0930", "0900", "0830", "0800", "0730", "0700"}, "1230",
       "anime.log"},
      {1, 1, "animes", "AnimeCmb2s.cache", "/jp/radnowc/imgs/radar/206/", "/jp/radnowc/imgs/nowcast/206/",
       {"1240", "1230", "1220", "1210", "1200", "1150"}, "1240", "anime.auto.log"},
      {0, 1, "anime", "AnimeCmb2.cache", kNormalObserved, kNormalObserved,
       {"1230", "1200", "1130", "1100", "1030", "1000", "0930", "0900", "0830", "0800", "0730", "0700"}, "1230",
       "anime.auto.log"},
      {1, 0, "animes", "AnimeCmb2s.cache", "/jp/radnowc/imgs/radar/206/", "/jp/radnowc/imgs/nowcast/206/",
       {"1240", "1230", "1220", "1210", "1200", "1150"}, "1240", "anime.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " mode " + std::to_string(c.mode));
    NewFolder();
    folder->Ini("ANIME_TAB", "Detail", std::to_string(c.detail));
    std::vector<std::string> paths;
    for (const char* t : c.observed) paths.push_back(c.observedPath + std::string("20110408") + t + "-00.png");
    for (int s = 1; s <= 6; ++s)
      paths.push_back(c.forecastPath + std::string("20110408") + c.base + "-0" + std::to_string(s) + ".png");
    for (const auto& p : paths) Frame(p);

    commtest::RecordingWindow window;
    CCommProc proc;
    ASSERT_TRUE(Run(proc, k1247, c.mode == 0 ? window.Handle() : nullptr, c.mode)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(ReadBytes(FixtureDir("anime") + "expected/" + c.list), ReadBytes(*folder / c.list));
    EXPECT_EQ(paths, RequestPaths());
    const int n = (int)c.observed.size();
    for (int k = 1; k <= n; ++k) EXPECT_EQ(Shade(paths[(size_t)(n - k)]), FrameShade(c.form, k)) << k;
    for (int k = n + 1; k <= n + 6; ++k) EXPECT_EQ(Shade(paths[(size_t)(k - 1)]), FrameShade(c.form, k)) << k;
    EXPECT_FALSE(Exists(*folder / (std::string(c.form) + "/19.bmp")));
    EXPECT_FALSE(Exists(*folder / (std::string(c.form) + "/01.png")));
    EXPECT_FALSE(Exists(*folder / (std::string(c.form) + ".new")));
    EXPECT_FALSE(Exists(*folder / (std::string(c.form) + ".auto.new")));
    EXPECT_TRUE(Exists(*folder / c.log));
    EXPECT_EQ("20110408", folder->ReadIni("ANIME_TAB", "LastUpdate").substr(0, 8));

    if (c.mode == 0) {
      std::vector<WPARAM> steps;
      for (const auto& m : window.messages)
        if (std::get<0>(m) == UM_ANIME_STEP) {
          steps.push_back(std::get<1>(m));
          EXPECT_EQ((LPARAM)1, std::get<2>(m));
        }
      std::vector<WPARAM> expected;
      for (WPARAM w = 1; w <= (WPARAM)n + 6; ++w) expected.push_back(w);
      EXPECT_EQ(expected, steps);
    } else {
      EXPECT_TRUE(window.messages.empty());
    }
  }
}

// The start time: seconds dropped, the minute rounded down to 10 minutes
// (detail) or to the full or half hour (normal, 0 to 30 and 31 to 59).
TEST_F(AnimeTest, StartTimes) {
  struct Case {
    int detail;
    time_t now;
    const char* first;
  } cases[] = {
      {0, k1247 - 17 * 60, "/jp/radame/imgs/prec/206/201104081200-00.png"},      // 12:30:00
      {0, k1247 - 17 * 60 + 50, "/jp/radame/imgs/prec/206/201104081200-00.png"}, // 12:30:50
      {0, k1247 - 16 * 60, "/jp/radame/imgs/prec/206/201104081230-00.png"},      // 12:31:00
      {1, k1247, "/jp/radnowc/imgs/radar/206/201104081240-00.png"},              // 12:47:00
      {1, k1247 - 47 * 60 + 9 * 60 + 30, "/jp/radnowc/imgs/radar/206/201104081200-00.png"},  // 12:09:30
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    NewFolder();
    folder->Ini("ANIME_TAB", "Detail", std::to_string(c.detail));
    CCommProc proc;
    EXPECT_FALSE(Run(proc, c.now));
    EXPECT_EQ(CString("画像受信エラー"), proc.GetErrorMsg());
    ASSERT_EQ(26u, RequestPaths().size()) << "20 observed attempts and 6 forecast steps";
    EXPECT_EQ(c.first, RequestPaths()[0]);
  }
}

// Missing frames: answers below 20000 bytes and answers that are no picture
// count as none, the search steps back past them for at most 20 attempts,
// the frames are numbered in list order without gaps, and a forecast frame is
// labelled with its own step.
TEST_F(AnimeTest, MissingFrames) {
  folder->Ini("ANIME_TAB", "Detail", "0");
  // Observed attempts 0 to 19 go back from 12:30 in half hours (to 03:00).
  const std::string base = kNormalObserved + std::string("20110408");
  time_t t = k1247 - 17 * 60;
  std::vector<std::string> attempts;
  for (int i = 0; i < 20; ++i, t -= 1800) {
    struct tm tm;
    localtime_r(&t, &tm);
    char stamp[16];
    strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &tm);
    attempts.push_back(kNormalObserved + std::string(stamp) + "-00.png");
  }
  // Ten frames within the twenty attempts; attempt 1 is one byte short,
  // attempt 2 is 20000 bytes that are no picture.
  const int served[] = {0, 3, 5, 6, 8, 11, 13, 16, 18, 19};
  for (int i : served) Frame(attempts[(size_t)i]);
  Frame(attempts[1], 19999);
  kvtest::Fixture html;
  html.body = std::string(20000, 'x');
  server.Serve("*", attempts[2], html);
  // Forecast steps 2 and 5 only.
  Frame(base + "1230-02.png");
  Frame(base + "1230-05.png");

  CCommProc proc;
  ASSERT_TRUE(Run(proc, k1247)) << proc.GetErrorMsg();
  EXPECT_EQ(26u, server.RequestCount());
  std::string expected;
  for (int r = 0; r < 10; ++r) {
    const std::string& p = attempts[(size_t)served[9 - r]];
    std::string stamp = p.substr(p.size() - 19, 12);
    expected += std::to_string(r) + ",04/" + stamp.substr(6, 2) + " " + stamp.substr(8, 2) + ":" + stamp.substr(10, 2) +
                "," + stamp + "\r\n";
  }
  expected += kv::Utf8ToCp932(u8"10,04/08 12:30 2時間後,201104081230\r\n11,04/08 12:30 5時間後,201104081230\r\n");
  EXPECT_EQ(expected, ReadBytes(*folder / "AnimeCmb2.cache"));
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(Shade(attempts[(size_t)served[10 - k]]), FrameShade("anime", k)) << k;
  EXPECT_EQ(Shade(base + "1230-02.png"), FrameShade("anime", 11));
  EXPECT_EQ(Shade(base + "1230-05.png"), FrameShade("anime", 12));
  EXPECT_FALSE(Exists(*folder / "anime/13.bmp"));
}

// Without any observed frame the forecast requests name the start time, and
// the forecast frames are numbered from 01.
TEST_F(AnimeTest, ForecastFramesOnly) {
  folder->Ini("ANIME_TAB", "Detail", "1");
  const std::string path = "/jp/radnowc/imgs/nowcast/206/201104081240-03.png";
  Frame(path);
  CCommProc proc;
  ASSERT_TRUE(Run(proc, k1247)) << proc.GetErrorMsg();
  EXPECT_EQ(kv::Utf8ToCp932(u8"0,04/08 12:40 30分後,201104081240\r\n"), ReadBytes(*folder / "AnimeCmb2s.cache"));
  EXPECT_EQ(Shade(path), FrameShade("animes", 1));
  EXPECT_FALSE(Exists(*folder / "animes/02.bmp"));
}

// A failed request, a run without any frame or a list that cannot be written
// keeps the last good frames, list and stamp together.
TEST_F(AnimeTest, FailuresLeaveTheLastGoodFrames) {
  const std::string first = kNormalObserved + std::string("201104081230-00.png");
  const std::string forecast = kNormalObserved + std::string("201104081230-03.png");
  struct Case {
    const char* what;
    std::string path;  // failed as `fault`; empty: no frame served
    Fault fault;
    bool listInTheWay;
    const char* error;
  } cases[] = {
      {"an observed frame: closed before the reply", first, Fault::CloseEarly, false, "通信エラー"},
      {"a forecast frame: no reply at all", forecast, Fault::Stall, false, "通信エラー"},
      {"no frame at all", "", Fault::None, false, "画像受信エラー"},
      {"the list cannot be written", first, Fault::None, true, "Write err[AnimeCmb2.cache][1][1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    folder->Ini("ANIME_TAB", "Detail", "0");
    folder->Ini("ANIME_TAB", "LastUpdate", "20100101000000");
    std::filesystem::create_directory(*folder / "anime");
    WriteBytes(*folder / "anime/01.bmp", "old frame");
    if (c.listInTheWay) std::filesystem::create_directory(*folder / "AnimeCmb2.cache");
    else WriteBytes(*folder / "AnimeCmb2.cache", "old list\r\n");
    // Both frames are served again (a fault of an earlier case is gone); the
    // run without frames gets small answers only.
    Frame(first, c.path.empty() ? 1000 : 20000);
    Frame(forecast, c.path.empty() ? 1000 : 20000);
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);
    CCommProc proc;
    EXPECT_FALSE(Run(proc, k1247));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ("old frame", ReadBytes(*folder / "anime/01.bmp"));
    EXPECT_FALSE(Exists(*folder / "anime/02.bmp"));
    if (!c.listInTheWay) {
      EXPECT_EQ("old list\r\n", ReadBytes(*folder / "AnimeCmb2.cache"));
    }
    EXPECT_EQ("20100101000000", folder->ReadIni("ANIME_TAB", "LastUpdate"));
    EXPECT_FALSE(Exists(*folder / "anime.new"));
  }
}

// The region code is everything after the second comma of the region's line.
// Without a list, or without a usable code for the region (no line, or a
// code that could change the request), no frame is requested: the run says
// so and keeps the frames it had. Mode 1 works in folders of its own.
TEST_F(AnimeTest, RegionCodes) {
  struct Case {
    const char* list;  // nullptr: no AnimeCmb1.cache
    const char* index;
    const char* first;  // the first request, or the error when nothing is requested
  } cases[] = {
      {nullptr, "3", "地域一覧(AnimeCmb1.cache)が読めません"},
      {"0,a,000\r\n", "3", "選択した地域が地域一覧(AnimeCmb1.cache)にありません"},
      {"13,a,213\r\nnone\r\n3,b,206,x\r\n3,c,207\r\n", "3", "/jp/radame/imgs/prec/206,x/201104081230-00.png"},
      {"3,a,2 06\r\n", "3", "選択した地域が地域一覧(AnimeCmb1.cache)にありません"},
      {"3,a,\r\n", "3", "選択した地域が地域一覧(AnimeCmb1.cache)にありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "no list");
    NewFolder();
    folder->Ini("ANIME_TAB", "Detail", "0");
    folder->Ini("ANIME_TAB", "ComboIndex", c.index);
    if (c.list) WriteBytes(*folder / "AnimeCmb1.cache", c.list);
    else std::filesystem::remove(*folder / "AnimeCmb1.cache");
    std::filesystem::create_directory(*folder / "anime");
    WriteBytes(*folder / "anime/01.bmp", "shown frame");
    CCommProc proc;
    EXPECT_FALSE(Run(proc, k1247));
    if (c.first[0] == '/') {
      ASSERT_FALSE(RequestPaths().empty());
      EXPECT_EQ(c.first, RequestPaths()[0]);
    } else {
      EXPECT_EQ(CString(c.first), proc.GetErrorMsg());
      EXPECT_TRUE(RequestPaths().empty());
      EXPECT_EQ("shown frame", ReadBytes(*folder / "anime/01.bmp"));
    }
  }

  NewFolder();
  folder->Ini("ANIME_TAB", "Detail", "0");
  std::filesystem::create_directory(*folder / "anime.new");
  WriteBytes(*folder / "anime.new/05.bmp", "main program's work");
  Frame(kNormalObserved + std::string("201104081230-00.png"));
  CCommProc proc;
  ASSERT_TRUE(Run(proc, k1247, nullptr, 1)) << proc.GetErrorMsg();
  EXPECT_EQ("main program's work", ReadBytes(*folder / "anime.new/05.bmp"));
  EXPECT_TRUE(Exists(*folder / "anime/01.bmp"));
  EXPECT_TRUE(Exists(*folder / "anime.auto.log"));
  EXPECT_FALSE(Exists(*folder / "anime.log"));

  CCommProc refused;
  EXPECT_FALSE(Run(refused, k1247, nullptr, 2));
  EXPECT_EQ(CString("データファイルエラー"), refused.GetErrorMsg());
}

}  // namespace
