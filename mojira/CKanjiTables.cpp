// The exported constant tables of CKanji: the escape sequences it writes,
// the classes of the ASCII bytes, and the width tables.
#include <array>
#include <cstddef>

#include "CKanji.h"
#include "MojiraInternal.h"

using namespace mojira;

namespace {

// ---------------------------------------------------------------------------
// Tables. The half-width katakana are written once, as their full-width
// Shift_JIS forms; every other form is derived from them by the JIS X 0208
// arithmetic, so the tables of the three codes cannot disagree.

struct HalfKana {
  const char* plain;
  const char* voiced;
  const char* semi;
};

// Half-width katakana 0xA1..0xDF, in code order.
constexpr HalfKana kHalfKana[63] = {
    {"。", nullptr, nullptr},  {"「", nullptr, nullptr},  {"」", nullptr, nullptr},
    {"、", nullptr, nullptr},  {"・", nullptr, nullptr},  {"ヲ", nullptr, nullptr},
    {"ァ", nullptr, nullptr},  {"ィ", nullptr, nullptr},  {"ゥ", nullptr, nullptr},
    {"ェ", nullptr, nullptr},  {"ォ", nullptr, nullptr},  {"ャ", nullptr, nullptr},
    {"ュ", nullptr, nullptr},  {"ョ", nullptr, nullptr},  {"ッ", nullptr, nullptr},
    {"ー", nullptr, nullptr},  {"ア", nullptr, nullptr},  {"イ", nullptr, nullptr},
    {"ウ", "ヴ", nullptr},     {"エ", nullptr, nullptr},  {"オ", nullptr, nullptr},
    {"カ", "ガ", nullptr},     {"キ", "ギ", nullptr},     {"ク", "グ", nullptr},
    {"ケ", "ゲ", nullptr},     {"コ", "ゴ", nullptr},     {"サ", "ザ", nullptr},
    {"シ", "ジ", nullptr},     {"ス", "ズ", nullptr},     {"セ", "ゼ", nullptr},
    {"ソ", "ゾ", nullptr},     {"タ", "ダ", nullptr},     {"チ", "ヂ", nullptr},
    {"ツ", "ヅ", nullptr},     {"テ", "デ", nullptr},     {"ト", "ド", nullptr},
    {"ナ", nullptr, nullptr},  {"ニ", nullptr, nullptr},  {"ヌ", nullptr, nullptr},
    {"ネ", nullptr, nullptr},  {"ノ", nullptr, nullptr},  {"ハ", "バ", "パ"},
    {"ヒ", "ビ", "ピ"},        {"フ", "ブ", "プ"},        {"ヘ", "ベ", "ペ"},
    {"ホ", "ボ", "ポ"},        {"マ", nullptr, nullptr},  {"ミ", nullptr, nullptr},
    {"ム", nullptr, nullptr},  {"メ", nullptr, nullptr},  {"モ", nullptr, nullptr},
    {"ヤ", nullptr, nullptr},  {"ユ", nullptr, nullptr},  {"ヨ", nullptr, nullptr},
    {"ラ", nullptr, nullptr},  {"リ", nullptr, nullptr},  {"ル", nullptr, nullptr},
    {"レ", nullptr, nullptr},  {"ロ", nullptr, nullptr},  {"ワ", nullptr, nullptr},
    {"ン", nullptr, nullptr},  {"゛", nullptr, nullptr},  {"゜", nullptr, nullptr},
};

// The full-width forms (JIS row 1) of the space and the ASCII symbols.
struct AsciiMark {
  uchar ascii;
  uchar cell;
};
constexpr AsciiMark kAsciiMarks[33] = {
    {0x20, 0x21}, {0x21, 0x2A}, {0x22, 0x49}, {0x23, 0x74}, {0x24, 0x70}, {0x25, 0x73},
    {0x26, 0x75}, {0x27, 0x47}, {0x28, 0x4A}, {0x29, 0x4B}, {0x2A, 0x76}, {0x2B, 0x5C},
    {0x2C, 0x24}, {0x2D, 0x5D}, {0x2E, 0x25}, {0x2F, 0x3F}, {0x3A, 0x27}, {0x3B, 0x28},
    {0x3C, 0x63}, {0x3D, 0x61}, {0x3E, 0x64}, {0x3F, 0x29}, {0x40, 0x77}, {0x5B, 0x4E},
    {0x5C, 0x6F}, {0x5D, 0x4F}, {0x5E, 0x30}, {0x5F, 0x32}, {0x60, 0x2E}, {0x7B, 0x50},
    {0x7C, 0x43}, {0x7D, 0x51}, {0x7E, 0x31},
};

enum Code { kJIS, kSJIS, kEUC };

constexpr Pair FromJis(Pair j, Code code) {
  if (code == kSJIS) return JisToSjis(j);
  if (code == kEUC) return Pair{static_cast<uchar>(j.c1 | 0x80), static_cast<uchar>(j.c2 | 0x80)};
  return j;
}

constexpr Pair JisOf(const char* sjis) { return SjisToJis(Pair{U(sjis[0]), U(sjis[1])}); }

// The hiragana of a katakana (rows 0x25 and 0x24 share their cells up to ン);
// marks stay as they are; a katakana without hiragana gives {0, 0}.
constexpr Pair Hiragana(Pair j) {
  if (j.c1 != 0x25) return j;
  if (j.c2 > 0x73) return Pair{0, 0};
  return Pair{0x24, j.c2};
}

constexpr void PutForm(unsigned char (&form)[2], const char* sjis, Code code, bool hira) {
  if (!sjis) return;
  Pair j = JisOf(sjis);
  if (hira) j = Hiragana(j);
  if (j.c1 == 0) return;
  Pair p = FromJis(j, code);
  form[0] = p.c1;
  form[1] = p.c2;
}

constexpr std::array<CKanji::SHan2Zen, 63> MakeHan2Zen(Code code, bool hira) {
  std::array<CKanji::SHan2Zen, 63> t{};
  for (int i = 0; i < 63; ++i) {
    PutForm(t[i].acPlain, kHalfKana[i].plain, code, hira);
    PutForm(t[i].acVoiced, kHalfKana[i].voiced, code, hira);
    PutForm(t[i].acSemi, kHalfKana[i].semi, code, hira);
  }
  return t;
}

// The inverse of the half-width tables for one JIS row: every full-width
// form they give maps back to the half-width bytes it came from.
template <std::size_t N>
constexpr std::array<CKanji::SZen2Han, N> MakeZen2Han(uchar row, bool hira) {
  std::array<CKanji::SZen2Han, N> t{};
  const char* forms[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < 63; ++i) {
    forms[0] = kHalfKana[i].plain;
    forms[1] = kHalfKana[i].voiced;
    forms[2] = kHalfKana[i].semi;
    for (int f = 0; f < 3; ++f) {
      if (!forms[f]) continue;
      Pair j = JisOf(forms[f]);
      if (hira) j = Hiragana(j);
      if (j.c1 != row) continue;
      std::size_t idx = static_cast<std::size_t>(j.c2 - 0x21);
      if (idx >= N) continue;
      t[idx].c1 = static_cast<uchar>(0xA1 + i);
      t[idx].c2 = f == 0 ? 0 : f == 1 ? 0xDE : 0xDF;
    }
  }
  return t;
}

constexpr std::array<CKanji::SZen2Han, 96> MakeAscii2Zen(Code code) {
  std::array<CKanji::SZen2Han, 96> t{};
  for (int c = 0x20; c < 0x7F; ++c) {
    Pair j{0, 0};
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      j = Pair{0x23, static_cast<uchar>(c)};
    } else {
      for (const AsciiMark& m : kAsciiMarks)
        if (m.ascii == c) j = Pair{0x21, m.cell};
    }
    Pair p = FromJis(j, code);
    t[c - 0x20] = CKanji::SZen2Han{p.c1, p.c2};
  }
  return t;
}

// Row 1 of the code to ASCII: the 33 forms of the space and the symbols give
// their ASCII byte; every other mark gives its own two bytes.
template <std::size_t N>
constexpr std::array<CKanji::SZen2Han, N> MakeMark2Han(Code code) {
  std::array<CKanji::SZen2Han, N> t{};
  for (std::size_t i = 0; i < N; ++i) {
    if (code == kSJIS) t[i] = CKanji::SZen2Han{0x81, static_cast<uchar>(0x40 + i)};
    else if (code == kEUC) t[i] = CKanji::SZen2Han{0xA1, static_cast<uchar>(0xA1 + i)};
    else t[i] = CKanji::SZen2Han{0x21, static_cast<uchar>(0x21 + i)};
  }
  for (const AsciiMark& m : kAsciiMarks) {
    Pair p = FromJis(Pair{0x21, m.cell}, code);
    std::size_t idx = code == kSJIS ? p.c2 - 0x40 : code == kEUC ? p.c2 - 0xA1 : p.c2 - 0x21;
    t[idx] = CKanji::SZen2Han{m.ascii, 0};
  }
  return t;
}

const CKanji::ETYPE kAsciiType[96] = {
    // 0x20 .. 0x2F: space and symbols
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    // 0x30 .. 0x3F: digits, then symbols
    CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT,
    CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT,
    CKanji::TYPE_DIGIT, CKanji::TYPE_DIGIT, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    // 0x40 .. 0x4F
    CKanji::TYPE_MARK, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    // 0x50 .. 0x5F
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_MARK,
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK,
    // 0x60 .. 0x6F
    CKanji::TYPE_MARK, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    // 0x70 .. 0x7F
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA,
    CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_ALPHA, CKanji::TYPE_MARK,
    CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_MARK, CKanji::TYPE_OTHER,
};

const char kKnjiIn[] = {0x1B, 0x24, 0x42, 0};
const char kAsciiIn[] = {0x1B, 0x28, 0x42, 0};

}  // namespace

const char* const CKanji::pcKnjiIn = kKnjiIn;
const char* const CKanji::pcAsciiIn = kAsciiIn;
const CKanji::ETYPE* const CKanji::peAsciiType = kAsciiType;

const std::array<CKanji::SZen2Han, 86> CKanji::stTableZK2H = MakeZen2Han<86>(0x25, false);
const std::array<CKanji::SZen2Han, 83> CKanji::stTableZH2H = MakeZen2Han<83>(0x24, true);
const std::array<CKanji::SZen2Han, 94> CKanji::stTableM2HJ = MakeMark2Han<94>(kJIS);
const std::array<CKanji::SZen2Han, 95> CKanji::stTableM2HS = MakeMark2Han<95>(kSJIS);
const std::array<CKanji::SZen2Han, 94> CKanji::stTableM2HE = MakeMark2Han<94>(kEUC);
const std::array<CKanji::SZen2Han, 96> CKanji::stTableA2ZJ = MakeAscii2Zen(kJIS);
const std::array<CKanji::SZen2Han, 96> CKanji::stTableA2ZS = MakeAscii2Zen(kSJIS);
const std::array<CKanji::SZen2Han, 96> CKanji::stTableA2ZE = MakeAscii2Zen(kEUC);
const std::array<CKanji::SHan2Zen, 63> CKanji::stTableH2ZJ = MakeHan2Zen(kJIS, false);
const std::array<CKanji::SHan2Zen, 63> CKanji::stTableH2ZS = MakeHan2Zen(kSJIS, false);
const std::array<CKanji::SHan2Zen, 63> CKanji::stTableH2ZE = MakeHan2Zen(kEUC, false);
const std::array<CKanji::SHan2Zen, 63> CKanji::stTableH2ZHJ = MakeHan2Zen(kJIS, true);
const std::array<CKanji::SHan2Zen, 63> CKanji::stTableH2ZHS = MakeHan2Zen(kSJIS, true);
const std::array<CKanji::SHan2Zen, 63> CKanji::stTableH2ZHE = MakeHan2Zen(kEUC, true);
