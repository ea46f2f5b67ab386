// The tests of the text-fit check run in one QApplication on the offscreen
// platform with a private home and runtime folder; an unexpected modal
// request fails the test and is answered at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "AfxModal.h"
#include "CDialog.h"
#include "CWinApp.h"

int main(int argc, char** argv) {
  char base[] = "/tmp/textfit_tests_XXXXXX";
  if (!mkdtemp(base)) return 2;
  std::string home = std::string(base) + "/home", run = std::string(base) + "/run";
  mkdir(home.c_str(), 0700);
  mkdir(run.c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("KV_TEST_ROOT", base, 1);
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
  std::string rm = std::string("rm -rf '") + base + "'";
  if (std::system(rm.c_str()) != 0) return rc ? rc : 3;
  return rc;
}
