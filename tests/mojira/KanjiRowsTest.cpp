// Every character of JIS X 0208 through the three codes, checked against the
// C library's own converters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CKanji.h"
#include "MojiraTestUtil.h"

namespace {

struct Cell {
  std::string euc, sjis;
};

// The defined characters of JIS X 0208, as the C library's EUC-JP knows them.
std::vector<Cell> DefinedCells() {
  std::vector<Cell> cells;
  for (int c1 = 0x21; c1 <= 0x7E; ++c1) {
    for (int c2 = 0x21; c2 <= 0x7E; ++c2) {
      std::string euc = {static_cast<char>(c1 | 0x80), static_cast<char>(c2 | 0x80)};
      std::string utf8;
      if (!Iconv("UTF-8", "EUC-JP", euc, &utf8)) continue;
      Cell cell;
      cell.euc = euc;
      const char* src = euc.data();
      char out[3] = {0, 0, 0};
      char* dst = out;
      CKanji::euc2sjis(src, dst);
      cell.sjis.assign(out, 2);
      cells.push_back(cell);
    }
  }
  return cells;
}

}  // namespace

TEST(KanjiRows, ShiftJisAndEucJpAgreeWithTheCLibrary) {
  std::vector<Cell> cells = DefinedCells();
  ASSERT_EQ(cells.size(), 6879u);  // the characters of JIS X 0208
  int mismatches = 0;
  for (const Cell& c : cells) {
    std::string sjis, euc;
    ASSERT_TRUE(Iconv("SHIFT_JIS", "EUC-JP", c.euc, &sjis));
    ASSERT_TRUE(Iconv("EUC-JP", "SHIFT_JIS", sjis, &euc));
    CKanji toSjis(CKanji::MODE_SJIS, CKanji::MODE_EUC);
    toSjis = c.euc.c_str();
    CKanji toEuc(CKanji::MODE_EUC, CKanji::MODE_SJIS);
    toEuc = sjis.c_str();
    if (Bytes(toSjis) != sjis || Bytes(toEuc) != euc) ++mismatches;
    EXPECT_EQ(Bytes(toSjis), sjis);
    EXPECT_EQ(Bytes(toEuc), euc);
    if (mismatches > 5) break;
  }
}

TEST(KanjiRows, EveryCharacterSurvivesTheRoundTripThroughAllCodes) {
  std::vector<Cell> cells = DefinedCells();
  std::string sjis;
  std::string euc;
  for (const Cell& c : cells) {
    sjis += c.sjis;
    euc += c.euc;
    if (c.sjis[1] == '\x9E') sjis += "\r\n", euc += "\n";  // a line end now and then
  }
  CKanji e(CKanji::MODE_EUC, CKanji::MODE_SJIS);
  CKanji j(CKanji::MODE_JIS, CKanji::MODE_EUC, true, false, true);
  CKanji s(CKanji::MODE_SJIS, CKanji::MODE_JIS);
  MemLimitGuard guard;
  CKanji::dwMemLimit = 0;
  e = sjis.c_str();
  EXPECT_EQ(Bytes(e), euc);
  j << e;
  s << j;
  EXPECT_EQ(Bytes(s), sjis);
  // Each character alone, with the static converters.
  for (const Cell& c : cells) {
    char out[16] = {};
    const char* src = c.sjis.data();
    char* dst = out;
    CKanji::sjis2jis(src, dst);
    const char* jis = out;
    char back[4] = {};
    dst = back;
    CKanji::jis2sjis(jis, dst);
    ASSERT_EQ(std::string(back, 2), c.sjis);
    jis = out;
    dst = back;
    CKanji::jis2euc(jis, dst);
    ASSERT_EQ(std::string(back, 2), c.euc);
  }
}
