#include "OpenFileWithRetry.h"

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

TEST(OpenFileWithRetry, WaitsForTheHolderUpToTenSeconds) {
  TempDir dir;
  std::string path = dir.File("busy.log");
  WriteFile(path, "kept");
  CFile holder;
  ASSERT_TRUE(holder.Open(path.c_str(), CABLO_OPEN_APPEND));

  ActingClock clock(50, [&] { holder.Close(); });
  kv::ScopedClock scoped(&clock);
  CFile f;
  EXPECT_EQ(1, OpenFileWithRetry(f, path.c_str(), CABLO_OPEN_REWRITE));
  EXPECT_EQ(50, clock.Sleeps());
  EXPECT_EQ(0u, f.GetLength()) << "rewriting empties the file once it is ours";
  f.Close();

  ASSERT_TRUE(holder.Open(path.c_str(), CABLO_OPEN_READ));
  CFile reader;
  EXPECT_EQ(1, OpenFileWithRetry(reader, path.c_str(), CABLO_OPEN_READ)) << "readers share";
  time_t start = clock.Now();
  EXPECT_EQ(0, OpenFileWithRetry(f, path.c_str(), CABLO_OPEN_APPEND)) << "but keep writers out";
  EXPECT_EQ(10, clock.Now() - start);
}

TEST(OpenFileWithRetry, AppendKeepsTheContent) {
  TempDir dir;
  std::string path = dir.File("a.res");
  WriteFile(path, "old");
  CFile f;
  ASSERT_EQ(1, OpenFileWithRetry(f, path.c_str(), CABLO_OPEN_APPEND));
  f.SeekToEnd();
  f.Write("new", 3);
  f.Close();
  EXPECT_EQ("oldnew", ReadFile(path));
}

}  // namespace
