#include "CIFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "Clock.h"
#include "TestSupport.h"

namespace {

// A fake clock that runs an action at a given sleep.
class ActingClock : public kv::FakeClock {
 public:
  ActingClock(int atSleep, std::function<void()> action) : m_at(atSleep), m_action(std::move(action)) {}
  void SleepMs(DWORD ms) override {
    kv::FakeClock::SleepMs(ms);
    if (Sleeps() == m_at) m_action();
  }

 private:
  int m_at;
  std::function<void()> m_action;
};

TEST(CIFile, ModesShareAsTheLogAndResultFilesNeed) {
  TempDir dir;
  std::string path = dir.File("r.txt");
  WriteFile(path, "old");
  CIFile a, b, c;
  ASSERT_EQ(1, a.Open(path.c_str(), CIFile::modeAppendWrite));
  EXPECT_EQ(3, a.GetLength()) << "append-writing keeps the content";
  EXPECT_EQ(0, b.Open(path.c_str(), CIFile::modeAppendWrite)) << "a writer shares with nobody";
  EXPECT_EQ(0, b.Open(path.c_str(), CIFile::modeRead));
  a.Close();
  ASSERT_EQ(1, b.Open(path.c_str(), CIFile::modeRead));
  EXPECT_EQ(1, c.Open(path.c_str(), CIFile::modeRead)) << "readers share";
  EXPECT_EQ(0, a.Open(path.c_str(), CIFile::modeRewrite)) << "but keep writers out";
  EXPECT_EQ("old", ReadFile(path)) << "a refused rewrite empties nothing";
  b.Close();
  c.Close();
  ASSERT_EQ(1, a.Open(path.c_str(), CIFile::modeRewrite));
  EXPECT_EQ(0, a.GetLength());
  EXPECT_EQ(0, b.Open(dir.File("missing").c_str(), CIFile::modeRead));
}

TEST(CIFile, OpenFileWithRetryWaitsForTheHolder) {
  TempDir dir;
  std::string path = dir.File("busy.log");
  CIFile holder;
  ASSERT_EQ(1, holder.Open(path.c_str(), CIFile::modeAppendWrite));

  ActingClock clock(50, [&] { holder.Close(); });
  kv::ScopedClock scoped(&clock);
  CIFile f;
  EXPECT_EQ(1, OpenFileWithRetry(f, path.c_str(), CIFile::modeAppendWrite));
  EXPECT_EQ(50, clock.Sleeps());
  f.Close();

  ASSERT_EQ(1, holder.Open(path.c_str(), CIFile::modeAppendWrite));
  time_t start = clock.Now();
  EXPECT_EQ(0, OpenFileWithRetry(f, path.c_str(), CIFile::modeAppendWrite));
  EXPECT_EQ(10, clock.Now() - start);
}

TEST(CIFile, PathsAreShiftJisOnTheOutside) {
  TempDir dir;
  std::string cp932 = dir.Path() + "/表ソ.log";  // trail bytes 0x5C
  CIFile f;
  ASSERT_EQ(1, f.Open(cp932.c_str(), CIFile::modeRewrite));
  f.Write("x", 1);
  f.Close();
  EXPECT_EQ(1, CIFile::FileSize(cp932.c_str()));
  EXPECT_TRUE(FileExists(dir.Path() + "/\xe8\xa1\xa8\xe3\x82\xbd.log")) << "stored under its UTF-8 name";
  EXPECT_EQ(1, CIFile::Remove(cp932.c_str()));
  EXPECT_FALSE(CIFile::Exists(cp932.c_str()));
}

}  // namespace
