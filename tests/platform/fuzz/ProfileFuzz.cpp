// Reads and writes a settings file made of the fuzzer's bytes. The input is
// "section \x01 key \x01 value \x01 file"; after a write that succeeds, the key
// must read back as written.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Profile.h"

namespace {

std::string Field(const std::string& in, size_t* pos) {
  size_t end = in.find('\x01', *pos);
  std::string f = in.substr(*pos, end == std::string::npos ? std::string::npos : end - *pos);
  *pos = end == std::string::npos ? in.size() : end + 1;
  return f.substr(0, f.find('\0'));
}

bool Plain(const std::string& s) {
  if (s.empty() || s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t') return false;
  return s.find('\r') == std::string::npos && s.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string folder = [] {
    char t[] = "/tmp/kvfuzz.XXXXXX";
    return std::string(mkdtemp(t));
  }();
  std::string ini = folder + "/fuzz.ini";
  std::string in(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  std::string section = Field(in, &pos), key = Field(in, &pos), value = Field(in, &pos);
  std::string file = in.substr(pos);
  FILE* f = std::fopen(ini.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);

  char buf[256];
  GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, ini.c_str());
  GetPrivateProfileString(section.c_str(), nullptr, "", buf, sizeof buf, ini.c_str());
  GetPrivateProfileString(section.c_str(), key.c_str(), "d", buf, sizeof buf, ini.c_str());
  GetPrivateProfileInt(section.c_str(), key.c_str(), 5, ini.c_str());

  if (WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), ini.c_str())) {
    bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    if (Plain(section) && Plain(key) && key[0] != '[' && value.size() < sizeof buf - 1 && !quoted &&
        (value.empty() || Plain(value))) {
      GetPrivateProfileString(section.c_str(), key.c_str(), "\x02", buf, sizeof buf, ini.c_str());
      if (value != buf) abort();
    }
  }
  GetPrivateProfileString(section.c_str(), key.c_str(), nullptr, buf, sizeof buf, ini.c_str());
  WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, ini.c_str());
  WritePrivateProfileString(section.c_str(), nullptr, nullptr, ini.c_str());
  return 0;
}
