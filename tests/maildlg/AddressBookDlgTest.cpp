// The address book editor over a store of folders and files: the tree it
// builds, renaming in place, the new-entry, new-group and properties
// dialogs with their refusals, and deleting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "CAddressBookDlg.h"
#include "CAddressNewDlg.h"
#include "CAddressPropDlg.h"
#include "CFolderNewDlg.h"
#include "CButton.h"
#include "MailDlgHarness.h"
#include "TreeTestUtil.h"
#include "Wait.h"

using maildlgtest::Children;
using maildlgtest::ClickNode;
using maildlgtest::FindNode;
using maildlgtest::Harness;
using maildlgtest::ProgramFolder;
using maildlgtest::ReadBytes;
using maildlgtest::WriteBytes;

namespace {

struct AddressBookDlgTest : ::testing::Test {
  ProgramFolder folder;
  Harness harness;
  std::string book = folder / "MailAddress";

  void Fill() {
    CreateDirectory(book.c_str(), nullptr);
    WriteBytes(book + "/a", "a@example.com");
    CreateDirectory((book + "/g").c_str(), nullptr);
    WriteBytes(book + "/g/x", "x@example.com\r\nsecond line");
    WriteBytes(book + "/g/y", "y@example.com");
    CreateDirectory((book + "/g/sub").c_str(), nullptr);
    WriteBytes(book + "/g/sub/z", "z@example.com");
    CreateDirectory((book + "/.hidden").c_str(), nullptr);
    WriteBytes(book + "/.dot", "dot@example.com");
  }
  static CTreeCtrl& Tree(CAddressBookDlg& dlg) {
    return *static_cast<CTreeCtrl*>(dlg.GetDlgItem(CAddressBookDlg::IDC_TREE));
  }
  // Edits a node's label as the user would: F2 on the selected node, a new
  // text, Enter (or Escape with cancel).
  static bool Rename(CTreeCtrl& tree, HTREEITEM h, const char* text, bool cancel = false) {
    tree.SelectItem(h);
    QTest::keyClick(tree.Widget(), Qt::Key_F2);
    QLineEdit* edit = tree.GetEditControlWidget();
    if (!edit) return false;
    EXPECT_EQ(AfxToQt(tree.GetItemText(h)), edit->text());
    edit->setText(AfxToQt(text));
    QTest::keyClick(edit, cancel ? Qt::Key_Escape : Qt::Key_Return);
    return true;
  }
  // A right click on the node, and the command chosen from its menu.
  void Choose(CTreeCtrl& tree, HTREEITEM h, UINT command) {
    harness.onPopup = [command](kv::afx::PopupMenuRequest&) { return command; };
    ClickNode(tree, h, Qt::RightButton);
    QCoreApplication::processEvents();
  }
  void Text(CDialog& dlg, int id, const char* text) { dlg.SetDlgItemText(id, text); }
  static void Ok(CDialog& dlg) { static_cast<CButton*>(dlg.GetDlgItem(IDOK))->Click(); }
};

// Files and folders mixed in listing order, the address after the name,
// groups beginning with "." left out, only the root expanded; an empty
// program folder gets the store.
TEST_F(AddressBookDlgTest, BuildsTheTree) {
  {
    CAddressBookDlg dlg;
    harness.Run(dlg, [&] {
      EXPECT_TRUE(kv::FolderExists(book.c_str()));
      EXPECT_EQ(1u, Tree(dlg).GetCount());
    });
  }
  Fill();
  CAddressBookDlg dlg;
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ((std::vector<std::string>{".dot <dot@example.com>", "a <a@example.com>", "g"}), Children(tree, root));
    HTREEITEM g = FindNode(tree, "g");
    EXPECT_EQ((std::vector<std::string>{"sub", "x <x@example.com>", "y <y@example.com>"}), Children(tree, g));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));
    EXPECT_FALSE(tree.GetItemState(g, TVIS_EXPANDED));
    int image = -1, selected = -1;
    tree.GetItemImage(g, image, selected);
    EXPECT_EQ(0, image);
    EXPECT_EQ(1, selected);
    tree.GetItemImage(FindNode(tree, "a <a@example.com>"), image, selected);
    EXPECT_EQ(2, image);
    EXPECT_EQ(2, selected);
    ASSERT_EQ(8u, dlg.m_nodePaths.size());
    EXPECT_EQ(book, dlg.m_nodePaths[0].GetString());
    EXPECT_EQ(book + "/g/x", dlg.m_nodePaths[tree.GetItemData(FindNode(tree, "x <x@example.com>"))].GetString());
  });
}

// A name with the address still in angle brackets, or one that would lead
// out of its group, is refused; a plain name renames the file and the node
// shows that name alone; the root cannot be renamed.
TEST_F(AddressBookDlgTest, RenamingInPlace) {
  Fill();
  CAddressBookDlg dlg;
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    EXPECT_FALSE(Rename(tree, tree.GetRootItem(), "other"));
    HTREEITEM a = FindNode(tree, "a <a@example.com>");
    for (const char* bad : {"a <a@example.com>", "../escaped", "g/a2"}) {
      SCOPED_TRACE(bad);
      harness.boxes.clear();
      ASSERT_TRUE(Rename(tree, a, bad));
      ASSERT_EQ(1u, harness.boxes.size());
      EXPECT_EQ(std::string("[") + bad + "]は使用できない文字が入っています", harness.boxes[0].text);
      EXPECT_EQ("Kumovar AddressBook Err", harness.boxes[0].caption);
      EXPECT_EQ((UINT)(MB_ICONERROR | MB_OK), harness.boxes[0].type);
      EXPECT_EQ("a <a@example.com>", std::string(tree.GetItemText(a).GetString()));
    }
    EXPECT_TRUE(kv::FileExists((book + "/a").c_str()));
    EXPECT_FALSE(kv::PathExists((folder / "escaped").c_str()));
    EXPECT_FALSE(kv::PathExists((book + "/g/a2").c_str()));
    // An existing name is not replaced.
    harness.boxes.clear();
    ASSERT_TRUE(Rename(tree, a, "g"));
    EXPECT_EQ(1u, harness.boxes.size());
    // Cancelled or emptied: nothing changes, nothing is said.
    harness.boxes.clear();
    ASSERT_TRUE(Rename(tree, a, "b", true));
    ASSERT_TRUE(Rename(tree, a, ""));
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ("a <a@example.com>", std::string(tree.GetItemText(a).GetString()));

    ASSERT_TRUE(Rename(tree, a, "b"));
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ("b", std::string(tree.GetItemText(a).GetString()));
    EXPECT_EQ("a@example.com", ReadBytes(book + "/b"));
    EXPECT_FALSE(kv::PathExists((book + "/a").c_str()));
  });
}

// After a group's rename the entries below it are edited in the renamed
// folder.
TEST_F(AddressBookDlgTest, RenamedGroupThenEditedEntry) {
  Fill();
  CAddressBookDlg dlg;
  harness.onOther = [&](CDialog& sub) {
    auto* prop = dynamic_cast<CAddressPropDlg*>(&sub);
    ASSERT_NE(nullptr, prop);
    CString caption, folderName;
    prop->GetWindowText(caption);
    prop->GetDlgItemText(CAddressPropDlg::IDC_FOLDER, folderName);
    EXPECT_STREQ("[z] プロパティ", caption.GetString());
    EXPECT_STREQ("sub", folderName.GetString());
    Text(*prop, CAddressPropDlg::IDC_ADDRESS, "new@example.com");
    Ok(*prop);
  };
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    ASSERT_TRUE(Rename(tree, FindNode(tree, "g"), "h"));
    HTREEITEM z = FindNode(tree, "z <z@example.com>");
    ASSERT_NE(nullptr, z);
    tree.Expand(FindNode(tree, "h"), TVE_EXPAND);
    tree.Expand(FindNode(tree, "sub"), TVE_EXPAND);
    Choose(tree, z, CAddressBookDlg::ID_PROPERTIES);
    EXPECT_EQ("new@example.com", ReadBytes(book + "/h/sub/z"));
    // The tree was built again from the folders.
    EXPECT_NE(nullptr, FindNode(tree, "z <new@example.com>"));
  });
}

// The folder menu offers "削除" for groups only; the new-entry dialog
// refuses what it cannot store and stays open; a good entry is written as
// its address alone.
TEST_F(AddressBookDlgTest, NewEntries) {
  Fill();
  struct Step {
    const char* name;
    const char* address;
    const char* message;
  } steps[] = {
      {"", "n@example.com", "表示名を入力してください"},
      {"n", "", "メールアドレスを入力してください"},
      {"g", "n@example.com", "[g]は既に存在します"},
      {"../out", "n@example.com", "[../out]を書き込めません"},
      {"n", "n@example.com", nullptr},
  };
  CAddressBookDlg dlg;
  std::vector<UINT> deleteStates;
  harness.onOther = [&](CDialog& sub) {
    auto* add = dynamic_cast<CAddressNewDlg*>(&sub);
    ASSERT_NE(nullptr, add);
    CString target;
    add->GetDlgItemText(CAddressNewDlg::IDC_TARGET, target);
    EXPECT_STREQ("MailAddress", target.GetString());
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      harness.boxes.clear();
      Text(*add, CAddressNewDlg::IDC_NAME, s.name);
      Text(*add, CAddressNewDlg::IDC_ADDRESS, s.address);
      Ok(*add);
      if (!s.message) {
        EXPECT_TRUE(harness.boxes.empty());
        EXPECT_TRUE(add->IsModalEnded());
        continue;
      }
      ASSERT_EQ(1u, harness.boxes.size());
      EXPECT_EQ(s.message, harness.boxes[0].text);
      EXPECT_EQ("アドレス帳 Err", harness.boxes[0].caption);
      EXPECT_EQ((UINT)(MB_ICONERROR | MB_OK), harness.boxes[0].type);
      EXPECT_FALSE(add->IsModalEnded());
    }
  };
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    harness.onPopup = [&](kv::afx::PopupMenuRequest& r) -> UINT {
      deleteStates.push_back(r.menu->GetMenuState(CAddressBookDlg::ID_DELETE, MF_BYCOMMAND) & MF_GRAYED);
      return 0;
    };
    ClickNode(tree, FindNode(tree, "g"), Qt::RightButton);
    ClickNode(tree, tree.GetRootItem(), Qt::RightButton);
    Choose(tree, tree.GetRootItem(), CAddressBookDlg::ID_NEW_ADDRESS);
    EXPECT_EQ("n@example.com", ReadBytes(book + "/n"));
    EXPECT_FALSE(kv::PathExists((folder / "out").c_str()));
    EXPECT_NE(nullptr, FindNode(tree, "n <n@example.com>"));
  });
  EXPECT_EQ((std::vector<UINT>{0, MF_GRAYED}), deleteStates);
}

TEST_F(AddressBookDlgTest, NewGroups) {
  Fill();
  struct Step {
    const char* name;
    const char* message;
  } steps[] = {
      {"", "フォルダ名を入力してください"},
      {"sub", "[sub]は既に存在します"},
      {"a/b", "[a/b]が作成できません"},
      {"..", "[..]が作成できません"},
      {"新しい", nullptr},
  };
  CAddressBookDlg dlg;
  harness.onOther = [&](CDialog& sub) {
    auto* add = dynamic_cast<CFolderNewDlg*>(&sub);
    ASSERT_NE(nullptr, add);
    CString target;
    add->GetDlgItemText(CFolderNewDlg::IDC_TARGET, target);
    EXPECT_STREQ("g", target.GetString());
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      harness.boxes.clear();
      Text(*add, CFolderNewDlg::IDC_NAME, s.name);
      Ok(*add);
      EXPECT_EQ(s.message == nullptr, add->IsModalEnded());
      if (s.message) {
        ASSERT_EQ(1u, harness.boxes.size());
        EXPECT_EQ(s.message, harness.boxes[0].text);
        EXPECT_EQ("アドレス帳 Err", harness.boxes[0].caption);
      }
    }
  };
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    Choose(tree, FindNode(tree, "g"), CAddressBookDlg::ID_NEW_FOLDER);
    EXPECT_TRUE(kv::FolderExists((book + "/g/新しい").c_str()));
    EXPECT_FALSE(kv::PathExists((book + "/a/b").c_str()));
    EXPECT_NE(nullptr, FindNode(tree, "新しい"));
  });
}

// The name of another entry is refused; the address alone rewrites the
// same file (its later lines go); a new name moves the entry.
TEST_F(AddressBookDlgTest, EditingAnEntry) {
  Fill();
  struct Step {
    const char* name;
    const char* address;
    const char* message;
  } steps[] = {
      {"y", "x@example.com", "[y]は既に存在します"},
      {"sub", "x@example.com", "[sub]は既に存在します"},
      {"", "x@example.com", "表示名を入力してください"},
      {"../../x", "x@example.com", "[../../x]を書き込めません"},
      {"x", "x2@example.com", nullptr},
  };
  CAddressBookDlg dlg;
  harness.onOther = [&](CDialog& sub) {
    auto* prop = dynamic_cast<CAddressPropDlg*>(&sub);
    ASSERT_NE(nullptr, prop);
    CString name, address;
    prop->GetDlgItemText(CAddressPropDlg::IDC_NAME, name);
    prop->GetDlgItemText(CAddressPropDlg::IDC_ADDRESS, address);
    EXPECT_STREQ("x", name.GetString());
    EXPECT_STREQ("x@example.com", address.GetString());
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      harness.boxes.clear();
      Text(*prop, CAddressPropDlg::IDC_NAME, s.name);
      Text(*prop, CAddressPropDlg::IDC_ADDRESS, s.address);
      Ok(*prop);
      EXPECT_EQ(s.message == nullptr, prop->IsModalEnded());
      if (s.message) {
        ASSERT_EQ(1u, harness.boxes.size());
        EXPECT_EQ(s.message, harness.boxes[0].text);
      }
    }
  };
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    tree.Expand(FindNode(tree, "g"), TVE_EXPAND);
    Choose(tree, FindNode(tree, "x <x@example.com>"), CAddressBookDlg::ID_PROPERTIES);
    EXPECT_EQ("x2@example.com", ReadBytes(book + "/g/x"));
    EXPECT_EQ("y@example.com", ReadBytes(book + "/g/y"));
    EXPECT_FALSE(kv::PathExists((folder / "x").c_str()));

    harness.onOther = [&](CDialog& sub) {
      Text(sub, CAddressPropDlg::IDC_NAME, "w");
      Ok(sub);
    };
    tree.Expand(FindNode(tree, "g"), TVE_EXPAND);
    Choose(tree, FindNode(tree, "x <x2@example.com>"), CAddressBookDlg::ID_PROPERTIES);
    EXPECT_EQ("x2@example.com", ReadBytes(book + "/g/w"));
    EXPECT_FALSE(kv::PathExists((book + "/g/x").c_str()));
  });
}

// A group goes with everything below it after its own question; Cancel
// keeps it; an entry goes with the Delete key; the root stays.
TEST_F(AddressBookDlgTest, Deleting) {
  Fill();
  CAddressBookDlg dlg;
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    tree.SelectItem(tree.GetRootItem());
    QTest::keyClick(tree.Widget(), Qt::Key_Delete);
    EXPECT_TRUE(harness.boxes.empty());

    harness.answers = {IDCANCEL};
    tree.SelectItem(FindNode(tree, "g"));
    QTest::keyClick(tree.Widget(), Qt::Key_Delete);
    ASSERT_EQ(1u, harness.boxes.size());
    EXPECT_EQ("[g]はフォルダです。下層のデータが消えても良いですか？", harness.boxes[0].text);
    EXPECT_EQ("Kumovar AddressBook 警告", harness.boxes[0].caption);
    EXPECT_EQ((UINT)(MB_ICONWARNING | MB_OKCANCEL), harness.boxes[0].type);
    EXPECT_TRUE(kv::FolderExists((book + "/g").c_str()));

    Choose(tree, FindNode(tree, "g"), CAddressBookDlg::ID_DELETE);
    EXPECT_FALSE(kv::PathExists((book + "/g").c_str()));
    EXPECT_EQ((std::vector<std::string>{".dot <dot@example.com>", "a <a@example.com>"}),
              Children(tree, tree.GetRootItem()));

    harness.boxes.clear();
    tree.SelectItem(FindNode(tree, "a <a@example.com>"));
    QTest::keyClick(tree.Widget(), Qt::Key_Delete);
    ASSERT_EQ(1u, harness.boxes.size());
    EXPECT_EQ("[a]を削除してもいいですか？", harness.boxes[0].text);
    EXPECT_FALSE(kv::PathExists((book + "/a").c_str()));
    EXPECT_EQ((std::vector<std::string>{".dot <dot@example.com>"}), Children(tree, tree.GetRootItem()));
  });
}

}  // namespace

namespace {

// A second, slow click on the selected label starts the edit; a double
// click does not; leaving the editor keeps the typed name.
TEST_F(AddressBookDlgTest, EditingStartsWithASlowSecondClick) {
  Fill();
  CAddressBookDlg dlg;
  harness.Run(dlg, [&] {
    CTreeCtrl& tree = Tree(dlg);
    HTREEITEM a = FindNode(tree, "a <a@example.com>");
    int pause = QApplication::doubleClickInterval() + 100;
    ClickNode(tree, a);
    QTest::qWait(pause);
    QTest::mouseDClick(tree.Widget()->viewport(), Qt::LeftButton, {}, maildlgtest::LabelPoint(tree, a));
    QTest::qWait(pause);
    EXPECT_EQ(nullptr, tree.GetEditControlWidget());
    QTest::qWait(pause);
    ClickNode(tree, a);
    // The edit starts once the double-click time has passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.GetEditControlWidget() != nullptr; }, kvtest::kGuardMs));
    QLineEdit* edit = tree.GetEditControlWidget();
    edit->setText("b");
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ("b", std::string(tree.GetItemText(a).GetString()));
    EXPECT_TRUE(kv::FileExists((book + "/b").c_str()));
  });
}

}  // namespace
