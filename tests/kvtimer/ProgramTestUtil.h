// Helpers of the tests of the resident scheduler and the updater: a
// temporary program folder, waiting for a condition with the Qt loop
// running, stand-in programs and settings read from outside. Real processes
// started from the folder are kvtest::ProgramProcess (ProgramProcess.h).
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileSys.h"
#include "ProgramProcess.h"
#include "Profile.h"

namespace kvtest {

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Waits until pred() holds; the Qt loop runs meanwhile.
template <typename Pred>
bool WaitFor(Pred pred) {
  return WaitUntil([&] {
    QCoreApplication::processEvents();
    return pred();
  });
}

// A fresh, empty folder under the test run's root, with a trailing "/".
inline std::string FreshFolder(const std::string& name) {
  std::string folder = std::string(std::getenv("KV_TEST_ROOT")) + "/" + name + "/";
  std::string rm = "rm -rf '" + folder + "'";
  if (std::system(rm.c_str()) != 0) ADD_FAILURE() << rm;
  mkdir(folder.c_str(), 0755);
  return folder;
}

// A stand-in program: a script that appends a line to started-<name>.txt in
// its own folder each time it is started, and its process id to
// pids-<name>.txt, then ends.
inline void WriteStandIn(const std::string& folder, const std::string& name) {
  std::string path = folder + name;
  WriteText(path, "#!/bin/sh\necho $$ >> \"$(dirname \"$0\")/pids-" + name + ".txt\"\n"
                  "echo started >> \"$(dirname \"$0\")/started-" + name + ".txt\"\n");
  chmod(path.c_str(), 0755);
}

inline int Starts(const std::string& folder, const std::string& name) {
  std::string t = ReadText(folder + "started-" + name + ".txt");
  int n = 0;
  for (size_t p = t.find("started"); p != std::string::npos; p = t.find("started", p + 1)) ++n;
  return n;
}

inline void CopyProgram(const char* built, const std::string& to) {
  ASSERT_TRUE(CopyFile(built, to.c_str(), FALSE)) << built;
  ASSERT_EQ(chmod(to.c_str(), 0755), 0);
}

inline std::string IniValue(const std::string& folder, const char* section, const char* key) {
  char buf[256];
  GetPrivateProfileString(section, key, "", buf, sizeof buf, (folder + "Kumovar.ini").c_str());
  return buf;
}

}  // namespace kvtest
