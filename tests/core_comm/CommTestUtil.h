// Helpers of the fetch tests: a private temporary folder, whole-file reads and
// writes, and the fixture folders of the source tree.
#pragma once
#include <string>

#include "Files.h"

namespace commtest {

using kvtest::Exists;
using kvtest::FixtureDir;
using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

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
