// The mail send dialog without a network: its caption, the recipient list
// (typed, picked, deleted, sorted), the context menu and the progress line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

#include "CButton.h"
#include "CListCtrl.h"
#include "CListCtrlWidget.h"
#include "CMailSendDlg.h"
#include "MailDlgHarness.h"
#include "WinMsg.h"

using maildlgtest::Harness;
using maildlgtest::ProgramFolder;

namespace {

CListCtrl& List(CMailSendDlg& dlg) { return *static_cast<CListCtrl*>(dlg.GetDlgItem(CMailSendDlg::IDC_LIST)); }

std::vector<std::string> Column(CMailSendDlg& dlg, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < List(dlg).GetItemCount(); ++i) out.push_back(List(dlg).GetItemText(i, column).GetString());
  return out;
}

void Type(CMailSendDlg& dlg, const char* address) {
  dlg.SetDlgItemText(CMailSendDlg::IDC_ADDRESS, address);
  static_cast<CButton*>(dlg.GetDlgItem(CMailSendDlg::IDC_ADD))->Click();
}

std::string Heading(CMailSendDlg& dlg, int column) {
  return List(dlg).Widget()->ColumnHeading(column).GetString();
}

void ClickHeading(CMailSendDlg& dlg, int column) {
  QHeaderView* h = List(dlg).Widget()->header();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 20, h->height() / 2));
}

QPoint RowCentre(CMailSendDlg& dlg, int row) {
  RECT r;
  List(dlg).GetItemRect(row, &r, LVIR_BOUNDS);
  CListCtrlWidget* w = List(dlg).Widget();
  return w->viewport()->mapFrom(w, QPoint(r.left + 30, (r.top + r.bottom) / 2));
}

struct MailSendDlgTest : ::testing::Test {
  ProgramFolder folder;
  Harness harness;
};

TEST_F(MailSendDlgTest, OpensWithTheCategoryCaptionAndEmptyParts) {
  struct Case {
    int category;
    const char* caption;
  } cases[] = {{1, "メール送信（週間天気予報）"}, {7, "メール送信（台風予報）"}, {0, "メール送信"}};
  for (const Case& c : cases) {
    CMailSendDlg dlg;
    dlg.m_nCategory = c.category;
    harness.Run(dlg, [&] {
      CString caption, status;
      dlg.GetWindowText(caption);
      EXPECT_STREQ(c.caption, caption.GetString());
      dlg.GetDlgItemText(CMailSendDlg::IDC_STATUS, status);
      EXPECT_TRUE(status.IsEmpty());
      EXPECT_EQ("メールアドレス", Heading(dlg, 0));
      EXPECT_EQ("表示名", Heading(dlg, 1));
      EXPECT_EQ(400, List(dlg).GetColumnWidth(0));
      EXPECT_EQ(200, List(dlg).GetColumnWidth(1));
      EXPECT_EQ(0, List(dlg).GetItemCount());
      EXPECT_FALSE(dlg.GetDlgItem(CMailSendDlg::IDC_HISTORY)->IsWindowVisible());
    });
  }
}

// The same text twice gives one row; the edit is emptied either way; an
// empty text adds nothing.
TEST_F(MailSendDlgTest, AddingByHand) {
  CMailSendDlg dlg;
  harness.Run(dlg, [&] {
    Type(dlg, "a@example.com");
    Type(dlg, "a@example.com");
    CString left;
    dlg.GetDlgItemText(CMailSendDlg::IDC_ADDRESS, left);
    EXPECT_TRUE(left.IsEmpty());
    Type(dlg, "");
    Type(dlg, "A@example.com");
    EXPECT_EQ((std::vector<std::string>{"a@example.com", "A@example.com"}), Column(dlg, 0));
    EXPECT_EQ((std::vector<std::string>{"", ""}), Column(dlg, 1));
  });
}

// Picked rows go below the existing ones in the reverse of the picker's
// order; an address already listed is skipped whatever its name. One with a
// control character (a line break would end the SMTP command early) is not
// added either, and one message names every such entry.
TEST_F(MailSendDlgTest, AddingFromTheAddressBook) {
  CMailSendDlg dlg;
  harness.onPicker = [](CAddressSelectDlg& picker) {
    picker.m_addresses = {"first@x", "old@x", "second@x", "bad@x\rRCPT TO:<z@x>", "third@x", "tab\t@x"};
    picker.m_names = {"一", "別名", "二", "悪", "三", "タブ"};
    picker.EndDialog(IDOK);
  };
  harness.Run(dlg, [&] {
    Type(dlg, "old@x");
    Type(dlg, "other@x");
    static_cast<CButton*>(dlg.GetDlgItem(CMailSendDlg::IDC_ADDRESS_BOOK))->Click();
    EXPECT_EQ((std::vector<std::string>{"old@x", "other@x", "third@x", "second@x", "first@x"}), Column(dlg, 0));
    EXPECT_EQ((std::vector<std::string>{"", "", "三", "二", "一"}), Column(dlg, 1));
  });
  ASSERT_EQ(1u, harness.boxes.size());
  EXPECT_EQ("メールアドレスに使用できない文字が含まれているため、次のあて先を追加しませんでした\n悪\nタブ",
            harness.boxes[0].text);
  EXPECT_EQ("Kumovar MailSend Err", harness.boxes[0].caption);
  EXPECT_EQ((UINT)(MB_ICONERROR | MB_OK), harness.boxes[0].type);

  // Nothing refused, no message.
  harness.boxes.clear();
  harness.onPicker = [](CAddressSelectDlg& picker) {
    picker.m_addresses = {"a@x"};
    picker.m_names = {"甲"};
    picker.EndDialog(IDOK);
  };
  CMailSendDlg again;
  harness.Run(again, [&] { static_cast<CButton*>(again.GetDlgItem(CMailSendDlg::IDC_ADDRESS_BOOK))->Click(); });
  EXPECT_TRUE(harness.boxes.empty());
}

TEST(MailSendAddress, UsableAddresses) {
  struct Case {
    const char* text;
    bool usable;
  } cases[] = {{"a@b", true},     {"山田 <a@b>", true}, {"", false},     {"a@b\r", false},
               {"a@b\nc", false}, {"a\tb", false},      {"a\x7f", false}};
  for (const Case& c : cases) EXPECT_EQ(c.usable, CMailSendDlg::IsUsableAddress(c.text)) << c.text;
}

TEST_F(MailSendDlgTest, DeletingWithTheKeyAndTheMenu) {
  CMailSendDlg dlg;
  harness.onPopup = [](kv::afx::PopupMenuRequest& choice) -> UINT {
    EXPECT_TRUE(choice.menu->GetMenuState(CMailSendDlg::ID_PROPERTIES, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(choice.menu->GetMenuState(CMailSendDlg::ID_DELETE, MF_BYCOMMAND) & MF_GRAYED);
    return CMailSendDlg::ID_DELETE;
  };
  harness.Run(dlg, [&] {
    for (const char* a : {"a@x", "b@x", "c@x", "d@x"}) Type(dlg, a);
    QWidget* viewport = List(dlg).Widget()->viewport();
    // Delete without a selection does nothing.
    List(dlg).SetItemState(-1, 0, LVIS_SELECTED);
    QTest::keyClick(List(dlg).Widget(), Qt::Key_Delete);
    EXPECT_EQ(4, List(dlg).GetItemCount());
    List(dlg).SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    QTest::keyClick(List(dlg).Widget(), Qt::Key_Delete);
    EXPECT_EQ((std::vector<std::string>{"a@x", "c@x", "d@x"}), Column(dlg, 0));
    // A right click selects the row under it; "削除" removes that row.
    QTest::mouseClick(viewport, Qt::RightButton, {}, RowCentre(dlg, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, harness.popups);
    EXPECT_EQ((std::vector<std::string>{"a@x", "c@x"}), Column(dlg, 0));
    // Below the rows no menu opens.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(30, viewport->height() - 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, harness.popups);
  });
}

// First click on a column sorts ascending (▲), the next one descending (▼),
// a click on the other column starts ascending again; bytes compare as
// unsigned characters without case folding.
TEST_F(MailSendDlgTest, SortingByColumn) {
  CMailSendDlg dlg;
  harness.onPicker = [](CAddressSelectDlg& picker) {
    picker.m_addresses = {"b@x", "B@x", "a@x", "\x82\xa0@x"};
    picker.m_names = {"2", "4", "3", "1"};
    picker.EndDialog(IDOK);
  };
  harness.Run(dlg, [&] {
    static_cast<CButton*>(dlg.GetDlgItem(CMailSendDlg::IDC_ADDRESS_BOOK))->Click();
    ClickHeading(dlg, 0);
    EXPECT_EQ("メールアドレス ▲", Heading(dlg, 0));
    EXPECT_EQ("表示名", Heading(dlg, 1));
    EXPECT_EQ((std::vector<std::string>{"B@x", "a@x", "b@x", "\x82\xa0@x"}), Column(dlg, 0));
    ClickHeading(dlg, 0);
    EXPECT_EQ("メールアドレス ▼", Heading(dlg, 0));
    EXPECT_EQ((std::vector<std::string>{"\x82\xa0@x", "b@x", "a@x", "B@x"}), Column(dlg, 0));
    ClickHeading(dlg, 1);
    EXPECT_EQ("メールアドレス", Heading(dlg, 0));
    EXPECT_EQ("表示名 ▲", Heading(dlg, 1));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Column(dlg, 1));
    EXPECT_EQ((std::vector<std::string>{"\x82\xa0@x", "b@x", "a@x", "B@x"}), Column(dlg, 0));
  });
}

TEST_F(MailSendDlgTest, ProgressLine) {
  CMailSendDlg dlg;
  harness.Run(dlg, [&] {
    struct Case {
      WPARAM code;
      LPARAM value;
      const char* text;
    } cases[] = {
        {999, 12345, "12,345 byte 送信済み.."},
        {901, 0, "送信開始"},
        {0, 1234567, "0% 済み..  0 / 1,234,567 byte"},
        {50, 1234567, "50% 済み..  617,283 / 1,234,567 byte"},
        {100, 999, "100% 済み..  999 / 999 byte"},
        {900, 5, "100% 済み..  999 / 999 byte"},
        {903, 5, "100% 済み..  999 / 999 byte"},
        {902, 0, "送信終了"},
    };
    for (const Case& c : cases) {
      ::SendMessage(dlg.m_hWnd, CMailSendDlg::UM_MAIL_PROGRESS, c.code, c.value);
      CString status;
      dlg.GetDlgItemText(CMailSendDlg::IDC_STATUS, status);
      EXPECT_STREQ(c.text, status.GetString()) << c.code;
    }
  });
}

TEST_F(MailSendDlgTest, SendingWithoutRecipients) {
  CMailSendDlg dlg;
  INT_PTR result = harness.Run(dlg, [&] {
    static_cast<CButton*>(dlg.GetDlgItem(IDOK))->Click();
    EXPECT_FALSE(dlg.IsModalEnded());
  });
  EXPECT_EQ(IDCANCEL, result);
  ASSERT_EQ(1u, harness.boxes.size());
  EXPECT_EQ("あて先メールアドレスが設定されていません", harness.boxes[0].text);
  EXPECT_EQ("Kumovar MailSend Err", harness.boxes[0].caption);
  EXPECT_EQ((UINT)(MB_ICONERROR | MB_OK), harness.boxes[0].type);
}

}  // namespace
