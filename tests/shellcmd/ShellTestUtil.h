// A program folder of its own per test, the settings file in it, and the
// main window run with a hook that hands every other modal request (message
// boxes, the command's dialogs, the print dialog) to the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <functional>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "CKumovarDlg.h"
#include "FileSys.h"
#include "ProgramFolder.h"
#include "Profile.h"

namespace shelltest {

struct Box {
  std::string text, caption;
  UINT type;
};

struct ShellTest : ::testing::Test {
  std::string folder;
  CString ini;
  std::vector<Box> boxes;
  // Other modal requests of the commands (dialogs, print dialog); the
  // default answers a dialog with Cancel.
  std::function<void(kv::afx::ModalRequest&)> onRequest;

  void SetUp() override {
    std::string root = std::getenv("KV_TEST_ROOT");
    static int n = 0;
    MakeFolder("prog" + std::to_string(++n));
  }
  // A program folder named `name` below the test root (blanks and quotes allowed).
  void MakeFolder(const std::string& name) {
    std::string root = std::getenv("KV_TEST_ROOT");
    folder = root + "/" + name + "/";
    // Made by the OS call: a program folder may hold characters that the
    // program itself would refuse in a name it creates.
    ASSERT_EQ(mkdir(kv::OsPath(folder.c_str()).c_str(), 0755), 0) << folder;
    kv::SetProgramFolderForTest(folder.c_str(), "Kumovar");
    ini = CString(folder.c_str()) + "Kumovar.ini";
    Set("SYSTEM", "BootUpdateCheck", "0");
    Set("SYSTEM", "StartUpDataRec", "0");
  }
  void TearDown() override { kv::SetProgramFolderForTest(nullptr); }
  void Set(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, ini);
  }
  CString Get(const char* section, const char* key) {
    char buf[512];
    GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, ini);
    return buf;
  }
  // Runs the main window; `inspect` works it as the user would.
  void RunMain(const std::function<void(CKumovarDlg&)>& inspect) {
    CKumovarDlg dlg;
    bool ran = false;
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      if (r.dialog == &dlg) {
        ran = true;
        inspect(dlg);
        if (!dlg.IsModalEnded()) dlg.EndDialog(IDCANCEL);
      } else if (r.kind == kv::afx::ModalKind::MessageBox) {
        boxes.push_back({r.text.GetString(), r.caption.GetString(), r.type});
        r.result = IDOK;
      } else if (onRequest) {
        onRequest(r);
      } else {
        ADD_FAILURE() << "unexpected modal request of kind " << (int)r.kind;
        if (r.dialog) r.dialog->EndDialog(IDCANCEL);
        r.result = IDCANCEL;
      }
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
  static void Command(CKumovarDlg& dlg, UINT id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0)); }
};

}  // namespace shelltest
