// The live update dialog: what it shows for the stored release text and
// stamp, the version check and the update against the fixture data server
// standing in for the download site (the program's proxy points at it), and
// the end of the program after an update.
#include <QCoreApplication>
#include <memory>

#include "ArchiveTool.h"
#include "CKumovarDlg.h"
#include "CLiveUpdateDlg.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "OptDlgTestUtil.h"
#include "UpdateSignature.h"
#include "UpdateSite.h"

using namespace optdlgtest;
using kvtest::Fault;
using kvtest::PageEncoding;

namespace {

const std::string kSign = KV_SIGN_TOOL;
const std::string kTestSecret = KV_SOURCE_DIR "/tests/core_update/data/test-update-secret.key";
const std::string kInfoPath = "/authors/kvdev/updateinfo/Kumovar.txt";
const std::string kDownload = "/authors/kvdev/download/";

class LiveUpdateDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start()) << server.LastError();
    folder.Ini("SYSTEM", "BootUpdateCheck", "0");
    folder.Ini("SYSTEM", "StartUpDataRec", "0");
    folder.Ini("PROXY", "UseProxyFlag", "1");
    folder.Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder.Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()).c_str());
  }
  void TearDown() override { server.Stop(); }

  void ServeInfo(const std::string& utf8) {
    server.ServeText(TheUpdateSite().authorsHost, kInfoPath, utf8, PageEncoding::ShiftJis);
  }
  void ServeBytes(const std::string& path, const std::string& body) {
    kvtest::Fixture f;
    f.body = body;
    f.contentType = "application/octet-stream";
    server.Serve(TheUpdateSite().authorsHost, path, f);
  }
  // An archive of `entries`, signed with the tests' key unless `signed_` is false.
  void ServeArchive(const std::string& name, const std::vector<std::string>& entries, bool signed_ = true) {
    ziptest::TempDir work;
    std::string zip = work / name;
    ASSERT_TRUE(ziptest::MakeZip(zip, entries));
    ServeBytes(kDownload + name, ziptest::ReadFile(zip));
    if (!signed_) return;
    ASSERT_TRUE(ziptest::Run({kSign, "sign", kTestSecret, zip}));
    ServeBytes(kDownload + name + ".sig", ziptest::ReadFile(zip + ".sig"));
  }

  ziptest::ScopedTestKey key;
  kvtest::FixtureServer server;
  ProgramFolder folder;
  Harness harness;
};

// What the dialog shows when it opens, for the release texts a version check
// can leave behind.
TEST_F(LiveUpdateDlgTest, OpeningShowsTheKnownRelease) {
  struct Case {
    const char* name;
    const char* release;  // nullptr: no KV.Release.txt
    const char* stamp;    // LastUpdateTryDateTime
    bool updatable;
    const char* archive;  // shown in 1009
    const char* notes;
    const char* lastTry;  // shown in 1007
  } cases[] = {
      {"never checked", nullptr, "", false, "", "", "未実行"},
      {"running version", "1.53\r\nkv153.zip\r\n修正なし\r\n", "20110408073006", false, "", "修正なし\r\n",
       "20110408073006"},
      {"newer version", "1.60\r\nkv160.zip\r\n・表示を修正\r\n\r\n・印刷を追加\r\n", "20110408073006", true, "kv160.zip",
       "・表示を修正\r\n\r\n・印刷を追加\r\n", "20110408073006"},
      {"older version", "1.40\r\nkv140.zip\r\n古い版\r\n", "", true, "kv140.zip", "古い版\r\n", "未実行"},
      // The same reading as the version check's: the blank lines before the
      // version do not hide it.
      {"blank lines first", "\r\n\r\n1.60\r\n\r\nkv160.zip\r\nn\r\n", "", true, "kv160.zip", "n\r\n", "未実行"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFile((folder / "KV.Release.txt").c_str());
    if (c.release) WriteBytes(folder / "KV.Release.txt", c.release);
    folder.Ini("SYSTEM", "LastUpdateTryDateTime", c.stamp);
    CLiveUpdateDlg dlg;
    harness.Run(dlg, [&] {
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_VERSION), "Ver 1.53");
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_LAST_TRY), c.lastTry);
      EXPECT_EQ(Enabled(dlg, CLiveUpdateDlg::IDC_UPDATE), c.updatable);
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_ARCHIVE), c.archive);
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_NOTES), c.notes);
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_PROGRESS), "");
    });
  }
  EXPECT_TRUE(harness.boxes.empty());
  EXPECT_EQ(server.RequestCount(), 0u) << "opening asks the site nothing";
}

// A failed check reports the operation's text and leaves the notes empty; a
// later successful one shows the new release and its stamp.
TEST_F(LiveUpdateDlgTest, VersionCheckFailsThenSucceeds) {
  WriteBytes(folder / "KV.Release.txt", "1.53\r\nkv153.zip\r\n前の内容\r\n");
  ServeInfo("x");
  server.SetFault(TheUpdateSite().authorsHost, kInfoPath, Fault::NotFound);
  CLiveUpdateDlg dlg;
  harness.Run(dlg, [&] {
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_NOTES), "前の内容\r\n");
    Click(dlg, CLiveUpdateDlg::IDC_CHECK);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text, "最新Version情報が取得できません");
    EXPECT_EQ(harness.boxes[0].caption, "Update Err");
    EXPECT_EQ(harness.boxes[0].type, (UINT)(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_NOTES), "");
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_CHECK), "最新バージョン確認");
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_LAST_TRY), "未実行");
    EXPECT_FALSE(Enabled(dlg, CLiveUpdateDlg::IDC_UPDATE));

    ServeInfo(u8"1.60\r\nkv160.zip\r\n・表示を修正\r\n");
    Click(dlg, CLiveUpdateDlg::IDC_CHECK);
    EXPECT_EQ(harness.boxes.size(), 1u) << "success shows no box";
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_NOTES), "・表示を修正\r\n");
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_ARCHIVE), "kv160.zip");
    EXPECT_TRUE(Enabled(dlg, CLiveUpdateDlg::IDC_UPDATE));
    std::string stamp = Text(dlg, CLiveUpdateDlg::IDC_LAST_TRY);
    EXPECT_TRUE(IsStamp(stamp)) << stamp;
    EXPECT_EQ(stamp, RawIni(folder, "SYSTEM", "LastUpdateTryDateTime"));
  });
}

// A download that cannot be verified installs nothing; the dialog says why
// and stays open with its buttons as they were. A build given no key trusts
// no archive, not even one signed with the tests' key.
TEST_F(LiveUpdateDlgTest, UnverifiedUpdateIsRefusedAndTheDialogStays) {
  struct Case {
    const char* name;
    bool signed_;
    bool trustTestKey;
    const char* error;
  } cases[] = {
      {"no signature", false, true, "ダウンロードした書庫の署名を確認できません"},
      {"no key in this build", true, false, "この版には更新の署名を確認する鍵がないため、更新できません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness.boxes.clear();
    WriteBytes(folder / "Kumovar", "old main program");
    WriteBytes(folder / "KV.Release.txt", "1.60\r\nkv160.zip\r\nnotes\r\n");
    ServeArchive("kv160.zip", {"--unix-exec", "Kumovar=new main program", "Updater=new updater"}, c.signed_);
    if (!c.trustTestKey) UpdateSignature::SetKeyForTest(nullptr);
    CLiveUpdateDlg dlg;
    harness.Run(dlg, [&] {
      Click(dlg, CLiveUpdateDlg::IDC_UPDATE);
      ASSERT_EQ(harness.boxes.size(), 1u);
      // (A build given a real key refuses the tests' signature instead.)
      EXPECT_EQ(harness.boxes[0].text, c.trustTestKey || !UpdateSignature::BuiltInKey()
                                           ? std::string(c.error)
                                           : std::string("ダウンロードした書庫の署名を確認できません"));
      EXPECT_EQ(harness.boxes[0].caption, "Update Err");
      EXPECT_EQ(harness.boxes[0].type, (UINT)(MB_OK | MB_ICONERROR));
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_UPDATE), "最新バージョンに更新する");
      EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_PROGRESS), "");
      QCoreApplication::processEvents();
      EXPECT_FALSE(dlg.IsModalEnded());
    });
    EXPECT_EQ(ReadBytes(folder / "Kumovar"), "old main program");
    EXPECT_FALSE(ziptest::Exists(folder / "Update/Kumovar"));
    EXPECT_FALSE(ziptest::Exists(folder / "Update.work"));
    EXPECT_FALSE(ziptest::Exists(folder / "Updater"));
  }
}

// The update from the main window's menu: the signed archive is unpacked and
// the new programs put in place, the user is asked to restart, and the
// dialog and then the main window close.
TEST_F(LiveUpdateDlgTest, UpdateFromTheMenuEndsTheProgram) {
  WriteBytes(folder / "Kumovar", "old main program");
  WriteBytes(folder / "KV.Release.txt", "1.60\r\nkv160.zip\r\nnotes\r\n");
  ServeArchive("kv160.zip", {"--unix-exec", "Kumovar=new main program", "Updater=new updater", "Weather.txt=data"});
  CKumovarDlg main;
  bool updateShown = false;
  std::string progressAfter, lastTry;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.kind == kv::afx::ModalKind::MessageBox) {
      harness.boxes.push_back({r.text.GetString(), r.caption.GetString(), r.type});
      r.result = IDOK;
    } else if (r.dialog == &main) {
      main.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0));
      // The posted closes arrive once the menu command has returned.
      QCoreApplication::processEvents();
      EXPECT_TRUE(main.IsModalEnded()) << "the main window closes after the update";
    } else if (auto* dlg = dynamic_cast<CLiveUpdateDlg*>(r.dialog)) {
      updateShown = true;
      Click(*dlg, CLiveUpdateDlg::IDC_UPDATE);
      progressAfter = Text(*dlg, CLiveUpdateDlg::IDC_PROGRESS);
      lastTry = Text(*dlg, CLiveUpdateDlg::IDC_LAST_TRY);
      QCoreApplication::processEvents();
      EXPECT_TRUE(dlg->IsModalEnded()) << "the dialog closes itself";
      if (!dlg->IsModalEnded()) dlg->EndDialog(IDCANCEL);
    } else {
      ADD_FAILURE() << "unexpected modal request";
      if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    }
  });
  main.DoModal();
  ASSERT_TRUE(updateShown);
  ASSERT_EQ(harness.boxes.size(), 1u);
  EXPECT_EQ(harness.boxes[0].text, "Update準備完了しました\nKumovarを再起動してください");
  EXPECT_EQ(harness.boxes[0].caption, "Update Complete");
  EXPECT_EQ(harness.boxes[0].type, (UINT)(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(progressAfter, "");
  EXPECT_TRUE(IsStamp(lastTry)) << lastTry;
  EXPECT_EQ(ReadBytes(folder / "Kumovar"), "new main program");
  EXPECT_EQ(ReadBytes(folder / "Updater"), "new updater");
  EXPECT_EQ(ReadBytes(folder / "Update/Weather.txt"), "data");
  EXPECT_FALSE(ziptest::Exists(folder / "Update/kv160.zip"));
  // The download and its signature, then the walk over the download pages.
  std::vector<kvtest::RecordedRequest> requests = server.Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, kDownload + "kv160.zip");
  EXPECT_EQ(requests[1].path, kDownload + "kv160.zip.sig");
  EXPECT_EQ(requests[2].host, TheUpdateSite().webHost);
}

// The progress line of the download notices: received bytes or the
// percentage of the total, with thousands separators, in either phase.
TEST_F(LiveUpdateDlgTest, ProgressLine) {
  struct Case {
    int phase;
    WPARAM wParam;
    LPARAM lParam;
    const char* text;  // nullptr: the notice changes nothing
  } cases[] = {
      {CLiveUpdateDlg::kPhaseDownload, 999, 1234567, "受信中 1,234,567 byte 受信済み.."},
      {CLiveUpdateDlg::kPhasePages, 999, 512, "確認中 512 byte 受信済み.."},
      {CLiveUpdateDlg::kPhaseDownload, 0, 2000, "受信中 0% 済み..  0 / 2,000 byte"},
      {CLiveUpdateDlg::kPhaseDownload, 50, 2001, "受信中 50% 済み..  1,000 / 2,001 byte"},
      {CLiveUpdateDlg::kPhasePages, 100, 1048576, "確認中 100% 済み..  1,048,576 / 1,048,576 byte"},
      // A large archive: the received count does not overflow.
      {CLiveUpdateDlg::kPhaseDownload, 75, 2000000000, "受信中 75% 済み..  1,500,000,000 / 2,000,000,000 byte"},
      {CLiveUpdateDlg::kPhaseDownload, 900, 0, nullptr},
      {CLiveUpdateDlg::kPhaseDownload, 903, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wParam) + " " + std::to_string(c.lParam));
    CString text = "unchanged";
    EXPECT_EQ(CLiveUpdateDlg::FormatProgress(c.phase, c.wParam, c.lParam, text), c.text != nullptr);
    EXPECT_STREQ(text, c.text ? c.text : "unchanged");
  }
  // The dialog shows the notices of the download message only.
  CLiveUpdateDlg dlg;
  harness.Run(dlg, [&] {
    dlg.SendMessage(UM_DOWNLOAD_PROGRESS, 999, 4096);
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_PROGRESS), "確認中 4,096 byte 受信済み..");
    dlg.SendMessage(UM_VERSION_PROGRESS, 999, 8192);
    dlg.SendMessage(UM_DOWNLOAD_PROGRESS, 902, 0);
    EXPECT_EQ(Text(dlg, CLiveUpdateDlg::IDC_PROGRESS), "確認中 4,096 byte 受信済み..");
  });
}

}  // namespace
