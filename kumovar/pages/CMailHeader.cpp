#include "CMailHeader.h"

#include <cstdio>
#include <string>
#include <vector>

#include "CIFunc.h"
#include "CKanji.h"

namespace {

const char kWordStart[] = "=?ISO-2022-JP?B?";
const char kWordEnd[] = "?=";
// An encoded word holds at most 75 characters; less its frame that leaves 57
// for base64, so 56 (a whole number of groups): 42 bytes of JIS.
const size_t kWordJisBytes = 42;

bool PrintableAscii(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned char c = (unsigned char)text.GetAt(i);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::string ToJis(const std::string& sjis) {
  CKanji jis(CKanji::MODE_JIS, CKanji::MODE_SJIS);
  jis = sjis.c_str();
  return std::string(jis.GetBuff(), jis.GetSize());
}

std::string Base64(const std::string& bytes) {
  long length = (long)bytes.size();
  long size = CIFunc::ConvertBASE64Size(1, length);
  std::string text((size_t)size, '\0');
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  CIFunc::ConvertBASE64(1, data.data(), length, &text[0], size);
  text.resize((size_t)size);
  return text;
}

// The characters of a Shift_JIS text, each a piece that is never split: a
// pair, a half-width katakana with the voiced or semi-voiced mark after it
// (the two become one full-width kana), or one byte.
std::vector<std::string> Characters(const std::string& sjis) {
  std::vector<std::string> out;
  for (size_t i = 0; i < sjis.size();) {
    const char* p = sjis.c_str() + i;
    size_t n = 1;
    unsigned char c = (unsigned char)p[0], d = (unsigned char)p[1];
    if (CKanji::isSJIS(p) != CKanji::ANS_NO) n = 2;
    else if (CKanji::isHKana(c) && (d == 0xDE || d == 0xDF)) n = 2;
    out.push_back(sjis.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

CString CMailHeader::Subject(const CString& sjis) {
  if (PrintableAscii(sjis)) return sjis;
  std::string words;
  try {
    std::string piece, pieceJis;
    auto flush = [&] {
      if (piece.empty()) return;
      if (!words.empty()) words += "\r\n ";
      words += kWordStart + Base64(pieceJis) + kWordEnd;
      piece.clear();
      pieceJis.clear();
    };
    for (const std::string& c : Characters(sjis.GetString())) {
      std::string longer = ToJis(piece + c);
      if (!piece.empty() && longer.size() > kWordJisBytes) {
        flush();
        longer = ToJis(c);
      }
      piece += c;
      pieceJis = longer;
    }
    flush();
  } catch (const CThrowErr&) {
    // The conversion library's memory limit: the subject as it stands.
    return sjis;
  }
  return CString(words.c_str());
}

CString CMailHeader::Date(time_t when) {
  struct tm local;
  localtime_r(&when, &local);
  char stamp[64] = {};
  asctime_r(&local, stamp);
  CString date(stamp);
  date.Replace("\n", "");
  // Minutes east of UTC; a zone is never a day away.
  int minutes = (int)(local.tm_gmtoff / 60);
  int magnitude = minutes < 0 ? -minutes : minutes;
  char zone[16];
  std::snprintf(zone, sizeof zone, " %c%02d%02d", minutes < 0 ? '-' : '+', (magnitude / 60) % 100, magnitude % 60);
  return date + zone;
}
