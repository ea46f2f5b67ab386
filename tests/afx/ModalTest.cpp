// Every modal entry passes one hook: a test receives the dialog after its
// OnInitDialog, works its controls and ends it. Without a hook a modal
// dialog runs its own loop, which delivers posted messages and timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "AfxModal.h"
#include "CButton.h"
#include "CDialog.h"
#include "CWaitCursor.h"
#include "WinMsg.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using kv::afx::ScopedModalHook;

constexpr UINT UM_FINISH = WM_USER + 20;

class CAskDlg : public CDialog {
 public:
  CAskDlg() : CDialog(500) {}
  bool initialised = false;
  bool endInInit = false;
  bool postInInit = false;
  int answer = 0;
  CString name;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initialised = true;
    SetDlgItemText(1002, "初期値");
    if (endInInit) EndDialog(IDABORT);
    if (postInInit) PostMessage(UM_FINISH, 42);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    if (pDX->m_bSaveAndValidate) GetDlgItemText(1002, name);
  }

 protected:
  void OnRun() { answer = MessageBox("続けますか", "確認", MB_YESNO | MB_ICONQUESTION); }
  LRESULT OnFinish(WPARAM wp, LPARAM) {
    EndDialog((int)wp);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAskDlg, CDialog)
  ON_BN_CLICKED(1005, &CAskDlg::OnRun)
  ON_MESSAGE(UM_FINISH, &CAskDlg::OnFinish)
END_MESSAGE_MAP()

TEST(ModalHook, TestWorksTheDialogAfterInitAndEndsIt) {
  std::vector<ModalRequest> requests;
  ScopedModalHook hook([&](ModalRequest& r) {
    requests.push_back(r);
    if (r.kind == ModalKind::Dialog) {
      auto* dlg = static_cast<CAskDlg*>(r.dialog);
      EXPECT_TRUE(dlg->initialised);
      EXPECT_TRUE(dlg->IsWindowVisible());
      CString text;
      dlg->GetDlgItemText(1002, text);
      EXPECT_STREQ(text, "初期値");
      dlg->SetDlgItemText(1002, "山田");
      static_cast<CButton*>(dlg->GetDlgItem(1005))->Click();  // opens a message box inside
      static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    } else {
      r.result = IDNO;
    }
  });
  CAskDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.name, "山田");  // OnOK ran the data exchange
  EXPECT_EQ(dlg.answer, IDNO);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, ModalKind::Dialog);
  EXPECT_EQ(requests[1].kind, ModalKind::MessageBox);
  EXPECT_STREQ(requests[1].text, "続けますか");
  EXPECT_STREQ(requests[1].caption, "確認");
  EXPECT_EQ(requests[1].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is gone once DoModal returns
}

TEST(ModalHook, DialogLeftOpenByTheHookIsCancelled) {
  ScopedModalHook hook([](ModalRequest&) {});
  CAskDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(ModalHook, DialogEndedInOnInitDialogNeverReachesTheHook) {
  int calls = 0;
  ScopedModalHook hook([&](ModalRequest&) { ++calls; });
  CAskDlg dlg;
  dlg.endInInit = true;
  EXPECT_EQ(dlg.DoModal(), IDABORT);
  EXPECT_EQ(calls, 0);
}

TEST(ModalHook, MessageBoxWithoutCaptionTakesTheApplicationName) {
  ModalRequest seen;
  ScopedModalHook hook([&](ModalRequest& r) {
    seen = r;
    r.result = IDCANCEL;
  });
  EXPECT_EQ(AfxMessageBox("失敗しました", MB_OKCANCEL | MB_ICONERROR), IDCANCEL);
  EXPECT_STREQ(seen.caption, "afx_tests");
  EXPECT_EQ(seen.type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(kv::afx::ModalDepth(), 0);
}

TEST(ModalLoop, NestedLoopDeliversPostedMessages) {
  // No hook: the dialog runs its own loop, which must deliver what
  // OnInitDialog posted. A guard timer ends a hanging loop instead of
  // blocking the suite.
  ScopedModalHook none(nullptr);
  CAskDlg dlg;
  dlg.postInInit = true;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    ADD_FAILURE() << "posted message not delivered";
    dlg.EndDialog(-2);
  });
  guard.start(60000);  // only a guard against a hang, far beyond what the loop needs
  EXPECT_EQ(dlg.DoModal(), 42);
}

TEST(WaitCursor, NestsAndEndsWithItsScope) {
  EXPECT_FALSE(AfxIsWaitCursorShown());
  {
    CWaitCursor outer;
    EXPECT_TRUE(AfxIsWaitCursorShown());
    {
      CWaitCursor inner;
    }
    EXPECT_TRUE(AfxIsWaitCursorShown());
  }
  EXPECT_FALSE(AfxIsWaitCursorShown());
  try {
    CWaitCursor during;
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(AfxIsWaitCursorShown());
}

}  // namespace

namespace {

TEST(ModalLoop, MessageBoxWithoutHookShowsCaptionIconAndButtons) {
  // The real box: a timer plays the user and answers "No".
  kv::afx::ScopedModalHook none(nullptr);
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      title = box->windowTitle();
      icon = box->icon();
      buttons = (int)box->buttons().size();
      for (QAbstractButton* b : box->buttons())
        if (b->text().startsWith(QString::fromUtf8(u8"いいえ"))) b->click();
    }
  });
  user.start(20);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->close();
  });
  guard.start(60000);  // only a guard against a hang, far beyond what the loop needs
  EXPECT_EQ(MessageBox(nullptr, "削除しますか", "Kumovar", MB_YESNO | MB_ICONINFORMATION), IDNO);
  EXPECT_EQ(title.toStdString(), "Kumovar");
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(buttons, 2);
}

}  // namespace
