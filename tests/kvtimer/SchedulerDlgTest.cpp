// The resident scheduler's window in this process: it stays hidden, keeps
// one instance, publishes its handle, names its log, shows the tray icon and
// opens the tray menu, starts its timers, and ends cleanly by its menu or by
// a close from another process.
#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "AfxPopupMenu.h"
#include "AfxTray.h"
#include "CAboutDlg.h"
#include "CMenu.h"
#include "CRecordingTray.h"
#include "CSchedulerDlg.h"
#include "CTimerQueue.h"
#include "CWinApp.h"
#include "Clock.h"
#include "NamedMutex.h"
#include "Process.h"
#include "ProgramFolder.h"
#include "ProgramTestUtil.h"
#include "RemoteMsg.h"
#include "WinMsg.h"

namespace {

using kv::afx::CTimerQueue;
using kv::afx::ModalKind;
using kv::afx::ModalRequest;

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("scheduler");
    kv::SetProgramFolderForTest(m_folder.c_str(), "KVtimer");
  }
  void TearDown() override { kv::SetProgramFolderForTest(nullptr); }

  // Runs the scheduler modally; `body` works it while it runs. Popup menus
  // are answered from m_choices (0 when empty: dismissed); other dialogs go
  // to m_onDialog and end with OK.
  INT_PTR Run(CSchedulerDlg& dlg, const std::function<void(CSchedulerDlg&)>& body) {
    kv::afx::ScopedModalHook hook([&](ModalRequest& r) {
      ++m_requests;
      if (r.kind == ModalKind::Dialog && r.dialog == &dlg) {
        body(dlg);
      } else if (r.kind == ModalKind::PopupMenu) {
        m_popups.push_back(*static_cast<kv::afx::PopupMenuRequest*>(r.detail));
        r.result = 0;
        if (!m_choices.empty()) {
          r.result = m_choices.front();
          m_choices.pop_front();
        }
      } else if (r.kind == ModalKind::Dialog) {
        if (m_onDialog) m_onDialog(*r.dialog);
        if (!r.dialog->IsModalEnded()) r.dialog->EndDialog(IDOK);
      } else {
        ADD_FAILURE() << "unexpected modal request: " << r.text.GetString();
      }
    });
    return dlg.DoModal();
  }

  std::string Handle() { return kvtest::IniValue(m_folder, "SYSTEM", "KVtimerWinHandle"); }
  void SetHandle(const char* v) { WritePrivateProfileString("SYSTEM", "KVtimerWinHandle", v, (m_folder + "Kumovar.ini").c_str()); }

  std::string m_folder;
  kv::FakeClock m_clock;
  kv::ScopedClock m_useClock{&m_clock};
  CRecordingTray m_tray;
  kv::afx::ScopedTrayHost m_useTray{&m_tray};
  std::deque<UINT> m_choices;
  std::vector<kv::afx::PopupMenuRequest> m_popups;
  std::function<void(CDialog&)> m_onDialog;
  int m_requests = 0;
};

TEST_F(SchedulerTest, RunsHiddenWithTrayIconAndTimersAndQuitsCleanly) {
  kvtest::WriteText(m_folder + "KVtimer_err.log", "previous run\r\n");
  HWND hwnd = nullptr;
  CSchedulerDlg dlg;
  INT_PTR result = Run(dlg, [&](CSchedulerDlg& d) {
    hwnd = d.m_hWnd;
    EXPECT_FALSE(d.IsWindowVisible());
    EXPECT_EQ(Handle(), std::to_string(kv::HandleToLong(hwnd)));
    CString title;
    d.GetWindowText(title);
    EXPECT_STREQ(title, "KVtimer Ver1.53");
    EXPECT_FALSE(kv::FileExists((m_folder + "KVtimer_err.log").c_str())) << "the previous log goes at start";
    EXPECT_EQ(std::string(d.ErrLog().GetLogPath()), m_folder + "KVtimer_err.log");

    ASSERT_EQ(m_tray.Shown().size(), 1u);
    const kv::afx::TrayIconState& icon = m_tray.Shown()[0];
    EXPECT_EQ(icon.hwnd, hwnd);
    EXPECT_EQ(icon.id, 0u);
    EXPECT_EQ(icon.callbackMessage, 101u);
    EXPECT_EQ(icon.icon, AfxGetApp()->LoadIcon(128));
    EXPECT_STREQ(icon.tip, "KVtimer Ver1.53");
    EXPECT_EQ(d.NotifyIconData().cbSize, 88u);

    // The first activation hides the window and starts both timers.
    Pump();
    EXPECT_FALSE(d.IsWindowVisible());
    EXPECT_EQ(CTimerQueue::Instance().Interval(hwnd, 100), 100u);
    EXPECT_EQ(CTimerQueue::Instance().Interval(hwnd, 101), 60000u);
    m_clock.Advance(100);
    CTimerQueue::Instance().FireDue();
    EXPECT_FALSE(CTimerQueue::Instance().IsSet(hwnd, 100)) << "timer 100 runs once";
    EXPECT_TRUE(CTimerQueue::Instance().IsSet(hwnd, 101));
    m_clock.Advance(60000);
    CTimerQueue::Instance().FireDue();
    EXPECT_TRUE(CTimerQueue::Instance().IsSet(hwnd, 101)) << "timer 101 keeps running";

    // "常駐終了" from the tray menu.
    m_choices = {113};
    ASSERT_TRUE(m_tray.Click(hwnd, 0, WM_RBUTTONDOWN));
    Pump();
    EXPECT_TRUE(d.IsModalEnded());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Handle(), "0");
  EXPECT_TRUE(m_tray.Shown().empty());
  ASSERT_FALSE(m_tray.Calls().empty());
  EXPECT_EQ(m_tray.Calls().back().op, CRecordingTray::Op::Remove);
  EXPECT_TRUE(kv::afx::TrayIcons().empty());
  EXPECT_FALSE(CTimerQueue::Instance().IsSet(hwnd, 101));
}

TEST_F(SchedulerTest, TrayMenuOpensOnEitherButtonPress) {
  CSchedulerDlg dlg;
  Run(dlg, [&](CSchedulerDlg& d) {
    struct Case {
      UINT mouse;
      size_t opens;
    } cases[] = {{WM_LBUTTONDOWN, 1}, {WM_RBUTTONDOWN, 1}, {WM_LBUTTONUP, 0}, {WM_RBUTTONUP, 0}, {WM_MOUSEMOVE, 0}, {WM_LBUTTONDBLCLK, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mouse);
      m_popups.clear();
      ASSERT_TRUE(kv::afx::NotifyTrayMouse(d.m_hWnd, 0, c.mouse));
      Pump();
      EXPECT_EQ(m_popups.size(), c.opens);
      EXPECT_FALSE(d.IsModalEnded()) << "a dismissed menu changes nothing";
    }
    // The menu, in order.
    ASSERT_TRUE(m_tray.Click(d.m_hWnd, 0, WM_LBUTTONDOWN));
    Pump();
    ASSERT_FALSE(m_popups.empty());
    CMenu* menu = m_popups.back().menu;
    EXPECT_EQ(m_popups.back().flags, (UINT)TPM_LEFTBUTTON);
    struct Item {
      UINT id;
      const char* text;
    } items[] = {{112, "メイン画面を開く"}, {0, ""}, {114, "設定"}, {113, "常駐終了"}, {0, ""}, {16, "KVtimer のﾊﾞｰｼﾞｮﾝ情報"}, {105, ""}};
    ASSERT_EQ(menu->GetMenuItemCount(), 7);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(menu->GetMenuItemID(i), items[i].id) << i;
      CString text;
      menu->GetMenuString((UINT)i, text, MF_BYPOSITION);
      EXPECT_STREQ(text, items[i].text) << i;
    }
    d.PostMessage(WM_CLOSE);
    Pump();
  });
}

TEST_F(SchedulerTest, CloseFromAnotherProcessEndsLikeQuit) {
  CSchedulerDlg dlg;
  INT_PTR result = Run(dlg, [&](CSchedulerDlg& d) {
    Pump();
    ASSERT_EQ(m_tray.Shown().size(), 1u);
    // Through the message socket of the published handle, as the updater sends it.
    HWND published = kv::LongToHandle(std::atol(Handle().c_str()));
    ASSERT_TRUE(kv::PostRemoteMessage(published, WM_CLOSE, 0, 0));
    EXPECT_TRUE(kvtest::WaitFor([&] { return d.IsModalEnded(); }));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Handle(), "0");
  EXPECT_TRUE(m_tray.Shown().empty());
}

TEST_F(SchedulerTest, OpenMainStartsTheMainProgramAndAboutShowsTheVersion) {
  CSchedulerDlg dlg;
  std::vector<std::string> aboutTexts;
  m_onDialog = [&](CDialog& about) {
    EXPECT_EQ(about.GetTemplateId(), 100u);
    CString text;
    about.GetDlgItemText(1000, text);
    aboutTexts.push_back(text.GetString());
  };
  Run(dlg, [&](CSchedulerDlg& d) {
    Pump();
    // Without the main program nothing is reported.
    m_choices = {112};
    d.SendMessage(101, 0, WM_LBUTTONDOWN);
    Pump();
    EXPECT_EQ(m_requests, 2);

    // A main program that ends at once (as a second copy does) is reaped:
    // no zombie stays under the scheduler.
    kvtest::WriteStandIn(m_folder, "Kumovar");
    m_choices = {112};
    d.SendMessage(101, 0, WM_LBUTTONDOWN);
    Pump();
    EXPECT_TRUE(kvtest::WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == 1; }));
    const pid_t started = (pid_t)std::atol(kvtest::ReadText(m_folder + "pids-Kumovar.txt").c_str());
    ASSERT_GT(started, 0);
    EXPECT_TRUE(kv::WaitUntilReaped(started, kvtest::kGuardMs));
    EXPECT_EQ(kill(started, 0), -1) << "a zombie would still answer";

    // The version from the tray menu and from the system command.
    m_choices = {16};
    d.SendMessage(101, 0, WM_RBUTTONDOWN);
    Pump();
    d.SendMessage(WM_SYSCOMMAND, 16 | 0x3, 0);
    Pump();
    EXPECT_EQ(aboutTexts, (std::vector<std::string>{"KVtimer Ver1.53", "KVtimer Ver1.53"}));

    // The settings item opens the settings dialog and leaves the scheduler running.
    std::vector<UINT> opened;
    m_onDialog = [&](CDialog& settings) { opened.push_back(settings.GetTemplateId()); };
    m_choices = {114};
    d.SendMessage(101, 0, WM_RBUTTONDOWN);
    Pump();
    EXPECT_EQ(opened, std::vector<UINT>{141});
    EXPECT_FALSE(d.IsModalEnded());
    d.SendMessage(WM_SYSCOMMAND, 0xF060, 0);  // the close command
    Pump();
    EXPECT_TRUE(d.IsModalEnded());
  });
  EXPECT_EQ(Handle(), "0");
}

// Every item of the tray menu, and every system command the window takes,
// chosen as the user chooses it: each does its job, and the menu has no item
// without a row here. Item 105 only carries the icon city's weather.
TEST_F(SchedulerTest, EveryMenuCommandDoesItsJob) {
  enum Effect { StartsMain, OpensSettings, OpensAbout, Ends, Nothing };
  struct Case {
    UINT id;
    bool system;  // sent as a system command, not chosen in the tray menu
    Effect effect;
  } cases[] = {
      {112, false, StartsMain}, {114, false, OpensSettings}, {113, false, Ends},  {16, false, OpensAbout},
      {105, false, Nothing},    {112, true, StartsMain},     {16, true, OpensAbout}, {0xF060, true, Ends},
  };
  kvtest::WriteStandIn(m_folder, "Kumovar");
  std::set<UINT> inTable;
  for (const Case& c : cases)
    if (!c.system) inTable.insert(c.id);
  int starts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + (c.system ? " (system command)" : ""));
    std::vector<UINT> opened;
    m_onDialog = [&](CDialog& d) { opened.push_back(d.GetTemplateId()); };
    m_popups.clear();
    bool ended = false;
    CSchedulerDlg dlg;
    Run(dlg, [&](CSchedulerDlg& d) {
      Pump();
      if (c.system) {
        d.SendMessage(WM_SYSCOMMAND, c.id, 0);
      } else {
        m_choices = {c.id};
        d.SendMessage(101, 0, WM_RBUTTONDOWN);
      }
      Pump();
      ended = d.IsModalEnded();
      if (!ended) d.PostMessage(WM_CLOSE);
      Pump();
    });
    if (!c.system) {
      ASSERT_EQ(m_popups.size(), 1u);
      std::set<UINT> inMenu;
      CMenu* menu = m_popups[0].menu;
      for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (menu->GetMenuItemID(i) != 0) inMenu.insert(menu->GetMenuItemID(i));
      EXPECT_EQ(inMenu, inTable);
    }
    if (c.effect == StartsMain) ++starts;
    EXPECT_TRUE(kvtest::WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == starts; }));
    EXPECT_EQ(ended, c.effect == Ends);
    EXPECT_EQ(opened, c.effect == OpensSettings ? std::vector<UINT>{141}
                      : c.effect == OpensAbout  ? std::vector<UINT>{100}
                                                : std::vector<UINT>{});
  }
  EXPECT_EQ(starts, 2);
}

TEST_F(SchedulerTest, EscapeAndEnterDoNotEndTheHiddenWindow) {
  CSchedulerDlg dlg;
  Run(dlg, [&](CSchedulerDlg& d) {
    Pump();
    QTest::keyClick(d.GetWidget(), Qt::Key_Escape);
    QTest::keyClick(d.GetWidget(), Qt::Key_Return);
    QTest::keyClick(d.GetWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    Pump();
    EXPECT_FALSE(d.IsModalEnded());
    d.PostMessage(WM_CLOSE);
    Pump();
  });
}

TEST_F(SchedulerTest, SecondInstanceEndsQuietlyAndLeavesTheFirstsState) {
  HANDLE first = CreateMutex(nullptr, TRUE, "KVtimer");
  ASSERT_NE(first, nullptr);
  SetHandle("12345");
  kvtest::WriteText(m_folder + "KVtimer_err.log", "first's log\r\n");
  CSchedulerDlg dlg;
  INT_PTR result = Run(dlg, [&](CSchedulerDlg&) { ADD_FAILURE() << "a second scheduler must not run"; });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(dlg.IsSecondInstance());
  EXPECT_EQ(m_requests, 0);
  EXPECT_EQ(Handle(), "12345");
  EXPECT_TRUE(m_tray.Calls().empty());
  EXPECT_EQ(kvtest::ReadText(m_folder + "KVtimer_err.log"), "first's log\r\n");
  CloseHandle(first);
}

}  // namespace
