#include "CTyphoonHtml.h"

#include <string>

namespace {

const char* const kKeptTags[] = {
    "div", "span", "p", "br", "hr", "table", "thead", "tbody", "tfoot", "tr", "th", "td", "caption", "colgroup",
    "col", "ul", "ol", "li", "dl", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "center", "nobr",
    "font", "b", "strong", "i", "em", "u", "s", "small", "big", "sub", "sup", "tt", "code"};
const char* const kDroppedWithContent[] = {
    "script", "style", "head", "title", "iframe", "frameset", "object", "embed", "applet", "svg", "math",
    "template", "noscript", "noembed", "noframes", "select", "option", "textarea", "button", "xmp", "audio",
    "video", "canvas"};
const char* const kKeptAttributes[] = {"class", "colspan", "rowspan", "align", "valign"};

template <size_t N>
bool In(const char* const (&list)[N], const std::string& name) {
  for (const char* item : list)
    if (name == item) return true;
  return false;
}

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAlnum(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

bool SafeValue(const std::string& v) {
  for (char c : v)
    if (!IsAlnum(c) && c != ' ' && c != '-' && c != '_') return false;
  return true;
}

// One tag from s[i] == '<': its lower-case name, closing flag and the kept
// attributes in their written form. FALSE when the line ends inside it.
struct Tag {
  std::string name;
  bool closing = false;
  std::string attributes;
  size_t end = 0;  // just past the ">"
};

bool ReadTag(const std::string& s, size_t i, Tag* tag) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '/') {
    tag->closing = true;
    ++j;
  }
  size_t nameStart = j;
  while (j < s.size() && IsAlnum(s[j])) ++j;
  tag->name = Lower(s.substr(nameStart, j - nameStart));
  while (j < s.size()) {
    char c = s[j];
    if (c == '>') {
      tag->end = j + 1;
      return true;
    }
    if (IsSpace(c) || c == '/') {
      ++j;
      continue;
    }
    size_t attrStart = j;
    while (j < s.size() && !IsSpace(s[j]) && s[j] != '=' && s[j] != '>' && s[j] != '/') ++j;
    std::string attr = Lower(s.substr(attrStart, j - attrStart));
    if (attr.empty()) {  // a stray "=": skip it
      ++j;
      continue;
    }
    while (j < s.size() && IsSpace(s[j])) ++j;
    std::string value;
    bool hasValue = false;
    if (j < s.size() && s[j] == '=') {
      hasValue = true;
      ++j;
      while (j < s.size() && IsSpace(s[j])) ++j;
      if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
        size_t close = s.find(s[j], j + 1);
        if (close == std::string::npos) return false;
        value = s.substr(j + 1, close - j - 1);
        j = close + 1;
      } else {
        size_t valueStart = j;
        while (j < s.size() && !IsSpace(s[j]) && s[j] != '>') ++j;
        value = s.substr(valueStart, j - valueStart);
      }
    }
    if (!tag->closing && In(kKeptAttributes, attr) && hasValue && SafeValue(value))
      tag->attributes += " " + attr + "=\"" + value + "\"";
  }
  return false;
}

}  // namespace

CString CTyphoonHtml::Plain(const CString& line) {
  const std::string& s = line.str();
  std::string out;
  std::string skipping;  // the element whose content is being dropped
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c != '<') {
      if (skipping.empty()) {
        if (c == '>') out += "&gt;";
        else out += c;
      }
      ++i;
      continue;
    }
    if (s.compare(i, 4, "<!--") == 0) {
      size_t close = s.find("-->", i + 4);
      if (close == std::string::npos) break;
      i = close + 3;
      continue;
    }
    if (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '?')) {
      size_t close = s.find('>', i + 2);
      if (close == std::string::npos) break;
      i = close + 1;
      continue;
    }
    const size_t nameAt = i + 1 + (i + 1 < s.size() && s[i + 1] == '/' ? 1 : 0);
    if (nameAt >= s.size() || !IsAlpha(s[nameAt])) {
      if (skipping.empty()) out += "&lt;";
      ++i;
      continue;
    }
    Tag tag;
    if (!ReadTag(s, i, &tag)) break;
    i = tag.end;
    if (!skipping.empty()) {
      if (tag.closing && tag.name == skipping) skipping.clear();
      continue;
    }
    if (In(kDroppedWithContent, tag.name)) {
      if (!tag.closing) skipping = tag.name;
      continue;
    }
    if (!In(kKeptTags, tag.name)) continue;
    out += tag.closing ? "</" + tag.name + ">" : "<" + tag.name + tag.attributes + ">";
  }
  return CString(out);
}
