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
  using Kind = CUnzip::EntryKind;
  struct Case {
    const char* name;
    Kind kind;
    const char* path;  // of a File
  } cases[] = {
      {"a.txt", Kind::File, "a.txt"},
      {"sub\\b.txt", Kind::File, "sub/b.txt"},
      {"sub//./b.txt", Kind::File, "sub/b.txt"},
      {"./Kumovar", Kind::File, "Kumovar"},
      {".\\Kumovar", Kind::File, "Kumovar"},
      {"ソ.txt", Kind::File, "ソ.txt"},
      {"ソ\\表.txt", Kind::File, "ソ/表.txt"},
      {"ソ", Kind::File, "ソ"},  // trail byte 0x5C is no folder end
      {"sub/", Kind::Folder, ""},
      {"sub\\", Kind::Folder, ""},
      {"ソ\\", Kind::Folder, ""},
      {"./", Kind::Folder, ""},
      {"../", Kind::Folder, ""},
      {"..\\evil.txt", Kind::PassedOver, ""},
      {"../evil.txt", Kind::PassedOver, ""},
      {"sub/../../evil.txt", Kind::PassedOver, ""},
      {"sub\\..", Kind::PassedOver, ""},
      {"/etc/evil", Kind::PassedOver, ""},
      {"\\evil.txt", Kind::PassedOver, ""},
      {"/", Kind::PassedOver, ""},
      {"C:evil.txt", Kind::PassedOver, ""},
      {"C:\\evil.txt", Kind::PassedOver, ""},
      {"sub/CON", Kind::Invalid, ""},
      {"a\x01z.txt", Kind::Invalid, ""},
      {"", Kind::Invalid, ""},
      {".", Kind::Invalid, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString path;
    EXPECT_EQ(CUnzip::Classify(c.name, &path), c.kind);
    EXPECT_EQ(path, CString(c.path));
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

// A bare "./" folder entry, as some archivers write one, is passed over like
// every folder entry, and "./Kumovar" is Kumovar.
TEST(CUnzip, DotFolderEntryIsPassedOver) {
  Fixture f;
  ASSERT_TRUE(MakeZip(f.zip, {"./", "--unix-exec", "./Kumovar=program", "--unix", "a.txt=text"}));
  ASSERT_TRUE(f.Extract());
  EXPECT_EQ(Tree(f.update), (Names{"Kumovar", "a.txt", "kv.zip"}));
  EXPECT_EQ(ReadFile(f.update + "Kumovar"), "program");
  EXPECT_NE(Mode(f.update + "Kumovar") & 0100, 0);
}

// A name that would leave the Update folder is passed over and never
// written anywhere; the archive's other entries are extracted.
TEST(CUnzip, NamesLeavingTheFolderArePassedOver) {
  for (const char* bad : {"../x=evil", "..\\x=evil", "sub/../../x=evil", "/tmp/kv-evil.txt=evil", "\\x=evil",
                          "C:\\x=evil", "C:x=evil"}) {
    SCOPED_TRACE(bad);
    Fixture f;
    ASSERT_TRUE(MakeZip(f.zip, {"a.txt=ok", "sub/", bad, "z.txt=after"}));
    EXPECT_TRUE(f.Extract());
    EXPECT_EQ(Tree(f.dir.path()), (Names{"Update/", "Update/a.txt", "Update/kv.zip", "Update/z.txt"}));
    EXPECT_FALSE(Exists("/tmp/kv-evil.txt"));
  }
  Fixture f;
  ASSERT_TRUE(MakeZip(f.zip, {"../x=evil", "/tmp/kv-evil.txt=evil"}));
  EXPECT_FALSE(f.Extract()) << "nothing was written";
  EXPECT_EQ(Tree(f.dir.path()), (Names{"Update/", "Update/kv.zip"}));
}

// An entry that fails (a corrupt one, a name that cannot be a file, a file
// where a folder of its name stands) fails the archive before any file takes
// its name: the files waiting in Update stay as they were, also those the
// archive would have replaced.
TEST(CUnzip, FailedExtractionLeavesTheFolderAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
  } cases[] = {
      {"corrupt stored entry",
       {"--stored", "a.txt=new a", "c.txt=" + std::string(3000, 'c') + "tail", "--corrupt", "c.txt", "z.txt=after"}},
      {"corrupt deflated entry",
       {"a.txt=new a", "c.txt=" + std::string(3000, 'c') + "tail", "--corrupt", "c.txt", "z.txt=after"}},
      {"device name", {"a.txt=new a", "sub/CON=device"}},
      {"file over a folder", {"a.txt=new a", "dir=file"}},
      {"a file stands where a folder is needed", {"a.txt=new a", "waiting.txt/b.txt=y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    WriteFile(f.update + "waiting.txt", "from before");
    WriteFile(f.update + "a.txt", "old a");
    std::filesystem::create_directories(f.update + "dir");
    std::filesystem::create_directories(f.update + "sub");
    ASSERT_TRUE(MakeZip(f.zip, c.entries));
    EXPECT_FALSE(f.Extract());
    EXPECT_EQ(Tree(f.update), (Names{"a.txt", "dir/", "kv.zip", "sub/", "waiting.txt"}));
    EXPECT_EQ(ReadFile(f.update + "waiting.txt"), "from before");
    EXPECT_EQ(ReadFile(f.update + "a.txt"), "old a");
  }
}

TEST(CUnzip, LinkInTheFolderIsNotFollowed) {
  Fixture f;
  std::filesystem::create_directory(f.dir / "outside");
  std::filesystem::create_directory_symlink(f.dir / "outside", f.update + "link");
  ASSERT_TRUE(MakeZip(f.zip, {"a.txt=x", "link/x.txt=y"}));
  EXPECT_FALSE(f.Extract());
  EXPECT_EQ(Tree(f.dir / "outside"), Names{});
  EXPECT_FALSE(Exists(f.update + "a.txt"));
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
