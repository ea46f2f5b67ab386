// Every category's run is committed as a whole, against the fixture data
// server (every route of tests/fixtures, through the program's proxy):
//  - each file of a run made to fail in turn, once where it is staged and
//    once where it replaces its final name, leaves the whole old set, with
//    no work file behind; a run without a fault gives the whole new set;
//  - the main program and KVtimer run the same category at once in two
//    processes, stopped by events at the middle of each commit: a reader
//    that reads the set meanwhile sees one run's set whole, never a mix.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CCacheSet.h"
#include "CCommProc.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"
#include "FolderLock.h"
#include "PacedClock.h"

extern char** environ;

using commtest::FixtureDir;
using commtest::ProgramFolder;
using commtest::ReadBytes;
using commtest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// 07:30:06 on 8 April 2011, Japan time, moving only as far as it sleeps,
// and sleeping for real: a receive time-out takes its real minute, however
// slowly the server in the other process answers on a busy machine.
class SleepClock : public kv::IClock {
 public:
  DWORD TickMs() override { return (DWORD)(1000 + m_elapsedMs); }
  time_t Now() override { return kvtest::PacedClock::kStart + (time_t)(m_elapsedMs / 1000); }
  void SleepMs(DWORD ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    m_elapsedMs += ms;
  }

 private:
  unsigned long long m_elapsedMs = 0;
};

void Copy(const ProgramFolder& folder, const std::string& category, const char* name) {
  WriteBytes(folder / name, ReadBytes(FixtureDir(category) + "expected/" + name));
}

// A category's operation: the settings and lists it reads, and a run as the
// main program (kvtimer false) or as KVtimer's timed retrieval.
struct Category {
  const char* name;
  bool kvtimerToo;  // KVtimer runs it as well (the area lists only the main program's dialogs run)
  std::function<void(const ProgramFolder&)> prepare;
  std::function<BOOL(CCommProc&, bool kvtimer)> run;
};

BOOL OnTab(CCommProc& proc, int tab, BOOL (CCommProc::*op)(HWND, int), int mode) {
  proc.m_nTabIndex = tab;
  return (proc.*op)(nullptr, mode);
}

const std::vector<Category>& Categories() {
  static const std::vector<Category> all = {
      {"weekly", true,
       [](const ProgramFolder& f) {
         Copy(f, "weekly", "WeatherDlg.cache");
         f.Ini("WEATHER_TAB", "ComboIndex00", "10");
       },
       [](CCommProc& p, bool k) { return OnTab(p, 0, &CCommProc::GetWeatherEx, k ? 1 : 0); }},
      {"weekly area list", false, [](const ProgramFolder&) {},
       [](CCommProc& p, bool) { return p.GetWeatherAreaList(nullptr); }},
      {"pinpoint", true,
       [](const ProgramFolder& f) {
         for (const char* name : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
           Copy(f, "pinpoint", name);
         f.Ini("PINPOINT_TAB", "Combo1Index00", "10");
         f.Ini("PINPOINT_TAB", "Combo2Index00", "1");
         f.Ini("PINPOINT_TAB", "Combo3Index00", "2");
       },
       [](CCommProc& p, bool k) {
         p.m_nTabIndex = 0;
         return p.GetPinpointByMode(nullptr, k ? 2 : 0);
       }},
      {"pinpoint place lists", false, [](const ProgramFolder&) {},
       [](CCommProc& p, bool) { return p.GetPinpointAreaList(nullptr); }},
      {"tide", true, [](const ProgramFolder&) {}, [](CCommProc& p, bool k) { return p.GetCyosekiEx(nullptr, k); }},
      {"tide graphs", true,
       [](const ProgramFolder& f) {
         Copy(f, "tidegraph", "CyouipicCmb1.cache");
         f.Ini("CYOUIPIC_TAB", "TabCount", "3");
         f.Ini("CYOUIPIC_TAB", "SelectedTabIndex", "2");
         f.Ini("CYOUIPIC_TAB", "Combo1Index02", "21");
       },
       [](CCommProc& p, bool k) { return p.GetCyouipicEx(nullptr, k); }},
      {"tide graph points", false, [](const ProgramFolder&) {},
       [](CCommProc& p, bool) { return p.GetCyouipicAreaList(nullptr); }},
      {"satellite", true, [](const ProgramFolder&) {}, [](CCommProc& p, bool k) { return p.GetJpegEx(nullptr, k); }},
      {"AMeDAS", true, [](const ProgramFolder& f) { f.Ini("AMEDAS_TAB", "ComboIndex", "2"); },
       [](CCommProc& p, bool k) { return p.GetAmedasEx(nullptr, k); }},
      {"typhoon", true, [](const ProgramFolder&) {},
       [](CCommProc& p, bool k) { return p.GetTyphoonEx(nullptr, k); }},
      {"weather maps", true, [](const ProgramFolder&) {},
       [](CCommProc& p, bool k) { return p.GetSpasEx(nullptr, k); }},
      {"index", true,
       [](const ProgramFolder& f) {
         Copy(f, "shisu", "ShisuDlg1.cache");
         Copy(f, "shisu", "ShisuDlg2.cache");
         f.Ini("SHISU_TAB", "Combo1Index00", "1");
         f.Ini("SHISU_TAB", "Combo2Index00", "0");
       },
       [](CCommProc& p, bool k) { return OnTab(p, 0, &CCommProc::GetShisuEx, k); }},
      {"index area lists", false, [](const ProgramFolder&) {},
       [](CCommProc& p, bool) { return p.GetShisuAreaList(nullptr); }},
      {"rain animation", true,
       [](const ProgramFolder& f) {
         WriteBytes(f / "AnimeCmb1.cache", ReadBytes(KV_SOURCE_DIR "/res/kumovar/AnimeCmb1.cache"));
         f.Ini("ANIME_TAB", "ComboIndex", "3");
         f.Ini("ANIME_TAB", "Detail", "1");
       },
       [](CCommProc& p, bool k) { return p.GetAnimeEx(nullptr, k); }},
      {"warnings", true,
       [](const ProgramFolder& f) {
         Copy(f, "warning", "WarningDlg1.cache");
         f.Ini("WARNING_TAB", "Combo1Index00", "2");
       },
       [](CCommProc& p, bool k) { return OnTab(p, 0, &CCommProc::GetWarningEx, k); }},
      {"warnings area list", false, [](const ProgramFolder&) {},
       [](CCommProc& p, bool) { return p.GetWarningAreaList(nullptr); }},
      {"pollen", true, [](const ProgramFolder&) {},
       [](CCommProc& p, bool k) { return OnTab(p, 4, &CCommProc::GetKafunEx, k); }},
  };
  return all;
}

// What a set holds: each file by its path, a folder by the files in it.
using Contents = std::map<std::string, std::string>;

Contents Read(const std::vector<std::string>& set) {
  Contents c;
  for (const std::string& path : set) {
    if (fs::is_directory(path)) {
      for (const auto& e : fs::directory_iterator(path)) c[e.path().string()] = ReadBytes(e.path().string());
    } else {
      c[path] = fs::exists(path) ? ReadBytes(path) : "<missing>";
    }
  }
  return c;
}

// Work files, backups and work folders anywhere in the program folder.
std::vector<std::string> Leftovers(const ProgramFolder& folder) {
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(folder.Path())) {
    const std::string name = e.path().filename().string();
    if (name.find(".part") != std::string::npos || name.find(".new") != std::string::npos)
      left.push_back(e.path().string());
  }
  return left;
}

class CommitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pictures = new commtest::TempDir;
    // Noise does not pack: the graphs pass the graph size rule, the frame the radar's.
    s_made = kvtest::RunProgram({"convert", "-size", "240x60", "-seed", "1", "xc:gray", "+noise", "Random",
                                 *s_pictures / "graph.png"}) == 0 &&
             kvtest::RunProgram({"convert", "-size", "160x120", "-seed", "2", "xc:gray", "+noise", "Random",
                                 *s_pictures / "frame.png"}) == 0;
  }
  static void TearDownTestSuite() {
    delete s_pictures;
    s_pictures = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_made) << "ImageMagick's convert made no pictures";
    ASSERT_GE(fs::file_size(*s_pictures / "frame.png"), 20000u);
    unsetenv("http_proxy");
    setenv("TZ", "JST-9", 1);
    tzset();
    std::string error;
    ASSERT_TRUE(server.LoadFixtureTree(FixtureDir(""), &error)) << error;
    const std::string graph = *s_pictures / "graph.png", frame = *s_pictures / "frame.png";
    for (const char* path : {"/jp/choi/data/graph/TK/lvl_3_20110408.png", "/jp/choi/data/graph/TK/lvl_1_20110407.png",
                             "/jp/choi/data/graph/TK/lvl_1_20110408.png", "/jp/choi/data/graph/TK/lvl_1_20110409.png"})
      ASSERT_TRUE(server.ServeFile("*", path, graph, kvtest::PageEncoding::Bytes));
    // The region's newest observed frame and the first forecast one.
    ASSERT_TRUE(server.ServeFile("*", "/jp/radnowc/imgs/radar/206/201104080730-00.png", frame,
                                 kvtest::PageEncoding::Bytes));
    ASSERT_TRUE(server.ServeFile("*", "/jp/radnowc/imgs/nowcast/206/201104080730-01.png", frame,
                                 kvtest::PageEncoding::Bytes));
    ASSERT_TRUE(server.Start()) << server.LastError();
  }
  void TearDown() override {
    CCacheSet::SetFaultForTest(nullptr);
    server.Stop();
    folder.reset();
  }
  // A fresh program folder with the proxy on the fixture server and the
  // category's own settings and lists.
  void NewFolder(const Category& c) {
    folder.reset();
    folder = std::make_unique<ProgramFolder>();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    c.prepare(*folder);
  }
  // Each run on a clock of its own from 07:30:06 on 8 April 2011 (Japan
  // time), so the radar frames and tide graphs sought are those served; the
  // paced clock, whose peer is the fixture server.
  BOOL Run(const Category& c, bool kvtimer = false) {
    kvtest::ScopedPacedClock clock;
    CCommProc proc;
    return c.run(proc, kvtimer);
  }
  // A first good run: the files of its set, in the order they are staged,
  // and what they hold.
  std::vector<std::string> FirstRun(const Category& c, Contents* fresh) {
    std::vector<std::string> set;
    CCacheSet::SetFaultForTest([&](CCacheSet::Step step, const CString& path) {
      if (step == CCacheSet::kStage) set.push_back(path.GetString());
      return FALSE;
    });
    EXPECT_TRUE(Run(c));
    CCacheSet::SetFaultForTest(nullptr);
    *fresh = Read(set);
    return set;
  }
  // Replaces every file of the set by a text of its own (a folder by one
  // such file): the "old run" the failing runs must leave.
  Contents SeedOld(const std::vector<std::string>& set) {
    for (const std::string& path : set) {
      if (fs::is_directory(path)) {
        fs::remove_all(path);
        fs::create_directory(path);
        WriteBytes(path + "/01.bmp", "old frame");
      } else {
        WriteBytes(path, "old " + path);
      }
    }
    return Read(set);
  }

  kvtest::FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;
  static commtest::TempDir* s_pictures;
  static bool s_made;
};

commtest::TempDir* CommitTest::s_pictures = nullptr;
bool CommitTest::s_made = false;

TEST_F(CommitTest, EachFileFailingInTurnLeavesTheWholeOldSet) {
  for (const Category& c : Categories()) {
    SCOPED_TRACE(c.name);
    NewFolder(c);
    Contents fresh;
    const std::vector<std::string> set = FirstRun(c, &fresh);
    ASSERT_FALSE(set.empty());
    const Contents old = SeedOld(set);
    for (CCacheSet::Step step : {CCacheSet::kStage, CCacheSet::kReplace}) {
      for (const std::string& failing : set) {
        SCOPED_TRACE((step == CCacheSet::kStage ? "staging " : "replacing ") + failing);
        CCacheSet::SetFaultForTest(
            [&](CCacheSet::Step s, const CString& path) { return s == step && failing == path.GetString(); });
        EXPECT_FALSE(Run(c));
        CCacheSet::SetFaultForTest(nullptr);
        EXPECT_EQ(Read(set), old);
        EXPECT_EQ(Leftovers(*folder), std::vector<std::string>{});
      }
    }
    EXPECT_TRUE(Run(c));
    EXPECT_EQ(Read(set), fresh);
    EXPECT_EQ(Leftovers(*folder), std::vector<std::string>{});
  }
}

// One byte through a pipe each way: a child stops in its commit until the
// test lets it go on. The pipes are inherited by the child processes.
struct Gate {
  int toTest[2] = {-1, -1}, toChild[2] = {-1, -1};
  Gate() {
    if (pipe(toTest) != 0 || pipe(toChild) != 0) ADD_FAILURE() << "no pipe";
  }
  ~Gate() {
    for (int fd : {toTest[0], toTest[1], toChild[0], toChild[1]}) close(fd);
  }
  bool WaitStopped() {
    char b;
    return read(toTest[0], &b, 1) == 1;
  }
  void Go() {
    char b = 'g';
    if (write(toChild[1], &b, 1) != 1) ADD_FAILURE() << "child gone";
  }
};

// The child processes of the two-programs test are this program started
// again (a fork of a process with the server's threads could inherit a lock
// held by one of them). KV_COMMIT_CHILD says what to do:
// "<category> <kvtimer 0|1> <files of the set> <stop fd> <go fd> <marks fd> <program folder>".
// The run stops before the last file of its set replaces the old one, with
// the others already in place; KVtimer's marks each of its files with a
// trailing "K" as it goes into place (so its set differs from the main
// program's) and reports them, one a line.
class CommitChild : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* spec = std::getenv("KV_COMMIT_CHILD");
    if (!spec) return;
    size_t category = 0, files = 0;
    int kvtimer = 0, stopFd = -1, goFd = -1, marksFd = -1;
    char folder[4096] = "";
    if (sscanf(spec, "%zu %d %zu %d %d %d %4095[^\n]", &category, &kvtimer, &files, &stopFd, &goFd, &marksFd,
               folder) != 7 ||
        category >= Categories().size())
      _exit(92);
    kv::SetProgramFolderForTest(folder);
    size_t replaced = 0;
    std::string marked;
    CCacheSet::SetFaultForTest([&](CCacheSet::Step step, const CString& path) {
      if (step != CCacheSet::kReplace) return FALSE;
      const std::string target = path.GetString();
      if (kvtimer && fs::is_regular_file(target + ".auto.part")) {
        WriteBytes(target + ".auto.part", ReadBytes(target + ".auto.part") + "K");
        marked += target + "\n";
      } else if (kvtimer && fs::is_directory(target + ".auto.new")) {
        WriteBytes(target + ".auto.new/K", "K");
        marked += target + "/K\n";
      }
      char b = 's';
      if (++replaced == files && (write(stopFd, &b, 1) != 1 || read(goFd, &b, 1) != 1)) _exit(90);
      return FALSE;
    });
    SleepClock clock;
    kv::ScopedClock use(&clock);
    CCommProc proc;
    const bool ok = Categories()[category].run(proc, kvtimer != 0);
    if (write(marksFd, marked.data(), marked.size()) != (ssize_t)marked.size()) _exit(91);
    _exit(ok ? 0 : 1);
  }
};
const auto* const g_commitChild = ::testing::AddGlobalTestEnvironment(new CommitChild);

// Starts this program again as a child of the two-programs test.
pid_t StartChild(size_t category, bool kvtimer, size_t files, const Gate& gate, int marksFd,
                 const std::string& folder) {
  char spec[4200];
  snprintf(spec, sizeof spec, "KV_COMMIT_CHILD=%zu %d %zu %d %d %d %s", category, kvtimer ? 1 : 0, files,
           gate.toTest[1], gate.toChild[0], marksFd, folder.c_str());
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(spec);
  env.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=CommitTest.MainProgramAndKVtimerAtOnceNeverShowAMix";
  char* argv[] = {&self[0], &filter[0], nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  return pid;
}

// Which runs a reading of the set can belong to: "old", "main" (the main
// program's run) or "kvtimer" (KVtimer's, each of whose files the test
// marked with a trailing "K" as it was put in place).
std::set<std::string> Runs(const Contents& read, const Contents& old, const Contents& mainRun,
                           const std::set<std::string>& marked) {
  std::set<std::string> runs = {"old", "main", "kvtimer"};
  auto keep = [&](const std::string& run, bool fits) {
    if (!fits) runs.erase(run);
  };
  keep("old", read == old);
  keep("main", read == mainRun);
  Contents kvtimerRun = mainRun;
  for (const std::string& path : marked) {
    if (fs::path(path).filename() == "K") kvtimerRun[path] = "K";
    else kvtimerRun[path] += "K";
  }
  keep("kvtimer", read == kvtimerRun);
  return runs;
}

TEST_F(CommitTest, MainProgramAndKVtimerAtOnceNeverShowAMix) {
  for (size_t index = 0; index < Categories().size(); ++index) {
    const Category& c = Categories()[index];
    if (!c.kvtimerToo) continue;
    SCOPED_TRACE(c.name);
    NewFolder(c);
    Contents mainRun;
    const std::vector<std::string> set = FirstRun(c, &mainRun);
    ASSERT_FALSE(set.empty());
    const Contents old = SeedOld(set);
    const std::string programFolder = folder->Path();

    // The main program stops in the middle of its commit.
    Gate mainGate, kvtimerGate;
    int marks[2];
    ASSERT_EQ(0, pipe(marks));
    pid_t mainPid = StartChild(index, false, set.size(), mainGate, marks[1], programFolder);
    ASSERT_GT(mainPid, 0);
    ASSERT_TRUE(mainGate.WaitStopped());
    EXPECT_FALSE(kv::FolderLock::Available(programFolder.c_str(), kv::FolderLock::kShared))
        << "a commit holds the folder";
    // A reader now waits for the commit to end.
    Contents firstRead;
    std::thread reader([&] {
      kv::FolderLock lock(programFolder.c_str(), kv::FolderLock::kShared);
      firstRead = Read(set);
    });

    // KVtimer runs the same category meanwhile and stops in its commit too.
    pid_t kvtimerPid = StartChild(index, true, set.size(), kvtimerGate, marks[1], programFolder);
    ASSERT_GT(kvtimerPid, 0);
    close(marks[1]);
    mainGate.Go();
    int status = 0;
    ASSERT_EQ(mainPid, waitpid(mainPid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "main program's run";
    ASSERT_TRUE(kvtimerGate.WaitStopped());
    kvtimerGate.Go();
    std::string markedText, chunk(4096, '\0');
    for (ssize_t n; (n = read(marks[0], &chunk[0], chunk.size())) > 0;) markedText.append(chunk, 0, (size_t)n);
    close(marks[0]);
    ASSERT_EQ(kvtimerPid, waitpid(kvtimerPid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "KVtimer's run";
    reader.join();

    std::set<std::string> marked;
    for (size_t at = 0, end; (end = markedText.find('\n', at)) != std::string::npos; at = end + 1)
      marked.insert(markedText.substr(at, end - at));
    EXPECT_FALSE(marked.empty());
    // The reader came after the main program's whole set, and before or
    // after KVtimer's whole one; at the end KVtimer's, the later, is there.
    const std::set<std::string> first = Runs(firstRead, old, mainRun, marked);
    EXPECT_TRUE(first == std::set<std::string>{"main"} || first == std::set<std::string>{"kvtimer"});
    EXPECT_EQ(Runs(Read(set), old, mainRun, marked), std::set<std::string>{"kvtimer"});
    EXPECT_EQ(Leftovers(*folder), std::vector<std::string>{});
  }
}

}  // namespace
