// Extraction of real zip archives made by Python's zipfile.
#include <gtest/gtest.h>

#include <filesystem>

#include "ArchiveTool.h"
#include "CUnzip.h"

using namespace ziptest;
using Names = std::vector<std::string>;

namespace {

// A program folder with its Update folder and a zip archive in it.
struct Fixture {
  TempDir dir;
  std::string update = dir / "Update/";
  std::string zip = dir / "Update/kv.zip";
  Fixture() { std::filesystem::create_directory(dir / "Update"); }
  BOOL Extract() { return CUnzip().ExtractAll(zip.c_str(), update.c_str()); }
};

}  // namespace

// Names as they arrive from archives of either system; paths and separators as
// the program uses them. Shift_JIS literals: "ソ" ends in the byte 0x5C.
TEST(CUnzip, EntryNames) {
  struct Case {
    const char* name;
    const char* path;  // nullptr: refused
    bool folder;
  } cases[] = {
      {"a.txt", "a.txt", false},
      {"sub/", "sub", true},
      {"sub\\", "sub", true},
      {"sub\\b.txt", "sub/b.txt", false},
      {"sub//./b.txt", "sub/b.txt", false},
      {"ソ.txt", "ソ.txt", false},
      {"ソ\\表.txt", "ソ/表.txt", false},
      {"ソ", "ソ", false},  // trail byte 0x5C is no folder end
      {"ソ\\", "ソ", true},
      {"..\\evil.txt", nullptr, false},
      {"../evil.txt", nullptr, false},
      {"sub/../../evil.txt", nullptr, false},
      {"sub\\..", nullptr, false},
      {"/etc/evil", nullptr, false},
      {"\\evil.txt", nullptr, false},
      {"C:evil.txt", nullptr, false},
      {"C:\\evil.txt", nullptr, false},
      {"sub/CON", nullptr, false},
      {"a\x01z.txt", nullptr, false},
      {"", nullptr, false},
      {"./", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString path;
    bool folder = false;
    BOOL ok = CUnzip::SafeEntryPath(c.name, &path, &folder);
    EXPECT_EQ(ok, c.path != nullptr);
    if (c.path) {
      EXPECT_EQ(path, CString(c.path));
      EXPECT_EQ(folder, c.folder);
    }
  }
}

TEST(CUnzip, WritesFilesIntoFoldersThatExist) {
  Fixture f;
  WriteFile(f.update + "a.txt", "older waiting file");
  std::filesystem::create_directories(f.update + "deep/er");
  std::filesystem::create_directory(f.update + "win");
  std::filesystem::create_directory(f.update + u8"天気");
  ASSERT_TRUE(MakeZip(f.zip, {"a.txt=alpha", "sub/", "sub/b.txt=beta", "deep/er/c.txt=gamma", "win\\d.txt=delta",
                              u8"天気/予報.txt=utf8 name", "--cp932", u8"ソ.txt=cp932 name", "--stored",
                              "big.bin=" + std::string(20000, 'x')}));
  ASSERT_TRUE(f.Extract());
  EXPECT_EQ(ReadFile(f.update + "a.txt"), "alpha");
  EXPECT_EQ(ReadFile(f.update + "deep/er/c.txt"), "gamma");
  EXPECT_EQ(ReadFile(f.update + "win/d.txt"), "delta");
  EXPECT_EQ(ReadFile(f.update + u8"天気/予報.txt"), "utf8 name");
  EXPECT_EQ(ReadFile(f.update + u8"ソ.txt"), "cp932 name");
  EXPECT_EQ(ReadFile(f.update + "big.bin").size(), 20000u);
  // The folder entry sub/ makes no folder, so sub/b.txt has nowhere to go.
  EXPECT_EQ(Tree(f.update), (Names{"a.txt", "big.bin", "deep/", "deep/er/", "deep/er/c.txt", "kv.zip", "win/",
                                   "win/d.txt", u8"ソ.txt", u8"天気/", u8"天気/予報.txt"}));
}

// A name longer than 511 bytes is read whole, not cut to another name.
TEST(CUnzip, LongNameIsWrittenWhole) {
  Fixture f;
  const std::string d = std::string(200, 'd'), e = d + "/" + std::string(200, 'e');
  const std::string longName = e + "/" + std::string(200, 'f');
  std::filesystem::create_directories(f.update + e);
  ASSERT_TRUE(MakeZip(f.zip, {longName + "=long"}));
  ASSERT_TRUE(f.Extract());
  EXPECT_EQ(ReadFile(f.update + longName), "long");
  EXPECT_EQ(Tree(f.update), (Names{d + "/", e + "/", longName, "kv.zip"}));
}

TEST(CUnzip, FolderEntriesMakeNoFolders) {
  {
    SCOPED_TRACE("sub missing: only a.txt is written, and that counts as success");
    Fixture f;
    ASSERT_TRUE(MakeZip(f.zip, {"a.txt=x", "sub/", "sub/b.txt=y", "sub/inner/c.txt=z"}));
    EXPECT_TRUE(f.Extract());
    EXPECT_EQ(Tree(f.update), (Names{"a.txt", "kv.zip"}));
  }
  {
    SCOPED_TRACE("sub there: its file is written, its missing sub-folder's is not");
    Fixture f;
    std::filesystem::create_directory(f.update + "sub");
    ASSERT_TRUE(MakeZip(f.zip, {"a.txt=x", "sub/", "sub/b.txt=y", "sub/inner/c.txt=z"}));
    EXPECT_TRUE(f.Extract());
    EXPECT_EQ(Tree(f.update), (Names{"a.txt", "kv.zip", "sub/", "sub/b.txt"}));
  }
  {
    SCOPED_TRACE("only files in missing folders: nothing written");
    Fixture f;
    ASSERT_TRUE(MakeZip(f.zip, {"sub/", "sub/b.txt=y"}));
    EXPECT_FALSE(f.Extract());
    EXPECT_EQ(Tree(f.update), (Names{"kv.zip"}));
  }
}

// Every name that would leave the Update folder fails the whole archive,
// whatever stands before it: nothing is written anywhere.
TEST(CUnzip, NamesLeavingTheFolderFailTheArchive) {
  for (const char* bad : {"..\\evil.txt=x", "../evil.txt=x", "sub/../../evil.txt=x", "/tmp/kv-evil.txt=x",
                          "\\evil.txt=x", "C:\\evil.txt=x", "C:evil.txt=x"}) {
    SCOPED_TRACE(bad);
    Fixture f;
    ASSERT_TRUE(MakeZip(f.zip, {"a.txt=ok", "sub/", bad}));
    EXPECT_FALSE(f.Extract());
    EXPECT_EQ(Tree(f.dir.path()), (Names{"Update/", "Update/kv.zip"}));
    EXPECT_FALSE(Exists("/tmp/kv-evil.txt"));
  }
}

// A corrupt entry fails the archive; what it had written is taken back, and a
// file that was waiting in Update before stays.
TEST(CUnzip, CorruptEntryFailsAndLeavesNothingBehind) {
  for (const char* how : {"--stored", "--unix"}) {
    SCOPED_TRACE(how);
    Fixture f;
    WriteFile(f.update + "waiting.txt", "from before");
    ASSERT_TRUE(MakeZip(f.zip, {how, "a.txt=first entry is fine", "c.txt=" + std::string(3000, 'c') + "tail",
                                "--corrupt", "c.txt", "z.txt=after"}));
    EXPECT_FALSE(f.Extract());
    EXPECT_EQ(Tree(f.update), (Names{"kv.zip", "waiting.txt"}));
    EXPECT_EQ(ReadFile(f.update + "waiting.txt"), "from before");
  }
}

TEST(CUnzip, EntryThatCannotBeWrittenFails) {
  {
    SCOPED_TRACE("a file stands where the entry needs a folder");
    Fixture f;
    WriteFile(f.update + "sub", "a file");
    ASSERT_TRUE(MakeZip(f.zip, {"a.txt=x", "sub/b.txt=y"}));
    EXPECT_FALSE(f.Extract());
    EXPECT_FALSE(Exists(f.update + "a.txt"));
  }
  {
    SCOPED_TRACE("a link in Update leads out of it");
    Fixture f;
    std::filesystem::create_directory(f.dir / "outside");
    std::filesystem::create_directory_symlink(f.dir / "outside", f.update + "link");
    ASSERT_TRUE(MakeZip(f.zip, {"link/x.txt=y"}));
    EXPECT_FALSE(f.Extract());
    EXPECT_EQ(Tree(f.dir / "outside"), Names{});
  }
}

TEST(CUnzip, NothingToUnpack) {
  Fixture f;
  EXPECT_FALSE(f.Extract()) << "missing archive";
  WriteFile(f.zip, "<html><body>404 Not Found</body></html>\r\n");
  EXPECT_FALSE(f.Extract()) << "error page";
  WriteFile(f.zip, "");
  EXPECT_FALSE(f.Extract()) << "empty file";
  ASSERT_TRUE(MakeZip(f.zip, {"only/", "folders/"}));
  EXPECT_FALSE(f.Extract()) << "no file entry";
}

// Programs stay executable: from the Unix attributes when the archive has
// them, else the three programs by name.
TEST(CUnzip, ExecuteBits) {
  Fixture f;
  std::filesystem::create_directory(f.update + "sub");
  ASSERT_TRUE(MakeZip(f.zip, {"--unix-exec", "Kumovar=elf", "tool.sh=sh", "--unix", "KVtimer=data only",
                              "notes.txt=n", "--windows", "Updater=elf", "readme.txt=r", "sub/Kumovar=not top"}));
  ASSERT_TRUE(f.Extract());
  auto exec = [&](const char* name) { return (Mode(f.update + name) & 0111) != 0; };
  EXPECT_TRUE(exec("Kumovar"));
  EXPECT_TRUE(exec("tool.sh"));
  EXPECT_FALSE(exec("KVtimer")) << "a Unix archive's attributes stand";
  EXPECT_FALSE(exec("notes.txt"));
  EXPECT_TRUE(exec("Updater"));
  EXPECT_FALSE(exec("readme.txt"));
  EXPECT_FALSE(exec("sub/Kumovar"));
}
