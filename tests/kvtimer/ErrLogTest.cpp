// The error log: stamped lines in CR LF, the previous run's log deleted when
// the log is named, and failures reported as FALSE with the Japanese text
// and one notice, leaving the file as it was.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "CErrLog.h"
#include "CFile.h"
#include "Clock.h"
#include "ProgramTestUtil.h"

namespace {

time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::vector<std::string> g_notices;
void RecordNotice(const char* text) { g_notices.push_back(text); }

class ErrLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("errlog");
    g_notices.clear();
    m_previous = CErrLog::SetFailureNotice(&RecordNotice);
  }
  void TearDown() override { CErrLog::SetFailureNotice(m_previous); }
  std::string m_folder;
  CErrLog::FailureNotice m_previous = nullptr;
};

TEST_F(ErrLogTest, LinesAreStampedAndAppended) {
  kv::FakeClock clock(LocalTime(2011, 3, 1, 9, 5, 7));
  kv::ScopedClock use(&clock);
  CErrLog log;
  EXPECT_TRUE(log.m_strErrorText.IsEmpty());
  EXPECT_TRUE(log.m_strLogPath.IsEmpty());
  std::string path = m_folder + "KVtimer_err.log";
  log.SetLogFile(path.c_str());
  EXPECT_TRUE(log.Write("A"));
  EXPECT_TRUE(log.Write("B"));
  EXPECT_EQ(kvtest::ReadText(path), "2011/03/01 09:05.07,A\r\n2011/03/01 09:05.07,B\r\n");

  // A later line of the same run goes after what is there, in Shift_JIS.
  clock.SetNow(LocalTime(2011, 12, 31, 23, 59, 58));
  CErrLog again;
  again.m_strLogPath = path.c_str();
  EXPECT_TRUE(again.Write("ダイヤルアップ実行開始"));
  EXPECT_EQ(kvtest::ReadText(path), "2011/03/01 09:05.07,A\r\n2011/03/01 09:05.07,B\r\n2011/12/31 23:59.58,"
                                    "\x83\x5f\x83\x43\x83\x84\x83\x8b\x83\x41\x83\x62\x83\x76\x8e\xc0\x8d\x73\x8a\x4a\x8e\x6e\r\n");
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(ErrLogTest, NamingTheLogDeletesThePreviousRunsLog) {
  std::string path = m_folder + "KVtimer_err.log";
  kvtest::WriteText(path, "old line\r\n");
  CErrLog log;
  log.m_strErrorText = "stale";
  log.SetLogFile(path.c_str());
  EXPECT_FALSE(kv::FileExists(path.c_str()));
  EXPECT_TRUE(log.m_strErrorText.IsEmpty());
  EXPECT_EQ(std::string(log.GetLogPath()), path);
  // Naming a log that is not there is no error either.
  log.SetLogFile(path.c_str());
  EXPECT_TRUE(log.m_strErrorText.IsEmpty());
}

TEST_F(ErrLogTest, FailuresKeepTheFileAndReportTheText) {
  std::string locked = m_folder + "locked.log";
  kvtest::WriteText(locked, "kept\r\n");
  CFile holder;
  ASSERT_TRUE(holder.Open(locked.c_str(), CFile::modeReadWrite | CFile::shareExclusive));
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"no log named", ""},
      {"folder missing", m_folder + "no/such/folder/x.log"},
      {"file held by another", locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_notices.clear();
    CErrLog log;
    log.m_strLogPath = c.path.c_str();
    EXPECT_FALSE(log.Write("A"));
    EXPECT_EQ(std::string(log.GetErrorText()), "ファイルアクセス例外エラー");
    EXPECT_EQ(g_notices, std::vector<std::string>{"ファイルアクセス例外エラー"});
  }
  EXPECT_EQ(kvtest::ReadText(locked), "kept\r\n");
  holder.Close();

  // The next write that works clears the error text.
  CErrLog log;
  log.m_strErrorText = "ファイルアクセス例外エラー";
  log.m_strLogPath = locked.c_str();
  EXPECT_TRUE(log.Write("B"));
  EXPECT_TRUE(log.GetErrorText().IsEmpty());
}

}  // namespace
