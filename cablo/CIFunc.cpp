#include "CIFunc.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

long CIFunc::ConvertBASE64Size(int encode, long length) {
  if (length <= 0) return 0;
  if (encode) return (length + 2) / 3 * 4;
  return length / 4 * 3;
}

unsigned char CIFunc::GetConvertBase64Char(int encode, unsigned char value) {
  if (encode) return value < 64 ? (unsigned char)kAlphabet[value] : (unsigned char)'=';
  if (value >= 'A' && value <= 'Z') return (unsigned char)(value - 'A');
  if (value >= 'a' && value <= 'z') return (unsigned char)(value - 'a' + 26);
  if (value >= '0' && value <= '9') return (unsigned char)(value - '0' + 52);
  if (value == '+') return 62;
  if (value == '/') return 63;
  return 0;
}

int CIFunc::ConvertBASE64(int encode, unsigned char* data, long& dataLength, char* text, long& textLength) {
  if (encode) {
    long need = ConvertBASE64Size(1, dataLength);
    if (textLength < need) return 0;
    long o = 0;
    for (long i = 0; i < dataLength; i += 3) {
      long left = dataLength - i;
      unsigned v = (unsigned)data[i] << 16;
      if (left > 1) v |= (unsigned)data[i + 1] << 8;
      if (left > 2) v |= data[i + 2];
      text[o++] = kAlphabet[(v >> 18) & 63];
      text[o++] = kAlphabet[(v >> 12) & 63];
      text[o++] = left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
      text[o++] = left > 2 ? kAlphabet[v & 63] : '=';
    }
    textLength = need;
    return 1;
  }
  long groups = textLength > 0 ? textLength / 4 : 0;
  long need = groups * 3;
  if (dataLength < need) return 0;
  for (long g = 0; g < groups; ++g) {
    const unsigned char* c = (const unsigned char*)text + g * 4;
    unsigned v = (unsigned)GetConvertBase64Char(0, c[0]) << 18 | (unsigned)GetConvertBase64Char(0, c[1]) << 12 |
                 (unsigned)GetConvertBase64Char(0, c[2]) << 6 | GetConvertBase64Char(0, c[3]);
    data[g * 3] = (unsigned char)(v >> 16);
    data[g * 3 + 1] = (unsigned char)(v >> 8);
    data[g * 3 + 2] = (unsigned char)v;
  }
  long size = need;
  if (groups > 0) {
    const char* last = text + (groups - 1) * 4;
    if (last[2] == '=') size -= 2;
    else if (last[3] == '=') size -= 1;
  }
  dataLength = size;
  return 1;
}
