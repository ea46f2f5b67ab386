// The version check, the update download and the download-page walk against
// the fixture data server standing in for the download site; the program's
// proxy settings point at it. Archives are made by Python's zipfile and signed
// with the tests' key, which the tests trust in place of the build's key.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>

#include "ArchiveTool.h"
#include "CCommProc.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"
#include "UpdateSignature.h"
#include "UpdateSite.h"

using commtest::ProgramFolder;
using kvtest::Fault;
using kvtest::PageEncoding;
using Names = std::vector<std::string>;

extern char** environ;

namespace {

const std::string kSign = KV_SIGN_TOOL;
const std::string kTestSecret = KV_SOURCE_DIR "/tests/core_update/data/test-update-secret.key";
const std::string kInfoPath = "/authors/kvdev/updateinfo/Kumovar.txt";
const std::string kDownload = "/authors/kvdev/download/";

class UpdateOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    kv::SetClock(&m_clock);  // receive time-outs of the fault cases pass quickly
    ASSERT_TRUE(server.Start()) << server.LastError();
    folder = std::make_unique<ProgramFolder>();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
  }
  void TearDown() override {
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
  }

  std::string Path(const std::string& name) const { return *folder / name; }
  std::string Update(const std::string& name = "") const { return *folder / ("Update/" + name); }
  void ServeBytes(const std::string& host, const std::string& path, const std::string& body) {
    kvtest::Fixture f;
    f.body = body;
    f.contentType = "application/octet-stream";
    server.Serve(host, path, f);
  }
  void ServeInfo(const std::string& utf8) {
    server.ServeText(TheUpdateSite().authorsHost, kInfoPath, utf8, PageEncoding::ShiftJis);
  }
  // Serves an archive made of `entries` under `name`, with a signature of
  // `signedEntries` (the same archive when empty; none when "-").
  void ServeArchive(const std::string& name, const std::vector<std::string>& entries,
                    const std::vector<std::string>& signedEntries = {}) {
    ziptest::TempDir work;
    std::string zip = work / name;
    ASSERT_TRUE(ziptest::MakeZip(zip, entries));
    ServeBytes(TheUpdateSite().authorsHost, kDownload + name, ziptest::ReadFile(zip));
    if (signedEntries.size() == 1 && signedEntries[0] == "-") return;
    if (!signedEntries.empty()) {
      ASSERT_TRUE(ziptest::MakeZip(zip, signedEntries));
    }
    ASSERT_TRUE(ziptest::Run({kSign, "sign", kTestSecret, zip}));
    ServeBytes(TheUpdateSite().authorsHost, kDownload + name + ".sig", ziptest::ReadFile(zip + ".sig"));
  }
  // KV.Release.txt as a version check leaves it.
  void PutRelease(const std::string& archive) {
    ziptest::WriteFile(Path("KV.Release.txt"), "1.60\r\n" + archive + "\r\nnotes\r\n");
  }
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    for (const auto& r : server.Requests()) lines.push_back(r.requestLine);
    return lines;
  }

  ziptest::ScopedTestKey key;
  kvtest::FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;

 private:
  kvtest::PacedClock m_clock;
};

// The update-information variants: what is accepted, the error text of each
// refusal, and that a refused reply leaves the stored information and stamp
// as they were.
TEST_F(UpdateOperationsTest, VersionCheckReadsAndChecksTheUpdateInformation) {
  struct Case {
    const char* name;
    std::string reply;  // served as Shift_JIS from UTF-8; empty: a fault of the server
    Fault fault;
    const char* error;  // "" on success
    const char* version;
    const char* archive;
    const char* notes;
  } cases[] = {
      {"same as running", u8"1.53\r\nkv153.zip\r\n修正なし\r\n", Fault::None, "", "1.53", "kv153.zip", "修正なし\r\n"},
      {"newer, empty line inside the notes", u8"1.60\r\nkv160.zip\r\n・表示を修正\r\n\r\n・印刷を追加\r\n", Fault::None,
       "", "1.60", "kv160.zip", "・表示を修正\r\n\r\n・印刷を追加\r\n"},
      {"leading blank lines", "\r\n\r\n1.60\r\n\r\nkv160.zip\r\n\r\nnotes\r\n", Fault::None, "", "1.60", "kv160.zip",
       "\r\nnotes\r\n"},
      {"3-byte version", "1.5\nkv15.zip\nn\n", Fault::None, "", "1.5", "kv15.zip", "n\r\n"},
      {"10-byte version", "1.23456789\nkv.zip\nn", Fault::None, "", "1.23456789", "kv.zip", "n\r\n"},
      {"2-byte version", "15\r\nkv15.zip\r\nn\r\n", Fault::None, "最新Version情報が取得できません", "", "", ""},
      {"11-byte version", "1.234567890\r\nkv.zip\r\nn\r\n", Fault::None, "最新Version情報が取得できません", "", "",
       ""},
      {"no archive name", "1.60\r\n\r\n\r\n", Fault::None, "更新用書庫ファイル名が取得できません", "", "", ""},
      {"no notes", "1.60\r\nkv160.zip\r\n", Fault::None, "更新内容が取得できません", "", "", ""},
      {"HTML error page", "", Fault::NotFound, "最新Version情報が取得できません", "", "", ""},
      {"connection closed before the reply", "", Fault::CloseEarly, "通信エラー", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ziptest::WriteFile(Path("KV.Release.txt"), "old release text");
    folder->Ini("SYSTEM", "LastUpdateTryDateTime", "20000101000000");
    server.ClearRequests();
    ServeInfo(c.reply.empty() ? "x" : c.reply);
    if (c.fault != Fault::None) server.SetFault(TheUpdateSite().authorsHost, kInfoPath, c.fault);

    CCommProc proc;
    BOOL ok = proc.CheckLatestVersion(nullptr);
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(ok, *c.error == 0);
    EXPECT_EQ(RequestLines(), Names{"GET http://author.dl-site.example" + kInfoPath + " HTTP/1.0"});
    EXPECT_FALSE(ziptest::Exists(Path("http.res")));
    if (ok) {
      EXPECT_EQ(proc.m_strLatestVersion, CString(c.version));
      EXPECT_EQ(proc.m_strArchiveName, CString(c.archive));
      EXPECT_EQ(proc.m_strReleaseNote, CString(c.notes));
      EXPECT_EQ(ziptest::ReadFile(Path("KV.Release.txt")), kvtest::EncodePage(c.reply, PageEncoding::ShiftJis));
      std::string stamp = folder->ReadIni("SYSTEM", "LastUpdateTryDateTime");
      EXPECT_EQ(stamp.size(), 14u);
      EXPECT_NE(stamp, "20000101000000");
      EXPECT_EQ(CString(stamp), proc.m_SystemConf.m_System.LastUpdateTryDateTime);
    } else {
      EXPECT_EQ(ziptest::ReadFile(Path("KV.Release.txt")), "old release text");
      EXPECT_EQ(folder->ReadIni("SYSTEM", "LastUpdateTryDateTime"), "20000101000000");
    }
  }
}

// A signed archive is unpacked into Update/, the new programs replace the
// installed ones and stay executable, and the other files wait in Update/.
TEST_F(UpdateOperationsTest, SignedArchiveIsInstalled) {
  for (int flag : {1, 0}) {
    SCOPED_TRACE("flag " + std::to_string(flag));
    server.ClearRequests();
    ziptest::WriteFile(Path("Kumovar"), "old main program");
    ziptest::WriteFile(Path("Updater"), "old updater");
    PutRelease("kv160.zip");
    ServeArchive("kv160.zip", {"--unix-exec", "Kumovar=new main program", "Updater=new updater", "--unix",
                               "Weather.txt=data file"});
    CCommProc proc;
    ASSERT_TRUE(proc.DownloadUpdate(nullptr, flag)) << proc.GetErrorMsg();
    EXPECT_EQ(proc.GetErrorMsg(), CString(""));
    EXPECT_EQ(proc.m_strArchiveName, CString("kv160.zip"));
    EXPECT_EQ(RequestLines(), (Names{"GET http://author.dl-site.example" + kDownload + "kv160.zip HTTP/1.0",
                                     "GET http://author.dl-site.example" + kDownload + "kv160.zip.sig HTTP/1.0"}));
    EXPECT_EQ(ziptest::ReadFile(Path("Updater")), "new updater");
    EXPECT_NE(ziptest::Mode(Path("Updater")) & 0100, 0);
    if (flag == 1) {
      EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "new main program");
      EXPECT_NE(ziptest::Mode(Path("Kumovar")) & 0100, 0);
      EXPECT_EQ(ziptest::Tree(Update()), Names{"Weather.txt"});
    } else {
      EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "old main program");
      EXPECT_EQ(ziptest::Tree(Update()), (Names{"Kumovar", "Weather.txt"}));
    }
    EXPECT_FALSE(ziptest::Exists(Path("Update.work"))) << "the work folder is gone";
    EXPECT_EQ(folder->ReadIni("SYSTEM", "LastUpdateTryDateTime").size(), 14u);
    std::filesystem::remove_all(Update());
  }
}

// The running main program's file is replaced by rename: the process goes on
// with its old image and the new file starts next time.
TEST_F(UpdateOperationsTest, RunningMainProgramIsReplaced) {
  std::filesystem::copy_file("/bin/sleep", Path("Kumovar"));
  std::string self = Path("Kumovar");
  char* argv[] = {self.data(), const_cast<char*>("30"), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
  PutRelease("kv160.zip");
  ServeArchive("kv160.zip", {"--unix-exec", "Kumovar=new main program"});
  CCommProc proc;
  EXPECT_TRUE(proc.DownloadUpdate(nullptr, 1)) << proc.GetErrorMsg();
  EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "new main program");
  EXPECT_FALSE(ziptest::Exists(Update("Kumovar")));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the running program went on";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

// Without a valid signature nothing is unpacked or copied: the archive and
// the signature are gone, the installed programs and the files that were
// waiting in Update/ are as they were.
TEST_F(UpdateOperationsTest, UnsignedOrTamperedArchiveIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> signedEntries;  // {"-"}: no signature on the site
    Fault sigFault;
    const char* error;
  } cases[] = {
      {"no signature (error page)", {"-"}, Fault::None, "ダウンロードした書庫の署名を確認できません"},
      {"signature of another archive", {"--unix-exec", "Kumovar=other"}, Fault::None,
       "ダウンロードした書庫の署名を確認できません"},
      {"signature request fails", {}, Fault::CloseEarly, "通信エラー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Update());
    std::filesystem::create_directory(Update());
    ziptest::WriteFile(Update("waiting.txt"), "waiting");
    ziptest::WriteFile(Path("Kumovar"), "old main program");
    PutRelease("kv160.zip");
    server.Serve(TheUpdateSite().authorsHost, kDownload + "kv160.zip.sig", kvtest::Fixture{});
    server.SetFault(TheUpdateSite().authorsHost, kDownload + "kv160.zip.sig", Fault::NotFound);
    ServeArchive("kv160.zip", {"--unix-exec", "Kumovar=new main program", "Updater=new"}, c.signedEntries);
    if (c.sigFault != Fault::None) server.SetFault(TheUpdateSite().authorsHost, kDownload + "kv160.zip.sig", c.sigFault);

    CCommProc proc;
    EXPECT_FALSE(proc.DownloadUpdate(nullptr, 1));
    EXPECT_EQ(proc.GetErrorMsg(), CString(c.error));
    EXPECT_EQ(ziptest::Tree(Update()), Names{"waiting.txt"});
    EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "old main program");
    EXPECT_FALSE(ziptest::Exists(Path("Updater")));
    EXPECT_FALSE(ziptest::Exists(Path("Update.work")));
  }
}

// A build that was given no key trusts none: an archive signed with the
// tests' key is refused before anything is requested, with a message that
// says why, and nothing is installed. The same archive passes once the tests'
// key is trusted.
TEST_F(UpdateOperationsTest, BuildWithoutAKeyRefusesTheTestsSignature) {
  ziptest::WriteFile(Path("Kumovar"), "old main program");
  PutRelease("kv160.zip");
  ServeArchive("kv160.zip", {"--unix-exec", "Kumovar=new main program", "Updater=new updater"});
  UpdateSignature::SetKeyForTest(nullptr);
  {
    ziptest::TempDir dir;
    ASSERT_TRUE(ziptest::MakeZip(dir / "kv.zip", {"a.txt=data"}));
    ASSERT_TRUE(ziptest::Run({kSign, "sign", kTestSecret, dir / "kv.zip"}));
    EXPECT_FALSE(UpdateSignature::Verify((dir / "kv.zip").c_str(), (dir / "kv.zip.sig").c_str()));
  }
  CCommProc proc;
  EXPECT_FALSE(proc.DownloadUpdate(nullptr, 1));
  if (!UpdateSignature::BuiltInKey()) {
    EXPECT_EQ(proc.GetErrorMsg(), CString("この版には更新の署名を確認する鍵がないため、更新できません"));
    EXPECT_EQ(server.RequestCount(), 0u);
  } else {
    // A build given a real key: the tests' signature does not verify.
    EXPECT_EQ(proc.GetErrorMsg(), CString("ダウンロードした書庫の署名を確認できません"));
  }
  EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "old main program");
  EXPECT_FALSE(ziptest::Exists(Path("Updater")));
  EXPECT_FALSE(ziptest::Exists(Update("Kumovar")));

  ziptest::ScopedTestKey trusted;
  EXPECT_TRUE(proc.DownloadUpdate(nullptr, 1)) << proc.GetErrorMsg();
  EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), "new main program");
}

// Signed archives whose entries are not all written: folder entries and
// names that would leave Update/ are passed over and the rest is installed;
// a corrupt entry fails the download, and the files that were waiting in
// Update/ stay as they were.
TEST_F(UpdateOperationsTest, ArchiveEntriesThatAreNotWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    const char* error;
    Names update;  // Update/ afterwards
    const char* mainProgram;  // the program folder's Kumovar afterwards
  } cases[] = {
      {"sub-folder entry: no folder made, its file passed over",
       {"a.txt=new", "sub/", "sub/b.txt=y"}, "", Names{"a.txt", "waiting.txt"}, "old"},
      {"./ entry and ./Kumovar", {"./", "--unix-exec", "./Kumovar=new", "--unix", "a.txt=new"}, "",
       Names{"a.txt", "waiting.txt"}, "new"},
      {"../x entry", {"a.txt=new", "../x=evil", "..\\evil.txt=evil"}, "", Names{"a.txt", "waiting.txt"}, "old"},
      {"absolute name", {"a.txt=new", "/tmp/kv-update-evil.txt=evil"}, "", Names{"a.txt", "waiting.txt"}, "old"},
      {"corrupt entry", {"a.txt=new", "b.txt=" + std::string(2000, 'b'), "--corrupt", "b.txt"},
       "ダウンロードした書庫は解凍できません", Names{"a.txt", "waiting.txt"}, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Update());
    std::filesystem::create_directory(Update());
    ziptest::WriteFile(Update("waiting.txt"), "waiting");
    ziptest::WriteFile(Update("a.txt"), "old");
    ziptest::WriteFile(Path("Kumovar"), "old");
    PutRelease("kv160.zip");
    ServeArchive("kv160.zip", c.entries);
    CCommProc proc;
    EXPECT_EQ(proc.DownloadUpdate(nullptr, 1), *c.error == 0);
    EXPECT_EQ(proc.GetErrorMsg(), CString(c.error));
    EXPECT_EQ(ziptest::Tree(Update()), c.update);
    EXPECT_EQ(ziptest::ReadFile(Update("a.txt")), *c.error ? "old" : "new");
    EXPECT_EQ(ziptest::ReadFile(Update("waiting.txt")), "waiting");
    EXPECT_EQ(ziptest::ReadFile(Path("Kumovar")), c.mainProgram);
    EXPECT_FALSE(ziptest::Exists(Path("x")));
    EXPECT_FALSE(ziptest::Exists(Path("evil.txt")));
    EXPECT_FALSE(ziptest::Exists(Path("Update.work")));
    EXPECT_FALSE(ziptest::Exists("/tmp/kv-update-evil.txt"));
  }
}

// What the download reads from KV.Release.txt is checked before anything is
// requested.
TEST_F(UpdateOperationsTest, DownloadNeedsUsableReleaseInformation) {
  struct Case {
    const char* name;
    const char* release;  // nullptr: no file
    const char* error;
  } cases[] = {
      {"no KV.Release.txt", nullptr, "KV.Release.txtファイルエラー"},
      {"2-byte version", "15\r\nkv.zip\r\nn\r\n", "最新Version情報が取得できません"},
      {"no archive name", "1.60\r\n", "更新用書庫ファイル名が取得できません"},
      {"archive name with a folder", "1.60\r\n..\\kv.zip\r\nn\r\n", "更新用書庫ファイル名が取得できません"},
      {"archive name with a slash", "1.60\r\nsub/kv.zip\r\nn\r\n", "更新用書庫ファイル名が取得できません"},
      {"archive name with a drive", "1.60\r\nC:kv.zip\r\nn\r\n", "更新用書庫ファイル名が取得できません"},
      {"archive name of full stops", "1.60\r\n..\r\nn\r\n", "更新用書庫ファイル名が取得できません"},
      {"archive name with a lone CR", "1.60\r\nkv.zip\r HTTP/1.0\r\nn\r\n", "更新用書庫ファイル名が取得できません"},
      {"a CR after a lead byte", "1.60\r\nkv\x81\r.zip\r\nn\r\n", "更新用書庫ファイル名が取得できません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("KV.Release.txt"));
    if (c.release) ziptest::WriteFile(Path("KV.Release.txt"), c.release);
    CCommProc proc;
    EXPECT_FALSE(proc.DownloadUpdate(nullptr, 1));
    EXPECT_EQ(proc.GetErrorMsg(), CString(c.error));
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_FALSE(ziptest::Exists(Update()));
}

// The walk over the public download pages: each page's last line with its
// marker gives the next link, on the hosts of the site in turn.
TEST_F(UpdateOperationsTest, DownloadPagesAreWalked) {
  const UpdateSite& site = TheUpdateSite();
  auto serveAll = [&] {
    server.ServeText(site.webHost, "/soft/dl/win95/edu/kumovar.html",
                     u8"<p class=\"dl\"><a href=\"/old/link\">ダウンロード</a></p>\n"
                     u8"<p class=\"dl\"><a href=\"/soft/dl/kumovar/get.html\">ダウンロード</a></p>\n",
                     PageEncoding::ShiftJis);
    server.ServeText(site.webHost, "/soft/dl/kumovar/get.html",
                     u8"→&nbsp;<a href=\"/servlet/System.FileDownload/download/http/0/kv160.zip\">ここをクリック</a>\n",
                     PageEncoding::ShiftJis);
    server.ServeText(site.secondWebHost, "/servlet/System.FileDownload/download/http/0/kv160.zip",
                     "<a href=\"/pack/kv/kv160.zip\">here</a>\n", PageEncoding::ShiftJis);
    ServeBytes(site.fileHost, "/pack/kv/kv160.zip", "PK archive bytes");
  };
  serveAll();
  CCommProc proc;
  EXPECT_TRUE(proc.VisitDownloadPages(nullptr)) << proc.GetErrorMsg();
  EXPECT_EQ(RequestLines(),
            (Names{"GET http://www.dl-site.example/soft/dl/win95/edu/kumovar.html HTTP/1.0",
                   "GET http://www.dl-site.example/soft/dl/kumovar/get.html HTTP/1.0",
                   "GET http://www2.dl-site.example/servlet/System.FileDownload/download/http/0/kv160.zip HTTP/1.0",
                   "GET http://files.dl-site.example/pack/kv/kv160.zip HTTP/1.0"}));
  EXPECT_FALSE(ziptest::Exists(Path("http.res")));

  // A page without its link ends the walk quietly; a failed request with the
  // communication error.
  server.ClearRequests();
  server.ServeText(site.webHost, "/soft/dl/kumovar/get.html", "<p>moved</p>\n", PageEncoding::ShiftJis);
  EXPECT_FALSE(proc.VisitDownloadPages(nullptr));
  EXPECT_EQ(proc.GetErrorMsg(), CString(""));
  EXPECT_EQ(server.RequestCount(), 2u);

  serveAll();
  server.SetFault(site.secondWebHost, "/servlet/System.FileDownload/download/http/0/kv160.zip", Fault::CloseEarly);
  EXPECT_FALSE(proc.VisitDownloadPages(nullptr));
  EXPECT_EQ(proc.GetErrorMsg(), CString("通信エラー"));
  EXPECT_FALSE(ziptest::Exists(Path("http.res")));
}

}  // namespace
