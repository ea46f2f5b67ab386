// The tray icons and the popup-menu gate of the dialog layer: the Windows
// rules of Shell_NotifyIcon, changes that take only the fields named, the
// tip read within its record, clicks delivered as the callback message; and
// a popup choice delivered once, returned with TPM_RETURNCMD, and refused
// for an item that is not an enabled command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>
#include <vector>

#include "AfxModal.h"
#include "AfxPopupMenu.h"
#include "AfxTray.h"
#include "CMenu.h"
#include "CRecordingTray.h"
#include "CWnd.h"
#include "WinMsg.h"

namespace {

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

struct Received {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hwnd = CreateMessageTarget([this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      m_got.push_back({msg, wp, lp});
      return 0;
    });
  }
  void TearDown() override {
    for (const auto& icon : kv::afx::TrayIcons()) {
      NOTIFYICONDATA d{};
      d.hWnd = icon.hwnd;
      d.uID = icon.id;
      Shell_NotifyIcon(NIM_DELETE, &d);
    }
    DestroyMessageTarget(m_hwnd);
  }
  NOTIFYICONDATA Record(UINT id, UINT flags, const char* tip) {
    NOTIFYICONDATA d{};
    d.cbSize = sizeof d;
    d.hWnd = m_hwnd;
    d.uID = id;
    d.uFlags = flags;
    d.uCallbackMessage = 101;
    d.hIcon = reinterpret_cast<HICON>(0x10);
    std::strncpy(d.szTip, tip, sizeof d.szTip - 1);
    return d;
  }
  HWND m_hwnd = nullptr;
  std::vector<Received> m_got;
  CRecordingTray m_tray;
  kv::afx::ScopedTrayHost m_use{&m_tray};
};

TEST_F(TrayTest, WindowsRulesAndFieldsNamedByTheFlags) {
  NOTIFYICONDATA d = Record(0, NIF_MESSAGE | NIF_ICON | NIF_TIP, "KVtimer Ver1.53");
  struct Step {
    DWORD op;
    UINT id;
    BOOL ok;
  } steps[] = {
      {NIM_MODIFY, 0, FALSE},  // nothing added yet
      {NIM_DELETE, 0, FALSE},
      {NIM_ADD, 0, TRUE},
      {NIM_ADD, 0, FALSE},  // the same id twice
      {NIM_ADD, 1, TRUE},   // another id of the same window
      {NIM_DELETE, 1, TRUE},
      {NIM_DELETE, 1, FALSE},
  };
  for (const Step& s : steps) {
    d.uID = s.id;
    EXPECT_EQ(Shell_NotifyIcon(s.op, &d), s.ok) << s.op << " " << s.id;
  }
  ASSERT_EQ(m_tray.Shown().size(), 1u);

  // A change of the tip alone keeps the icon and the callback.
  NOTIFYICONDATA tip = Record(0, NIF_TIP, "");
  tip.hIcon = nullptr;
  tip.uCallbackMessage = 0;
  std::memset(tip.szTip, 'x', sizeof tip.szTip);  // no NUL: read within the record
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tip));
  const kv::afx::TrayIconState& shown = m_tray.Shown()[0];
  EXPECT_EQ(shown.icon, reinterpret_cast<HICON>(0x10));
  EXPECT_EQ(shown.callbackMessage, 101u);
  EXPECT_EQ(shown.tip.GetLength(), 64);
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));
}

TEST_F(TrayTest, ClicksArriveAsTheCallbackMessage) {
  NOTIFYICONDATA d = Record(7, NIF_MESSAGE | NIF_ICON | NIF_TIP, "tip");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  ASSERT_TRUE(m_tray.Click(m_hwnd, 7, WM_RBUTTONDOWN));
  Pump();
  ASSERT_EQ(m_got.size(), 2u);
  EXPECT_EQ(m_got[0].msg, 101u);
  EXPECT_EQ(m_got[0].wParam, 7u);
  EXPECT_EQ(m_got[0].lParam, (LPARAM)WM_RBUTTONDOWN);
  EXPECT_EQ(m_got[1].lParam, (LPARAM)WM_RBUTTONUP);
  EXPECT_FALSE(m_tray.Click(m_hwnd, 8, WM_LBUTTONDOWN)) << "no such icon";

  // An icon without a callback message tells its window nothing.
  NOTIFYICONDATA quiet = Record(9, NIF_ICON, "quiet");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &quiet));
  m_got.clear();
  EXPECT_TRUE(kv::afx::NotifyTrayMouse(m_hwnd, 9, WM_LBUTTONDOWN));
  Pump();
  EXPECT_TRUE(m_got.empty());
}

TEST_F(TrayTest, PopupChoiceIsDeliveredOnceOrReturned) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 112, "open");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, 114, "grayed");
  // A window object that answers for the test's message target.
  struct Owner : CWnd {
    explicit Owner(HWND h) { m_hWnd = h; }
    ~Owner() override { m_hWnd = nullptr; }
  } owner(m_hwnd);
  struct Case {
    INT_PTR choice;
    UINT flags;
    BOOL result;
    size_t commands;
  } cases[] = {
      {112, TPM_LEFTBUTTON, TRUE, 1},
      {112, TPM_RETURNCMD, 112, 0},
      {0, TPM_LEFTBUTTON, FALSE, 0},    // dismissed
      {114, TPM_LEFTBUTTON, FALSE, 0},  // grayed
      {999, TPM_RETURNCMD, 0, 0},       // not in the menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    m_got.clear();
    int requests = 0;
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      ++requests;
      ASSERT_EQ(r.kind, kv::afx::ModalKind::PopupMenu);
      auto* detail = static_cast<kv::afx::PopupMenuRequest*>(r.detail);
      EXPECT_EQ(detail->menu, &menu);
      EXPECT_EQ(detail->x, 30);
      EXPECT_EQ(detail->y, 40);
      r.result = c.choice;
    });
    EXPECT_EQ(AfxTrackPopupMenu(&menu, c.flags, 30, 40, &owner), c.result);
    Pump();
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(m_got.size(), c.commands);
    if (c.commands) {
      EXPECT_EQ(m_got[0].msg, (UINT)WM_COMMAND);
      EXPECT_EQ(m_got[0].wParam, MAKEWPARAM(112, 0));
    }
  }
}

}  // namespace
