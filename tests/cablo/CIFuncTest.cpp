#include "CIFunc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Encode(const std::string& bytes) {
  long dataLen = (long)bytes.size();
  long textLen = CIFunc::ConvertBASE64Size(1, dataLen);
  std::string text((size_t)textLen + 1, '#');
  EXPECT_EQ(1, CIFunc::ConvertBASE64(1, (unsigned char*)bytes.data(), dataLen, &text[0], textLen));
  EXPECT_EQ('#', text[(size_t)textLen]) << "no NUL or extra byte is written";
  text.resize((size_t)textLen);
  return text;
}

std::string Decode(const std::string& text) {
  long textLen = (long)text.size();
  long dataLen = CIFunc::ConvertBASE64Size(0, textLen);
  std::string data((size_t)dataLen, '\0');
  EXPECT_EQ(1, CIFunc::ConvertBASE64(0, (unsigned char*)&data[0], dataLen, (char*)text.data(), textLen));
  data.resize((size_t)dataLen);
  return data;
}

TEST(CIFunc, EncodesAndDecodesShortInputsWithPadding) {
  struct Case {
    std::string data, text;
  } cases[] = {
      {"", ""},
      {"M", "TQ=="},
      {"Ma", "TWE="},
      {"Man", "TWFu"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
      {"user:secret", "dXNlcjpzZWNyZXQ="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, Encode(c.data)) << c.text;
    EXPECT_EQ(c.data, Decode(c.text)) << c.text;
  }
}

TEST(CIFunc, SizesOfLineLengthBlocks) {
  EXPECT_EQ(76, CIFunc::ConvertBASE64Size(1, 57));
  EXPECT_EQ(80, CIFunc::ConvertBASE64Size(1, 58));
  EXPECT_EQ(57, CIFunc::ConvertBASE64Size(0, 76));
  EXPECT_EQ(0, CIFunc::ConvertBASE64Size(1, 0));

  std::string b57, b58;
  for (int i = 0; i < 58; ++i) (i < 57 ? b57 : b58) += (char)(i * 37);
  b58 = b57 + b58;
  std::string t57 = Encode(b57), t58 = Encode(b58);
  EXPECT_EQ(76u, t57.size());
  EXPECT_EQ(std::string::npos, t57.find('='));
  EXPECT_EQ(80u, t58.size());
  EXPECT_EQ("==", t58.substr(78));
  EXPECT_EQ(b57, Decode(t57));
  EXPECT_EQ(b58, Decode(t58));
}

TEST(CIFunc, RefusesBuffersTooSmallAndWritesNothing) {
  unsigned char data[] = {1, 2, 3, 4};
  long dataLen = 4;
  char text[9] = "xxxxxxxx";
  long textLen = 7;  // 8 are needed
  EXPECT_EQ(0, CIFunc::ConvertBASE64(1, data, dataLen, text, textLen));
  EXPECT_EQ(std::string("xxxxxxxx"), text);
  EXPECT_EQ(7, textLen);

  char in[] = "TWFuTWFu";
  long inLen = 8;
  unsigned char out[6] = {9, 9, 9, 9, 9, 9};
  long outLen = 5;  // 6 are needed
  EXPECT_EQ(0, CIFunc::ConvertBASE64(0, out, outLen, in, inLen));
  EXPECT_EQ(9, out[0]);
}

TEST(CIFunc, CharacterTable) {
  EXPECT_EQ('A', CIFunc::GetConvertBase64Char(1, 0));
  EXPECT_EQ('/', CIFunc::GetConvertBase64Char(1, 63));
  EXPECT_EQ('=', CIFunc::GetConvertBase64Char(1, 64));
  EXPECT_EQ(62, CIFunc::GetConvertBase64Char(0, '+'));
  EXPECT_EQ(0, CIFunc::GetConvertBase64Char(0, '='));
  EXPECT_EQ(0, CIFunc::GetConvertBase64Char(0, '*'));
}

TEST(CIFunc, IgnoresCharactersAfterTheLastFullGroup) {
  EXPECT_EQ("Man", Decode("TWFuTW"));
  EXPECT_EQ("", Decode("TW"));
}

}  // namespace
