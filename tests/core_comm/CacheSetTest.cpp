// The commit of a set of files on its own, for what the categories' runs do
// not all reach: a file that goes with the set, a new file that had no old
// one, a folder standing where a file belongs, and text written in text mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "CCacheSet.h"
#include "CommTestUtil.h"

namespace fs = std::filesystem;
using commtest::ReadBytes;
using commtest::WriteBytes;

namespace {

class CacheSetTest : public ::testing::Test {
 protected:
  void TearDown() override { CCacheSet::SetFaultForTest(nullptr); }
  std::string P(const char* name) const { return dir / name; }
  // Every file of the folder tree, by its path in the folder.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
      if (e.is_regular_file()) t[fs::relative(e.path(), dir.Path()).string()] = ReadBytes(e.path().string());
    return t;
  }
  // A set: a, the folder f (from a work folder), a new file n, and b gone.
  BOOL CommitSet() {
    CCacheSet set(dir.Path().c_str(), FALSE);
    set.AddText(P("a").c_str(), "new a\nline 2\n");
    fs::create_directory(P("f.new"));
    WriteBytes(P("f.new/1"), "new 1");
    set.AddFolder(P("f.new").c_str(), P("f").c_str());
    set.AddBytes(P("n").c_str(), std::string("new\n", 4));
    set.Remove(P("b").c_str());
    return set.Commit();
  }
  commtest::TempDir dir;
};

TEST_F(CacheSetTest, ReplacesRemovesAndPutsEverythingBackOnAFailure) {
  WriteBytes(P("a"), "old a");
  WriteBytes(P("b"), "old b");
  fs::create_directory(P("f"));
  WriteBytes(P("f/1"), "old 1");
  WriteBytes(P("f/2"), "old 2");
  const auto old = Tree();
  for (const char* failing : {"a", "f", "n", "b"}) {
    SCOPED_TRACE(failing);
    const std::string target = P(failing);
    CCacheSet::SetFaultForTest(
        [&](CCacheSet::Step step, const CString& path) { return step == CCacheSet::kReplace && target == path.GetString(); });
    EXPECT_FALSE(CommitSet());
    EXPECT_EQ(Tree(), old);
  }
  CCacheSet::SetFaultForTest(nullptr);
  ASSERT_TRUE(CommitSet());
  const std::map<std::string, std::string> fresh = {{"a", "new a\r\nline 2\r\n"}, {"f/1", "new 1"}, {"n", "new\n"}};
  EXPECT_EQ(Tree(), fresh);
}

TEST_F(CacheSetTest, AFolderWhereAFileBelongsFailsTheSet) {
  WriteBytes(P("a"), "old a");
  fs::create_directory(P("n"));
  const auto old = Tree();
  {
    CCacheSet set(dir.Path().c_str(), TRUE);
    set.AddText(P("a").c_str(), "new a");
    set.AddText(P("n").c_str(), "new n");
    EXPECT_FALSE(set.Commit());
    EXPECT_EQ(std::string(set.FailedPath().GetString()), P("n"));
  }
  EXPECT_EQ(Tree(), old) << "the work files go with the set";
  EXPECT_TRUE(fs::is_directory(P("n")));
}

}  // namespace
