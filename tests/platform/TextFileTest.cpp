#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CFile.h"
#include "CStdioFile.h"
#include "Files.h"

using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

TEST(TextFile, WritesCrLfAndReadsLinesBack) {
  TempDir dir;
  std::string path = dir / "a.cache";
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("a\n");
    f.WriteString("b\r\n");  // a line written with its own CR LF: CR CR LF on disk
    f.WriteString("表ソ\n");
    f.WriteString("tail");
    f.Close();
  }
  EXPECT_EQ(ReadBytes(path), "a\r\nb\r\r\n\x95\x5C\x83\x5C\r\ntail");

  CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeText);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "a");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "b\r");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "表ソ");
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "tail");
  EXPECT_FALSE(f.ReadString(line));
  EXPECT_EQ(line, "");
}

TEST(TextFile, ReadingKeepsLoneCrAndFoldsCrLf) {
  TempDir dir;
  std::string path = dir / "in.txt";
  WriteBytes(path, "x\r\ny\rz\n\r\n\nend\r");
  CStdioFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
  const char* expected[] = {"x", "y\rz", "", "", "end\r"};
  CString line;
  for (const char* e : expected) {
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, e);
  }
  EXPECT_FALSE(f.ReadString(line));

  // The buffer form keeps the "\n" (from a folded CR LF) and stops at the size.
  f.SeekToBegin();
  char buf[8];
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "x\n");
  ASSERT_NE(f.ReadString(buf, 3), nullptr);
  EXPECT_STREQ(buf, "y\r");
  // Block reads fold CR LF too; binary mode keeps every byte.
  f.SeekToBegin();
  char block[32] = {};
  EXPECT_EQ(f.Read(block, sizeof block), 12u);
  EXPECT_EQ(std::string(block, 12), "x\ny\rz\n\n\nend\r");
  CStdioFile bin(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
  EXPECT_EQ(bin.Read(block, sizeof block), 14u);
}

TEST(TextFile, OpenFailuresThrowWithCauseAndJapaneseMessage) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  struct Case {
    std::string path;
    UINT flags;
    int cause;
  } cases[] = {
      {dir / "missing.txt", CFile::modeRead, CFileException::fileNotFound},
      {dir / "nofolder/x.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
      {dir / "bad?name.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
      {dir / "sub", CFile::modeRead, CFileException::accessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      CStdioFile f(c.path.c_str(), c.flags);
      ADD_FAILURE() << "opened";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
      EXPECT_EQ(e.m_strFileName, c.path.c_str());
      CString msg = e.GetErrorMessage();
      EXPECT_GE(msg.Find(c.path.c_str()), 0) << msg.GetString();
    }
  }
  CFileException e(CFileException::fileNotFound, 2, "a.txt");
  EXPECT_EQ(e.GetErrorMessage(), "ファイル a.txt が見つかりません。");
  // A cut message never ends inside a double-byte character.
  char small[12];
  ASSERT_TRUE(e.GetErrorMessage(small, sizeof small));
  EXPECT_STREQ(small, "ファイル a.");
  char cut[8];
  ASSERT_TRUE(e.GetErrorMessage(cut, sizeof cut));
  EXPECT_STREQ(cut, "ファイ");
  EXPECT_FALSE(CFileException().GetErrorMessage(cut, sizeof cut));
}

TEST(TextFile, CreateTruncatesUnlessNoTruncate) {
  TempDir dir;
  std::string path = dir / "log.txt";
  WriteBytes(path, "old\r\n");
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    f.SeekToEnd();
    f.WriteString("new\n");
  }
  EXPECT_EQ(ReadBytes(path), "old\r\nnew\r\n");
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.WriteString("only\n");
  }
  EXPECT_EQ(ReadBytes(path), "only\r\n");
}

TEST(TextFile, ShareModesRefuseConflictingOpens) {
  TempDir dir;
  std::string path = dir / "shared.txt";
  WriteBytes(path, "keep\r\n");
  const UINT exclusiveWrite = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
  const UINT reader = CFile::modeRead | CFile::shareDenyWrite;
  struct Case {
    UINT first, second;
    bool secondOpens;
  } cases[] = {
      {exclusiveWrite, reader, false},
      {reader, reader, true},
      {reader, CFile::modeWrite | CFile::shareDenyWrite, false},
      {reader, CFile::modeWrite | CFile::shareDenyNone, true},
      {CFile::modeRead, reader, false},  // compatibility mode is exclusive
  };
  for (const Case& c : cases) {
    CFile a;
    ASSERT_TRUE(a.Open(path.c_str(), c.first));
    CFile b;
    CFileException e;
    EXPECT_EQ(b.Open(path.c_str(), c.second, &e), c.secondOpens ? TRUE : FALSE) << c.first << " " << c.second;
    if (!c.secondOpens) {
      EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    }
  }
  // A refused create does not empty the file that its holder still uses.
  WriteBytes(path, "keep\r\n");
  {
    CFile holder(path.c_str(), reader);
    CFile b;
    EXPECT_FALSE(b.Open(path.c_str(), exclusiveWrite));
  }
  EXPECT_EQ(ReadBytes(path), "keep\r\n");

  // The lock is seen by another process and released when the holder ends;
  // the holder ends when told, after the refused open.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  if (child == 0) {
    CFile f;
    if (!f.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive)) _exit(1);
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(release[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  char c = 'x';
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  CFile b;
  EXPECT_FALSE(b.Open(path.c_str(), reader));
  ASSERT_EQ(write(release[1], &c, 1), 1);
  close(release[0]);
  close(release[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(b.Open(path.c_str(), reader));
  close(ready[0]);
  close(ready[1]);
}

TEST(BinaryFile, ReadWriteSeekLength) {
  TempDir dir;
  std::string path = dir / "data.bin";
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  f.Write("ab\ncd", 5);
  EXPECT_EQ(f.GetLength(), 5u);
  EXPECT_EQ(f.Seek(-2, CFile::end), 3u);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "cd");
  EXPECT_EQ(f.GetFileName(), "data.bin");
  f.Close();
  EXPECT_EQ(ReadBytes(path), "ab\ncd");
  CFile ro(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
  EXPECT_THROW(ro.Write("x", 1), CFileException);
}
