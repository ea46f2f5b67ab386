// The subject and date header values of the mail send dialog.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "CIFunc.h"
#include "CMailHeader.h"
#include "Encoding.h"

namespace {

// Sets TZ for the life of a scope.
class Zone {
 public:
  explicit Zone(const char* tz) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (old) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (m_had) setenv("TZ", m_old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

std::string IsoJisToUtf8(const std::string& jis) {
  iconv_t cd = iconv_open("UTF-8", "ISO-2022-JP");
  std::string out(jis.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(jis.data());
  char* dst = &out[0];
  size_t srcLeft = jis.size(), dstLeft = out.size();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1;
  iconv_close(cd);
  EXPECT_TRUE(ok) << "not ISO-2022-JP: " << jis;
  out.resize(out.size() - dstLeft);
  return out;
}

// The encoded words of a folded header value, each decoded.
std::vector<std::string> Words(const std::string& value) {
  std::vector<std::string> words;
  size_t at = 0;
  for (;;) {
    size_t end = value.find("\r\n ", at);
    words.push_back(value.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 3;
  }
  return words;
}

std::string DecodeWord(const std::string& word) {
  const std::string start = "=?ISO-2022-JP?B?";
  EXPECT_EQ(0u, word.find(start)) << word;
  EXPECT_EQ(word.size() - 2, word.rfind("?=")) << word;
  std::string text = word.substr(start.size(), word.size() - start.size() - 2);
  long textLength = (long)text.size();
  long dataLength = CIFunc::ConvertBASE64Size(0, textLength);
  std::vector<unsigned char> data((size_t)dataLength + 1);
  EXPECT_EQ(1, CIFunc::ConvertBASE64(0, data.data(), dataLength, &text[0], textLength));
  return std::string(data.begin(), data.begin() + dataLength);
}

}  // namespace

// The local time in the C library's form and the offset of that local time:
// the machine's zone, never a fixed +0900.
TEST(MailHeader, DateCarriesTheOffsetOfTheLocalTime) {
  const time_t when = 1302215406;  // 07:30:06 on 8 April 2011, Japan time
  const struct {
    const char* tz;
    const char* date;
  } cases[] = {
      {"UTC", "Thu Apr  7 22:30:06 2011 +0000"},
      {"Asia/Tokyo", "Fri Apr  8 07:30:06 2011 +0900"},
      {"Asia/Kolkata", "Fri Apr  8 04:00:06 2011 +0530"},
      {"America/St_Johns", "Thu Apr  7 20:00:06 2011 -0230"},  // daylight time, half an hour off
  };
  for (const auto& c : cases) {
    Zone zone(c.tz);
    EXPECT_STREQ(c.date, CMailHeader::Date(when).GetString()) << c.tz;
  }
}

// ASCII stays as it is; Japanese becomes encoded words of ISO-2022-JP, each
// at most 75 characters, each decoding alone to whole characters.
TEST(MailHeader, SubjectAsEncodedWords) {
  EXPECT_STREQ("Kumovar", CMailHeader::Subject("Kumovar").GetString());
  EXPECT_STREQ("Weather 10:00 (Tokyo)", CMailHeader::Subject("Weather 10:00 (Tokyo)").GetString());

  const struct {
    std::string utf8;    // the subject
    std::string shown;   // what a reader shows (half-width katakana full-width)
    size_t words;        // 0: several
  } cases[] = {
      {u8"週間天気予報 東京都", u8"週間天気予報 東京都", 1},
      {u8"今日の天気", u8"今日の天気", 1},
      // 17 kanji and one kana fill a word (ESC $ B, 36 bytes, ESC ( B): ｶﾞ
      // goes in whole as ガ, never as カ here and ゛ in the next word.
      {u8"一二三四五六七八九十一二三四五六七ｶﾞｽ注意", u8"一二三四五六七八九十一二三四五六七ガス注意", 2},
      {u8"Kumovar: 週間天気予報 東京都 晴れ時々くもり 最高気温 18℃ 最低気温 9℃ 降水確率 30% 北の風 やや強く 波の高さ 1.5m",
       u8"Kumovar: 週間天気予報 東京都 晴れ時々くもり 最高気温 18℃ 最低気温 9℃ 降水確率 30% 北の風 やや強く 波の高さ 1.5m", 0},
  };
  for (const auto& c : cases) {
    std::string value = CMailHeader::Subject(kv::Utf8ToCp932(c.utf8).c_str()).GetString();
    std::vector<std::string> words = Words(value);
    if (c.words) EXPECT_EQ(c.words, words.size()) << value;
    else EXPECT_GT(words.size(), 2u) << value;
    std::string shown;
    for (const std::string& w : words) {
      EXPECT_LE(w.size(), 75u) << w;
      std::string jis = DecodeWord(w);
      EXPECT_EQ(std::string::npos, jis.find_first_of("\x0E\x0F")) << "no katakana set in ISO-2022-JP";
      shown += IsoJisToUtf8(jis);
    }
    EXPECT_EQ(c.shown, shown);
  }
}
