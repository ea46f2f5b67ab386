#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "Files.h"
#include "Process.h"
#include "Wait.h"

using kvtest::TempDir;

TEST(ProcessStart, SplitsCommandLinesByWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"y z\"w", {"xy zw"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"C:\\dir\\file", {"C:\\dir\\file"}},
      {"表 ソ", {"表", "ソ"}},  // trail bytes 0x5C are no escapes
      {"\"\"", {""}},
  };
  for (const Case& c : cases) {
    std::vector<CString> got = kv::SplitCommandLine(c.line);
    std::vector<std::string> s;
    for (auto& g : got) s.push_back(g.str());
    EXPECT_EQ(s, c.args) << c.line;
  }
}

TEST(ProcessStart, ShellExecuteStartsProgramsWithArgumentsAndFolder) {
  TempDir dir;
  std::string out = dir / "args.txt";
  std::string params = "echo-args " + out + " \"two words\" 山田 ;rm -rf x $(id)";
  HINSTANCE r = ShellExecute(nullptr, "open", KV_PLATFORM_HELPER, params.c_str(), dir.Path().c_str(), SW_SHOW);
  ASSERT_GT((intptr_t)r, 32);
  // The program writes its file under another name and renames it when done.
  ASSERT_TRUE(kvtest::WaitUntil([&] { return std::filesystem::exists(out); }));
  std::string cwd = dir.Path();
  cwd.pop_back();
  // The program sees UTF-8 arguments, as every program of the system does.
  EXPECT_EQ(kvtest::ReadBytes(out), cwd + "\ntwo words\n" + u8"山田" + "\n;rm\n-rf\nx\n$(id)\n");

  kvtest::WriteBytes(dir / "notes.txt", "x");
  struct Case {
    const char* verb;
    std::string file;
    intptr_t result;
  } cases[] = {
      {nullptr, dir / "notes.txt", SE_ERR_NOASSOC},
      {nullptr, dir / "missing", SE_ERR_FNF},
      {nullptr, dir / "nofolder/prog", SE_ERR_PNF},
      {"print", KV_PLATFORM_HELPER, SE_ERR_NOASSOC},
  };
  for (const Case& c : cases)
    EXPECT_EQ((intptr_t)ShellExecute(nullptr, c.verb, c.file.c_str(), nullptr, nullptr, SW_SHOW), c.result) << c.file;
}

// A started program is reaped as soon as it ends, with nobody waiting for it:
// no zombie stays behind while the starter runs on.
TEST(ProcessStart, EndedProgramsAreReaped) {
  ASSERT_TRUE(kvtest::WaitUntil([] { return kv::ProgramsStillRunning() == 0; })) << "programs of earlier tests";
  for (int run = 0; run < 3; ++run) {
    pid_t pid = -1;
    ASSERT_TRUE(kv::StartProgram({CString("/bin/true")}, nullptr, &pid));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(kv::WaitUntilReaped(pid, kvtest::kGuardMs)) << "run " << run;
    // A zombie still answers a signal of 0; a reaped process is gone.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  // One that runs on is not reaped.
  pid_t sleeper = -1;
  ASSERT_TRUE(kv::StartProgram({CString("/bin/sleep"), CString("30")}, nullptr, &sleeper));
  EXPECT_FALSE(kv::WaitUntilReaped(sleeper, 50));
  EXPECT_EQ(kv::ProgramsStillRunning(), 1) << "the sleeper, and none of the ended ones";
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(kv::WaitUntilReaped(sleeper, kvtest::kGuardMs));
  EXPECT_EQ(kv::ProgramsStillRunning(), 0);
}
