// Literals where a rewriting of narrow literals into CP932 escapes can go
// wrong. Built as written by GCC (-fexec-charset=CP932) and, rewritten, by
// clang, this program must print the same bytes. Each line: the number of
// the literal in this file and its bytes.
#include <cstdio>

static void Put(const void* p, unsigned long size) {
  static int number = 0;
  std::printf("%d", ++number);
  for (unsigned long i = 0; i < size; ++i) std::printf(" %02x", ((const unsigned char*)p)[i]);
  std::printf("\n");
}
#define S(lit) Put(lit, sizeof(lit))
#define C(lit) do { long long v = (long long)(lit); Put(&v, sizeof v); } while (0)
#define xR "マ"  // an identifier ending in R before a literal: not a raw string

int main() {
  S("最新状況 取得");
  S("ソ表能");           // trail bytes 0x5C
  S("ア1" "イ7");        // a digit after a rewritten character
  S("\x41ア\101イ\0ウ");  // escapes before, an embedded NUL
  S("\\ア\"イ'");        // an escaped backslash, quotes
  S("最\
新");                    // a line splice inside the literal
  S("a\ 
b");                     // a splice with a blank before the line end
  S("\u30A2\U00005168");  // universal character names
  S("～－∥￢");           // characters whose CP932 form iconv chooses
  S("ｱｲｳ");              // half-width kana: one byte each
  S(u8"ア");             // UTF-8 stays UTF-8
  S(u8R"(ア\x41)");      // as does a raw UTF-8 string
  S(R"x(a")\u30A2)x");   // a raw string: no escapes inside
  S(L"ア"); S(u"ア"); S(U"ア");
  S(xR);
  C('ア');               // a character literal of two CP932 bytes
  C('\'');
  C(1'000);              // a digit separator is no character literal
  C('"'); S("ア");
  // a comment with "quotes' and ア
  /* and "another" ' */ S("イ");
  // a comment continued \
  on this line ' "
  S("ウ");
  /* a comment closed across a splice *\
/ S("エ");
  S("/* not a comment */ ア // nor this");
  return 0;
}
