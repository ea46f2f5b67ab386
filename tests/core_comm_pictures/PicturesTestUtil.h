// Helpers of the picture category tests: the fixture data server with the
// picture routes behind the program's proxy, a fresh program folder, and a
// reader of the BMP files the operations write.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CommTestUtil.h"
#include "FixtureServer.h"

namespace pictest {

const char* const kSatelliteHost = "satellite.test";
const char* const kAmedasHost = "amedas.test";
const char* const kTyphoonHost = "typhoon.test";
const char* const kSpasHost = "chart.test";

inline std::string Fixture(const std::string& name) {
  return commtest::ReadBytes(commtest::FixtureDir("pictures") + name);
}

// What a 24-bit BMP file holds: its size and the colour of its middle pixel.
struct Bmp {
  int width = 0, height = 0;
  int r = -1, g = -1, b = -1;
};

inline bool ReadBmp(const std::string& path, Bmp* bmp) {
  std::string d = commtest::ReadBytes(path);
  auto u32 = [&](size_t at) {
    return (int32_t)((uint8_t)d[at] | (uint8_t)d[at + 1] << 8 | (uint8_t)d[at + 2] << 16 | (uint32_t)(uint8_t)d[at + 3] << 24);
  };
  if (d.size() < 54 || d.compare(0, 2, "BM") != 0 || (uint8_t)d[28] != 24) return false;
  const int offset = u32(10);
  bmp->width = u32(18);
  bmp->height = u32(22);
  const size_t stride = ((size_t)bmp->width * 3 + 3) & ~(size_t)3;
  const size_t row = (size_t)(bmp->height - 1 - bmp->height / 2);  // bottom-up rows
  const size_t at = (size_t)offset + row * stride + (size_t)(bmp->width / 2) * 3;
  if (at + 3 > d.size()) return false;
  bmp->b = (uint8_t)d[at];
  bmp->g = (uint8_t)d[at + 1];
  bmp->r = (uint8_t)d[at + 2];
  return true;
}

// The BMP at `path` has this size and, within `tolerance`, this colour.
inline ::testing::AssertionResult BmpIs(const std::string& path, int width, int height, int r, int g, int b,
                                        int tolerance = 0) {
  Bmp bmp;
  if (!ReadBmp(path, &bmp)) return ::testing::AssertionFailure() << path << " is no 24-bit BMP";
  if (bmp.width != width || bmp.height != height)
    return ::testing::AssertionFailure() << path << " is " << bmp.width << "x" << bmp.height;
  if (std::abs(bmp.r - r) > tolerance || std::abs(bmp.g - g) > tolerance || std::abs(bmp.b - b) > tolerance)
    return ::testing::AssertionFailure() << path << " has colour " << bmp.r << "," << bmp.g << "," << bmp.b;
  return ::testing::AssertionSuccess();
}

// Names of the folder (and its sub-folders) that end in ".part": work files
// that a run left behind.
inline std::vector<std::string> WorkFilesLeft(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) left.push_back(name);
  }
  return left;
}

// The fixture server with the picture routes, which the program's proxy
// settings of every fresh program folder point at.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    setenv("TZ", "JST-9", 1);
    tzset();
    kv::SetClock(&m_clock);
    ASSERT_TRUE(ResetRoutes());
    ASSERT_TRUE(server.Start()) << server.LastError();
    NewFolder();
  }
  void TearDown() override {
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
  }
  bool ResetRoutes() {
    std::string error;
    bool ok = server.LoadRoutes(commtest::FixtureDir("pictures") + "routes.txt", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  void NewFolder() {
    folder.reset();
    folder = std::make_unique<commtest::ProgramFolder>();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    folder->Ini("WWWSERVER", "JpegTabAddress", kSatelliteHost);
    folder->Ini("WWWSERVER", "AmedasTabAddress", kAmedasHost);
    folder->Ini("WWWSERVER", "TyphoonTabAddress", kTyphoonHost);
    folder->Ini("WWWSERVER", "SpasTabAddress", kSpasHost);
    server.ClearRequests();
  }
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    for (const auto& r : server.Requests()) lines.push_back(r.requestLine);
    return lines;
  }
  std::string File(const std::string& name) const { return commtest::ReadBytes(*folder / name); }
  bool Has(const std::string& name) const { return commtest::Exists(*folder / name); }
  void Put(const std::string& name, const std::string& data) const { commtest::WriteBytes(*folder / name, data); }
  // A stamp of the test clock's day, in the INI file and as given.
  static bool IsTodayStamp(const std::string& stamp) { return stamp.size() == 14 && stamp.compare(0, 8, "20110408") == 0; }

  kvtest::FixtureServer server;
  std::unique_ptr<commtest::ProgramFolder> folder;

 private:
  kvtest::PacedClock m_clock;
};

// The step messages of one id that a recording window received.
inline std::vector<std::pair<int, int>> Steps(const commtest::RecordingWindow& w, unsigned id) {
  std::vector<std::pair<int, int>> steps;
  for (const auto& m : w.messages)
    if (std::get<0>(m) == id) steps.emplace_back((int)std::get<1>(m), (int)std::get<2>(m));
  return steps;
}

inline size_t CountOf(const commtest::RecordingWindow& w, unsigned id) { return Steps(w, id).size(); }

}  // namespace pictest
