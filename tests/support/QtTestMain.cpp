// The main of the test programs of the Qt-based code: one QApplication on the
// offscreen platform with a private HOME, runtime folder and test root
// (KV_TEST_ROOT), none of the user's XDG data or configuration folders, no
// system proxy and Japan time, so neither a running program of the user nor
// the user's own folders are touched, and stamps read as the pages show them.
// A modal request that a test did not expect fails the test and is answered
// at once, so nothing ever waits for a user. The application is named
// KV_TEST_APP_NAME ("Kumovar" unless the test program says otherwise).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "AfxModal.h"
#include "CDialog.h"
#include "CWinApp.h"

#ifndef KV_TEST_APP_NAME
#define KV_TEST_APP_NAME "Kumovar"
#endif

int main(int argc, char** argv) {
  char base[] = "/tmp/kv_tests_XXXXXX";
  if (!mkdtemp(base)) return 2;
  namespace fs = std::filesystem;
  const std::string home = std::string(base) + "/home", run = std::string(base) + "/run";
  for (const std::string& folder : {home, run}) {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
  }
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  setenv("KV_TEST_ROOT", base, 1);
  unsetenv("http_proxy");
  setenv("TZ", "JST-9", 1);
  tzset();
  int rc;
  {
    QApplication app(argc, argv);
    CWinApp theApp(KV_TEST_APP_NAME);
    AfxInitialize();
    kv::afx::SetModalHook([](kv::afx::ModalRequest& r) {
      ADD_FAILURE() << "unexpected modal request of kind " << (int)r.kind << ": " << r.text.GetString();
      if (r.dialog) r.dialog->EndDialog(IDCANCEL);
      r.result = IDCANCEL;
    });
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  std::error_code ec;
  fs::remove_all(base, ec);
  return ec && !rc ? 3 : rc;
}
