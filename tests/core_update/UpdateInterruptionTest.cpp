// The update download as a process of its own (update_step) beside others:
// while it waits for the signature another process installs what waits in
// Update/, and it is killed (SIGKILL) at points of the download and the
// extraction before the installer runs. Nothing that was not checked and
// complete may ever be installed. The download site is the fixture data
// server; every wait is for an event (a request arriving, a process ending,
// a file appearing), with a deadline only against a hang.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "ArchiveTool.h"
#include "FixtureServer.h"
#include "Profile.h"
#include "UpdateSite.h"
#include "Wait.h"

using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;
using kvtest::Fault;

extern char** environ;

namespace {

const std::string kStep = KV_UPDATE_STEP;
const std::string kSign = KV_SIGN_TOOL;
const std::string kTestSecret = KV_SOURCE_DIR "/tests/core_update/data/test-update-secret.key";
const std::string kDownload = "/authors/kvdev/download/";

// update_step as a child process.
class Step {
 public:
  explicit Step(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kStep};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> p;
    for (auto& a : argv) p.push_back(a.data());
    p.push_back(nullptr);
    if (posix_spawn(&m_pid, kStep.c_str(), nullptr, nullptr, p.data(), environ) != 0) m_pid = -1;
  }
  ~Step() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  // Exit status, or 128 + the signal that ended it.
  int Wait() {
    int status = 0;
    if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) return -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill() { kill(m_pid, SIGKILL); }

 private:
  pid_t m_pid = -1;
};

int RunStep(const std::vector<std::string>& args) { return Step(args).Wait(); }

// The download site, with a way to wait for a request.
class Site {
 public:
  Site() {
    EXPECT_TRUE(m_server.Start()) << m_server.LastError();
    m_server.SetRequestObserver([this](const kvtest::RecordedRequest& r) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_paths.push_back(r.path);
      m_arrived.notify_all();
    });
  }
  ~Site() { m_server.Stop(); }
  uint16_t Port() const { return m_server.Port(); }
  void Serve(const std::string& name, const std::string& body) {
    kvtest::Fixture f;
    f.body = body;
    f.contentType = "application/octet-stream";
    m_server.Serve(TheUpdateSite().authorsHost, kDownload + name, f);
  }
  // The reply to `name` stops after `after` bytes: for good (Stall), or
  // until Release (Hold).
  void Stall(const std::string& name, size_t after, Fault how = Fault::Stall) {
    m_server.SetFault(TheUpdateSite().authorsHost, kDownload + name, how, after);
  }
  void Release() { m_server.Release(); }
  bool WaitForRequest(const std::string& name) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(kvtest::kGuardMs), [&] {
      return std::find(m_paths.begin(), m_paths.end(), kDownload + name) != m_paths.end();
    });
  }

 private:
  kvtest::FixtureServer m_server;
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  Names m_paths;
};

// Every file below `folder` with its bytes, by relative path; folders end in "/".
Files Snapshot(const std::string& folder) {
  Files files;
  for (const std::string& rel : ziptest::Tree(folder))
    files[rel] = rel.back() == '/' ? "" : ziptest::ReadFile(folder + "/" + rel);
  return files;
}

Files Without(Files files, const std::string& prefix) {
  for (auto it = files.begin(); it != files.end();)
    it = it->first.rfind(prefix, 0) == 0 ? files.erase(it) : std::next(it);
  return files;
}

class UpdateInterruptionTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return m_dir / name; }
  std::string Folder() const { return m_dir.path() + "/"; }
  void Ini(const char* section, const char* key, const std::string& value) {
    WritePrivateProfileString(section, key, value.c_str(), Path("Kumovar.ini").c_str());
  }
  // The installed programs, a data file and the settings pointing at `site`.
  void Install(const Site& site) {
    ziptest::WriteFile(Path("Kumovar"), "old main program");
    ziptest::WriteFile(Path("Updater"), "old updater");
    ziptest::WriteFile(Path("KVtimer"), "old scheduler");
    ziptest::WriteFile(Path("data.txt"), "old data");
    Ini("PROXY", "UseProxyFlag", "1");
    Ini("PROXY", "ProxyServerName", "127.0.0.1");
    Ini("PROXY", "ProxyServerPort", std::to_string(site.Port()));
  }
  // A signed archive of `entries` on the site under `name`.
  void Publish(Site& site, const std::string& name, const std::vector<std::string>& entries) {
    ziptest::TempDir work;
    std::string zip = work / "kv.zip";
    ASSERT_TRUE(ziptest::MakeZip(zip, entries));
    ASSERT_TRUE(ziptest::Run({kSign, "sign", kTestSecret, zip}));
    m_archive = ziptest::ReadFile(zip);
    site.Serve(name, m_archive);
    site.Serve(name + ".sig", ziptest::ReadFile(zip + ".sig"));
    ziptest::WriteFile(Path("KV.Release.txt"), "1.60\r\n" + name + "\r\nnotes\r\n");
  }
  ziptest::TempDir m_dir;
  std::string m_archive;
};

// The release text names the archive, and it is not signed: whatever name it
// gives, the archive waits in the work folder while its signature is on the
// way, and an install run meanwhile by another process (Updater, the next
// start's batch retrieval) finds nothing to copy. The program folder keeps
// every file byte for byte.
TEST_F(UpdateInterruptionTest, StalledSignatureWhileAnotherProcessInstalls) {
  for (const char* name : {"kv160.zip", "Kumovar", "Kumovar.ini", "Updater"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(m_dir.path());
    std::filesystem::create_directories(Path("Update"));
    Site site;
    Install(site);
    Publish(site, name, {"--unix-exec", "Kumovar=evil main program", "Updater=evil updater", "Kumovar.ini=evil"});
    const std::string sig = std::string(name) + ".sig";
    site.Serve(sig, "<html><body>no such file</body></html>\r\n");
    site.Stall(sig, 0, Fault::Hold);
    const Files before = Snapshot(m_dir.path());

    Step download({"download", Folder()});
    ASSERT_TRUE(site.WaitForRequest(sig));
    EXPECT_EQ(RunStep({"install", Folder()}), 0);
    // (The request log is the download's own.)
    EXPECT_EQ(Without(Without(Snapshot(m_dir.path()), "Update.work/"), "Cablo.log"), before);
    EXPECT_EQ(ziptest::ReadFile(Path("Update.work/archive")), m_archive) << "the archive waits where no one installs";

    // The reply goes on, and it is no signature: the download fails and
    // leaves nothing behind (its stamp of the attempt aside).
    site.Release();
    EXPECT_EQ(download.Wait(), 1);
    EXPECT_EQ(Without(Without(Snapshot(m_dir.path()), "Kumovar.ini"), "Cablo.log"), Without(before, "Kumovar.ini"));
    EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "old main program");
  }
}

// The download killed at points of the download and of the extraction, and
// the installer run afterwards: before the new Update/ took the old one's
// place nothing of the archive is installed (the file that was waiting
// before is); once it has, the whole update is. The next download removes
// what the killed one left and installs the update.
TEST_F(UpdateInterruptionTest, KilledDownloadInstallsNothingOfIt) {
  struct Case {
    const char* name;
    const char* stalled;  // the reply the download is killed in, or nullptr
    size_t stallAfter;    // bytes of that reply sent first
    std::vector<std::string> args;  // update_step's kill point
    bool complete;        // the new Update/ is in place when killed
  } cases[] = {
      {"inside the archive's reply", "kv160.zip", 300, {}, false},
      {"waiting for the signature", "kv160.zip.sig", 0, {}, false},
      {"signature in", nullptr, 0, {"--kill-at", "signature"}, false},
      {"second entry unpacked", nullptr, 0, {"--kill-at", "entry:2"}, false},
      {"unpacked, Update/ not yet replaced", nullptr, 0, {"--kill-at", "staged"}, false},
      {"between the renames of a file system without exchange", nullptr, 0,
       {"--no-exchange", "--kill-at", "aside"}, false},
      {"Update/ replaced", nullptr, 0, {"--kill-at", "committed"}, true},
  };
  const std::vector<std::string> entries = {"--unix-exec", "Kumovar=new main program", "Updater=new updater",
                                            "--unix", "data.txt=new data", "--stored",
                                            "extra.txt=" + std::string(4000, 'x')};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_dir.path());
    std::filesystem::create_directories(Path("Update"));
    ziptest::WriteFile(Path("Update/waiting.txt"), "waiting before");
    {
      Site site;
      Install(site);
      Publish(site, "kv160.zip", entries);
      if (c.stalled) site.Stall(c.stalled, c.stallAfter);
      std::vector<std::string> args = {"download", Folder()};
      args.insert(args.end(), c.args.begin(), c.args.end());
      Step download(args);
      if (c.stalled) {
        ASSERT_TRUE(site.WaitForRequest(c.stalled));
        if (c.stallAfter) {
          ASSERT_TRUE(kvtest::WaitUntil([&] { return ziptest::ReadFile(Path("Update.work/http.res")).size() > 0; }));
        }
        download.Kill();
      }
      ASSERT_EQ(download.Wait(), 128 + SIGKILL);
    }
    // Update/ is the old folder or the complete new one; only between the
    // two renames is it set aside.
    const bool setAside = !ziptest::Exists(Path("Update"));
    EXPECT_EQ(setAside, c.args.size() == 3);
    if (c.complete) {
      EXPECT_EQ(ziptest::Tree(Path("Update")),
                (Names{"Kumovar", "Updater", "data.txt", "extra.txt", "waiting.txt"}));
    } else if (!setAside) {
      EXPECT_EQ(Snapshot(Path("Update")), (Files{{"waiting.txt", "waiting before"}}));
    }

    ASSERT_EQ(RunStep({"install", Folder()}), 0);
    EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), c.complete ? "new main program" : "old main program");
    EXPECT_EQ(ziptest::ReadFile(Path("Updater")), c.complete ? "new updater" : "old updater");
    EXPECT_EQ(ziptest::ReadFile(Path("data.txt")), c.complete ? "new data" : "old data");
    EXPECT_EQ(ziptest::Exists(Path("extra.txt")), c.complete);
    EXPECT_EQ(ziptest::Exists(Path("waiting.txt")), !setAside);

    // The next download: the killed one's work folder goes, an Update/ set
    // aside comes back, and the update is installed.
    Site site;
    Install(site);
    Publish(site, "kv160.zip", entries);
    EXPECT_EQ(RunStep({"download", Folder()}), 0);
    EXPECT_FALSE(ziptest::Exists(Path("Update.work")));
    EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "new main program");
    EXPECT_EQ(ziptest::ReadFile(Path("Update/data.txt")), "new data");
    EXPECT_EQ(ziptest::Exists(Path("Update/waiting.txt")), setAside) << "the set-aside folder came back";
    for (const std::string& rel : ziptest::Tree(Path("Update")))
      EXPECT_EQ(rel.find(".part"), std::string::npos) << rel;
  }
}

// On a file system that cannot exchange two names the new Update/ takes the
// old one's place by two renames; the update is the same.
TEST_F(UpdateInterruptionTest, UpdateWithoutExchange) {
  std::filesystem::create_directories(Path("Update"));
  ziptest::WriteFile(Path("Update/waiting.txt"), "waiting before");
  Site site;
  Install(site);
  Publish(site, "kv160.zip", {"--unix-exec", "Kumovar=new main program", "--unix", "data.txt=new data"});
  EXPECT_EQ(RunStep({"download", Folder(), "--no-exchange"}), 0);
  EXPECT_EQ(Snapshot(Path("Update")), (Files{{"data.txt", "new data"}, {"waiting.txt", "waiting before"}}));
  EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "new main program");
  EXPECT_FALSE(ziptest::Exists(Path("Update.work")));
}

}  // namespace
