#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CKanji.h"
#include "CKanjiHash.h"
#include "MojiraTestUtil.h"

namespace {

std::vector<std::pair<std::string, std::string>> Entries(const CKanjiHash& map) {
  std::vector<std::pair<std::string, std::string>> out;
  for (CKanjiIterator it = map.Begin(); it != map.End(); ++it)
    out.emplace_back(Bytes(it.Key()), Bytes(it.Value()));
  return out;
}

typedef std::vector<std::pair<std::string, std::string>> Pairs;

}  // namespace

TEST(KanjiConf, ReadsEntriesCommentsAndBlanks) {
  const struct {
    std::string file;
    Pairs entries;
  } cases[] = {
      {"a = 1\n# note\n\nb=2 # two\n", {{"a", "1"}, {"b", "2"}}},
      {"k=v=w\n", {{"v", "w"}}},
      {"x=1\nx=2\n", {{"x", "2"}}},
      {"v=a b\n", {{"v", "ab"}}},
      {"名前 = 山田　太郎\n", {{"名前", "山田太郎"}}},
      {"a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},  // CR LF line ends
      {"a=1\nb=2", {{"a", "1"}, {"b", "2"}}},        // no final LF
      {"a=1#x=2\n#=\n", {{"a", "1"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TempFile file(c.file);
    CKanjiHash map;
    CKanji().ReadConf(file.Path(), map);
    EXPECT_EQ(Entries(map), c.entries) << c.file;
  }
}

TEST(KanjiConf, FormatErrorsNameTheFile) {
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {"=\n", "設定ファイル書式異常(キー無し=???"},
      {"a=1\n=2\n", "設定ファイル書式異常(キー無し=???"},
      {"abc\n", "設定ファイル書式異常(=無し)"},
      {"abc#comment\n", "設定ファイル書式異常(=無し)"},
      {"key=\n", "設定ファイル書式異常(?#値無し"},
      {"key=#x\n", "設定ファイル書式異常(?#値無し"},
      {"key=", "設定ファイル書式異常(?#値無し"},
  };
  for (const auto& c : cases) {
    TempFile file(c.file);
    CKanjiHash map;
    try {
      CKanji().ReadConf(file.Path(), map);
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const CThrowErr& e) {
      EXPECT_STREQ(e.pcMessage, c.message) << c.file;
      EXPECT_STREQ(e.pcPlace, file.Path());
    }
  }
  // Entries before the error stay.
  TempFile file("a=1\nbad\nc=3\n");
  CKanjiHash map;
  EXPECT_THROW(CKanji().ReadConf(file.Path(), map), CThrowErr);
  EXPECT_EQ(Entries(map), (Pairs{{"a", "1"}}));
}

TEST(KanjiConf, MissingFileThrowsWithAPathThatOutlivesTheCaller) {
  CKanjiHash map;
  try {
    std::string path = "/nonexistent/mojira/missing.conf";
    CKanji().ReadConf(path.c_str(), map);
    FAIL();
  } catch (const CThrowErr& e) {
    EXPECT_STREQ(e.pcMessage, "設定ファイルオープン失敗");
    EXPECT_STREQ(e.pcPlace, "/nonexistent/mojira/missing.conf");
    // A later failure leaves the place of this record as it was.
    try {
      CKanji().ReadConf(std::string(300, 'x').c_str(), map);
    } catch (const CThrowErr&) {
    }
    EXPECT_STREQ(e.pcPlace, "/nonexistent/mojira/missing.conf");
  }
}

// A folder opens like a file on Linux and fails only when read; a file
// whose reading fails is no configuration either.
TEST(KanjiConf, FolderAndFailedReadAreOpenFailures) {
  char folder[] = "/tmp/mojira_conf_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (const char* path : {static_cast<const char*>(folder), "/proc/self/mem"}) {
    CKanjiHash map;
    try {
      CKanji().ReadConf(path, map);
      ADD_FAILURE() << path;
    } catch (const CThrowErr& e) {
      EXPECT_STREQ(e.pcMessage, "設定ファイルオープン失敗") << path;
      EXPECT_STREQ(e.pcPlace, path);
    }
    EXPECT_TRUE(map.Empty());
  }
  rmdir(folder);
}

TEST(KanjiConf, ReadsInTheCallersCodes) {
  // An EUC-JP file read by an object with automatic input and JIS output:
  // keys and values are held as Shift_JIS.
  TempFile file("\xB4\xC1\xBB\xFA=\xA4\xAB\xA4\xCA\n");
  CKanji reader(CKanji::MODE_JIS, CKanji::MODE_AUTO);
  CKanjiHash map;
  reader.ReadConf(file.Path(), map);
  EXPECT_EQ(Entries(map), (Pairs{{"漢字", "かな"}}));
  CKanjiIterator it = map.Begin();
  EXPECT_EQ(it.Value().GetModeOutput(), CKanji::MODE_SJIS);
  EXPECT_EQ(reader.GetModeOutput(), CKanji::MODE_JIS);
  EXPECT_EQ(reader.GetModeInput(), CKanji::MODE_AUTO);
}

TEST(KanjiHash, OrderFindAndErase) {
  CKanjiHash map;
  EXPECT_TRUE(map.Empty());
  EXPECT_TRUE(map.Begin() == map.End());
  map[CKanji("b")] = CKanji("2");
  map[CKanji("a")] = CKanji("1");
  map[CKanji("ab")] = CKanji("3");
  EXPECT_EQ(Entries(map), (Pairs{{"a", "1"}, {"ab", "3"}, {"b", "2"}}));

  // Begin, End and Find share the map's own position.
  CKanjiIterator& pos = map.Find(CKanji("ab"));
  EXPECT_EQ(Bytes(pos.Value()), "3");
  CKanjiIterator kept = pos;
  map.End();
  EXPECT_TRUE(pos == map.End());
  EXPECT_EQ(Bytes(kept.Key()), "ab");
  ++kept;
  EXPECT_EQ(Bytes(kept.Key()), "b");
  CKanjiIterator missing = map.Find(CKanji("zz"));
  EXPECT_TRUE(missing == map.End());
  CKanjiIterator found = map.Find(CKanji("b"));
  EXPECT_FALSE(found == map.End());
  // A key in another code is the same key.
  EXPECT_EQ(Bytes(map.Find(CKanji("ab", CKanji::MODE_EUC)).Value()), "3");

  EXPECT_EQ(map.Erase(CKanji("missing")), 0);
  EXPECT_TRUE(map[CKanji("new")] == "");
  EXPECT_EQ(map.Erase(CKanji("new")), 1);
  CKanjiHash copy(map);
  map.Erase(map.Find(CKanji("a")));
  EXPECT_EQ(Entries(map), (Pairs{{"ab", "3"}, {"b", "2"}}));
  CKanjiIterator first = map.Begin();
  map.Erase(first, map.End());
  EXPECT_TRUE(map.Empty());
  EXPECT_EQ(Entries(copy), (Pairs{{"a", "1"}, {"ab", "3"}, {"b", "2"}}));
  map = copy;
  map = map;
  EXPECT_EQ(Entries(map).size(), 3u);
  map.Clear();
  EXPECT_TRUE(map.Empty());
  EXPECT_FALSE(copy.Empty());
}

TEST(KanjiHash, EntriesCountAgainstTheMemoryLimit) {
  std::uint32_t before = CKanji::dwAllSize;
  {
    CKanjiHash map;
    map[CKanji("k")] = CKanji("v");
    EXPECT_GT(CKanji::dwAllSize, before);
  }
  EXPECT_EQ(CKanji::dwAllSize, before);
}
