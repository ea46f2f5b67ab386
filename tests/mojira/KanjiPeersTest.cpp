// Mojira against the converters users meet on the same bytes: iconv(3) in
// this process and the nkf command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CKanji.h"
#include "MojiraTestUtil.h"

namespace {

const CKanji::EMODE E = CKanji::MODE_EUC;
const CKanji::EMODE S = CKanji::MODE_SJIS;
const CKanji::EMODE J = CKanji::MODE_JIS;

std::string Convert(CKanji::EMODE out, CKanji::EMODE in, const std::string& text, bool kanaShift = false) {
  CKanji k(out, in, true, false, false, kanaShift);
  k = text.c_str();
  return Bytes(k);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1)
    lines.push_back(text.substr(at, lf - at));
  return lines;
}

bool SevenBit(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

// Every half-width katakana of EUC-JP (single shift 2 and the kana byte),
// alone and followed by each mark.
std::vector<std::string> EucKana() {
  std::vector<std::string> cases;
  for (int k = 0xA1; k <= 0xDF; ++k) {
    std::string kana = std::string("\x8E") + static_cast<char>(k);
    cases.push_back(kana);
    cases.push_back(kana + "\x8E\xDE");
    cases.push_back(kana + "\x8E\xDF");
  }
  return cases;
}

}  // namespace

// To Shift_JIS every kana is its one byte, as iconv gives it. To JIS, seven
// bits only: the full-width forms with the marks merged, as nkf writes them
// (iconv has no half-width katakana in ISO-2022-JP); iconv reads the result
// as ISO-2022-JP without a fault.
TEST(KanjiPeers, HalfWidthKatakanaFromEucJp) {
  const std::vector<std::string> cases = EucKana();
  ASSERT_EQ(cases.size(), 189u);
  std::string all;
  for (const std::string& c : cases) all += c + "\n";
  std::string nkf;
  ASSERT_TRUE(RunFilter({"nkf", "-E", "-j"}, all, &nkf)) << "nkf is part of the set-up";
  std::vector<std::string> nkfLines = Lines(nkf);
  ASSERT_EQ(nkfLines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string& c = cases[i];
    std::string sjis;
    ASSERT_TRUE(Iconv("SHIFT_JIS", "EUC-JP", c, &sjis));
    EXPECT_EQ(Convert(S, E, c), sjis) << i;

    std::string jis = Convert(J, E, c), decoded;
    EXPECT_EQ(jis, nkfLines[i]) << i;
    EXPECT_TRUE(SevenBit(jis)) << i;
    EXPECT_TRUE(Iconv("EUC-JP", "ISO-2022-JP", jis, &decoded)) << i;
    // The same kana from Shift_JIS give the same JIS.
    EXPECT_EQ(Convert(J, S, sjis), jis) << i;
  }
  // In one text too, where each kana follows the one before.
  EXPECT_EQ(Convert(J, E, all), nkf);
}

// With the katakana kept half-width between SO and SI: SI returns to the
// set in force before SO, so after a kanji the text leaves the kanji set
// first. nkf (keeping half-width kana) reads back what Shift_JIS held, and
// iconv, which knows no SO, still reads the ASCII after SI as ASCII.
TEST(KanjiPeers, KatakanaShiftReadsBackAfterKanji) {
  std::string all, expected;
  for (int k = 0xA1; k <= 0xDF; ++k) {
    std::string sjis = std::string("漢") + static_cast<char>(k) + "AB";
    std::string jis = Convert(J, S, sjis, true);
    EXPECT_EQ(jis, std::string("\x1B$B\x34\x41\x1B(B\x0E") + static_cast<char>(k & 0x7F) + "\x0F" "AB") << k;
    std::string utf8;
    ASSERT_TRUE(Iconv("UTF-8", "ISO-2022-JP-3", jis, &utf8)) << k;
    EXPECT_EQ(utf8.substr(utf8.size() - 3), "\x0F" "AB") << k;
    all += jis + "\n";
    std::string line;
    ASSERT_TRUE(Iconv("UTF-8", "SHIFT_JIS", sjis, &line));
    expected += line + "\n";
  }
  std::string nkf;
  ASSERT_TRUE(RunFilter({"nkf", "-J", "-w", "-x"}, all, &nkf));
  EXPECT_EQ(nkf, expected);
}
