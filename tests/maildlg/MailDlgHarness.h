// Runs a mail dialog through the modal gate: the test works the dialog
// after its initialisation; message boxes are recorded and answered OK; the
// address picker and the popup menus it opens go to the test's handlers.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "CAddressSelectDlg.h"
#include "CDialog.h"
#include "AfxPopupMenu.h"
#include "CMenu.h"
#include "MailDlgTestUtil.h"

namespace maildlgtest {

class Harness {
 public:
  std::vector<ShownBox> boxes;
  // Answers of the message boxes in turn (IDOK when none is left).
  std::vector<INT_PTR> answers;
  std::function<void(CAddressSelectDlg&)> onPicker;
  // The command chosen from a popup menu (0: none); a test without it
  // expects no menu.
  std::function<UINT(kv::afx::PopupMenuRequest&)> onPopup;
  // Other dialogs opened by the one under test.
  std::function<void(CDialog&)> onOther;
  int popups = 0;

  INT_PTR Run(CDialog& dlg, const std::function<void()>& work) {
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      switch (r.kind) {
        case kv::afx::ModalKind::MessageBox:
          boxes.push_back({r.text.GetString(), r.caption.GetString(), r.type});
          r.result = answers.empty() ? IDOK : answers.front();
          if (!answers.empty()) answers.erase(answers.begin());
          break;
        case kv::afx::ModalKind::PopupMenu:
          ++popups;
          if (!onPopup) ADD_FAILURE() << "unexpected popup menu";
          r.result = onPopup ? onPopup(*static_cast<kv::afx::PopupMenuRequest*>(r.detail)) : 0;
          break;
        case kv::afx::ModalKind::Dialog:
          if (r.dialog == &dlg) {
            work();
            if (!dlg.IsModalEnded()) dlg.EndDialog(IDCANCEL);
          } else if (auto* picker = dynamic_cast<CAddressSelectDlg*>(r.dialog); picker && onPicker) {
            onPicker(*picker);
            if (!picker->IsModalEnded()) picker->EndDialog(IDCANCEL);
          } else if (r.dialog && onOther) {
            onOther(*r.dialog);
            if (!r.dialog->IsModalEnded()) r.dialog->EndDialog(IDCANCEL);
          } else {
            ADD_FAILURE() << "unexpected dialog " << (r.dialog ? r.dialog->GetTemplateId() : 0);
            if (r.dialog) r.dialog->EndDialog(IDCANCEL);
          }
          break;
        default:
          ADD_FAILURE() << "unexpected modal request " << (int)r.kind;
          break;
      }
    });
    return dlg.DoModal();
  }
};

}  // namespace maildlgtest
