// The batch tests run in one QApplication on the offscreen platform with a
// private HOME and runtime folder. An unexpected modal request fails the test
// and is answered at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "AfxModal.h"
#include "CDialog.h"
#include "CWinApp.h"

int main(int argc, char** argv) {
  char base[] = "/tmp/batch_tests_XXXXXX";
  if (!mkdtemp(base)) return 2;
  std::string home = std::string(base) + "/home", run = std::string(base) + "/run";
  std::filesystem::create_directory(home);
  std::filesystem::create_directory(run);
  std::filesystem::permissions(run, std::filesystem::perms::owner_all);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  unsetenv("http_proxy");
  setenv("TZ", "JST-9", 1);
  tzset();
  QApplication app(argc, argv);
  CWinApp theApp("Kumovar");
  AfxInitialize();
  kv::afx::SetModalHook([](kv::afx::ModalRequest& r) {
    ADD_FAILURE() << "unexpected modal request of kind " << (int)r.kind << ": " << r.text.GetString();
    if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    r.result = IDCANCEL;
  });
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return rc;
}
