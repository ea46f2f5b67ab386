// Work a window leaves for after its first paint: it runs once the window's
// first frame has been painted, before whatever the loop would deliver
// next, and never for a window that has gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "CDialog.h"
#include "CFirstPaintWork.h"
#include "CTimerQueue.h"
#include "WinMsg.h"

namespace {

using kv::afx::CFirstPaintWork;
using kv::afx::ScopedModalHook;

constexpr UINT UM_NOTE = WM_USER + 21;

// Notes the order of what happens to it: its first paint, the work it left
// for after that paint, a posted message and a timer.
class CLaterDlg : public CDialog {
 public:
  CLaterDlg() : CDialog(500) {}
  std::vector<std::string> order;
  bool postInInit = false;
  bool timerInInit = false;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CFirstPaintWork::Queue(this, [this] { order.push_back("work"); });
    CFirstPaintWork::Queue(this, [this] {
      order.push_back("second work");
      if (!postInInit && !timerInInit) EndDialog(IDOK);
    });
    if (postInInit) PostMessage(UM_NOTE);
    if (timerInInit) SetTimer(7, 1);
    return TRUE;
  }

 protected:
  LRESULT OnNote(WPARAM, LPARAM) {
    order.push_back("posted");
    EndDialog(IDOK);
    return 0;
  }
  void OnTimer(UINT_PTR id) {
    KillTimer(id);
    order.push_back("timer");
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLaterDlg, CDialog)
  ON_MESSAGE(UM_NOTE, &CLaterDlg::OnNote)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// Notes the dialog's first paint (its frame is painted while its window's
// expose is handled).
struct PaintWatch : QObject {
  CLaterDlg* dlg = nullptr;
  bool eventFilter(QObject* obj, QEvent* ev) override {
    QWidget* w = dlg && dlg->GetWidget() ? dlg->GetWidget()->window() : nullptr;
    if (ev->type() == QEvent::Expose && w && obj == w->windowHandle() && w->windowHandle()->isExposed() &&
        std::find(dlg->order.begin(), dlg->order.end(), "painted") == dlg->order.end())
      dlg->order.push_back("painted");
    return false;
  }
};

TEST(FirstPaintWork, RunsInItsOrderAfterTheFirstPaintAndBeforeWhatComesNext) {
  struct Case {
    const char* what;
    bool post, timer;
    std::vector<std::string> order;
  } cases[] = {
      {"nothing else", false, false, {"painted", "work", "second work"}},
      // Queued before the window was shown, delivered first: the work still
      // comes before them.
      {"a posted message", true, false, {"work", "second work", "posted"}},
      {"a timer", false, true, {"work", "second work", "timer"}},
  };
  for (const Case& c : cases) {
    ScopedModalHook none(nullptr);  // the dialog's own loop, as in the program
    CLaterDlg dlg;
    dlg.postInInit = c.post;
    dlg.timerInInit = c.timer;
    PaintWatch watch;
    watch.dlg = &dlg;
    qApp->installEventFilter(&watch);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the dialog did not end: " << c.what;
      dlg.EndDialog(-2);
    });
    guard.start(60000);  // only a guard against a hang, far beyond what the loop needs
    EXPECT_EQ(dlg.DoModal(), IDOK) << c.what;
    qApp->removeEventFilter(&watch);
    std::vector<std::string> got;
    for (const std::string& s : dlg.order)
      if (s != "painted" || c.order.front() == "painted") got.push_back(s);
    EXPECT_EQ(got, c.order) << c.what;
    EXPECT_FALSE(CFirstPaintWork::IsPending()) << c.what;
  }
}

TEST(FirstPaintWork, WorkOfAWindowThatWentIsDroppedAndWithoutAWindowRunsAtOnce) {
  int ran = 0;
  {
    CDialog dlg(500);
    ASSERT_TRUE(dlg.Create(500));
    CFirstPaintWork::Queue(&dlg, [&] { ++ran; });
    EXPECT_TRUE(CFirstPaintWork::IsPending());
    dlg.DestroyWindow();
  }
  EXPECT_FALSE(CFirstPaintWork::IsPending());
  CFirstPaintWork::RunPending();
  EXPECT_EQ(ran, 0);

  CFirstPaintWork::Queue(nullptr, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(CFirstPaintWork::IsPending());
}

}  // namespace
