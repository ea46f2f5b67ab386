// The tests of the dialog layer run inside one QApplication on the offscreen
// platform. A modal request that a test did not expect fails the test and
// is answered at once, so nothing ever waits for a user. Started with
// KV_AFX_SCRIPT_TEST_CHILD, the program is instead the small program whose
// modal windows a script of user steps works (ScriptTest).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "AfxModal.h"
#include "AfxScriptChild.h"
#include "CDialog.h"
#include "CWinApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CWinApp theApp("afx_tests");
  AfxInitialize();
  if (std::getenv("KV_AFX_SCRIPT_TEST_CHILD")) return RunScriptChild();
  kv::afx::SetModalHook([](kv::afx::ModalRequest& r) {
    ADD_FAILURE() << "unexpected modal request of kind " << (int)r.kind << ": " << r.text.GetString();
    if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    r.result = IDCANCEL;
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
