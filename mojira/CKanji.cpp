#include "CKanji.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "CKanjiHash.h"

namespace {

typedef unsigned char uchar;

constexpr uchar U(char c) { return static_cast<uchar>(c); }

const char kEsc = 0x1B;
const char kSO = 0x0E;
const char kSI = 0x0F;

const char* const kErrOutAuto = "出力漢字種別自動判別の設定";
const char* const kErrLimit = "バッファ拡張制限";
const char* const kErrGrow = "バッファ拡張失敗(new演算子で戻り値がNULL)";
const char* const kErrWork = "作業用バッファ確保失敗(new演算子の戻り値がNULL)";
const char* const kErrConfOpen = "設定ファイルオープン失敗";
const char* const kErrConfNoKey = "設定ファイル書式異常(キー無し=???";
const char* const kErrConfNoEq = "設定ファイル書式異常(=無し)";
const char* const kErrConfNoValue = "設定ファイル書式異常(?#値無し";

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

struct Pair {
  uchar c1;
  uchar c2;
};

constexpr Pair JisToSjis(Pair j) {
  uchar s1 = static_cast<uchar>((j.c1 + 1) / 2 + (j.c1 <= 0x5E ? 0x70 : 0xB0));
  uchar s2 = 0;
  if (j.c1 & 1) {
    s2 = static_cast<uchar>(j.c2 + 0x1F);
    if (s2 >= 0x7F) ++s2;
  } else {
    s2 = static_cast<uchar>(j.c2 + 0x7E);
  }
  return Pair{s1, s2};
}

constexpr Pair SjisToJis(Pair s) {
  int base = s.c1 <= 0x9F ? 0x70 : 0xB0;
  if (s.c2 >= 0x9F) return Pair{static_cast<uchar>((s.c1 - base) * 2), static_cast<uchar>(s.c2 - 0x7E)};
  return Pair{static_cast<uchar>((s.c1 - base) * 2 - 1),
              static_cast<uchar>(s.c2 >= 0x80 ? s.c2 - 0x20 : s.c2 - 0x1F)};
}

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

// The paths of the configuration files named by reader failures. A record's
// pcPlace points into this set, whose texts never move or go away, so it
// stays valid after the caller's own path string is gone.
std::set<std::string> g_confPlaces;

// Restores an object's input code on every way out of a scope.
class InputModeGuard {
public:
  InputModeGuard(CKanji& k, CKanji::EMODE mode) : k_(k), saved_(k.SetInputMode(mode)) {}
  ~InputModeGuard() { k_.SetInputMode(saved_); }
  InputModeGuard(const InputModeGuard&) = delete;
  InputModeGuard& operator=(const InputModeGuard&) = delete;

private:
  CKanji& k_;
  CKanji::EMODE saved_;
};

// A byte-stream writer with an optional budget: Room(n) tells whether a step
// that writes at most n bytes may still run (one byte stays for the zero).
class Out {
public:
  Out(char*& dst, std::uint32_t* budget) : dst_(dst), start_(dst), budget_(budget) {}
  bool Room(std::uint32_t reserve) const {
    if (!budget_) return true;
    return static_cast<std::uint64_t>(dst_ - start_) + reserve < *budget_;
  }
  void Put(char c) { *dst_++ = c; }
  void Put(const char* s) {
    while (*s) *dst_++ = *s++;
  }
  // Writes the terminating zero and charges the budget with what was written.
  bool Finish(bool done) {
    if (!budget_ || *budget_ > 0) *dst_ = 0;
    if (budget_) *budget_ -= static_cast<std::uint32_t>(dst_ - start_);
    return done;
  }

private:
  char*& dst_;
  char* start_;
  std::uint32_t* budget_;
};

// Writes the full-width form of the half-width katakana at src (its top bit
// may be clear, as in the seven-bit katakana set), merging a following voiced
// or semi-voiced mark. 'sevenBit' also accepts the marks in seven-bit form.
void PutKana(const CKanji::SHan2Zen* table, const char*& src, Out& out, bool sevenBit) {
  uchar k = U(src[0]) & 0x7F;
  const CKanji::SHan2Zen& e = table[k - 0x21];
  uchar next = U(src[1]);
  if (sevenBit && (next == 0x5E || next == 0x5F)) next |= 0x80;
  const unsigned char* form = e.acPlain;
  int used = 1;
  if (next == 0xDE && e.acVoiced[0]) {
    form = e.acVoiced;
    used = 2;
  } else if (next == 0xDF && e.acSemi[0]) {
    form = e.acSemi;
    used = 2;
  }
  out.Put(static_cast<char>(form[0]));
  out.Put(static_cast<char>(form[1]));
  src += used;
}

inline bool IsKanaByte7(uchar c) { return c >= 0x21 && c <= 0x5F; }

// Consumes every shift code and escape sequence at src; the ones that name a
// set become the current state.
void ReadShifts(const char*& src, CKanji::ESHIFT& state) {
  while (*src == kEsc || *src == kSO || *src == kSI) {
    CKanji::ESHIFT s = CKanji::CheckESC(src);
    if (s == CKanji::SHIFT_NONE) break;
    state = s;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Exported data.

std::uint32_t CKanji::dwMemLimit = 1048576;
std::uint32_t CKanji::dwAllSize = 0;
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

// ---------------------------------------------------------------------------
// Construction, buffer and accounting.

CKanji::CKanji(EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR, bool kanaShift,
               unsigned long step) {
  Initialize(out, in, learn, kanaZen, addCR, kanaShift, step);
}

CKanji::CKanji(const char* text, EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR,
               bool kanaShift, unsigned long step) {
  Initialize(out, in, learn, kanaZen, addCR, kanaShift, step);
  operator=(text);
}

CKanji::CKanji(const CKanji& other, bool bCopyText) {
  Initialize(other.eModeOut, other.eModeIn, other.bLearn, other.bKanaZen, other.bAddCR,
             other.bKanaShift, other.dwStep);
  if (bCopyText) operator<<(other);
}

CKanji::~CKanji() { FreeBuffer(); }

void CKanji::Initialize(EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR,
                        bool kanaShift, unsigned long step) {
  pcBuff = nullptr;
  pcEnd = nullptr;
  dwBuffSize = 0;
  dwFree = 0;
  eShift = SHIFT_ASCII;
  if (out == MODE_AUTO) MOJIRA_THROW(kErrOutAuto, "CKanji::Initialize");
  eModeOut = out;
  eModeIn = in;
  bLearn = learn;
  bKanaZen = kanaZen;
  bAddCR = addCR;
  bKanaShift = kanaShift;
  dwStep = static_cast<std::uint32_t>(step > UINT32_MAX ? UINT32_MAX : step);
}

void CKanji::GrowBuffer() {
  // The sums are taken in 64 bits so that a huge step cannot wrap around the
  // limit or the capacity.
  std::uint64_t total = static_cast<std::uint64_t>(dwAllSize) + dwStep;
  if (dwMemLimit != 0 && total > dwMemLimit) MOJIRA_THROW(kErrLimit, "CKanji::GrowBuffer");
  std::uint64_t capacity = static_cast<std::uint64_t>(dwBuffSize) + dwStep;
  if (capacity > UINT32_MAX || total > UINT32_MAX) MOJIRA_THROW(kErrGrow, "CKanji::GrowBuffer");
  // realloc keeps the text and, for large buffers, usually moves no bytes:
  // linear growth of a long text would otherwise copy it at every step.
  std::uint32_t length = pcBuff ? dwBuffSize - dwFree : 0;
  char* fresh = static_cast<char*>(std::realloc(pcBuff, static_cast<std::size_t>(capacity)));
  if (!fresh) MOJIRA_THROW(kErrGrow, "CKanji::GrowBuffer");
  fresh[length] = 0;
  dwAllSize -= dwBuffSize;
  pcBuff = fresh;
  dwFree += dwStep;
  dwBuffSize = static_cast<std::uint32_t>(capacity);
  pcEnd = pcBuff + length;
  dwAllSize += dwBuffSize;
}

void CKanji::FreeBuffer() {
  if (!pcBuff) return;
  std::free(pcBuff);
  dwAllSize -= dwBuffSize;
  pcBuff = nullptr;
  pcEnd = nullptr;
  dwBuffSize = 0;
  dwFree = 0;
}

void CKanji::Free() {
  FreeBuffer();
  eShift = SHIFT_ASCII;
}

void CKanji::Clear() {
  eShift = SHIFT_ASCII;
  if (!pcBuff) return;
  pcEnd = pcBuff;
  *pcEnd = 0;
  dwFree = dwBuffSize;
}

void CKanji::CopyConf(const CKanji& other) {
  Clear();
  eModeIn = other.eModeIn;
  eModeOut = other.eModeOut;
  dwStep = other.dwStep;
  bLearn = other.bLearn;
  bKanaZen = other.bKanaZen;
  bAddCR = other.bAddCR;
  bKanaShift = other.bKanaShift;
  eShift = other.eShift;
}

CKanji::EMODE CKanji::SetInputMode(EMODE mode) {
  EMODE old = eModeIn;
  eModeIn = mode;
  return old;
}

char CKanji::operator[](int i) const {
  if (i < 0 || static_cast<unsigned long>(i) >= GetSize()) return 0;
  return pcBuff[i];
}

bool CKanji::SetMemLimit(unsigned long limit) {
  dwMemLimit = static_cast<std::uint32_t>(limit > UINT32_MAX ? UINT32_MAX : limit);
  return limit >= dwAllSize;
}

bool CKanji::Owns(const char* p) const {
  if (!pcBuff || !p) return false;
  std::less_equal<const char*> le;
  return le(pcBuff, p) && le(p, pcBuff + dwBuffSize - 1);
}

const char* CKanji::operator+=(char c) {
  // A step of one byte needs two growths before the byte and its zero fit.
  while (!pcBuff || dwFree < 2) GrowBuffer();
  *pcEnd++ = c;
  *pcEnd = 0;
  --dwFree;
  return GetBuff();
}

int CKanji::operator=(int n) {
  Clear();
  unsigned int magnitude = static_cast<unsigned int>(n);
  if (n < 0) {
    operator+=('-');
    magnitude = 0u - magnitude;
  }
  if (magnitude == 0) {
    operator+=('0');
    return n;
  }
  CKanji digits(MODE_SJIS, MODE_SJIS, true, false, false, false, 1024);
  while (magnitude) {
    digits += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  for (unsigned long i = digits.GetSize(); i > 0; --i) operator+=(digits.pcBuff[i - 1]);
  return n;
}

// ---------------------------------------------------------------------------
// Detection and character classes.

CKanji::EANS CKanji::isSJIS(const char* p) {
  uchar c = U(p[0]);
  if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF))) return ANS_NO;
  uchar d = U(p[1]);
  if (d < 0x40 || d > 0xFC || d == 0x7F) return ANS_NO;
  return (c >= 0xA1 && d >= 0xA1) ? ANS_BOTH : ANS_ONLY;
}

CKanji::EANS CKanji::isEUC(const char* p) {
  uchar c = U(p[0]);
  if (c < 0xA1 || c > 0xFE) return ANS_NO;
  uchar d = U(p[1]);
  if (d < 0xA1 || d > 0xFE) return ANS_NO;
  return (c >= 0xE0 && c <= 0xEF && d <= 0xFC) ? ANS_BOTH : ANS_ONLY;
}

CKanji::EANS CKanji::isJIS(const char* p) {
  uchar c = U(p[0]);
  if (c < 0x21 || c > 0x7E) return ANS_NO;
  uchar d = U(p[1]);
  return (d >= 0x21 && d <= 0x7E) ? ANS_ONLY : ANS_NO;
}

CKanji::ESHIFT CKanji::CheckESC(const char*& p) {
  if (*p == kSO) {
    ++p;
    return SHIFT_KANA;
  }
  if (*p == kSI) {
    ++p;
    return SHIFT_ASCII;
  }
  if (*p != kEsc) return SHIFT_NONE;
  // A sequence cut short by the end of the text is unrecognised and ends at
  // the terminating zero.
  char c1 = p[1];
  if (c1 == 0) {
    p += 1;
    return SHIFT_OTHER;
  }
  if (c1 != '$' && c1 != '&' && c1 != '(') {
    p += 2;
    return SHIFT_OTHER;
  }
  char c2 = p[2];
  if (c2 == 0) {
    p += 2;
    return SHIFT_OTHER;
  }
  if (c1 == '$') {
    if (c2 == '@' || c2 == 'B') {
      p += 3;
      return SHIFT_KANJI;
    }
    if (c2 == '(') {
      char c3 = p[3];
      if (c3 == 0) {
        p += 3;
        return SHIFT_OTHER;
      }
      p += 4;
      return c3 == 'D' ? SHIFT_KANJI : SHIFT_OTHER;
    }
    p += 3;
    return SHIFT_OTHER;
  }
  if (c1 == '&') {
    p += 3;
    return c2 == '@' ? SHIFT_KANJI : SHIFT_OTHER;
  }
  p += 3;
  if (c2 == 'B' || c2 == 'H' || c2 == 'J') return SHIFT_ASCII;
  if (c2 == 'I') return SHIFT_KANA;
  return SHIFT_OTHER;
}

CKanji::EAREA CKanji::CheckArea(const char* p) {
  uchar c = U(p[0]);
  if (c == 0x1B) {
    const char* q = p;
    ESHIFT s = CheckESC(q);
    return (s == SHIFT_KANJI || s == SHIFT_KANA || s == SHIFT_ASCII) ? AREA_ESC : AREA_OTHER;
  }
  if (c >= 0x21 && c <= 0x7E) return AREA_ASCII;
  EANS s = isSJIS(p);
  if (s == ANS_ONLY) return AREA_SJIS;
  if (s == ANS_BOTH) return AREA_BOTH;
  EANS e = isEUC(p);
  if (e == ANS_BOTH) return AREA_BOTH;
  if (e == ANS_NO) return AREA_OTHER;
  return c >= 0xE0 ? AREA_EUC : AREA_EUCKANA;
}

CKanji::EMODE CKanji::CheckCode(const char* text) {
  if (!text || !*text) return MODE_AUTO;
  unsigned long euc = 0, sjis = 0;
  const char* p = text;
  while (*p) {
    switch (CheckArea(p)) {
      case AREA_ESC: return MODE_JIS;
      case AREA_EUC: ++euc; p += 2; break;
      case AREA_SJIS: ++sjis; p += 2; break;
      case AREA_BOTH: p += 2; break;
      case AREA_EUCKANA: ++euc; p += 1; break;
      default: p += 1; break;
    }
  }
  if (sjis > euc) return MODE_SJIS;
  if (euc > sjis) return MODE_EUC;
  return MODE_AUTO;
}

namespace {
inline bool In(uchar c, uchar lo, uchar hi) { return c >= lo && c <= hi; }
}  // namespace

bool CKanji::isAlphaJIS(const char* p) {
  return U(p[0]) == 0x23 && (In(U(p[1]), 0x41, 0x5A) || In(U(p[1]), 0x61, 0x7A));
}
bool CKanji::isAlphaSJIS(const char* p) {
  return U(p[0]) == 0x82 && (In(U(p[1]), 0x60, 0x79) || In(U(p[1]), 0x81, 0x9A));
}
bool CKanji::isAlphaEUC(const char* p) {
  return U(p[0]) == 0xA3 && (In(U(p[1]), 0xC1, 0xDA) || In(U(p[1]), 0xE1, 0xFA));
}
bool CKanji::isDigitJIS(const char* p) { return U(p[0]) == 0x23 && In(U(p[1]), 0x30, 0x39); }
bool CKanji::isDigitSJIS(const char* p) { return U(p[0]) == 0x82 && In(U(p[1]), 0x4F, 0x58); }
bool CKanji::isDigitEUC(const char* p) { return U(p[0]) == 0xA3 && In(U(p[1]), 0xB0, 0xB9); }
bool CKanji::isKatakanaJIS(const char* p) { return U(p[0]) == 0x25 && In(U(p[1]), 0x21, 0x76); }
bool CKanji::isKatakanaSJIS(const char* p) {
  return U(p[0]) == 0x83 && In(U(p[1]), 0x40, 0x96) && U(p[1]) != 0x7F;
}
bool CKanji::isKatakanaEUC(const char* p) { return U(p[0]) == 0xA5 && In(U(p[1]), 0xA1, 0xF6); }
bool CKanji::isHirakanaJIS(const char* p) { return U(p[0]) == 0x24 && In(U(p[1]), 0x21, 0x73); }
bool CKanji::isHirakanaSJIS(const char* p) { return U(p[0]) == 0x82 && In(U(p[1]), 0x9F, 0xF1); }
bool CKanji::isHirakanaEUC(const char* p) { return U(p[0]) == 0xA4 && In(U(p[1]), 0xA1, 0xF3); }
bool CKanji::isMarkJIS(const char* p) { return U(p[0]) == 0x21 && In(U(p[1]), 0x21, 0x7E); }
bool CKanji::isMarkSJIS(const char* p) {
  return U(p[0]) == 0x81 && In(U(p[1]), 0x40, 0x9E) && U(p[1]) != 0x7F;
}
bool CKanji::isMarkEUC(const char* p) { return U(p[0]) == 0xA1 && In(U(p[1]), 0xA1, 0xFE); }

bool CKanji::isKanji(const char*& p, ETYPE* type, ESHIFT* shift) const {
  bool dbl;
  if (eModeOut == MODE_JIS) {
    // Without a state holder the position is read as if in the ASCII set.
    ESHIFT local = SHIFT_ASCII;
    ESHIFT* state = shift ? shift : &local;
    ESHIFT s = CheckESC(p);
    if (s != SHIFT_NONE && s != SHIFT_OTHER) *state = s;
    return *state == SHIFT_KANJI;
  }
  if (eModeOut == MODE_SJIS) dbl = isSJIS(p) != ANS_NO;
  else dbl = isEUC(p) != ANS_NO;
  if (!type) return dbl;
  if (dbl) {
    bool sj = eModeOut == MODE_SJIS;
    if (sj ? isAlphaSJIS(p) : isAlphaEUC(p)) *type = TYPE_ALPHA;
    else if (sj ? isDigitSJIS(p) : isDigitEUC(p)) *type = TYPE_DIGIT;
    else if (sj ? isKatakanaSJIS(p) : isKatakanaEUC(p)) *type = TYPE_KATAKANA;
    else if (sj ? isHirakanaSJIS(p) : isHirakanaEUC(p)) *type = TYPE_HIRAGANA;
    else if (sj ? isMarkSJIS(p) : isMarkEUC(p)) *type = TYPE_MARK;
    else *type = TYPE_OTHER;
    return true;
  }
  uchar c = U(*p);
  if (c >= 0x20 && c <= 0x7F) *type = peAsciiType[c - 0x20];
  else if (isHKana(c)) *type = TYPE_KATAKANA;
  else *type = TYPE_OTHER;
  return false;
}

// ---------------------------------------------------------------------------
// Single-character converters: the arithmetic of JIS X 0208.

void CKanji::jis2euc(const char*& src, char*& dst) {
  dst[0] = static_cast<char>(U(src[0]) | 0x80);
  dst[1] = static_cast<char>(U(src[1]) | 0x80);
  src += 2;
  dst += 2;
}

void CKanji::euc2jis(const char*& src, char*& dst) {
  dst[0] = static_cast<char>(U(src[0]) & 0x7F);
  dst[1] = static_cast<char>(U(src[1]) & 0x7F);
  src += 2;
  dst += 2;
}

void CKanji::jis2sjis(const char*& src, char*& dst) {
  Pair s = JisToSjis(Pair{U(src[0]), U(src[1])});
  dst[0] = static_cast<char>(s.c1);
  dst[1] = static_cast<char>(s.c2);
  src += 2;
  dst += 2;
}

void CKanji::sjis2jis(const char*& src, char*& dst) {
  Pair j = SjisToJis(Pair{U(src[0]), U(src[1])});
  dst[0] = static_cast<char>(j.c1);
  dst[1] = static_cast<char>(j.c2);
  src += 2;
  dst += 2;
}

void CKanji::euc2sjis(const char*& src, char*& dst) {
  Pair s = JisToSjis(Pair{static_cast<uchar>(U(src[0]) & 0x7F), static_cast<uchar>(U(src[1]) & 0x7F)});
  dst[0] = static_cast<char>(s.c1);
  dst[1] = static_cast<char>(s.c2);
  src += 2;
  dst += 2;
}

void CKanji::sjis2euc(const char*& src, char*& dst) {
  Pair j = SjisToJis(Pair{U(src[0]), U(src[1])});
  dst[0] = static_cast<char>(j.c1 | 0x80);
  dst[1] = static_cast<char>(j.c2 | 0x80);
  src += 2;
  dst += 2;
}

// ---------------------------------------------------------------------------
// Stream converters.

const char* CKanji::StrcpyUpdate(char*& dst, const char* src, std::uint32_t* budget) {
  if (!budget) {
    while (*src) *dst++ = *src++;
    *dst = 0;
    return src;
  }
  if (*budget == 0) return src;
  std::uint32_t room = *budget - 1;
  std::uint32_t n = 0;
  while (n < room && src[n]) {
    dst[n] = src[n];
    ++n;
  }
  dst += n;
  *dst = 0;
  *budget -= n;
  return src + n;
}

bool CKanji::CopyE2S(const char*& src, char*& dst, bool addCR, std::uint32_t* budget) {
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(2)) return out.Finish(false);
    if (*src == '\n') {
      if (addCR) out.Put('\r');
      out.Put(*src++);
    } else if (isEUC(src) != ANS_NO) {
      euc2sjis(src, dst);
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyS2E(const char*& src, char*& dst, std::uint32_t* budget) {
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(2)) return out.Finish(false);
    if (*src == '\r') {
      ++src;
    } else if (isSJIS(src) != ANS_NO) {
      sjis2euc(src, dst);
    } else if (isHKana(U(*src))) {
      PutKana(stTableH2ZE.data(), src, out, false);
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyE2J(const char*& src, char*& dst, bool addCR, std::uint32_t* budget,
                     ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(5)) return out.Finish(false);
    if (*src == '\n') {
      if (state == SHIFT_KANJI) {
        out.Put(pcAsciiIn);
        state = SHIFT_ASCII;
      }
      if (addCR) out.Put('\r');
      out.Put(*src++);
      continue;
    }
    bool pair = isEUC(src) != ANS_NO;
    ESHIFT need = pair ? SHIFT_KANJI : SHIFT_ASCII;
    if (need != state) {
      out.Put(pair ? pcKnjiIn : pcAsciiIn);
      state = need;
    }
    if (pair) euc2jis(src, dst);
    else out.Put(*src++);
  }
  return out.Finish(true);
}

bool CKanji::CopyS2J(const char*& src, char*& dst, bool /*bKanaZen*/, bool kanaShift,
                     std::uint32_t* budget, ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(6)) return out.Finish(false);
    if (*src == '\r' || *src == '\n') {
      if (state == SHIFT_KANJI) out.Put(pcAsciiIn);
      else if (state == SHIFT_KANA) out.Put(kSI);
      state = SHIFT_ASCII;
      bool cr = *src == '\r';
      out.Put(*src++);
      if (cr && *src == '\n') out.Put(*src++);
      continue;
    }
    bool pair = isSJIS(src) != ANS_NO;
    bool kana = !pair && isHKana(U(*src));
    ESHIFT need = pair ? SHIFT_KANJI : kana ? (kanaShift ? SHIFT_KANA : SHIFT_KANJI) : SHIFT_ASCII;
    if (need != state) {
      if (state == SHIFT_KANA) {
        out.Put(kSI);
        if (need == SHIFT_KANJI) out.Put(pcKnjiIn);
      } else if (need == SHIFT_KANA) {
        out.Put(kSO);
      } else {
        out.Put(need == SHIFT_KANJI ? pcKnjiIn : pcAsciiIn);
      }
      state = need;
    }
    if (state == SHIFT_KANJI) {
      if (pair) sjis2jis(src, dst);
      else PutKana(stTableH2ZJ.data(), src, out, false);
    } else {
      // Katakana go out in their seven-bit form. Other bytes are copied: a
      // stray byte such as 0x8E or 0x9B must not turn into SO or ESC.
      uchar c = U(*src++);
      out.Put(static_cast<char>(state == SHIFT_KANA ? (c & 0x7F) : c));
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyJ2S(const char*& src, char*& dst, bool kanaZen, std::uint32_t* budget,
                     ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  for (;;) {
    ReadShifts(src, state);
    if (!*src) break;
    if (!out.Room(2)) return out.Finish(false);
    uchar c = U(*src);
    if (c == '\r' || c == '\n') {
      out.Put(*src++);
    } else if (state == SHIFT_KANJI) {
      if (isJIS(src) == ANS_ONLY) jis2sjis(src, dst);
      else out.Put(*src++);
    } else if (state == SHIFT_KANA && (IsKanaByte7(c) || isHKana(c))) {
      if (kanaZen) {
        PutKana(stTableH2ZS.data(), src, out, true);
      } else {
        out.Put(static_cast<char>(c | 0x80));
        ++src;
      }
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyJ2E(const char*& src, char*& dst, std::uint32_t* budget, ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  for (;;) {
    ReadShifts(src, state);
    if (!*src) break;
    if (!out.Room(2)) return out.Finish(false);
    uchar c = U(*src);
    if (c == '\r') {
      ++src;
    } else if (c == '\n') {
      out.Put(*src++);
    } else if (state == SHIFT_KANJI) {
      if (isJIS(src) == ANS_ONLY) jis2euc(src, dst);
      else out.Put(*src++);
    } else if (state == SHIFT_KANA && (IsKanaByte7(c) || isHKana(c))) {
      PutKana(stTableH2ZE.data(), src, out, true);
    } else if (isHKana(c)) {
      PutKana(stTableH2ZE.data(), src, out, false);
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::FlushXXX2jis(ESHIFT& shift, char*& dst, std::uint32_t* budget) {
  if (shift == SHIFT_ASCII) return true;
  const char* seq = shift == SHIFT_KANA ? "\x0F" : pcAsciiIn;
  std::uint32_t need = static_cast<std::uint32_t>(std::strlen(seq));
  if (budget && need + 1 > *budget) {
    if (*budget > 0) *dst = 0;
    return false;
  }
  while (*seq) *dst++ = *seq++;
  *dst = 0;
  if (budget) *budget -= need;
  shift = SHIFT_ASCII;
  return true;
}

// ---------------------------------------------------------------------------
// The conversion driver and the operators built on it.

const char* CKanji::operator+=(const char* s) {
  std::string own;
  if (Owns(s)) {
    own.assign(s);
    s = own.c_str();
  }
  if (!s) s = "";
  if (!pcBuff) GrowBuffer();

  EMODE source = eModeIn;
  if (source == MODE_AUTO) {
    source = CheckCode(s);
    if (bLearn && source != MODE_AUTO) {
      // The text held so far went in unconverted; convert it again from the
      // code now learned.
      eModeIn = source;
      CKanji copy;
      copy = *this;
      operator=(copy.GetBuff());
    }
  }

  const char* p = s;
  for (;;) {
    bool done;
    if (source == eModeOut || source == MODE_AUTO) {
      p = StrcpyUpdate(pcEnd, p, &dwFree);
      done = *p == 0;
    } else if (source == MODE_EUC && eModeOut == MODE_SJIS) {
      done = CopyE2S(p, pcEnd, bAddCR, &dwFree);
    } else if (source == MODE_EUC && eModeOut == MODE_JIS) {
      done = CopyE2J(p, pcEnd, bAddCR, &dwFree, &eShift);
    } else if (source == MODE_SJIS && eModeOut == MODE_EUC) {
      done = CopyS2E(p, pcEnd, &dwFree);
    } else if (source == MODE_SJIS && eModeOut == MODE_JIS) {
      done = CopyS2J(p, pcEnd, bKanaZen, bKanaShift, &dwFree, &eShift);
    } else if (source == MODE_JIS && eModeOut == MODE_SJIS) {
      done = CopyJ2S(p, pcEnd, bKanaZen, &dwFree, &eShift);
    } else {
      done = CopyJ2E(p, pcEnd, &dwFree, &eShift);
    }
    if (done) break;
    GrowBuffer();
  }
  if (eModeOut == MODE_JIS && eShift != SHIFT_ASCII) {
    while (!FlushXXX2jis(eShift, pcEnd, &dwFree)) GrowBuffer();
  }
  return GetBuff();
}

const char* CKanji::operator=(const char* s) {
  std::string own;
  if (Owns(s)) {
    own.assign(s);
    s = own.c_str();
  }
  Clear();
  return operator+=(s);
}

const char* CKanji::operator+=(const CKanji& other) {
  std::string own;
  const char* text = other.GetBuff();
  if (&other == this || Owns(text)) {
    own.assign(text);
    text = own.c_str();
  }
  InputModeGuard guard(*this, other.eModeOut);
  return operator+=(text);
}

const char* CKanji::operator<<(const CKanji& other) {
  std::string own;
  const char* text = other.GetBuff();
  if (&other == this || Owns(text)) {
    own.assign(text);
    text = own.c_str();
  }
  InputModeGuard guard(*this, other.eModeOut);
  Clear();
  return operator+=(text);
}

CKanji& CKanji::operator=(const CKanji& other) {
  if (&other == this) return *this;
  Clear();
  eModeIn = other.eModeIn;
  eModeOut = other.eModeOut;
  dwStep = other.dwStep;
  bLearn = other.bLearn;
  bKanaZen = other.bKanaZen;
  bAddCR = other.bAddCR;
  bKanaShift = other.bKanaShift;
  eShift = SHIFT_ASCII;
  operator<<(other);
  return *this;
}

const char* CKanji::Add(const char* p, unsigned long n) {
  std::size_t length = p ? strnlen(p, n) : 0;
  std::unique_ptr<char[]> work(new (std::nothrow) char[length + 1]);
  if (!work) MOJIRA_THROW(kErrWork, "CKanji::Add");
  if (length) std::memcpy(work.get(), p, length);
  work[length] = 0;
  return operator+=(static_cast<const char*>(work.get()));
}

const char* CKanji::Set(const char* p, unsigned long n) {
  std::string own;
  if (Owns(p)) {
    own.assign(p, strnlen(p, n));
    p = own.c_str();
    n = own.size();
  }
  Clear();
  return Add(p, n);
}

CKanji& CKanji::operator=(FILE* file) {
  CKanji line(MODE_SJIS, MODE_SJIS, true, false, false, false, 1024);
  Clear();
  int c;
  while ((c = std::getc(file)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') {
      operator+=(line.GetBuff());
      line.Clear();
    }
  }
  operator+=(line.GetBuff());
  return *this;
}

const char* CKanji::operator>>(FILE* file) {
  const char* text = GetBuff();
  std::size_t length = std::strlen(text);
  if (length) std::fwrite(text, 1, length, file);
  return text;
}

// ---------------------------------------------------------------------------
// Width and case conversion, one character.

void CKanji::Digit2hanJIS(const char*& src, char*& dst) {
  *dst++ = src[1];
  src += 2;
}
void CKanji::Digit2hanSJIS(const char*& src, char*& dst) {
  *dst++ = static_cast<char>(U(src[1]) - 0x1F);
  src += 2;
}
void CKanji::Digit2hanEUC(const char*& src, char*& dst) {
  *dst++ = static_cast<char>(U(src[1]) & 0x7F);
  src += 2;
}
void CKanji::Alpha2hanJIS(const char*& src, char*& dst) { Digit2hanJIS(src, dst); }
void CKanji::Alpha2hanSJIS(const char*& src, char*& dst) {
  uchar d = U(src[1]);
  *dst++ = static_cast<char>(d <= 0x79 ? d - 0x1F : d - 0x20);
  src += 2;
}
void CKanji::Alpha2hanEUC(const char*& src, char*& dst) { Digit2hanEUC(src, dst); }

void CKanji::Kana2han(const SZen2Han* entry, const char*& src, char*& dst) {
  if (entry->c1) {
    *dst++ = static_cast<char>(entry->c1);
    if (entry->c2) *dst++ = static_cast<char>(entry->c2);
  } else {
    *dst++ = src[0];
    *dst++ = src[1];
  }
  src += 2;
}

namespace {
// Looks a full-width character up in a table, or copies it when its index
// falls outside (the per-character operations are also exported, so they
// must not read beyond a table for a character of another class).
template <std::size_t N>
void ByTable(const std::array<CKanji::SZen2Han, N>& table, int index, const char*& src,
             char*& dst) {
  static const CKanji::SZen2Han kKeep = {0, 0};
  const CKanji::SZen2Han* e = (index >= 0 && static_cast<std::size_t>(index) < N) ? &table[index] : &kKeep;
  CKanji::Kana2han(e, src, dst);
}
}  // namespace

void CKanji::Kata2hanJIS(const char*& src, char*& dst) { ByTable(stTableZK2H, U(src[1]) - 0x21, src, dst); }
void CKanji::Kata2hanSJIS(const char*& src, char*& dst) {
  uchar d = U(src[1]);
  ByTable(stTableZK2H, d < 0x7F ? d - 0x40 : d - 0x41, src, dst);
}
void CKanji::Kata2hanEUC(const char*& src, char*& dst) { ByTable(stTableZK2H, U(src[1]) - 0xA1, src, dst); }
void CKanji::Hira2hanJIS(const char*& src, char*& dst) { ByTable(stTableZH2H, U(src[1]) - 0x21, src, dst); }
void CKanji::Hira2hanSJIS(const char*& src, char*& dst) { ByTable(stTableZH2H, U(src[1]) - 0x9F, src, dst); }
void CKanji::Hira2hanEUC(const char*& src, char*& dst) { ByTable(stTableZH2H, U(src[1]) - 0xA1, src, dst); }
void CKanji::Mark2hanJIS(const char*& src, char*& dst) { ByTable(stTableM2HJ, U(src[1]) - 0x21, src, dst); }
void CKanji::Mark2hanSJIS(const char*& src, char*& dst) { ByTable(stTableM2HS, U(src[1]) - 0x40, src, dst); }
void CKanji::Mark2hanEUC(const char*& src, char*& dst) { ByTable(stTableM2HE, U(src[1]) - 0xA1, src, dst); }

namespace {
void AsciiByTable(const std::array<CKanji::SZen2Han, 96>& table, const char*& src, char*& dst) {
  uchar c = U(*src);
  if (c >= 0x20 && c <= 0x7E) {
    *dst++ = static_cast<char>(table[c - 0x20].c1);
    *dst++ = static_cast<char>(table[c - 0x20].c2);
  } else {
    *dst++ = static_cast<char>(c);
  }
  ++src;
}
}  // namespace

void CKanji::Ascii2zenJIS(const char*& src, char*& dst) { AsciiByTable(stTableA2ZJ, src, dst); }
void CKanji::Ascii2zenSJIS(const char*& src, char*& dst) { AsciiByTable(stTableA2ZS, src, dst); }
void CKanji::Ascii2zenEUC(const char*& src, char*& dst) { AsciiByTable(stTableA2ZE, src, dst); }

void CKanji::Kana2zen(const SHan2Zen* table, const char*& src, char*& dst) {
  uchar k = U(*src) & 0x7F;
  if (k < 0x21 || k > 0x5F) {
    *dst++ = *src++;
    return;
  }
  Out out(dst, nullptr);
  PutKana(table, src, out, false);
}

void CKanji::Kana2zenJIS(const char*& src, char*& dst, bool bHira) {
  Kana2zen(bHira ? stTableH2ZHJ.data() : stTableH2ZJ.data(), src, dst);
}
void CKanji::Kana2zenSJIS(const char*& src, char*& dst, bool bHira) {
  Kana2zen(bHira ? stTableH2ZHS.data() : stTableH2ZS.data(), src, dst);
}
void CKanji::Kana2zenEUC(const char*& src, char*& dst, bool bHira) {
  Kana2zen(bHira ? stTableH2ZHE.data() : stTableH2ZE.data(), src, dst);
}

#define MOJIRA_BY_CODE(name, ...)                          \
  switch (eModeOut) {                                      \
    case MODE_JIS: name##JIS(__VA_ARGS__); break;          \
    case MODE_SJIS: name##SJIS(__VA_ARGS__); break;        \
    case MODE_EUC: name##EUC(__VA_ARGS__); break;          \
    default: break;                                        \
  }

void CKanji::Digit2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Digit2han, src, dst) }
void CKanji::Alpha2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Alpha2han, src, dst) }
void CKanji::Kata2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Kata2han, src, dst) }
void CKanji::Hira2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Hira2han, src, dst) }
void CKanji::Mark2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Mark2han, src, dst) }
void CKanji::Ascii2zen(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Ascii2zen, src, dst) }
void CKanji::Kana2zen(const char*& src, char*& dst, bool bHira) const {
  MOJIRA_BY_CODE(Kana2zen, src, dst, bHira)
}

#undef MOJIRA_BY_CODE

// ---------------------------------------------------------------------------
// Width and case conversion of the whole text. The text is worked on as a
// Shift_JIS copy whatever the output code, and put back converted.

template <class Convert>
const char* CKanji::WidthFrame(Convert convert, bool viaThird) {
  if (!pcBuff) {
    GrowBuffer();
    return GetBuff();
  }
  CKanji work(MODE_SJIS, eModeOut, true, false, false, false, dwBuffSize);
  work = GetBuff();
  CKanji acc(MODE_SJIS, MODE_SJIS, true, false, false, false, dwBuffSize);
  const char* p = work.GetBuff();
  char piece[8];
  while (*p) {
    ETYPE type = TYPE_OTHER;
    const char* q = p;
    bool dbl = work.isKanji(q, &type, nullptr);
    const char* s = p;
    char* d = piece;
    if (convert(dbl, type, s, d)) {
      for (char* c = piece; c < d; ++c) acc += *c;
      p = s;
    } else {
      acc += *p++;
      if (dbl) acc += *p++;
    }
  }
  if (viaThird) {
    CKanji third(MODE_SJIS, MODE_SJIS, true, true, false, false, 1024);
    third << acc;
    operator<<(third);
  } else {
    operator<<(acc);
  }
  return GetBuff();
}

const char* CKanji::zen2han(bool bDigit, bool bAlpha, bool bKana, bool bMark, bool bHira) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (!dbl) return false;
        if (type == TYPE_ALPHA && bAlpha) Alpha2hanSJIS(s, d);
        else if (type == TYPE_DIGIT && bDigit) Digit2hanSJIS(s, d);
        else if (type == TYPE_KATAKANA && bKana) Kata2hanSJIS(s, d);
        else if (type == TYPE_HIRAGANA && bHira) Hira2hanSJIS(s, d);
        else if (type == TYPE_MARK && bMark) Mark2hanSJIS(s, d);
        else return false;
        return true;
      },
      false);
}

const char* CKanji::han2zen(bool bDigit, bool bAlpha, bool bKana, bool bMark, bool bHira) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (dbl) return false;
        if ((type == TYPE_ALPHA && bAlpha) || (type == TYPE_DIGIT && bDigit) ||
            (type == TYPE_MARK && bMark)) {
          Ascii2zenSJIS(s, d);
        } else if (type == TYPE_KATAKANA && bKana) {
          Kana2zenSJIS(s, d, bHira);
        } else {
          return false;
        }
        return true;
      },
      false);
}

const char* CKanji::ToUpper(bool bZen, bool bAscii) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (type != TYPE_ALPHA) return false;
        if (dbl && bZen && U(s[1]) >= 0x81) {
          *d++ = s[0];
          *d++ = static_cast<char>(U(s[1]) - 0x21);
          s += 2;
          return true;
        }
        if (!dbl && bAscii && U(*s) >= 0x61 && U(*s) <= 0x7A) {
          *d++ = static_cast<char>(U(*s) - 0x20);
          ++s;
          return true;
        }
        return false;
      },
      true);
}

const char* CKanji::ToLower(bool bZen, bool bAscii) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (type != TYPE_ALPHA) return false;
        if (dbl && bZen && U(s[1]) <= 0x79) {
          *d++ = s[0];
          *d++ = static_cast<char>(U(s[1]) + 0x21);
          s += 2;
          return true;
        }
        if (!dbl && bAscii && U(*s) >= 0x41 && U(*s) <= 0x5A) {
          *d++ = static_cast<char>(U(*s) + 0x20);
          ++s;
          return true;
        }
        return false;
      },
      true);
}

CKanji::operator int() const {
  CKanji copy(*this);
  copy.zen2han(true, false, false, false, false);
  const char* p = copy.GetBuff();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Numbers beyond the int range are clamped to its ends.
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

// ---------------------------------------------------------------------------
// Comparison, replacement and cleaning, in the comparable code: the output
// code, with Shift_JIS in place of JIS.

CKanji::EMODE CKanji::CmpMode() const { return eModeOut == MODE_JIS ? MODE_SJIS : eModeOut; }

void CKanji::PrepareCmp(CKanji& work, EMODE inputMode) const {
  work.Clear();
  work.eModeIn = inputMode;
  work.eModeOut = CmpMode();
  work.bKanaZen = work.eModeOut == MODE_EUC ? true : bKanaZen;
  work.bAddCR = bAddCR;
}

CKanji* CKanji::MakeCmpThis() const {
  if (eModeOut != MODE_JIS) return nullptr;
  std::unique_ptr<CKanji> copy(new (std::nothrow)
                                   CKanji(MODE_SJIS, MODE_JIS, true, false, false, false, 1024));
  if (!copy) MOJIRA_THROW(kErrWork, "CKanji::MakeCmpThis");
  *copy = GetBuff();
  return copy.release();
}

const char* CKanji::MakeCmpObj(CKanji& work, const char* s) const {
  PrepareCmp(work, eModeIn);
  work = s;
  return work.GetBuff();
}

const char* CKanji::MakeCmpObj(CKanji& work, const CKanji& other) const {
  if (other.eModeOut == eModeOut && eModeOut != MODE_JIS) return other.GetBuff();
  PrepareCmp(work, other.eModeOut);
  work = other.GetBuff();
  return work.GetBuff();
}

int CKanji::strcmp(const char* a, const char* b) {
  const uchar* x = reinterpret_cast<const uchar*>(a);
  const uchar* y = reinterpret_cast<const uchar*>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

int CKanji::CompareSplit(const char* other, bool bHead, std::size_t* split) const {
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  const CKanji& walker = holder ? *holder : *this;
  const char* text = walker.GetBuff();
  const uchar* t = reinterpret_cast<const uchar*>(text);
  const uchar* o = reinterpret_cast<const uchar*>(other);
  std::size_t i = 0;
  while (t[i]) {
    if (t[i] != o[i]) {
      if (split) *split = i;
      return static_cast<int>(t[i]) - static_cast<int>(o[i]);
    }
    const char* q = text + i;
    if (walker.isKanji(q) && t[i + 1]) {
      if (t[i + 1] != o[i + 1]) {
        if (split) *split = i;
        return static_cast<int>(t[i + 1]) - static_cast<int>(o[i + 1]);
      }
      i += 2;
    } else {
      i += 1;
    }
  }
  if (split) *split = i;
  return bHead ? 0 : 0 - static_cast<int>(o[i]);
}

bool CKanji::operator==(const char* s) const { return std::strcmp(GetBuff(), s ? s : "") == 0; }

bool CKanji::operator==(const CKanji& other) const {
  if (other.eModeOut == eModeOut && eModeOut != MODE_JIS)
    return std::strcmp(GetBuff(), other.GetBuff()) == 0;
  CKanji work;
  const char* o = MakeCmpObj(work, other);
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  return std::strcmp(holder ? holder->GetBuff() : GetBuff(), o) == 0;
}

bool CKanji::operator<(const CKanji& other) const { return Compare(other, false) < 0; }
bool CKanji::operator>(const CKanji& other) const { return Compare(other, false) > 0; }

int CKanji::Compare(const char* s, bool bHead) const {
  CKanji work;
  return CompareSplit(MakeCmpObj(work, s), bHead, nullptr);
}

int CKanji::Compare(const CKanji& other, bool bHead) const {
  CKanji work;
  return CompareSplit(MakeCmpObj(work, other), bHead, nullptr);
}

namespace {
// Gives 'target' a text of the comparable code, converted into its own
// output code.
void AssignFromCmp(CKanji& target, const std::string& text, CKanji::EMODE code) {
  InputModeGuard guard(target, code);
  target = text.c_str();
}
}  // namespace

int CKanji::Compare(const char* s, CKanji& common, CKanji& thisRest, CKanji& otherRest) const {
  CKanji work;
  std::string other = MakeCmpObj(work, s);
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  std::string mine = holder ? holder->GetBuff() : GetBuff();
  std::size_t split = 0;
  int result = CompareSplit(other.c_str(), false, &split);
  EMODE code = CmpMode();
  AssignFromCmp(common, mine.substr(0, split), code);
  AssignFromCmp(thisRest, mine.substr(split), code);
  AssignFromCmp(otherRest, other.substr(split), code);
  return result;
}

int CKanji::Compare(const CKanji& other, CKanji& common, CKanji& thisRest,
                    CKanji& otherRest) const {
  CKanji work;
  std::string text = MakeCmpObj(work, other);
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  std::string mine = holder ? holder->GetBuff() : GetBuff();
  std::size_t split = 0;
  int result = CompareSplit(text.c_str(), false, &split);
  EMODE code = CmpMode();
  AssignFromCmp(common, mine.substr(0, split), code);
  AssignFromCmp(thisRest, mine.substr(split), code);
  AssignFromCmp(otherRest, text.substr(split), code);
  return result;
}

int CKanji::Replace(const char* from, const char* to) {
  CKanji work;
  std::string search = MakeCmpObj(work, from);
  // An empty search text would match everywhere without advancing.
  if (search.empty()) return 0;
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  const CKanji& walker = holder ? *holder : *this;
  std::string text = walker.GetBuff();
  std::string replacement = to ? to : "";

  CKanji result(*this, false);
  EMODE code = CmpMode();
  int count = 0;
  std::size_t passed = 0, i = 0;
  while (i < text.size()) {
    if (text.compare(i, search.size(), search) == 0) {
      ++count;
      {
        InputModeGuard guard(result, code);
        result.Add(text.c_str() + passed, i - passed);
      }
      result += replacement.c_str();
      i += search.size();
      passed = i;
      continue;
    }
    const char* q = text.c_str() + i;
    i += (walker.isKanji(q) && text[i + 1]) ? 2 : 1;
  }
  {
    InputModeGuard guard(result, code);
    result.Add(text.c_str() + passed, text.size() - passed);
  }
  operator<<(result);
  return count;
}

int CKanji::Replace(const CKanji& from, const CKanji& to) {
  InputModeGuard guard(*this, from.eModeOut);
  std::unique_ptr<CKanji> converted;
  const char* toText = to.GetBuff();
  if (to.eModeOut != from.eModeOut) {
    converted.reset(new (std::nothrow) CKanji(from, false));
    if (!converted) MOJIRA_THROW(kErrWork, "CKanji::Replace");
    *converted << to;
    toText = converted->GetBuff();
  }
  return Replace(from.GetBuff(), toText);
}

int CKanji::Clean(const CKanji& chars) {
  EMODE code = CmpMode();
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  const CKanji& walker = holder ? *holder : *this;
  CKanji work(code, code, bLearn, bKanaZen, bAddCR, bKanaShift, dwStep);
  const char* set = chars.GetBuff();
  if (chars.eModeOut != code) {
    work << chars;
    set = work.GetBuff();
  }
  std::set<unsigned> codes;
  for (const char* p = set; *p;) {
    const char* q = p;
    if (work.isKanji(q) && p[1]) {
      codes.insert(U(p[0]) * 256u + U(p[1]));
      p += 2;
    } else {
      codes.insert(U(p[0]));
      p += 1;
    }
  }
  CKanji result(code, code, bLearn, bKanaZen, bAddCR, bKanaShift, dwStep);
  int count = 0;
  for (const char* p = walker.GetBuff(); *p;) {
    const char* q = p;
    bool dbl = walker.isKanji(q) && p[1];
    unsigned c = dbl ? U(p[0]) * 256u + U(p[1]) : U(p[0]);
    if (codes.count(c)) {
      ++count;
    } else {
      result += p[0];
      if (dbl) result += p[1];
    }
    p += dbl ? 2 : 1;
  }
  operator<<(result);
  return count;
}

void CKanji::CleanJIS() {
  if (eModeOut != MODE_JIS) return;
  CKanji plain(MODE_SJIS, MODE_JIS, true, false, false, false, 1024);
  plain = GetBuff();
  operator<<(plain);
}

// ---------------------------------------------------------------------------
// The key=value configuration reader.

namespace {

[[noreturn]] void ThrowConf(const char* message, int line, const char* path) {
  const std::string& place = *g_confPlaces.insert(path ? path : "").first;
  throw CThrowErr(message, place.c_str(), 0, __DATE__, __TIME__, MOJIRA_SOURCE_NAME,
                  static_cast<std::uint32_t>(line));
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

void CKanji::ReadConf(const char* path, CKanjiHash& map) const {
  std::unique_ptr<FILE, FileCloser> file(path ? std::fopen(path, "r") : nullptr);
  if (!file) ThrowConf(kErrConfOpen, __LINE__, path);

  CKanji reader;
  reader.CopyConf(*this);
  if (reader.eModeOut == MODE_JIS) reader.eModeOut = MODE_SJIS;
  reader = file.get();

  // The file is read as text: a CR before an LF belongs to the line end.
  // Neither byte can be the second byte of a double-byte character.
  if (reader.pcBuff) {
    char* w = reader.pcBuff;
    for (const char* r = reader.pcBuff; *r; ++r) {
      if (r[0] == '\r' && r[1] == '\n') continue;
      *w++ = *r;
    }
    *w = 0;
    reader.dwFree += static_cast<std::uint32_t>(reader.pcEnd - w);
    reader.pcEnd = w;
  }

  CKanji blanks(" \t　");
  reader.Clean(blanks);

  CKanji key;
  key.CopyConf(reader);
  CKanji value;
  value.CopyConf(reader);
  auto take = [&reader](CKanji& target, const char* from, const char* to) {
    InputModeGuard guard(target, reader.eModeOut);
    target.Set(from, static_cast<unsigned long>(to - from));
  };

  const char* text = reader.GetBuff();
  const char* lineStart = text;
  bool haveKey = false;
  bool inComment = false;
  for (const char* p = text;; ++p) {
    // A last line without a line end is read as if it had one.
    bool end = *p == 0;
    if (inComment) {
      if (end) break;
      if (*p == '\n') {
        inComment = false;
        lineStart = p + 1;
      }
      continue;
    }
    if (!end) {
      const char* q = p;
      if (reader.isKanji(q) && p[1]) {
        ++p;
        continue;
      }
    }
    if (!end && *p == '=') {
      if (p == lineStart) ThrowConf(kErrConfNoKey, __LINE__, path);
      take(key, lineStart, p);
      haveKey = true;
      lineStart = p + 1;
    } else if (end || *p == '#' || *p == '\n') {
      if (!haveKey) {
        if (p != lineStart) ThrowConf(kErrConfNoEq, __LINE__, path);
      } else {
        if (p == lineStart) ThrowConf(kErrConfNoValue, __LINE__, path);
        take(value, lineStart, p);
        map[key] = value;
        key.Clear();
        value.Clear();
        haveKey = false;
      }
      if (end) break;
      if (*p == '#') inComment = true;
      lineStart = p + 1;
    }
  }
}
