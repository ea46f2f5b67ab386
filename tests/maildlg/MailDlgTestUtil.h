// Shared pieces of the mail dialogs' tests: a fresh program folder per test,
// files in CP932 (sources are UTF-8; narrow literals are CP932 already), and
// a recorder of the message boxes a dialog shows.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "CString.h"
#include "FileSys.h"
#include "ProgramFolder.h"
#include "Profile.h"

namespace maildlgtest {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(kv::OsPath(path.c_str()), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(kv::OsPath(path.c_str()), std::ios::binary);
  out << bytes;
}

// A program folder of its own, made the program's for the test's life.
class ProgramFolder {
 public:
  ProgramFolder() {
    static int n = 0;
    m_path = std::string(std::getenv("KV_TEST_ROOT")) + "/prog" + std::to_string(++n) + "/";
    CreateDirectory(m_path.c_str(), nullptr);
    kv::SetProgramFolderForTest(m_path.c_str(), "Kumovar");
  }
  ~ProgramFolder() { kv::SetProgramFolderForTest(nullptr); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + name; }
  void Ini(const char* section, const char* key, const char* value) const {
    WritePrivateProfileString(section, key, value, (m_path + "Kumovar.ini").c_str());
  }

 private:
  std::string m_path;
};

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type;
};

}  // namespace maildlgtest
