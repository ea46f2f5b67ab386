// The shortcut commands: each click toggles a desktop entry in the private
// XDG folders and the item's check mark; the entries start the program of
// the program folder whatever characters its path holds.
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "CMenu.h"
#include "CShortcutCommand.h"
#include "DesktopShortcut.h"
#include "Encoding.h"
#include "ShellTestUtil.h"
#include "Wait.h"

namespace {

using shelltest::ShellTest;

std::string Home() { return std::getenv("HOME"); }
std::string Applications() { return Home() + "/.local/share/applications"; }
std::string Autostart() { return Home() + "/.config/autostart"; }
std::string Os(const std::string& cp932) { return kv::Cp932ToUtf8(cp932); }
// Paths in these tests are CP932, as the program's; `Read` takes one.
std::string Read(const std::string& path) {
  std::ifstream in(Os(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
bool Checked(CKumovarDlg& dlg, UINT id) { return dlg.GetMenu()->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED; }

struct ShortcutTest : ShellTest {
  void TearDown() override {
    std::string rm = "rm -rf '" + Home() + "/.local' '" + Home() + "/.config'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
    ShellTest::TearDown();
  }
};

TEST_F(ShortcutTest, EachItemTogglesItsOwnEntryAndCheckMark) {
  struct Case {
    UINT id;
    std::string link;
    const char* created;
    const char* removed;
    const char* program;
  } cases[] = {
      {32775, Applications() + "/Kumovar/Kumovar.desktop", "スタートメニューに登録しました",
       "スタートメニューから削除しました", "Kumovar"},
      {32776, Autostart() + "/Kumovar.desktop", "スタートアップに登録しました", "スタートアップから削除しました",
       "Kumovar"},
      {32777, Autostart() + "/KV スケジューラ.desktop", "スタートアップに登録しました",
       "スタートアップから削除しました", "KVtimer"},
  };
  RunMain([&](CKumovarDlg& dlg) {
    for (const Case& c : cases) {
      boxes.clear();
      Command(dlg, c.id);
      ASSERT_TRUE(kv::FileExists(c.link.c_str())) << c.id;
      EXPECT_TRUE(Checked(dlg, c.id)) << c.id;
      std::string text = Read(c.link);
      EXPECT_NE(text.find(Os("Exec=" + folder + c.program + " /s\n")), std::string::npos) << text;
      EXPECT_NE(text.find(Os("Comment=場所: " + folder + c.program + "\n")), std::string::npos) << text;
      EXPECT_EQ(text.find("Path="), std::string::npos);
      EXPECT_EQ(text.find("Icon="), std::string::npos);
      Command(dlg, c.id);
      EXPECT_FALSE(kv::PathExists(c.link.c_str())) << c.id;
      EXPECT_FALSE(Checked(dlg, c.id)) << c.id;
      ASSERT_EQ(boxes.size(), 2u) << c.id;
      EXPECT_EQ(boxes[0].text, c.created);
      EXPECT_EQ(boxes[1].text, c.removed);
      for (const auto& b : boxes) {
        EXPECT_EQ(b.caption, "Kumovar");
        EXPECT_EQ(b.type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
      }
    }
    // The Start menu's sub-folder stays after its link went.
    EXPECT_TRUE(kv::FolderExists((Applications() + "/Kumovar").c_str()));
    // The main program and the scheduler can both start with the session.
    Command(dlg, 32776);
    Command(dlg, 32777);
    EXPECT_TRUE(Checked(dlg, 32776));
    EXPECT_TRUE(Checked(dlg, 32777));
    EXPECT_TRUE(kv::FileExists((Autostart() + "/Kumovar.desktop").c_str()));
    EXPECT_TRUE(kv::FileExists((Autostart() + "/KV スケジューラ.desktop").c_str()));
  });
}

TEST_F(ShortcutTest, TheNextStartShowsTheEntriesThatWereMade) {
  RunMain([&](CKumovarDlg& dlg) {
    Command(dlg, 32775);
    Command(dlg, 32777);
  });
  RunMain([&](CKumovarDlg& dlg) {
    EXPECT_TRUE(Checked(dlg, 32775));
    EXPECT_FALSE(Checked(dlg, 32776));
    EXPECT_TRUE(Checked(dlg, 32777));
  });
}

TEST_F(ShortcutTest, AFailedCreationIsSaidAndLeavesTheItemUnchecked) {
  // The autostart folder cannot be made: a plain file holds its name.
  ASSERT_TRUE(CreateFolderPath((Home() + "/.config").c_str()));
  ASSERT_TRUE(kv::WriteFileAtomic(Autostart().c_str(), "not a folder"));
  RunMain([&](CKumovarDlg& dlg) {
    Command(dlg, 32776);
    EXPECT_FALSE(Checked(dlg, 32776));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CShortcutCommand::kCreateFailed);
    EXPECT_EQ(boxes[0].caption, "Kumovar Err");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  });
}

TEST(ExecQuoting, ArgumentsFollowTheDesktopEntryRules) {
  struct Case {
    const char* arg;
    const char* quoted;  // as the Exec value holds it before the string escapes
  } cases[] = {
      {"/opt/kv/Kumovar", "/opt/kv/Kumovar"},
      {"/s", "/s"},
      {"", "\"\""},
      {"/opt/my kv/Kumovar", "\"/opt/my kv/Kumovar\""},
      {"/opt/a\"b`c$d\\e/K", "\"/opt/a\\\"b\\`c\\$d\\\\e/K\""},
      {"/opt/x;rm -rf ~/K", "\"/opt/x;rm -rf ~/K\""},
      {"/opt/100%/K", "/opt/100%%/K"},
      {"/opt/it's/K", "\"/opt/it's/K\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.arg), c.quoted) << c.arg;
  // The string escapes come on top: a backslash in a quoted argument is four.
  EXPECT_EQ(EscapeDesktopValue(QuoteExecArgument("/a\\b")), "\"/a\\\\\\\\b\"");
  EXPECT_EQ(EscapeDesktopValue("line1\nline2"), "line1\\nline2");
}

// Starts the entry with the desktop's own launcher and returns the argument
// vector that the started program saw ("" when it did not start).
std::string LaunchAndRead(const std::string& entry, const std::string& outFile) {
  std::string cmd = "gio launch '" + Os(entry) + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return "";
  kvtest::WaitUntil([&] {
    std::string s = Read(outFile);
    return !s.empty() && s.back() == '\n' && s.find("/s\n") != std::string::npos;
  });
  return Read(outFile);
}

TEST_F(ShortcutTest, TheEntryStartsTheProgramWhateverItsFolderIsCalled) {
  if (access("/usr/bin/gio", X_OK) != 0) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
  // Folder names with blanks, quotes, shell characters and a CP932 trail
  // byte 0x5C ("表", "ソ") that is no backslash.
  const char* names[] = {"my prog", "q\"uo'te $HOME `id` a\\b;c&d|e", "表ソ (x86) #1 ~"};
  for (const char* name : names) {
    MakeFolder(name);
    std::string out = folder + "argv.txt";
    for (const char* program : {"Kumovar", "KVtimer"}) {
      std::string script = folder + program;
      std::ofstream(Os(script)) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/argv.txt\"\n";
      chmod(Os(script).c_str(), 0755);
    }
    RunMain([&](CKumovarDlg& dlg) {
      struct {
        UINT id;
        std::string entry;
        const char* program;
      } items[] = {{32775, Applications() + "/Kumovar/Kumovar.desktop", "Kumovar"},
                   {32777, Autostart() + "/KV スケジューラ.desktop", "KVtimer"}};
      for (auto& it : items) {
        unlink(Os(out).c_str());
        Command(dlg, it.id);
        EXPECT_EQ(LaunchAndRead(it.entry, out), Os(folder + it.program + "\n/s\n")) << Os(name);
        Command(dlg, it.id);
      }
    });
  }
}

}  // namespace
