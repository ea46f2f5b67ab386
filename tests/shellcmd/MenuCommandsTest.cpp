// Every command of the main window's menu, sent as the menu sends it: each
// opens its dialog or does its action, and no item of the menu is left
// without one.
#include <algorithm>
#include <set>

#include "CMenu.h"
#include "FileSys.h"
#include "ShellTestUtil.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;

// Every command id of a menu and its popups, in menu order (no separators).
void CollectIds(const CMenu& menu, std::vector<UINT>& ids) {
  for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
    if (CMenu* sub = menu.GetSubMenu(pos)) {
      CollectIds(*sub, ids);
      continue;
    }
    UINT id = menu.GetMenuItemID(pos);
    if (id != 0 && id != (UINT)-1) ids.push_back(id);
  }
}

struct MenuCommandsTest : shelltest::ShellTest {
  // The shortcut commands leave their entries in the private XDG folders.
  void TearDown() override {
    std::string home = std::getenv("HOME");
    std::string rm = "rm -rf '" + home + "/.local' '" + home + "/.config'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
    ShellTest::TearDown();
  }
};

// What a command shows: a dialog of its template, a message box of its text,
// the print set-up; or, with none of these, what it changes.
struct Expect {
  UINT id;
  ModalKind kind;
  UINT templateId;        // Dialog
  const char* text;       // MessageBox; for a Dialog, the box it shows as it opens
  const char* what;       // for the test's messages
};

TEST_F(MenuCommandsTest, EveryItemOfTheMenuDoesItsJob) {
  const Expect table[] = {
      {1, ModalKind::Dialog, 0, nullptr, "閉じる: the window ends"},
      {32782, ModalKind::PrintDialog, 0, nullptr, "印刷: the printer set-up"},
      {32773, ModalKind::Dialog, 199, nullptr, "Proxy設定"},
      {102, ModalKind::Dialog, 237, nullptr, "Mailサーバー設定"},
      {32775, ModalKind::MessageBox, 0, "スタートメニューに登録しました", "スタートメニューに登録する"},
      {32776, ModalKind::MessageBox, 0, "スタートアップに登録しました", "Windows起動時に開く"},
      {32777, ModalKind::MessageBox, 0, "スタートアップに登録しました", "常駐KVを使用する"},
      {134, ModalKind::Dialog, 134, nullptr, "起動オプション設定"},
      {270, ModalKind::Dialog, 270, nullptr, "週間天気予報設定"},
      {259, ModalKind::Dialog, 259, nullptr, "ピンポイント予報設定"},
      {264, ModalKind::Dialog, 264, nullptr, "指数予報設定"},
      {274, ModalKind::Dialog, 274, nullptr, "警報・注意報設定"},
      {285, ModalKind::Dialog, 285, nullptr, "潮位グラフ設定"},
      {276, ModalKind::Dialog, 276, nullptr, "データ取得先サーバー設定"},
      // This machine has no dial-up service: the dialog says so as it opens.
      {235, ModalKind::Dialog, 235, "RASAPI32.DLL が見つかりませんので、ダイヤルアップの設定は無効です",
       "ダイヤルアップ設定"},
      {240, ModalKind::Dialog, 240, nullptr, "アドレス帳"},
      {210, ModalKind::Dialog, 210, nullptr, "Update"},
      {269, ModalKind::Dialog, 269, nullptr, "一括取得 (a category chosen)"},
      {106, ModalKind::Dialog, 0, nullptr, "Proxy: the switch"},
      {200, ModalKind::Dialog, 200, nullptr, "about KV"},
  };

  // The menu holds exactly the items of the table.
  std::vector<UINT> inMenu;
  RunMain([&](CKumovarDlg& dlg) {
    ASSERT_NE(dlg.GetMenu(), nullptr);
    CollectIds(*dlg.GetMenu(), inMenu);
  });
  std::vector<UINT> inTable;
  for (const Expect& e : table) inTable.push_back(e.id);
  std::sort(inMenu.begin(), inMenu.end());
  std::sort(inTable.begin(), inTable.end());
  EXPECT_EQ(inMenu, inTable) << "every item of the menu has its row here";

  for (const Expect& e : table) {
    SCOPED_TRACE(e.what);
    TearDown();
    SetUp();
    Set("SYSTEM", "BatchLoadJpegTab", "1");
    boxes.clear();
    std::vector<UINT> dialogs;
    int prints = 0;
    onRequest = [&](ModalRequest& r) {
      if (r.kind == ModalKind::PrintDialog) {
        ++prints;
        r.result = IDCANCEL;
        return;
      }
      ASSERT_NE(r.dialog, nullptr);
      dialogs.push_back(r.dialog->GetTemplateId());
      r.dialog->EndDialog(IDCANCEL);
    };
    CString proxyBefore, proxyAfter;
    bool ended = false;
    RunMain([&](CKumovarDlg& dlg) {
      dlg.GetMenu()->GetMenuString(106, proxyBefore, MF_BYCOMMAND);
      Command(dlg, e.id);
      dlg.GetMenu()->GetMenuString(106, proxyAfter, MF_BYCOMMAND);
      ended = dlg.IsModalEnded();
    });
    switch (e.kind) {
      case ModalKind::Dialog:
        if (e.templateId) {
          EXPECT_EQ(dialogs, std::vector<UINT>{e.templateId});
          if (e.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, e.text);
          } else {
            EXPECT_TRUE(boxes.empty());
          }
        } else if (e.id == 1) {
          EXPECT_TRUE(ended);
          EXPECT_TRUE(dialogs.empty());
        } else {  // the proxy switch changes its own item and the flag
          EXPECT_NE(proxyBefore, proxyAfter);
          EXPECT_STREQ(Get("PROXY", "UseProxyFlag"), "1");
        }
        break;
      case ModalKind::MessageBox:
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, e.text);
        EXPECT_TRUE(dialogs.empty());
        break;
      case ModalKind::PrintDialog:
        EXPECT_EQ(prints, 1);
        EXPECT_TRUE(dialogs.empty());
        break;
      default:
        ADD_FAILURE();
    }
    if (e.id != 1) {
      EXPECT_FALSE(ended) << "the window runs on";
    }
  }
}

}  // namespace
