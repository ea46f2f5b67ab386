#include "CIMimeText.h"

#include <cstring>

#include "CIFunc.h"

namespace CIMimeText {

bool FindHeader(const std::string& block, const char* name, long occurrence, std::string& value) {
  value.clear();
  if (!name || occurrence < 0) return false;
  std::string text = "\r\n" + block;
  std::string key = std::string("\r\n") + name + ":";
  size_t pos = 0;
  for (long n = 0;; ++n) {
    pos = text.find(key, pos);
    if (pos == std::string::npos) return false;
    if (n == occurrence) break;
    pos += 2;
  }
  size_t i = pos + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // A line break ends the value unless the next line continues it (blank or
  // tab), or the block ends there: folded lines keep their line breaks.
  for (; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' && i + 2 < text.size()) {
      char next = text[i + 2];
      if (next != ' ' && next != '\t' && next != '\r' && next != '\0') break;
    }
    value += text[i];
  }
  return true;
}

bool FindParam(const std::string& text, const char* name, std::string& value) {
  value.clear();
  std::string key = std::string(name) + "=";
  size_t pos = text.find(key);
  if (pos == std::string::npos) return false;
  size_t i = pos + key.size();
  if (i < text.size() && text[i] == '"') {
    size_t end = text.find('"', i + 1);
    if (end == std::string::npos) end = text.find_first_of("\r\n", i + 1);
    value = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
  } else {
    size_t end = text.find_first_of("\r\n;:", i);
    value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
  }
  return true;
}

namespace {

bool IsBase64Char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

}  // namespace

void Base64LineDecoder::Feed(const char* text, size_t length, std::string& out) {
  m_pending.append(text, length);
  size_t start = 0;
  for (;;) {
    size_t eol = m_pending.find("\r\n", start);
    if (eol == std::string::npos) break;
    DecodeLine(m_pending.substr(start, eol - start), out);
    start = eol + 2;
  }
  m_pending.erase(0, start);
}

void Base64LineDecoder::Finish(std::string& out) {
  DecodeLine(m_pending, out);
  m_pending.clear();
}

void Base64LineDecoder::DecodeLine(const std::string& line, std::string& out) {
  std::string clean;
  clean.reserve(line.size() + 3);
  for (unsigned char c : line)
    if (IsBase64Char(c)) clean += (char)c;
  // Two or three characters left over stand for one or two bytes; a single
  // one carries no whole byte and is dropped.
  switch (clean.size() % 4) {
    case 1: clean.erase(clean.size() - 1); break;
    case 2: clean += "=="; break;
    case 3: clean += "="; break;
    default: break;
  }
  if (clean.empty()) return;
  long textLength = (long)clean.size();
  long dataLength = textLength / 4 * 3;
  std::string data((size_t)dataLength, '\0');
  if (CIFunc::ConvertBASE64(0, (unsigned char*)&data[0], dataLength, &clean[0], textLength))
    out.append(data, 0, (size_t)dataLength);
}

}  // namespace CIMimeText
