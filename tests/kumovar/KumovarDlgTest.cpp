// The main window in process: tab order and titles, the restored and
// clamped rectangle, layout gated by the first activation, the published
// handle and the menu states.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AfxDialogUnits.h"
#include "AfxModal.h"
#include "CFirstPaintWork.h"
#include "CKumovarDlg.h"
#include "CMenu.h"
#include "CTimerQueue.h"
#include "Clock.h"
#include "WorkArea.h"
#include "FileSys.h"
#include "ProgramFolder.h"
#include "Profile.h"
#include "WinMsg.h"

namespace {

struct KumovarDlgTest : ::testing::Test {
  std::string folder;
  CString ini;

  void SetUp() override {
    std::string root = std::getenv("KV_TEST_ROOT");
    static int n = 0;
    folder = root + "/prog" + std::to_string(++n) + "/";
    ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr));
    kv::SetProgramFolderForTest(folder.c_str(), "Kumovar");
    ini = CString(folder.c_str()) + "Kumovar.ini";
    Set("SYSTEM", "BootUpdateCheck", "0");
    Set("SYSTEM", "StartUpDataRec", "0");
    g_bActivated = 0;
  }
  void TearDown() override { kv::SetProgramFolderForTest(nullptr); }
  void Set(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, ini);
  }
  CString Get(const char* section, const char* key) {
    char buf[256];
    GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, ini);
    return buf;
  }
  // Runs the main window; `inspect` sees it as the user would after start-up.
  void Run(const std::function<void(CKumovarDlg&)>& inspect) {
    CKumovarDlg dlg;
    bool ran = false;
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      ASSERT_EQ(r.dialog, &dlg);
      ran = true;
      inspect(dlg);
      dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
};

const char* const kDefaultTitles[] = {"週間天気予報", "ピンポイント", "衛星写真", "降雨アニメ", "アメダス", "潮汐予報",
                                      "天気図", "台風情報", "指数予報", "警報・注意報", "花粉情報", "潮位グラフ"};

std::vector<std::string> Titles(CKumovarDlg& dlg) {
  std::vector<std::string> out;
  CTabCtrl& tab = dlg.TabCtrl();
  for (int i = 0; i < tab.GetItemCount(); ++i) {
    char buf[64];
    TCITEM it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    tab.GetItem(i, &it);
    out.push_back(buf);
  }
  return out;
}

// The pages that are visible: exactly the one of the selected tab.
std::vector<CDialog*> VisiblePages(CKumovarDlg& dlg) {
  std::vector<CDialog*> out;
  for (auto& p : dlg.Pages())
    if (p.dialog->IsWindowVisible()) out.push_back(p.dialog);
  return out;
}

TEST_F(KumovarDlgTest, TabTitlesFollowTheConfiguredOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> order;  // TabOrderFuncNameNN values written
    std::vector<int> expect;                         // default-order indexes shown at each tab
  } cases[] = {
      {"default order", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"pollen first", {{1, "KafunTab"}, {11, "WeatherTab"}}, {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11}},
      // Hand-edited: an unknown name, a repeated one and one in the wrong
      // case; the categories left out fill those places in default order.
      {"bad names",
       {{1, "CyouipicTab"}, {2, "FooTab"}, {3, "CyouipicTab"}, {12, "weatherTab"}},
       {11, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 2}},
  };
  for (const Case& c : cases) {
    SetUp();
    for (auto& [pos, name] : c.order) Set("SYSTEM", FormatString("TabOrderFuncName%02d", pos), name);
    Run([&](CKumovarDlg& dlg) {
      std::vector<std::string> want;
      for (int i : c.expect) want.push_back(kDefaultTitles[i]);
      EXPECT_EQ(Titles(dlg), want) << c.what;
      ASSERT_EQ(dlg.TabKeys().size(), 12u) << c.what;
      // Every tab has a page, and each page its tab: clicking through shows each once.
      std::vector<CDialog*> seen;
      for (int i = 0; i < 12; ++i) {
        RECT r;
        dlg.TabCtrl().GetItemRect(i, &r);
        QTest::mouseClick(dlg.TabCtrl().GetWidget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
        std::vector<CDialog*> vis = VisiblePages(dlg);
        ASSERT_EQ(vis.size(), 1u) << c.what << " tab " << i;
        EXPECT_EQ(vis[0], dlg.PageOfKey(dlg.TabKeys()[(size_t)i])) << c.what << " tab " << i;
        seen.push_back(vis[0]);
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << c.what;
    });
    TearDown();
  }
}

TEST_F(KumovarDlgTest, FirstTabsPageIsShownAtStartAndTheFishingLogNever) {
  Set("SYSTEM", "TabOrderFuncName01", "KafunTab");
  Set("SYSTEM", "TabOrderFuncName11", "WeatherTab");
  Run([&](CKumovarDlg& dlg) {
    EXPECT_EQ(dlg.TabCtrl().GetCurSel(), 0);
    std::vector<CDialog*> vis = VisiblePages(dlg);
    ASSERT_EQ(vis.size(), 1u);
    EXPECT_EQ(vis[0], dlg.PageOfKey("KafunTab"));
    // The window was activated when it was first shown and laid out then:
    // every tab page fills the tab area from the start, the fishing log
    // keeps the place and size it was created with.
    RECT client, tabClient, item;
    dlg.GetClientRect(&client);
    dlg.TabCtrl().GetClientRect(&tabClient);
    EXPECT_EQ(tabClient.right, client.right - 25);
    int lowest = 0;
    for (int i = 0; i < dlg.TabCtrl().GetItemCount(); ++i)
      if (dlg.TabCtrl().GetItemRect(i, &item)) lowest = std::max<int>(lowest, item.bottom);
    for (auto& p : dlg.Pages()) {
      ASSERT_TRUE(p.dialog->m_hWnd) << p.templateId;
      EXPECT_EQ(p.dialog->GetParent(), &dlg.TabCtrl());
      RECT r;
      p.dialog->GetWindowRect(&r);
      dlg.TabCtrl().ScreenToClient(&r);
      if (!p.key) {
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right - r.left, AfxDluToPxX(406));
        continue;
      }
      EXPECT_EQ(r.left, 4) << p.templateId;
      EXPECT_EQ(r.top, lowest + 4) << p.templateId;
      EXPECT_EQ(r.right - r.left, client.right - 35) << p.templateId;
      EXPECT_EQ(r.bottom - r.top, tabClient.bottom - lowest - 10) << p.templateId;
    }
  });
}

TEST_F(KumovarDlgTest, PublishesHandleVersionAndCaptionAndEndsWithZero) {
  CString log = CString(folder.c_str()) + "KV.err.log";
  ASSERT_TRUE(kv::WriteFileAtomic(log, "old run\r\n"));
  Run([&](CKumovarDlg& dlg) {
    EXPECT_STREQ(Get("SYSTEM", "winHandle"), FormatString("%ld", kv::HandleToLong(dlg.m_hWnd)));
    EXPECT_STREQ(Get("SYSTEM", "NowVersion"), "1.53");
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_STREQ(caption, "Kumovar Ver1.53");
    EXPECT_FALSE(kv::FileExists(log));
    EXPECT_NE(dlg.GetIcon(TRUE), nullptr);
  });
  EXPECT_STREQ(Get("SYSTEM", "winHandle"), "0");
}

// A main window watched between its initialisation and its first paint.
struct WatchedStart : CKumovarDlg {
  std::function<void(WatchedStart&)> afterInit;
  BOOL OnInitDialog() override {
    BOOL r = CKumovarDlg::OnInitDialog();
    if (afterInit) afterInit(*this);
    return r;
  }
  int BuiltPages() const {
    int n = 0;
    for (auto& p : Pages()) n += p.dialog->m_hWnd ? 1 : 0;
    return n;
  }
};

// Without the batch retrieval the window is first painted with the pages up
// to the first tab's (in the creation order) and the handle not yet
// published; both follow right after that paint (CFirstPaintWork, tested
// with the afx layer), and here where a test takes the window over.
TEST_F(KumovarDlgTest, StartLeavesTheOtherPagesAndThePublishedHandleForAfterTheFirstPaint) {
  struct Case {
    const char* what;
    const char* firstTab;  // TabOrderFuncName01, nullptr for the default order
    int builtFirst;        // pages in the creation order up to the first tab's
  } cases[] = {{"default order", nullptr, 1}, {"pollen first", "KafunTab", 10}};
  for (const Case& c : cases) {
    SetUp();
    Set("SYSTEM", "winHandle", "0");
    if (c.firstTab) {
      Set("SYSTEM", "TabOrderFuncName01", c.firstTab);
      Set("SYSTEM", "TabOrderFuncName10", "WeatherTab");
    }
    WatchedStart dlg;
    int builtAtInit = -1, builtAfter = -1;
    bool firstBuilt = false, pending = false;
    CString handleAtInit, handleAfter, own;
    dlg.afterInit = [&](WatchedStart& d) {
      builtAtInit = d.BuiltPages();
      firstBuilt = d.PageOfKey(d.TabKeys()[0])->m_hWnd != nullptr;
      handleAtInit = Get("SYSTEM", "winHandle");
      pending = kv::afx::CFirstPaintWork::IsPending();
      own = FormatString("%ld", kv::HandleToLong(d.m_hWnd));
    };
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest&) {
      builtAfter = dlg.BuiltPages();
      handleAfter = Get("SYSTEM", "winHandle");
      dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(builtAtInit, c.builtFirst) << c.what;
    EXPECT_TRUE(firstBuilt) << c.what;
    EXPECT_STREQ(handleAtInit, "0") << c.what;
    EXPECT_TRUE(pending) << c.what;
    EXPECT_EQ(builtAfter, 13) << c.what;
    EXPECT_STREQ(handleAfter, own) << c.what;
    EXPECT_STREQ(Get("SYSTEM", "winHandle"), "0") << c.what;
  }
}

// Whatever reaches the window before its first paint finds every page built
// and the handle published.
TEST_F(KumovarDlgTest, WhatComesBeforeTheFirstPaintFindsTheStartDone) {
  struct Case {
    const char* what;
    std::function<void(WatchedStart&)> reach;
  } cases[] = {
      {"a command", [](WatchedStart& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(106, 0)); }},
      {"a timer", [](WatchedStart& d) { d.SendMessage(WM_TIMER, 999); }},
      {"a tab change",
       [](WatchedStart& d) {
         NMHDR hdr{d.TabCtrl().m_hWnd, 1000, TCN_SELCHANGING};
         d.SendMessage(WM_NOTIFY, 1000, (LPARAM)&hdr);
         d.TabCtrl().SetCurSel(5);
         hdr.code = TCN_SELCHANGE;
         d.SendMessage(WM_NOTIFY, 1000, (LPARAM)&hdr);
       }},
      {"a posted message",
       [](WatchedStart& d) {
         ::PostMessage(d.m_hWnd, WM_NULL, 0, 0);
         QCoreApplication::processEvents();
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    WatchedStart dlg;
    int before = -1, after = -1;
    CString handle, own;
    bool sixthBuilt = false;
    dlg.afterInit = [&](WatchedStart& d) {
      before = d.BuiltPages();
      c.reach(d);
      after = d.BuiltPages();
      handle = Get("SYSTEM", "winHandle");
      own = FormatString("%ld", kv::HandleToLong(d.m_hWnd));
      CDialog* sixth = d.PageOfKey(d.TabKeys()[5]);
      sixthBuilt = sixth && sixth->m_hWnd;
      d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_EQ(before, 1) << c.what;
    EXPECT_EQ(after, 13) << c.what;
    EXPECT_STREQ(handle, own) << c.what;
    EXPECT_TRUE(sixthBuilt) << c.what;
  }
}

constexpr int kNoPosition = -99999;

TEST_F(KumovarDlgTest, StoredRectangleIsRestoredAndClampedIntoTheWorkArea) {
  RECT area;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  struct Case {
    int x, y, cx, cy;
    RECT expect;
  } cases[] = {
      {kNoPosition, 0, 0, 0, {}},
      {10, 20, 760, 690, {10, 20, 770, 710}},
      {area.right - 100, area.bottom - 50, 780, 700,
       {area.right - 780, area.bottom - 700, area.right, area.bottom}},  // moved back inside
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.x == kNoPosition) {
      // No stored position: the defaults of the settings, clamped there.
      CSystemConf conf;
      conf.LoadSystem();
      Run([&](CKumovarDlg& dlg) {
        RECT r;
        dlg.GetWindowRect(&r);
        EXPECT_EQ(r.left, conf.m_System.WindowRectx);
        EXPECT_EQ(r.top, conf.m_System.WindowRecty);
        EXPECT_EQ(r.right - r.left, 934);
        EXPECT_EQ(r.bottom - r.top, 711);
        // Stored as it is when a move ends.
        dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE);
        dlg.SendMessage(WM_EXITSIZEMOVE);
        EXPECT_STREQ(Get("SYSTEM", "WindowRectx"), FormatString("%d", conf.m_System.WindowRectx));
        EXPECT_STREQ(Get("SYSTEM", "WindowRecty"), FormatString("%d", conf.m_System.WindowRecty));
      });
      TearDown();
      continue;
    }
    Set("SYSTEM", "WindowRectx", std::to_string(c.x).c_str());
    Set("SYSTEM", "WindowRecty", std::to_string(c.y).c_str());
    Set("SYSTEM", "WindowRectcx", std::to_string(c.cx).c_str());
    Set("SYSTEM", "WindowRectcy", std::to_string(c.cy).c_str());
    Run([&](CKumovarDlg& dlg) {
      RECT r;
      dlg.GetWindowRect(&r);
      EXPECT_EQ(r.left, c.expect.left);
      EXPECT_EQ(r.top, c.expect.top);
      EXPECT_EQ(r.right, c.expect.right);
      EXPECT_EQ(r.bottom, c.expect.bottom);
    });
    TearDown();
  }
}

TEST_F(KumovarDlgTest, EndOfAMoveKeepsTheMinimumSizeAndStoresTheRectangle) {
  Set("SYSTEM", "WindowRectx", "10");
  Set("SYSTEM", "WindowRecty", "20");
  Run([&](CKumovarDlg& dlg) {
    g_bActivated = 0;
    dlg.SendMessage(WM_EXITSIZEMOVE);  // before the first activation: nothing
    EXPECT_STREQ(Get("SYSTEM", "WindowRectx"), "10");
    dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE);
    dlg.MoveWindow(30, 40, 500, 900);
    dlg.SendMessage(WM_EXITSIZEMOVE);
    RECT r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 759);
    EXPECT_EQ(r.bottom - r.top, 900);
    EXPECT_STREQ(Get("SYSTEM", "WindowRectcx"), "759");
    EXPECT_STREQ(Get("SYSTEM", "WindowRectcy"), "900");
    EXPECT_STREQ(Get("SYSTEM", "WindowRectx"), "30");
    EXPECT_STREQ(Get("SYSTEM", "WindowRecty"), "40");
  });
}

// Only the end of the user's move or resize of a normal window stores the
// rectangle: maximising, minimising and restoring never do, so after
// maximise, restore and the end of the program the next start opens with
// the normal rectangle.
TEST_F(KumovarDlgTest, MaximiseAndRestoreKeepTheNormalRectangle) {
  Set("SYSTEM", "WindowRectx", "10");
  Set("SYSTEM", "WindowRecty", "20");
  Set("SYSTEM", "WindowRectcx", "780");
  Set("SYSTEM", "WindowRectcy", "690");
  auto stored = [&] {
    return std::vector<std::string>{Get("SYSTEM", "WindowRectx").str(), Get("SYSTEM", "WindowRecty").str(),
                                    Get("SYSTEM", "WindowRectcx").str(), Get("SYSTEM", "WindowRectcy").str()};
  };
  std::vector<std::string> normal;
  Run([&](CKumovarDlg& dlg) {
    dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE);
    dlg.EndPendingSizeMove();
    // The user drags the window to another size: that is stored.
    QWidget* w = dlg.GetWidget();
    w->resize(w->width() + 40, w->height() + 30);
    EXPECT_TRUE(dlg.IsSizeMovePending());
    dlg.EndPendingSizeMove();
    RECT r;
    dlg.GetWindowRect(&r);
    normal = {std::to_string(r.left), std::to_string(r.top), std::to_string(r.right - r.left),
              std::to_string(r.bottom - r.top)};
    EXPECT_EQ(stored(), normal);
    EXPECT_EQ(normal[2], "820");

    for (int how : {SW_SHOWMAXIMIZED, SW_RESTORE, SW_MINIMIZE, SW_RESTORE}) {
      SCOPED_TRACE(how);
      dlg.ShowWindow(how);
      QCoreApplication::processEvents();
      EXPECT_FALSE(dlg.IsSizeMovePending());
      dlg.EndPendingSizeMove();
      // Even an end of a move reported now stores nothing but a normal window.
      dlg.SendMessage(WM_EXITSIZEMOVE);
      EXPECT_EQ(stored(), normal);
    }
    dlg.ShowWindow(SW_SHOWMAXIMIZED);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.IsZoomed());
    dlg.SendMessage(WM_EXITSIZEMOVE);
    EXPECT_EQ(stored(), normal);
    dlg.ShowWindow(SW_RESTORE);
    QCoreApplication::processEvents();
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 820);
  });
  EXPECT_EQ(stored(), normal);
  // The next start opens with the normal rectangle.
  Run([&](CKumovarDlg& dlg) {
    RECT r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(std::to_string(r.right - r.left), normal[2]);
    EXPECT_EQ(std::to_string(r.bottom - r.top), normal[3]);
  });
}

TEST_F(KumovarDlgTest, ResizeBeforeTheFirstActivationLaysOutNothing) {
  Set("SYSTEM", "TabMultiLine", "0");
  Run([&](CKumovarDlg& dlg) {
    g_bActivated = 0;
    RECT tabBefore, pageBefore;
    dlg.TabCtrl().GetWindowRect(&tabBefore);
    CDialog* page = dlg.PageOfKey("WeatherTab");
    page->GetWindowRect(&pageBefore);
    dlg.MoveWindow(0, 0, 900, 700);
    RECT tab, pg;
    dlg.TabCtrl().GetWindowRect(&tab);
    page->GetWindowRect(&pg);
    EXPECT_EQ(tab.right - tab.left, tabBefore.right - tabBefore.left);
    EXPECT_EQ(pg.right - pg.left, pageBefore.right - pageBefore.left);

    dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(g_bActivated, 1);
    dlg.MoveWindow(0, 0, 1000, 760);
    RECT client;
    dlg.GetClientRect(&client);
    RECT tabClient;
    dlg.TabCtrl().GetClientRect(&tabClient);
    EXPECT_EQ(tabClient.right, client.right - 25);
    EXPECT_EQ(tabClient.bottom, client.bottom - 25);
    RECT item;
    dlg.TabCtrl().GetItemRect(0, &item);  // one row: its bottom is the lowest
    for (auto& p : dlg.Pages()) {
      p.dialog->GetWindowRect(&pg);
      dlg.TabCtrl().ScreenToClient(&pg);
      if (!p.key) {  // the fishing log keeps its place and size
        EXPECT_EQ(pg.left, 5);
        EXPECT_EQ(pg.top, 20);
        continue;
      }
      EXPECT_EQ(pg.left, 4) << p.key;
      EXPECT_EQ(pg.top, item.bottom + 4) << p.key;
      EXPECT_EQ(pg.right - pg.left, client.right - 35) << p.key;
      EXPECT_EQ(pg.bottom - pg.top, tabClient.bottom - item.bottom - 10) << p.key;
    }
  });
}

TEST_F(KumovarDlgTest, MultiLineTabsPutThePagesBelowTheLowestRow) {
  Set("SYSTEM", "TabMultiLine", "1");
  Run([&](CKumovarDlg& dlg) {
    EXPECT_TRUE(dlg.TabCtrl().GetStyle() & TCS_MULTILINE);
    dlg.SendMessage(WM_ACTIVATE, WA_ACTIVE);
    dlg.MoveWindow(0, 0, 560, 700);  // narrow: the twelve tabs need rows
    int rows = dlg.TabCtrl().GetRowCount();
    EXPECT_GE(rows, 2);
    RECT pg;
    dlg.PageOfKey("WeatherTab")->GetWindowRect(&pg);
    dlg.TabCtrl().ScreenToClient(&pg);
    EXPECT_EQ(pg.top, 2 + rows * 18 + 4);
  });
}

TEST_F(KumovarDlgTest, MenuStatesAtStartUp) {
  std::string home = std::getenv("HOME");
  std::string autostart = home + "/.config/autostart";
  ASSERT_TRUE(CreateDirectory((home + "/.config").c_str(), nullptr) || kv::FolderExists((home + "/.config").c_str()));
  ASSERT_TRUE(CreateDirectory(autostart.c_str(), nullptr) || kv::FolderExists(autostart.c_str()));
  ASSERT_TRUE(kv::WriteFileAtomic((autostart + "/Kumovar.desktop").c_str(), "[Desktop Entry]\n"));
  Set("PROXY", "UseProxyFlag", "1");
  Run([&](CKumovarDlg& dlg) {
    CMenu* menu = dlg.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->GetMenuState(32775, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu->GetMenuState(32776, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(menu->GetMenuState(32777, MF_BYCOMMAND) & MF_CHECKED);
    CString text;
    menu->GetMenuString(106, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Proxy ON ");
    EXPECT_TRUE(menu->GetMenuState(106, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu->HasCheckBitmaps(106));
    // The quick switch turns it off and writes the flag.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(106, 0));
    menu->GetMenuString(106, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Proxy OFF");
    EXPECT_STREQ(Get("PROXY", "UseProxyFlag"), "0");
  });
  DeleteFile((autostart + "/Kumovar.desktop").c_str());
}

TEST_F(KumovarDlgTest, BatchCommandWithoutChosenDataSaysSo) {
  Set("SYSTEM", "BootUpdateCheck", "1");  // does not count for the command
  CKumovarDlg dlg;
  std::vector<kv::afx::ModalRequest> boxes;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.kind == kv::afx::ModalKind::Dialog) {
      // The start-up retrieval ran (BootUpdateCheck "1"): the window works on.
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(269, 0));
      dlg.EndDialog(IDCANCEL);
    } else {
      boxes.push_back(r);
    }
  });
  dlg.DoModal();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0].text, "一括取得するデータが設定されていません");
  EXPECT_STREQ(boxes[0].caption, "一括取得 Err");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
}

TEST_F(KumovarDlgTest, TimerInstallsAWaitingProgramFileOnce) {
  kv::FakeClock clock;
  kv::ScopedClock use(&clock);
  ASSERT_TRUE(CreateDirectory((folder + "Update").c_str(), nullptr));
  ASSERT_TRUE(kv::WriteFileAtomic((folder + "Update/Kumovar").c_str(), "new program"));
  Run([&](CKumovarDlg& dlg) {
    clock.Advance(4999);
    kv::afx::CTimerQueue::Instance().FireDue();
    EXPECT_TRUE(kv::FileExists((folder + "Update/Kumovar").c_str()));
    clock.Advance(1);
    kv::afx::CTimerQueue::Instance().FireDue();
    EXPECT_FALSE(kv::FileExists((folder + "Update/Kumovar").c_str()));
    std::string data;
    ASSERT_TRUE(kv::ReadWholeFile((folder + "Kumovar").c_str(), &data));
    EXPECT_EQ(data, "new program");
    EXPECT_FALSE(kv::afx::CTimerQueue::Instance().IsSet(dlg.m_hWnd, 100));
  });
}

}  // namespace

namespace {

TEST_F(KumovarDlgTest, WakeUpRestoresAMaximisedOrMinimisedWindow) {
  Run([&](CKumovarDlg& dlg) {
    for (int how : {SW_SHOWMAXIMIZED, SW_MINIMIZE}) {
      dlg.ShowWindow(how);
      EXPECT_TRUE(how == SW_SHOWMAXIMIZED ? dlg.IsZoomed() : dlg.IsIconic()) << how;
      PostMessage(dlg.m_hWnd, UM_ACTIVATE_MAIN, 0, 0);
      QCoreApplication::processEvents();
      EXPECT_FALSE(dlg.IsZoomed()) << how;
      EXPECT_FALSE(dlg.IsIconic()) << how;
      EXPECT_TRUE(dlg.IsWindowVisible()) << how;
    }
  });
}

}  // namespace
