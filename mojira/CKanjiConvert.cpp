// CKanji: the conversion driver, the assignment, stream and file operators
// built on it, and the byte-stream converters between Shift_JIS, EUC-JP and
// JIS.
//
// The converters are table-driven: one look-up classes the byte at the
// source position, look-ups give the bytes of a converted pair, and a run is
// taken 16 bytes at a time (SSE2, which every x86-64 machine has). Every
// converter keeps the budget rule of the interface exactly: it stops before
// a character when the write position has reached the end of the budget less
// its reserve (the most one step may write); a block runs only where each of
// its characters would have had room.
#include "CKanji.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "MojiraInternal.h"

using namespace mojira;

namespace {

// ---------------------------------------------------------------------------
// Tables of the JIS X 0208 arithmetic, indexed by byte.

struct Tables {
  // Shift_JIS: first bytes of a pair (0x81..0x9F, 0xE0..0xEF) and second
  // bytes (0x40..0xFC without 0x7F).
  std::array<bool, 256> sjisLead{};
  std::array<bool, 256> sjisTrail{};
  // Shift_JIS pair (c1, c2) to JIS: first byte sjisRow[c1], less 1 when c2
  // is below 0x9F; second byte sjisCell[c2].
  std::array<uchar, 256> sjisRow{};
  std::array<uchar, 256> sjisCell{};
  // JIS pair (j1, j2) to Shift_JIS: first byte jisRow[j1], second byte
  // jisCell[(j1 & 1) << 7 | j2]. EUC-JP uses them with the top bits cleared.
  std::array<uchar, 128> jisRow{};
  std::array<uchar, 256> jisCell{};
};

constexpr Tables MakeTables() {
  Tables t{};
  for (int c = 0; c < 256; ++c) {
    t.sjisLead[c] = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
    t.sjisTrail[c] = c >= 0x40 && c <= 0xFC && c != 0x7F;
    if (t.sjisLead[c]) t.sjisRow[c] = SjisToJis(Pair{static_cast<uchar>(c), 0x9F}).c1;
    if (t.sjisTrail[c]) t.sjisCell[c] = SjisToJis(Pair{0x81, static_cast<uchar>(c)}).c2;
  }
  for (int j = 0; j < 128; ++j) {
    t.jisRow[j] = JisToSjis(Pair{static_cast<uchar>(j), 0x21}).c1;
    t.jisCell[j] = JisToSjis(Pair{0x22, static_cast<uchar>(j)}).c2;
    t.jisCell[0x80 | j] = JisToSjis(Pair{0x21, static_cast<uchar>(j)}).c2;
  }
  return t;
}

constexpr Tables kT = MakeTables();

inline bool SjisPair(const uchar* s) { return kT.sjisLead[s[0]] && kT.sjisTrail[s[1]]; }
// A byte of an EUC-JP pair, 0xA1..0xFE.
inline bool EucByte(uchar c) { return static_cast<uchar>(c - 0xA1) < 0x5E; }
// A byte of a JIS pair, 0x21..0x7E.
inline bool JisByte(uchar c) { return static_cast<uchar>(c - 0x21) < 0x5E; }
inline bool HKana(uchar c) { return static_cast<uchar>(c - 0xA1) < 0x3F; }
inline bool KanaByte7(uchar c) { return static_cast<uchar>(c - 0x21) < 0x3F; }

// Shift_JIS pair to JIS.
inline void S2J(const uchar* s, uchar* d) {
  d[0] = static_cast<uchar>(kT.sjisRow[s[0]] - (s[1] < 0x9F));
  d[1] = kT.sjisCell[s[1]];
}
// JIS pair (top bits ignored) to Shift_JIS.
inline void J2S(uchar j1, uchar j2, uchar* d) {
  j1 &= 0x7F;
  d[0] = kT.jisRow[j1];
  d[1] = kT.jisCell[((j1 & 1) << 7) | (j2 & 0x7F)];
}

inline void Put2(uchar*& d, const unsigned char* form) {
  d[0] = form[0];
  d[1] = form[1];
  d += 2;
}
inline void Put3(uchar*& d, const char* seq) {
  d[0] = U(seq[0]);
  d[1] = U(seq[1]);
  d[2] = U(seq[2]);
  d += 3;
}

// The escape sequences written: ESC $ B and ESC ( B.
const char* const& kToKanji = CKanji::pcKnjiIn;
const char* const& kToAscii = CKanji::pcAsciiIn;
// 〓, written in seven-bit JIS for an EUC-JP byte that has no place there.
const unsigned char kGeta[2] = {0x22, 0x2E};

// ---------------------------------------------------------------------------
// Blocks. Where the budget leaves room for 16 bytes and 16 source bytes lie
// before the end, a converter takes a run of pairs, or of bytes it copies,
// 16 bytes at a time: the block is converted whole and written whole, and
// the positions advance over the leading part that is valid. The bytes
// written beyond it lie inside the budget and are written over by what
// follows, so no step depends on how long a run is. Without a budget (the
// static converters called without one) no block runs: the caller's buffer
// may end right after the text.

enum class Block { kEucToSjis, kSjisToEuc, kSjisToJis, kEucToJis, kJisToSjis, kJisToEuc };

#if defined(__SSE2__)

inline __m128i K16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }

inline __m128i Range16(__m128i x, int lo, int hi) {
  return _mm_and_si128(_mm_cmpgt_epi16(x, K16(lo - 1)), _mm_cmplt_epi16(x, K16(hi + 1)));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The number of leading lanes of a byte mask that are set, 0..16.
inline int Leading(__m128i mask) {
  return __builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(mask)) | 0x10000u);
}

// JIS rows and cells (0x21..0x7E) in 16-bit lanes to Shift_JIS.
inline void JisLanesToSjis(__m128i& c1, __m128i& c2) {
  __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(c1, K16(1)), K16(1));
  __m128i oddCell = _mm_sub_epi16(_mm_add_epi16(c2, K16(0x1F)), _mm_cmpgt_epi16(c2, K16(0x5F)));
  c2 = Select(odd, oddCell, _mm_add_epi16(c2, K16(0x7E)));
  __m128i base = Select(_mm_cmpgt_epi16(c1, K16(0x5E)), K16(0xB0), K16(0x70));
  c1 = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(c1, K16(1)), 1), base);
}

// Shift_JIS pairs in 16-bit lanes to JIS.
inline void SjisLanesToJis(__m128i& c1, __m128i& c2) {
  __m128i base = Select(_mm_cmpgt_epi16(c1, K16(0x9F)), K16(0xB0), K16(0x70));
  __m128i odd = _mm_cmplt_epi16(c2, K16(0x9F));  // all ones: the row is odd, one less
  c1 = _mm_add_epi16(_mm_slli_epi16(_mm_sub_epi16(c1, base), 1), odd);
  __m128i oddCell = Select(_mm_cmpgt_epi16(c2, K16(0x7F)), _mm_sub_epi16(c2, K16(0x20)), _mm_sub_epi16(c2, K16(0x1F)));
  c2 = Select(odd, oddCell, _mm_sub_epi16(c2, K16(0x7E)));
}

// Eight pairs: converts them and answers how many leading ones are valid
// pairs of the source code (the block's bytes are written in any case).
template <Block B>
inline int PairBlock(const uchar* s, uchar* d) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  __m128i c1 = _mm_and_si128(v, K16(0x00FF));
  __m128i c2 = _mm_srli_epi16(v, 8);
  // Both bytes of a pair lie in one range in EUC-JP and in JIS, so those are
  // tested byte by byte on the block as loaded.
  __m128i valid;
  if (B == Block::kEucToSjis || B == Block::kEucToJis) {
    __m128i x = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    valid = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x20)), _mm_cmplt_epi8(x, _mm_set1_epi8(0x7F)));
  } else if (B == Block::kJisToSjis || B == Block::kJisToEuc) {
    valid = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
  } else {
    __m128i lead = _mm_or_si128(Range16(c1, 0x81, 0x9F), Range16(c1, 0xE0, 0xEF));
    __m128i trail = _mm_andnot_si128(_mm_cmpeq_epi16(c2, K16(0x7F)), Range16(c2, 0x40, 0xFC));
    valid = _mm_and_si128(lead, trail);
  }
  if (B == Block::kEucToSjis || B == Block::kEucToJis) {
    c1 = _mm_and_si128(c1, K16(0x7F));
    c2 = _mm_and_si128(c2, K16(0x7F));
  }
  if (B == Block::kEucToSjis || B == Block::kJisToSjis) JisLanesToSjis(c1, c2);
  if (B == Block::kSjisToEuc || B == Block::kSjisToJis) SjisLanesToJis(c1, c2);
  if (B == Block::kSjisToEuc || B == Block::kJisToEuc) {
    c1 = _mm_or_si128(c1, K16(0x80));
    c2 = _mm_or_si128(c2, K16(0x80));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(c1, _mm_slli_epi16(c2, 8)));
  return Leading(valid) & ~1;
}

// Sixteen bytes copied; answers how many leading ones are bytes from `low`
// (at least 1) to 0x7F other than the two given, which the converter
// handles itself (a 0 stands for no byte).
inline int CopyBlock(const uchar* s, uchar* d, char low, char but1, char but2) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
  __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(but1)), _mm_cmpeq_epi8(v, _mm_set1_epi8(but2)));
  return Leading(_mm_andnot_si128(other, _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1)))));
}


// The 16-bit mask of a byte mask, expanded back: byte i all ones where bit i
// is set.
inline __m128i ByteMask(unsigned m) {
  const __m128i bits = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
  // The low byte of m into bytes 0..7, the high byte into bytes 8..15.
  __m128i b = _mm_cvtsi32_si128(static_cast<int>(m));
  b = _mm_unpacklo_epi8(b, b);
  b = _mm_unpacklo_epi16(b, b);
  b = _mm_unpacklo_epi32(b, b);
  return _mm_cmpeq_epi8(_mm_and_si128(b, bits), bits);
}

// Of each run of set bits in m, the bits at even offsets from its start:
// adding a run's even start carries through the whole run, so the bits that
// the carry cleared are the runs that start at an even position.
inline unsigned EvenOfRuns(unsigned m) {
  unsigned evenStarts = m & ~(m << 1) & 0x5555u;
  unsigned evenRuns = m & ~(m + evenStarts);
  return (evenRuns & 0x5555u) | (m & ~evenRuns & 0xAAAAu);
}

inline __m128i K8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }

// The 8-bit codes keep the length of a pair and of a byte they copy, so a
// block that mixes pairs and such bytes converts in place. Each answers the
// length of the leading part it took: it ends before the first byte that
// needs a step of its own (a half-width katakana, a line end the converter
// handles, a stray high byte, the end), and never splits a pair.

// EUC-JP pairs and the bytes 0x01..0x7F but `lf` to Shift_JIS.
inline int EucSjisMixed(const uchar* s, uchar* d, char lf) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  __m128i x = _mm_xor_si128(v, K8(0x80));
  unsigned pairs = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(x, K8(0x20)), _mm_cmplt_epi8(x, K8(0x7F)))));
  unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(v, K8(lf)), _mm_cmpgt_epi8(v, _mm_setzero_si128()))));
  int k = __builtin_ctz(~(pairs | ascii) | 0x10000u);
  pairs &= (1u << k) - 1;
  unsigned leads = EvenOfRuns(pairs);
  if (k == 16 && (leads & 0x8000u)) {
    k = 15;  // the pair goes on beyond the block
    leads &= 0x7FFFu;
  }
  leads &= pairs >> 1;  // a first byte without its second is copied
  __m128i j = _mm_and_si128(v, K8(0x7F));
  __m128i first = _mm_add_epi8(_mm_avg_epu8(j, _mm_setzero_si128()), Select(_mm_cmpgt_epi8(j, K8(0x5E)), K8(0xB0), K8(0x70)));
  __m128i odd = _mm_cmpeq_epi8(_mm_and_si128(_mm_slli_si128(j, 1), K8(1)), K8(1));
  __m128i oddCell = _mm_sub_epi8(_mm_add_epi8(j, K8(0x1F)), _mm_cmpgt_epi8(j, K8(0x5F)));
  __m128i second = Select(odd, oddCell, _mm_add_epi8(j, K8(0x7E)));
  __m128i firsts = ByteMask(leads);
  __m128i out = Select(firsts, first, Select(_mm_slli_si128(firsts, 1), second, v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
  return k;
}

// Shift_JIS pairs and the bytes 0x01..0x7F but CR to EUC-JP.
inline int SjisEucMixed(const uchar* s, uchar* d) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  __m128i x = _mm_xor_si128(v, K8(0x80));
  // First bytes 0x81..0x9F and 0xE0..0xEF; second bytes 0x40..0xFC but 0x7F.
  __m128i lead = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(x, K8(0x00)), _mm_cmplt_epi8(x, K8(0x20))),
                              _mm_and_si128(_mm_cmpgt_epi8(x, K8(0x5F)), _mm_cmplt_epi8(x, K8(0x70))));
  __m128i trail = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, K8(0x7F)), _mm_cmpgt_epi8(v, K8(0x3F))),
                               _mm_cmplt_epi8(v, K8(-3)));
  unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(lead)) &
                    (static_cast<unsigned>(_mm_movemask_epi8(trail)) >> 1);
  unsigned leads = EvenOfRuns(starts);
  unsigned pairs = leads | (leads << 1);
  unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(v, K8('\r')), _mm_cmpgt_epi8(v, _mm_setzero_si128()))));
  int k = __builtin_ctz(~(pairs | ascii) | 0x10000u);
  __m128i next = _mm_srli_si128(v, 1);
  __m128i base = Select(_mm_cmpgt_epi8(x, K8(0x1F)), K8(0xB0), K8(0x70));
  __m128i row = _mm_sub_epi8(v, base);
  __m128i oddRow = _mm_cmplt_epi8(_mm_xor_si128(next, K8(0x80)), K8(0x1F));  // second byte below 0x9F
  __m128i first = _mm_add_epi8(_mm_add_epi8(row, row), oddRow);
  __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
  __m128i cell = Select(_mm_cmpgt_epi8(x, K8(0x1E)), _mm_sub_epi8(v, K8(0x7E)),
                        Select(high, _mm_sub_epi8(v, K8(0x20)), _mm_sub_epi8(v, K8(0x1F))));
  __m128i firsts = ByteMask(leads), seconds = _mm_slli_si128(firsts, 1);
  __m128i out = Select(firsts, first, Select(seconds, cell, v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(out, _mm_and_si128(_mm_or_si128(firsts, seconds), K8(0x80))));
  return k;
}

constexpr bool kBlocks = true;

#else

template <Block B>
inline int PairBlock(const uchar*, uchar*) {
  return 0;
}
inline int CopyBlock(const uchar*, uchar*, char, char, char) { return 0; }
inline int EucSjisMixed(const uchar*, uchar*, char) { return 0; }
inline int SjisEucMixed(const uchar*, uchar*) { return 0; }

constexpr bool kBlocks = false;

#endif

// ---------------------------------------------------------------------------
// The window a converter writes into. A step that writes at most `reserve`
// bytes may run at d while Room(d, stop) holds: its bytes and the
// terminating zero fit. No budget means unlimited. The converters keep the
// stops and the shift state in locals: a store through a byte pointer may
// alias any memory, so values behind references would be read again after
// every byte written.

inline bool Room(const uchar* d, std::uintptr_t stop) { return reinterpret_cast<std::uintptr_t>(d) < stop; }

class Window {
public:
  Window(char* dst, std::uint32_t* budget, std::uint32_t reserve)
      : start_(reinterpret_cast<uchar*>(dst)), budget_(budget) {
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start_);
    if (!budget) stop_ = UINTPTR_MAX;
    else stop_ = *budget > reserve ? at + (*budget - reserve) : at;
  }
  uchar* Start() const { return start_; }
  std::uintptr_t Stop() const { return stop_; }
  // A block of 16 bytes may be written at d while Room(d + 16, BlockStop()):
  // then every step of it has room, and so have its 16 bytes.
  std::uintptr_t BlockStop() const { return kBlocks && budget_ ? stop_ : 0; }
  // Hands the positions back, writes the terminating zero and charges the
  // budget with what was written.
  bool Finish(const uchar* s, uchar* d, const char*& src, char*& dst, bool done) {
    if (!budget_ || *budget_ > 0) *d = 0;
    if (budget_) *budget_ -= static_cast<std::uint32_t>(d - start_);
    src = reinterpret_cast<const char*>(s);
    dst = reinterpret_cast<char*>(d);
    return done;
  }

private:
  uchar* start_;
  std::uint32_t* budget_;
  std::uintptr_t stop_;
};

// Takes the run of pairs at s in blocks while they are whole.
template <Block B>
inline void PairRun(const uchar*& s, const uchar* end, uchar*& d, std::uintptr_t blockStop) {
  while (end - s >= 16 && Room(d + 16, blockStop)) {
    int n = PairBlock<B>(s, d);
    s += n;
    d += n;
    if (n < 16) break;
  }
}

// Takes the run of bytes to copy at s in blocks (as CopyBlock counts
// them); false when the byte at s is not one of them.
inline bool CopyRun(const uchar*& s, const uchar* end, uchar*& d, std::uintptr_t blockStop, char low, char but1,
                    char but2) {
  bool any = false;
  while (end - s >= 16 && Room(d + 16, blockStop)) {
    int n = CopyBlock(s, d, low, but1, but2);
    s += n;
    d += n;
    any = any || n > 0;
    if (n < 16) break;
  }
  return any;
}

// Consumes every shift code and escape sequence at s and answers the state
// they leave: the ones that name a set make it the current state. The two
// sequences the library writes (and most JIS text holds) are read here;
// CheckESC reads the others.
inline CKanji::ESHIFT ReadShifts(const uchar*& s, CKanji::ESHIFT state) {
  for (;;) {
    if (s[0] == kEsc && (s[1] == '$' || s[1] == '(') && s[2] == 'B') {
      state = s[1] == '$' ? CKanji::SHIFT_KANJI : CKanji::SHIFT_ASCII;
      s += 3;
      continue;
    }
    if (*s != kEsc && *s != kSO && *s != kSI) return state;
    const char* p = reinterpret_cast<const char*>(s);
    CKanji::ESHIFT shift = CKanji::CheckESC(p);
    s = reinterpret_cast<const uchar*>(p);
    if (shift == CKanji::SHIFT_NONE) return state;
    state = shift;
  }
}

// ---------------------------------------------------------------------------
// The converters, on a source whose terminating zero is at `end`. Each step
// dispatches on the class of the byte at the source position (one table
// look-up), then takes the whole run of that class where it can.

// Classes of a source byte.
constexpr uchar kEnd = 0;    // the terminating zero
constexpr uchar kCopy = 1;   // a byte that is copied (ASCII, and bytes of no character)
constexpr uchar kCR = 2;
constexpr uchar kLF = 3;
constexpr uchar kLead = 4;   // a first byte of a pair (Shift_JIS, EUC-JP), or a JIS pair byte
constexpr uchar kKana = 5;   // a half-width katakana byte, 0xA1..0xDF
constexpr uchar kSS2 = 6;    // EUC-JP single shift 2 (0x8E)
constexpr uchar kHigh = 7;   // EUC-JP: any other byte from 0x80 up
constexpr uchar kShift = 8;  // JIS: ESC, SO, SI

struct Classes {
  std::array<uchar, 256> sjis{};
  std::array<uchar, 256> euc{};
  std::array<uchar, 256> jis{};
};

constexpr Classes MakeClasses() {
  Classes t{};
  for (int c = 0; c < 256; ++c) {
    uchar line = c == '\r' ? kCR : c == '\n' ? kLF : kCopy;
    t.sjis[c] = c == 0 ? kEnd : kT.sjisLead[c] ? kLead : (c >= 0xA1 && c <= 0xDF) ? kKana : line;
    t.euc[c] = c == 0 ? kEnd : (c >= 0xA1 && c <= 0xFE) ? kLead : c == 0x8E ? kSS2 : c >= 0x80 ? kHigh : line;
    t.jis[c] = c == 0 ? kEnd
               : (c == 0x1B || c == 0x0E || c == 0x0F) ? kShift
               : (c >= 0x21 && c <= 0x7E) ? kLead
               : (c >= 0xA1 && c <= 0xDF) ? kKana
                                          : line;
  }
  return t;
}

constexpr Classes kClass = MakeClasses();

bool E2S(const char*& src, const char* end, char*& dst, bool addCR, std::uint32_t* budget) {
  Window w(dst, budget, 2);
  const uchar* s = reinterpret_cast<const uchar*>(src);
  const uchar* e = reinterpret_cast<const uchar*>(end);
  uchar* d = w.Start();
  const std::uintptr_t stop = w.Stop(), blockStop = w.BlockStop();
  const char lf = addCR ? '\n' : 0;
  bool done = false;
  for (;;) {
    uchar c = s[0];
    if (!Room(d, stop)) {
      done = c == 0;
      break;
    }
    uchar cls = kClass.euc[c];
    if ((cls == kLead || cls == kCopy) && e - s >= 16 && Room(d + 16, blockStop)) {
      int n = EucSjisMixed(s, d, lf);
      s += n;
      d += n;
      if (n) continue;
    }
    switch (cls) {
      case kEnd:
        done = true;
        break;
      case kLead:
        if (EucByte(s[1])) {
          J2S(c, s[1], d);
          s += 2;
          d += 2;
          PairRun<Block::kEucToSjis>(s, e, d, blockStop);
          continue;
        }
        break;
      case kSS2:
        // Half-width katakana: each single shift and kana byte give the one
        // Shift_JIS byte.
        if (!HKana(s[1])) break;
        do {
          *d++ = s[1];
          s += 2;
        } while (s[0] == 0x8E && HKana(s[1]) && Room(d, stop));
        continue;
      case kLF:
        if (addCR) *d++ = '\r';
        break;
      case kCopy:
        if (CopyRun(s, e, d, blockStop, 1, lf, 0)) continue;
        break;
    }
    if (done) break;
    *d++ = c;
    ++s;
  }
  return w.Finish(s, d, src, dst, done);
}

bool S2E(const char*& src, const char* end, char*& dst, std::uint32_t* budget) {
  Window w(dst, budget, 2);
  const uchar* s = reinterpret_cast<const uchar*>(src);
  const uchar* e = reinterpret_cast<const uchar*>(end);
  uchar* d = w.Start();
  const std::uintptr_t stop = w.Stop(), blockStop = w.BlockStop();
  const CKanji::SHan2Zen* kana = CKanji::stTableH2ZE.data();
  bool done = false;
  for (;;) {
    uchar c = s[0];
    if (!Room(d, stop)) {
      done = c == 0;
      break;
    }
    uchar cls = kClass.sjis[c];
    if ((cls == kLead || cls == kCopy) && e - s >= 16 && Room(d + 16, blockStop)) {
      int n = SjisEucMixed(s, d);
      s += n;
      d += n;
      if (n) continue;
    }
    switch (cls) {
      case kEnd:
        done = true;
        break;
      case kLead:
        if (kT.sjisTrail[s[1]]) {
          S2J(s, d);
          d[0] |= 0x80;
          d[1] |= 0x80;
          s += 2;
          d += 2;
          PairRun<Block::kSjisToEuc>(s, e, d, blockStop);
          continue;
        }
        break;
      case kKana:
        // The library writes no half-width katakana in EUC-JP.
        do {
          int used = 1;
          Put2(d, KanaForm(kana, c, s[1], &used));
          s += used;
          c = s[0];
        } while (HKana(c) && Room(d, stop));
        continue;
      case kCR:
        ++s;
        continue;
      case kCopy:
        if (CopyRun(s, e, d, blockStop, 1, '\r', 0)) continue;
        break;
    }
    if (done) break;
    *d++ = c;
    ++s;
  }
  return w.Finish(s, d, src, dst, done);
}

bool E2J(const char*& src, const char* end, char*& dst, bool addCR, std::uint32_t* budget,
         CKanji::ESHIFT* shift) {
  CKanji::ESHIFT state = shift ? *shift : CKanji::SHIFT_ASCII;
  Window w(dst, budget, 5);
  const uchar* s = reinterpret_cast<const uchar*>(src);
  const uchar* e = reinterpret_cast<const uchar*>(end);
  uchar* d = w.Start();
  const std::uintptr_t stop = w.Stop(), blockStop = w.BlockStop();
  bool done = false;
  auto enter = [&state, &d](CKanji::ESHIFT set) {
    if (state == set) return;
    Put3(d, set == CKanji::SHIFT_KANJI ? kToKanji : kToAscii);
    state = set;
  };
  for (;;) {
    uchar c = s[0];
    if (!Room(d, stop)) {
      done = c == 0;
      break;
    }
    // What a byte of no place in seven-bit JIS gives: 〓, in the kanji set.
    const unsigned char* form = kGeta;
    int used = 1;
    switch (kClass.euc[c]) {
      case kEnd:
        done = true;
        break;
      case kLead:
        if (EucByte(s[1])) {
          enter(CKanji::SHIFT_KANJI);
          d[0] = c & 0x7F;
          d[1] = s[1] & 0x7F;
          s += 2;
          d += 2;
          PairRun<Block::kEucToJis>(s, e, d, blockStop);
          continue;
        }
        break;
      case kLF:
        if (state == CKanji::SHIFT_KANJI) enter(CKanji::SHIFT_ASCII);
        if (addCR) *d++ = '\r';
        *d++ = c;
        ++s;
        continue;
      case kCR:
      case kCopy:
        enter(CKanji::SHIFT_ASCII);
        if (!CopyRun(s, e, d, blockStop, 1, '\n', 0)) {
          *d++ = c;
          ++s;
        }
        continue;
      case kSS2:
        // A half-width katakana becomes its full-width form, merging a
        // voiced or semi-voiced mark that follows as a katakana of its own.
        if (HKana(s[1])) {
          int n = 1;
          form = KanaForm(CKanji::stTableH2ZJ.data(), s[1], s[2] == 0x8E ? s[3] : 0, &n);
          used = 2 * n;
        }
        break;
      case kHigh:
        // A JIS X 0212 character: single shift 3 and a pair.
        if (c == 0x8F && EucByte(s[1]) && EucByte(s[2])) used = 3;
        break;
    }
    if (done) break;
    enter(CKanji::SHIFT_KANJI);
    Put2(d, form);
    s += used;
  }
  if (shift) *shift = state;
  return w.Finish(s, d, src, dst, done);
}

bool S2J(const char*& src, const char* end, char*& dst, bool kanaShift, std::uint32_t* budget,
         CKanji::ESHIFT* shift) {
  CKanji::ESHIFT state = shift ? *shift : CKanji::SHIFT_ASCII;
  Window w(dst, budget, 6);
  const uchar* s = reinterpret_cast<const uchar*>(src);
  const uchar* e = reinterpret_cast<const uchar*>(end);
  uchar* d = w.Start();
  const std::uintptr_t stop = w.Stop(), blockStop = w.BlockStop();
  const CKanji::SHan2Zen* kana = CKanji::stTableH2ZJ.data();
  bool done = false;
  // Enters a set. SI returns to the set in force before SO, so a kanji run
  // is closed by ESC ( B before SO, and the kanji set is entered from the
  // katakana set through SI.
  auto enter = [&state, &d](CKanji::ESHIFT set) {
    if (state == set) return;
    if (state == CKanji::SHIFT_KANA) *d++ = kSI;
    else if (state != CKanji::SHIFT_ASCII && set != CKanji::SHIFT_KANJI) Put3(d, kToAscii);
    if (set == CKanji::SHIFT_KANJI) Put3(d, kToKanji);
    else if (set == CKanji::SHIFT_KANA) *d++ = kSO;
    state = set;
  };
  for (;;) {
    uchar c = s[0];
    if (!Room(d, stop)) {
      done = c == 0;
      break;
    }
    switch (kClass.sjis[c]) {
      case kEnd:
        done = true;
        break;
      case kLead:
        if (kT.sjisTrail[s[1]]) {
          enter(CKanji::SHIFT_KANJI);
          S2J(s, d);
          s += 2;
          d += 2;
          PairRun<Block::kSjisToJis>(s, e, d, blockStop);
          continue;
        }
        break;
      case kCR:
      case kLF:
        // A line end closes the run.
        if (state == CKanji::SHIFT_KANJI) Put3(d, kToAscii);
        else if (state == CKanji::SHIFT_KANA) *d++ = kSI;
        state = CKanji::SHIFT_ASCII;
        *d++ = c;
        ++s;
        if (c == '\r' && *s == '\n') *d++ = *s++;
        continue;
      case kKana:
        if (kanaShift) {
          // The seven-bit katakana set between SO and SI.
          enter(CKanji::SHIFT_KANA);
          do {
            *d++ = c & 0x7F;
            c = *++s;
          } while (HKana(c) && Room(d, stop));
        } else {
          enter(CKanji::SHIFT_KANJI);
          do {
            int used = 1;
            Put2(d, KanaForm(kana, c, s[1], &used));
            s += used;
            c = s[0];
          } while (HKana(c) && Room(d, stop));
        }
        continue;
      case kCopy:
        enter(CKanji::SHIFT_ASCII);
        if (CopyRun(s, e, d, blockStop, 1, '\r', '\n')) continue;
        break;
    }
    if (done) break;
    // Everything else in the ASCII set. A stray high byte is copied:
    // clearing its top bit would turn it into SO, SI or ESC.
    enter(CKanji::SHIFT_ASCII);
    *d++ = c;
    ++s;
  }
  if (shift) *shift = state;
  return w.Finish(s, d, src, dst, done);
}

// JIS to Shift_JIS (toEuc false) or to EUC-JP.
template <bool toEuc>
bool J2X(const char*& src, const char* end, char*& dst, bool kanaZen, std::uint32_t* budget,
         CKanji::ESHIFT* shift) {
  CKanji::ESHIFT state = shift ? *shift : CKanji::SHIFT_ASCII;
  Window w(dst, budget, 2);
  const uchar* s = reinterpret_cast<const uchar*>(src);
  const uchar* e = reinterpret_cast<const uchar*>(end);
  uchar* d = w.Start();
  const std::uintptr_t stop = w.Stop(), blockStop = w.BlockStop();
  bool done = false;
  const CKanji::SHan2Zen* kana = toEuc ? CKanji::stTableH2ZE.data() : CKanji::stTableH2ZS.data();
  // A katakana of the katakana set, seven- or eight-bit; its marks may be
  // in either form too.
  auto kanaOfSet = [&] {
    if (!toEuc && !kanaZen) {
      *d++ = s[0] | 0x80;
      ++s;
      return;
    }
    uchar next = s[1];
    if (next == 0x5E || next == 0x5F) next |= 0x80;
    int used = 1;
    Put2(d, KanaForm(kana, s[0], next, &used));
    s += used;
  };
  for (;;) {
    uchar c = s[0];
    uchar cls = kClass.jis[c];
    if (cls == kShift) {
      state = ReadShifts(s, state);
      // The run after the escape, at once: most escapes start one.
      if (state == CKanji::SHIFT_KANJI) PairRun<toEuc ? Block::kJisToEuc : Block::kJisToSjis>(s, e, d, blockStop);
      else if (state == CKanji::SHIFT_ASCII) CopyRun(s, e, d, blockStop, 0x10, kEsc, 0);
      continue;
    }
    if (cls == kEnd) {
      done = true;
      break;
    }
    if (!Room(d, stop)) break;
    switch (cls) {
      case kLead:
        if (state == CKanji::SHIFT_KANJI) {
          const uchar* from = s;
          PairRun<toEuc ? Block::kJisToEuc : Block::kJisToSjis>(s, e, d, blockStop);
          if (s != from) continue;
          if (!JisByte(s[1])) break;
          if (toEuc) {
            d[0] = c | 0x80;
            d[1] = s[1] | 0x80;
          } else {
            J2S(c, s[1], d);
          }
          s += 2;
          d += 2;
          PairRun<toEuc ? Block::kJisToEuc : Block::kJisToSjis>(s, e, d, blockStop);
          continue;
        }
        if (state == CKanji::SHIFT_KANA) {
          if (!KanaByte7(c)) break;
          kanaOfSet();
          continue;
        }
        if (state == CKanji::SHIFT_ASCII && CopyRun(s, e, d, blockStop, 0x10, kEsc, 0)) continue;
        break;
      case kKana:
        if (state == CKanji::SHIFT_KANA) {
          kanaOfSet();
          continue;
        }
        if (toEuc && state != CKanji::SHIFT_KANJI) {
          // The library writes no half-width katakana in EUC-JP.
          int used = 1;
          Put2(d, KanaForm(kana, c, s[1], &used));
          s += used;
          continue;
        }
        break;
      case kCR:
        // EUC-JP lines end in LF alone.
        if (toEuc) {
          ++s;
          continue;
        }
        break;
    }
    // Line ends keep the set; a byte that is no character of the set is
    // copied.
    *d++ = c;
    ++s;
  }
  if (shift) *shift = state;
  return w.Finish(s, d, src, dst, done);
}

}  // namespace

// ---------------------------------------------------------------------------
// Single-character converters: the arithmetic of JIS X 0208.

namespace {
// Writes one converted pair and moves both positions past it.
inline void Emit(const char*& src, char*& dst, Pair p) {
  dst[0] = static_cast<char>(p.c1);
  dst[1] = static_cast<char>(p.c2);
  src += 2;
  dst += 2;
}
inline Pair At(const char* p, uchar mask = 0xFF) { return Pair{static_cast<uchar>(U(p[0]) & mask), static_cast<uchar>(U(p[1]) & mask)}; }
inline Pair High(Pair p) { return Pair{static_cast<uchar>(p.c1 | 0x80), static_cast<uchar>(p.c2 | 0x80)}; }
}  // namespace

void CKanji::jis2euc(const char*& src, char*& dst) { Emit(src, dst, High(At(src))); }
void CKanji::euc2jis(const char*& src, char*& dst) { Emit(src, dst, At(src, 0x7F)); }
void CKanji::jis2sjis(const char*& src, char*& dst) { Emit(src, dst, JisToSjis(At(src))); }
void CKanji::sjis2jis(const char*& src, char*& dst) { Emit(src, dst, SjisToJis(At(src))); }
void CKanji::euc2sjis(const char*& src, char*& dst) { Emit(src, dst, JisToSjis(At(src, 0x7F))); }
void CKanji::sjis2euc(const char*& src, char*& dst) { Emit(src, dst, High(SjisToJis(At(src)))); }

// ---------------------------------------------------------------------------
// Stream converters.

const char* CKanji::StrcpyUpdate(char*& dst, const char* src, std::uint32_t* budget) {
  if (!budget) {
    std::size_t n = std::strlen(src);
    std::memcpy(dst, src, n + 1);
    dst += n;
    return src + n;
  }
  if (*budget == 0) return src;
  std::size_t n = strnlen(src, *budget - 1);
  std::memcpy(dst, src, n);
  dst += n;
  *dst = 0;
  *budget -= static_cast<std::uint32_t>(n);
  return src + n;
}

bool CKanji::CopyE2S(const char*& src, char*& dst, bool addCR, std::uint32_t* budget) {
  return E2S(src, src + std::strlen(src), dst, addCR, budget);
}

bool CKanji::CopyS2E(const char*& src, char*& dst, std::uint32_t* budget) {
  return S2E(src, src + std::strlen(src), dst, budget);
}

bool CKanji::CopyE2J(const char*& src, char*& dst, bool addCR, std::uint32_t* budget,
                     ESHIFT* shift) {
  return E2J(src, src + std::strlen(src), dst, addCR, budget, shift);
}

bool CKanji::CopyS2J(const char*& src, char*& dst, bool /*bKanaZen*/, bool kanaShift,
                     std::uint32_t* budget, ESHIFT* shift) {
  return S2J(src, src + std::strlen(src), dst, kanaShift, budget, shift);
}

bool CKanji::CopyJ2S(const char*& src, char*& dst, bool kanaZen, std::uint32_t* budget,
                     ESHIFT* shift) {
  return J2X<false>(src, src + std::strlen(src), dst, kanaZen, budget, shift);
}

bool CKanji::CopyJ2E(const char*& src, char*& dst, std::uint32_t* budget, ESHIFT* shift) {
  return J2X<true>(src, src + std::strlen(src), dst, false, budget, shift);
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
  bool copy = source == eModeOut || source == MODE_AUTO;
  if (!copy && (source < MODE_EUC || source > MODE_JIS || eModeOut < MODE_EUC || eModeOut > MODE_JIS))
    MOJIRA_THROW(kErrOutAuto, "CKanji::operator+=");

  // While this append grows, the allocation may run ahead of the capacity,
  // so that a long text is not reallocated at every step; on every way out
  // it is brought back to the capacity the accounting knows.
  struct Trim {
    CKanji& k;
    std::uint32_t allocated;
    ~Trim() {
      if (!k.pcBuff || allocated <= k.dwBuffSize) return;
      if (char* p = static_cast<char*>(std::realloc(k.pcBuff, k.dwBuffSize))) {
        k.pcBuff = p;
        k.pcEnd = p + (k.dwBuffSize - k.dwFree);
      }
    }
  } trim{*this, dwBuffSize};

  const char* p = s;
  const char* end = s + std::strlen(s);
  for (;;) {
    bool done;
    if (copy) {
      p = StrcpyUpdate(pcEnd, p, &dwFree);
      done = *p == 0;
    } else if (source == MODE_EUC && eModeOut == MODE_SJIS) {
      done = E2S(p, end, pcEnd, bAddCR, &dwFree);
    } else if (source == MODE_EUC && eModeOut == MODE_JIS) {
      done = E2J(p, end, pcEnd, bAddCR, &dwFree, &eShift);
    } else if (source == MODE_SJIS && eModeOut == MODE_EUC) {
      done = S2E(p, end, pcEnd, &dwFree);
    } else if (source == MODE_SJIS && eModeOut == MODE_JIS) {
      done = S2J(p, end, pcEnd, bKanaShift, &dwFree, &eShift);
    } else if (source == MODE_JIS && eModeOut == MODE_SJIS) {
      done = J2X<false>(p, end, pcEnd, bKanaZen, &dwFree, &eShift);
    } else {
      done = J2X<true>(p, end, pcEnd, false, &dwFree, &eShift);
    }
    if (done) break;
    Grow(&trim.allocated);
  }
  if (eModeOut == MODE_JIS && eShift != SHIFT_ASCII) {
    while (!FlushXXX2jis(eShift, pcEnd, &dwFree)) Grow(&trim.allocated);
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
  CopyConf(other);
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
