#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "CFile.h"
#include "FileSys.h"
#include "Files.h"

using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

namespace {
int CountTempFiles(const std::string& folder) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(".kvtmp", 0) == 0) ++n;
  return n;
}
}  // namespace

TEST(FileOps, CopyOverWritesNewFileKeepingModeAndTime) {
  TempDir dir;
  std::string src = dir / "new.exe", dst = dir / "old.exe";
  WriteBytes(src, "NEW");
  chmod(src.c_str(), 0755);
  struct timespec times[2] = {{1000000000, 0}, {1300000000, 0}};
  utimensat(AT_FDCWD, src.c_str(), times, 0);
  WriteBytes(dst, "OLD CONTENT");
  // A reader that has the old file open keeps seeing the old file.
  std::ifstream running(dst, std::ios::binary);

  ASSERT_TRUE(CopyFile(src.c_str(), dst.c_str(), FALSE));
  EXPECT_EQ(ReadBytes(dst), "NEW");
  std::string old((std::istreambuf_iterator<char>(running)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "OLD CONTENT");
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(st.st_mtime, 1300000000);
  EXPECT_EQ(CountTempFiles(dir.Path()), 0);

  // Fail-if-exists leaves the target alone.
  WriteBytes(src, "NEWER");
  EXPECT_FALSE(CopyFile(src.c_str(), dst.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadBytes(dst), "NEW");
  ASSERT_TRUE(CopyFile(src.c_str(), (dir / "fresh").c_str(), TRUE));
  EXPECT_EQ(ReadBytes(dir / "fresh"), "NEWER");

  // A folder in the target's place, a missing source, a forbidden name.
  std::filesystem::create_directory(dir / "busy");
  EXPECT_FALSE(CopyFile(src.c_str(), (dir / "busy").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyFile((dir / "none").c_str(), dst.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFile(src.c_str(), (dir / "a|b").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_EQ(CountTempFiles(dir.Path()), 0);
}

TEST(FileOps, MoveDeleteAndFolders) {
  TempDir dir;
  std::string a = dir / "a", b = dir / "b";
  WriteBytes(a, "A");
  WriteBytes(b, "B");
  EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadBytes(b), "B");
  ASSERT_TRUE(MoveFile(a.c_str(), (dir / "c").c_str()));
  EXPECT_FALSE(kv::PathExists(a.c_str()));
  EXPECT_EQ(ReadBytes(dir / "c"), "A");

  std::string sub = dir / "sub";
  ASSERT_TRUE(CreateDirectory(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory((dir / "x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(CreateDirectory((dir / "CON").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_TRUE(kv::FolderExists(sub.c_str()));
  EXPECT_FALSE(kv::FileExists(sub.c_str()));
  EXPECT_EQ(GetFileAttributes(sub.c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes((dir / "zz").c_str()), (DWORD)INVALID_FILE_ATTRIBUTES);

  WriteBytes(sub + "/f", "F");
  EXPECT_FALSE(RemoveDirectory(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFile(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFile((sub + "/f").c_str()));
  EXPECT_FALSE(DeleteFile((sub + "/f").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectory(sub.c_str()));
  EXPECT_THROW(CFile::Remove((dir / "nothing").c_str()), CFileException);
  EXPECT_THROW(CFile::Rename((dir / "c").c_str(), b.c_str()), CFileException);
}

TEST(FileOps, WindowsNames) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"a.txt", true},   {"表", true},        {"ソ.txt", true},  {"NULL", true},   {"COM10", true},
      {"con.", false},    {"a\\b", false},     {"a:b", false},    {"a*", false},    {"q?", false},
      {"\"x\"", false},  {"<x>", false},      {"a|b", false},    {"x\x01", false}, {"CON", false},
      {"con.txt", false}, {"Aux", false},     {"COM1", false},   {"lpt9.log", false}, {"", false},
      {".", false},      {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::IsValidWindowsName(c.name), c.valid) << c.name;
}

TEST(FileOps, PathsAreCp932InsideAndUtf8OnDisk) {
  TempDir dir;
  CString cp932Path = CString(dir.Path().c_str()) + "山田";
  {
    CFile f(cp932Path, CFile::modeCreate | CFile::modeWrite);
    f.Write("x", 1);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / u8"山田"));
  std::vector<kv::FolderEntry> list;
  ASSERT_TRUE(kv::ListFolder(dir.Path().c_str(), &list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "山田");
  EXPECT_EQ(kv::GetFileSize(cp932Path), 1);
  EXPECT_TRUE(kv::FileExists(cp932Path));
}

TEST(FileOps, FindListsDotsFirstThenByteOrder) {
  TempDir dir;
  for (const char* n : {"b", "A", "a.txt", "Z.TXT"}) WriteBytes(dir / n, "x");
  std::filesystem::create_directory(dir / "sub");
  symlink(dir.Path().c_str(), (dir / "loop").c_str());

  auto names = [&](const std::string& pattern) {
    std::string out;
    _finddata_t fd;
    intptr_t h = _findfirst(pattern.c_str(), &fd);
    if (h == -1) return std::string("-");
    do {
      out += fd.name;
      if (fd.attrib & _A_SUBDIR) out += "/";
      out += " ";
    } while (_findnext(h, &fd) == 0);
    _findclose(h);
    return out;
  };
  EXPECT_EQ(names(dir / "*.*"), "./ ../ A Z.TXT a.txt b loop sub/ ");
  EXPECT_EQ(names(dir / "*.txt"), "Z.TXT a.txt ");
  EXPECT_EQ(names(dir / "?"), "./ A b ");
  EXPECT_EQ(names(dir / "b.*"), "b ");
  EXPECT_EQ(names(dir / "nothing*"), "-");
  EXPECT_EQ(names(dir / "nofolder/*.*"), "-");
}
