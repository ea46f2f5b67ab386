// The address picker over a store of folders and files: what the tree and
// the list show, clicks on the groups, and the rows handed back.
#include <gtest/gtest.h>

#include <QTest>

#include "CAddressSelectDlg.h"
#include "CButton.h"
#include "CFile.h"
#include "CListCtrl.h"
#include "CListCtrlWidget.h"
#include "MailDlgHarness.h"
#include "TreeTestUtil.h"

using maildlgtest::Children;
using maildlgtest::ClickNode;
using maildlgtest::FindNode;
using maildlgtest::Harness;
using maildlgtest::ProgramFolder;
using maildlgtest::WriteBytes;

namespace {

struct AddressSelectDlgTest : ::testing::Test {
  ProgramFolder folder;
  Harness harness;
  std::string book = folder / "MailAddress";

  void SetUp() override {
    CreateDirectory(book.c_str(), nullptr);
    WriteBytes(book + "/a", "a@example.com");
    WriteBytes(book + "/b", "b@example.com\r\nsecond line");
    WriteBytes(book + "/c", "c@example.com\r\n");
    WriteBytes(book + "/.x", "x@example.com");
    CreateDirectory((book + "/友人").c_str(), nullptr);
    WriteBytes(book + "/友人/山田", "yamada@example.jp");
    CreateDirectory((book + "/友人/会社").c_str(), nullptr);
    CreateDirectory((book + "/.hidden").c_str(), nullptr);
    CreateDirectory((book + "/.hidden/inner").c_str(), nullptr);
  }
  static CTreeCtrl& Tree(CAddressSelectDlg& dlg) {
    return *static_cast<CTreeCtrl*>(dlg.GetDlgItem(CAddressSelectDlg::IDC_TREE));
  }
  static CListCtrl& List(CAddressSelectDlg& dlg) {
    return *static_cast<CListCtrl*>(dlg.GetDlgItem(CAddressSelectDlg::IDC_LIST));
  }
  static std::vector<std::string> Rows(CAddressSelectDlg& dlg) {
    std::vector<std::string> out;
    for (int i = 0; i < List(dlg).GetItemCount(); ++i)
      out.push_back(std::string(List(dlg).GetItemText(i, 0).GetString()) + "=" + List(dlg).GetItemText(i, 1).GetString());
    return out;
  }
};

// The root's entries in the reverse of the listing order, first lines only,
// a file beginning with "." included; groups beginning with "." are not
// shown, and a click on a group lists its own entries only.
TEST_F(AddressSelectDlgTest, TreeListAndClicks) {
  CAddressSelectDlg dlg;
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ("MailAddress", std::string(tree.GetItemText(root).GetString()));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));
    EXPECT_EQ((std::vector<std::string>{"友人"}), Children(tree, root));
    EXPECT_EQ((std::vector<std::string>{"会社"}), Children(tree, FindNode(tree, "友人")));
    EXPECT_EQ((std::vector<std::string>{"c=c@example.com", "b=b@example.com", "a=a@example.com", ".x=x@example.com"}),
              Rows(dlg));
    ClickNode(tree, FindNode(tree, "友人"));
    EXPECT_EQ((std::vector<std::string>{"山田=yamada@example.jp"}), Rows(dlg));
    tree.Expand(FindNode(tree, "友人"), TVE_EXPAND);
    ClickNode(tree, FindNode(tree, "会社"));
    EXPECT_TRUE(Rows(dlg).empty());
    // Below the nodes nothing changes.
    ClickNode(tree, FindNode(tree, "友人"));
    QWidget* viewport = tree.Widget()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(40, viewport->height() - 4));
    EXPECT_EQ((std::vector<std::string>{"山田=yamada@example.jp"}), Rows(dlg));
    ClickNode(tree, root);
    EXPECT_EQ(4u, Rows(dlg).size());
  });
}

TEST_F(AddressSelectDlgTest, ChoosingRows) {
  struct Case {
    const char* how;
    INT_PTR result;
    std::vector<std::string> addresses, names;
  } cases[] = {
      {"select", IDOK, {"c@example.com", "a@example.com", "x@example.com"}, {"c", "a", ".x"}},
      {"double click", IDOK, {"c@example.com", "b@example.com", "a@example.com"}, {"c", "b", "a"}},
      {"cancel", IDCANCEL, {}, {}},
      {"none", IDOK, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CAddressSelectDlg dlg;
    INT_PTR result = harness.Run(dlg, [&] {
      CListCtrl& list = List(dlg);
      std::string how = c.how;
      if (how == "select" || how == "cancel")
        for (int row : {0, 2, 3}) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
      if (how == "select" || how == "none") static_cast<CButton*>(dlg.GetDlgItem(IDOK))->Click();
      if (how == "cancel") static_cast<CButton*>(dlg.GetDlgItem(IDCANCEL))->Click();
      if (how == "double click") {
        // Rows 0 to 2 selected by the double click itself (with Shift from
        // the first row): every selected row is chosen.
        CListCtrlWidget* w = list.Widget();
        RECT first{}, third{};
        list.GetItemRect(0, &first, LVIR_BOUNDS);
        list.GetItemRect(2, &third, LVIR_BOUNDS);
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->viewport()->mapFrom(w, QPoint(30, (first.top + first.bottom) / 2)));
        QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                           w->viewport()->mapFrom(w, QPoint(30, (third.top + third.bottom) / 2)));
      }
    });
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.addresses, std::vector<std::string>(dlg.m_addresses.begin(), dlg.m_addresses.end()));
    EXPECT_EQ(c.names, std::vector<std::string>(dlg.m_names.begin(), dlg.m_names.end()));
  }
}

// An entry that cannot be read is listed with an empty address; a missing
// store is made.
TEST_F(AddressSelectDlgTest, UnreadableEntryAndMissingStore) {
  CFile lock((book + "/a").c_str(), CFile::modeRead | CFile::shareExclusive);
  CAddressSelectDlg dlg;
  harness.Run(dlg, [&] { EXPECT_EQ("a=", Rows(dlg)[2]); });
  ProgramFolder empty;
  CAddressSelectDlg fresh;
  harness.Run(fresh, [&] {
    EXPECT_TRUE(kv::FolderExists((empty / "MailAddress").c_str()));
    EXPECT_TRUE(Children(Tree(fresh), Tree(fresh).GetRootItem()).empty());
    EXPECT_TRUE(Rows(fresh).empty());
  });
}

}  // namespace
