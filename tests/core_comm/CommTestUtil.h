// Helpers of the fetch tests: a private temporary folder, whole-file reads and
// writes, and the fixture folders of the source tree.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace commtest {

class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "kvcomm.XXXXXX").string();
    char* p = mkdtemp(&t[0]);
    if (p) m_path = p;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder with a trailing "/".
  std::string Path() const { return m_path + "/"; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A folder of tests/fixtures in the source tree, with a trailing "/".
inline std::string FixtureDir(const std::string& category) {
  return std::string(KV_SOURCE_DIR) + "/tests/fixtures/" + category + "/";
}

}  // namespace commtest

// ---- Helpers of the operation tests ----
#include <tuple>
#include <vector>

#include "Clock.h"
#include "PacedClock.h"
#include "ProgramFolder.h"
#include "Profile.h"
#include "WinMsg.h"

namespace commtest {

// A private program folder for the life of the object, with its Kumovar.ini.
class ProgramFolder {
 public:
  ProgramFolder() { kv::SetProgramFolderForTest(m_dir.Path().c_str()); }
  ~ProgramFolder() { kv::SetProgramFolderForTest(nullptr); }
  std::string Path() const { return m_dir.Path(); }
  std::string operator/(const std::string& name) const { return m_dir / name; }
  // Writes a key as it stands (CP932 text); passwords are then clear text,
  // which the settings read as they are.
  void Ini(const char* section, const char* key, const std::string& value) const {
    WritePrivateProfileString(section, key, value.c_str(), (m_dir / "Kumovar.ini").c_str());
  }
  std::string ReadIni(const char* section, const char* key) const {
    char buf[1024];
    GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, (m_dir / "Kumovar.ini").c_str());
    return buf;
  }

 private:
  TempDir m_dir;
};

// A window that records every message it receives, in order.
class RecordingWindow {
 public:
  RecordingWindow()
      : m_hwnd(CreateMessageTarget([this](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
          messages.emplace_back(msg, w, l);
          return 0;
        })) {}
  ~RecordingWindow() { DestroyMessageTarget(m_hwnd); }
  HWND Handle() const { return m_hwnd; }
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;

 private:
  HWND m_hwnd;
};

}  // namespace commtest
