// The main window's menu opens each category's settings dialog under the
// command of its template number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxModal.h"
#include "CButton.h"
#include "CCategoryConfDlg.h"
#include "CComboBox.h"
#include "CKumovarDlg.h"
#include "PagesTestUtil.h"
#include "WinMsg.h"

namespace {

TEST(CategoryConfMenu, EachCommandOpensItsDialog) {
  const struct {
    UINT command;
    const char* section;
  } commands[] = {
      {270, "WEATHER_TAB"}, {259, "PINPOINT_TAB"}, {264, "SHISU_TAB"}, {274, "WARNING_TAB"}, {285, "CYOUIPIC_TAB"}};
  pagestest::ProgramFolder folder;
  folder.Ini("SYSTEM", "BootUpdateCheck", "0");
  folder.Ini("SYSTEM", "StartUpDataRec", "0");
  CKumovarDlg main;
  std::vector<UINT> opened;
  int count = 2;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.dialog == &main) {
      for (const auto& c : commands) main.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0));
      main.EndDialog(IDCANCEL);
    } else if (auto* dlg = dynamic_cast<CCategoryConfDlg*>(r.dialog)) {
      opened.push_back(dlg->GetTemplateId());
      EXPECT_EQ(nullptr, dlg->GetParent()) << "built with no parent window";
      static_cast<CComboBox*>(dlg->GetDlgItem(1005))->SetCurSel(count++ - 1);
      static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    } else {
      ADD_FAILURE() << "unexpected modal request of kind " << (int)r.kind;
      if (r.dialog) r.dialog->EndDialog(IDCANCEL);
      r.result = IDCANCEL;
    }
  });
  main.DoModal();
  std::vector<UINT> want;
  for (const auto& c : commands) want.push_back(c.command);
  EXPECT_EQ(want, opened);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(std::to_string(i + 2), folder.ReadIni(commands[i].section, "TabCount")) << i;
}

}  // namespace
