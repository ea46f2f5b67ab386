// Three programs writing one settings file at once, and a reader beside them.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ChildProcess.h"
#include "Files.h"
#include "Profile.h"

using kvtest::ChildProcess;
using kvtest::TempDir;

namespace {

// The keys of a complete file, or -1 when the text is not a whole file of
// "[S]" and "key=value of key" lines.
int KeysOfWholeFile(const std::string& text) {
  if (text.empty()) return 0;
  if (text.rfind("[S]\r\n", 0) != 0) return -1;
  int keys = 0;
  size_t pos = 5;
  while (pos < text.size()) {
    size_t eol = text.find("\r\n", pos);
    if (eol == std::string::npos) return -1;
    std::string line = text.substr(pos, eol - pos);
    size_t eq = line.find('=');
    if (eq == std::string::npos || line.substr(eq + 1) != "value of " + line.substr(0, eq)) return -1;
    ++keys;
    pos = eol + 2;
  }
  return keys;
}

}  // namespace

TEST(ProfileConcurrency, ThreeWritersLoseNoKeyAndReaderNeverSeesTornFile) {
  TempDir dir;
  std::string ini = dir / "Kumovar.ini";
  const int kPerWriter = 300;
  std::vector<std::unique_ptr<ChildProcess>> writers;
  for (const char* id : {"A", "B", "C"})
    writers.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{KV_PLATFORM_HELPER, "ini-writer", ini, id, std::to_string(kPerWriter)}));

  // Read beside the writers until they are done: every read is a whole file,
  // and keys only ever grow in number.
  int reads = 0, last = 0;
  for (;;) {
    int keys = KeysOfWholeFile(kvtest::ReadBytes(ini));
    ASSERT_GE(keys, 0) << "torn file after " << reads << " reads";
    ASSERT_GE(keys, last);
    last = keys;
    ++reads;
    char buf[64];
    GetPrivateProfileString("S", "A_000", "", buf, sizeof buf, ini.c_str());
    if (keys == 3 * kPerWriter) break;
    bool running = false;
    for (auto& w : writers) running = w->Running() || running;
    if (!running) break;
  }
  for (auto& w : writers) EXPECT_EQ(w->Wait(), 0);
  EXPECT_GT(reads, 1);

  std::set<std::string> seen;
  for (const char* id : {"A", "B", "C"})
    for (int i = 0; i < kPerWriter; ++i) {
      std::string key = std::string(id) + "_" + (i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
      char buf[64];
      GetPrivateProfileString("S", key.c_str(), "", buf, sizeof buf, ini.c_str());
      EXPECT_EQ(std::string(buf), "value of " + key);
      seen.insert(key);
    }
  EXPECT_EQ(seen.size(), 900u);
  EXPECT_EQ(KeysOfWholeFile(kvtest::ReadBytes(ini)), 900);
}
