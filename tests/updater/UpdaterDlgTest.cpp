// The updater's dialog in this process: what counts as waiting files, the
// install path with the scheduler running, not running or only left behind
// as a stale handle, the wait for a busy scheduler and its limit, the path
// with nothing waiting, the single instance and the title picture. The test
// clock drives every timer.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <functional>
#include <string>

#include "AfxModal.h"
#include "CTimerQueue.h"
#include "CUpdaterDlg.h"
#include "Clock.h"
#include "NamedMutex.h"
#include "ProgramFolder.h"
#include "ProgramTestUtil.h"
#include "WinMsg.h"

namespace {

using kv::afx::CTimerQueue;

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The scheduler as the test plays it: a message target standing for its
// window, its lock, and whether a close ends it at once.
struct FakeScheduler {
  HANDLE mutex = nullptr;
  HWND window = nullptr;
  int closes = 0;
  bool endsOnClose;
  explicit FakeScheduler(bool running, bool endsAtClose = true) : endsOnClose(endsAtClose) {
    if (running) mutex = CreateMutex(nullptr, TRUE, "KVtimer");
    window = CreateMessageTarget([this](UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg != WM_CLOSE) return 0;
      ++closes;
      if (endsOnClose) End();
      return 0;
    });
  }
  ~FakeScheduler() {
    End();
    DestroyMessageTarget(window);
  }
  void End() {
    if (mutex) CloseHandle(mutex);
    mutex = nullptr;
  }
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("updater");
    kv::SetProgramFolderForTest(m_folder.c_str(), "Updater");
    kvtest::WriteStandIn(m_folder, "Kumovar");
    kvtest::WriteStandIn(m_folder, "KVtimer");
  }
  void TearDown() override { kv::SetProgramFolderForTest(nullptr); }

  INT_PTR Run(CUpdaterDlg& dlg, const std::function<void(CUpdaterDlg&)>& body) {
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      ++m_requests;
      if (r.kind == kv::afx::ModalKind::Dialog && r.dialog == &dlg)
        body(dlg);
      else
        ADD_FAILURE() << "unexpected modal request: " << r.text.GetString();
    });
    return dlg.DoModal();
  }
  void SetHandle(long h) {
    WritePrivateProfileString("SYSTEM", "KVtimerWinHandle", std::to_string(h).c_str(), (m_folder + "Kumovar.ini").c_str());
  }
  void MakeFolder(const std::string& rel) { ASSERT_TRUE(CreateDirectory((m_folder + rel).c_str(), nullptr)); }
  // A file waits in Update/ and `scheduler` has published its handle.
  void PublishAndWait(const FakeScheduler& scheduler) {
    SetHandle(kv::HandleToLong(scheduler.window));
    MakeFolder("Update");
    kvtest::WriteText(m_folder + "Update/data.txt", "new");
  }
  // Waits until every program the updater started has ended (each wrote
  // its line), so a start that should not happen has shown as well.
  void ExpectStarts(int kumovar, int kvtimer) {
    EXPECT_TRUE(kvtest::WaitFor(kvtest::ChildrenEnded));
    EXPECT_EQ(kvtest::Starts(m_folder, "Kumovar"), kumovar);
    EXPECT_EQ(kvtest::Starts(m_folder, "KVtimer"), kvtimer);
  }

  std::string m_folder;
  kv::FakeClock m_clock;
  kv::ScopedClock m_useClock{&m_clock};
  int m_requests = 0;
};

TEST_F(UpdaterTest, WaitingFilesArePlainFilesOfTheFolder) {
  std::string update = m_folder + "Update";
  EXPECT_FALSE(CUpdaterDlg::HasUpdateFiles(update.c_str())) << "no folder";
  MakeFolder("Update");
  EXPECT_FALSE(CUpdaterDlg::HasUpdateFiles(update.c_str())) << "empty";
  MakeFolder("Update/sub");
  kvtest::WriteText(update + "/sub/inner.txt", "x");
  EXPECT_FALSE(CUpdaterDlg::HasUpdateFiles(update.c_str())) << "only a sub-folder";
  kvtest::WriteText(update + "/Kumovar", "new");
  EXPECT_TRUE(CUpdaterDlg::HasUpdateFiles(update.c_str()));
}

TEST_F(UpdaterTest, InstallClosesTheSchedulerAndRestartsItWhenItsHandleWasSet) {
  struct Case {
    const char* what;
    bool publish;     // KVtimerWinHandle names the scheduler's window
    bool running;     // a scheduler holds its mutex
    int restarted;    // starts of KVtimer
  } cases[] = {
      {"running", true, true, 1},
      {"handle 0", false, false, 0},
      {"handle 0 while one runs", false, true, 0},
      {"handle of a scheduler that crashed", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeFolder("Update");
    MakeFolder("Update/sub");
    kvtest::WriteText(m_folder + "data.txt", "old");
    kvtest::WriteText(m_folder + "Update/data.txt", "new");
    kvtest::WriteText(m_folder + "Update/sub/inner.txt", "stays");
    FakeScheduler scheduler(c.running);
    SetHandle(c.publish ? kv::HandleToLong(scheduler.window) : 0);

    CUpdaterDlg dlg;
    INT_PTR result = Run(dlg, [&](CUpdaterDlg& d) {
      Pump();
      EXPECT_EQ(scheduler.closes, c.publish ? 1 : 0);
      EXPECT_EQ(d.SchedulerWasRunning(), c.publish ? TRUE : FALSE);
      EXPECT_TRUE(d.IsWindowVisible());
      CString text;
      d.GetDlgItemText(1001, text);
      EXPECT_STREQ(text, "プログラムのアップデートを行っています");
      if (c.publish) {
        // The end of the scheduler is looked for first.
        EXPECT_FALSE(CTimerQueue::Instance().IsSet(d.m_hWnd, 100));
        m_clock.Advance(CUpdaterDlg::kSchedulerPollMs);
        CTimerQueue::Instance().FireDue();
      }
      EXPECT_EQ(CTimerQueue::Instance().Interval(d.m_hWnd, 100), 3000u);
      EXPECT_FALSE(CTimerQueue::Instance().IsSet(d.m_hWnd, 101));
      EXPECT_EQ(kvtest::ReadText(m_folder + "data.txt"), "old") << "nothing is copied before the wait";
      EXPECT_EQ(kvtest::Starts(m_folder, "Kumovar"), 0);
      m_clock.Advance(3000);
      CTimerQueue::Instance().FireDue();
      EXPECT_TRUE(d.IsModalEnded());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(kvtest::ReadText(m_folder + "data.txt"), "new");
    EXPECT_FALSE(kv::FileExists((m_folder + "Update/data.txt").c_str()));
    EXPECT_EQ(kvtest::ReadText(m_folder + "Update/sub/inner.txt"), "stays");
    EXPECT_FALSE(kv::FileExists((m_folder + "sub").c_str()));
    ExpectStarts(1, c.restarted);
  }
}

// A scheduler busy in a retrieval or a dialog handles the close only when
// that is over. The updater waits for it with its window shown: nothing is
// installed or started while it runs, however long, up to the limit.
TEST_F(UpdaterTest, BusySchedulerIsWaitedForUntilItHasEnded) {
  FakeScheduler scheduler(true, false);
  PublishAndWait(scheduler);
  CUpdaterDlg dlg;
  Run(dlg, [&](CUpdaterDlg& d) {
    Pump();
    ASSERT_EQ(scheduler.closes, 1);
    // Past the old five seconds, past a receive time-out, to just before
    // the limit.
    DWORD waited = 0;
    for (DWORD at : {5000u, 65000u, (DWORD)CUpdaterDlg::kSchedulerEndLimitMs - 1000}) {
      SCOPED_TRACE(at);
      m_clock.Advance(at - waited);
      waited = at;
      CTimerQueue::Instance().FireDue();
      EXPECT_EQ(d.SchedulerNow(), CUpdaterDlg::Scheduler::Running);
      EXPECT_FALSE(CTimerQueue::Instance().IsSet(d.m_hWnd, 100));
      EXPECT_TRUE(d.IsWindowVisible());
      EXPECT_FALSE(d.IsModalEnded());
    }
    EXPECT_FALSE(kv::FileExists((m_folder + "data.txt").c_str()));
    EXPECT_EQ(kvtest::Starts(m_folder, "KVtimer") + kvtest::Starts(m_folder, "Kumovar"), 0);
    // It ends (its handle "0" written, its lock freed).
    SetHandle(0);
    scheduler.End();
    m_clock.Advance(CUpdaterDlg::kSchedulerPollMs);
    CTimerQueue::Instance().FireDue();
    EXPECT_EQ(CTimerQueue::Instance().Interval(d.m_hWnd, 100), 3000u);
    m_clock.Advance(3000);
    CTimerQueue::Instance().FireDue();
    EXPECT_TRUE(d.IsModalEnded());
  });
  EXPECT_EQ(kvtest::ReadText(m_folder + "data.txt"), "new");
  ExpectStarts(1, 1);
}

// A scheduler that has not ended by the limit: the files go in, but no second
// scheduler is started while the old one holds its lock. Once it ends its
// successor starts; when another one has taken its place meanwhile, none
// does.
TEST_F(UpdaterTest, SchedulerStillRunningAtTheLimit) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "another scheduler took its place" : "the old one ends");
    SetUp();
    FakeScheduler scheduler(true, false);
    PublishAndWait(scheduler);
    CUpdaterDlg dlg;
    Run(dlg, [&](CUpdaterDlg& d) {
      Pump();
      m_clock.Advance(CUpdaterDlg::kSchedulerEndLimitMs);
      CTimerQueue::Instance().FireDue();
      m_clock.Advance(3000);
      CTimerQueue::Instance().FireDue();
      EXPECT_EQ(kvtest::ReadText(m_folder + "data.txt"), "new") << "installed at the limit";
      EXPECT_FALSE(d.IsModalEnded());
      m_clock.Advance(60 * 60 * 1000);
      CTimerQueue::Instance().FireDue();
      EXPECT_FALSE(d.IsModalEnded()) << "it keeps waiting";
      EXPECT_EQ(kvtest::Starts(m_folder, "KVtimer") + kvtest::Starts(m_folder, "Kumovar"), 0);
      if (replaced) {
        SetHandle(kv::HandleToLong(scheduler.window) + 1);
      } else {
        SetHandle(0);
        scheduler.End();
      }
      m_clock.Advance(CUpdaterDlg::kSchedulerPollMs);
      CTimerQueue::Instance().FireDue();
      EXPECT_TRUE(d.IsModalEnded());
    });
    ExpectStarts(1, replaced ? 0 : 1);
  }
}

TEST_F(UpdaterTest, NothingWaitingOnlyStartsTheMainProgramAndEndsASecondLater) {
  MakeFolder("Update");
  MakeFolder("Update/sub");
  FakeScheduler scheduler(true);
  SetHandle(kv::HandleToLong(scheduler.window));
  CUpdaterDlg dlg;
  INT_PTR result = Run(dlg, [&](CUpdaterDlg& d) {
    Pump();
    EXPECT_TRUE(d.IsWindowVisible());
    CString text;
    d.GetDlgItemText(1001, text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(kvtest::WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == 1; })) << "started at once";
    EXPECT_EQ(CTimerQueue::Instance().Interval(d.m_hWnd, 101), 1000u);
    EXPECT_FALSE(CTimerQueue::Instance().IsSet(d.m_hWnd, 100));
    m_clock.Advance(999);
    CTimerQueue::Instance().FireDue();
    EXPECT_FALSE(d.IsModalEnded());
    m_clock.Advance(1);
    CTimerQueue::Instance().FireDue();
    EXPECT_TRUE(d.IsModalEnded());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(scheduler.closes, 0) << "the scheduler is left alone";
  ExpectStarts(1, 0);
}

TEST_F(UpdaterTest, SecondUpdaterEndsAtOnce) {
  HANDLE first = CreateMutex(nullptr, TRUE, "Updater");
  MakeFolder("Update");
  kvtest::WriteText(m_folder + "Update/data.txt", "new");
  CUpdaterDlg dlg;
  INT_PTR result = Run(dlg, [&](CUpdaterDlg&) { ADD_FAILURE() << "a second updater must not run"; });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_requests, 0);
  EXPECT_TRUE(kv::FileExists((m_folder + "Update/data.txt").c_str()));
  ExpectStarts(0, 0);
  CloseHandle(first);
}

TEST_F(UpdaterTest, TitlePictureFromTheProgramFolderReplacesTheBuiltInOne) {
  auto pictureSize = [&] {
    QSize size;
    CUpdaterDlg dlg;
    Run(dlg, [&](CUpdaterDlg& d) {
      size = static_cast<QLabel*>(d.Picture().GetWidget())->pixmap().size();
      RECT r;
      d.GetWindowRect(&r);
      EXPECT_EQ(r.right - r.left, 474);
      EXPECT_EQ(r.bottom - r.top, 225);
      d.EndDialog(IDOK);
    });
    return size;
  };
  EXPECT_EQ(pictureSize(), QSize(474, 225));
  QImage title(40, 30, QImage::Format_RGB888);
  title.fill(Qt::red);
  ASSERT_TRUE(title.save(QString::fromStdString(m_folder + "Title.bmp"), "BMP"));
  EXPECT_EQ(pictureSize(), QSize(40, 30));
}

}  // namespace
