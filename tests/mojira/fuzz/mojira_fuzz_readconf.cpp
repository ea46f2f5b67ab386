// The key=value reader on arbitrary file contents, in every code.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CKanji.h"
#include "CKanjiHash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string path = "/tmp/mojira_fuzz_conf." + std::to_string(getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  CKanji::SetMemLimit(256 * 1024);
  std::uint8_t conf = data[0];
  try {
    CKanji reader(static_cast<CKanji::EMODE>(conf % 3), static_cast<CKanji::EMODE>((conf / 3) % 4),
                  conf & 0x10, conf & 0x20, conf & 0x40, conf & 0x80);
    CKanjiHash map;
    reader.ReadConf(path.c_str(), map);
    for (CKanjiIterator it = map.Begin(); it != map.End(); ++it) {
      if (it.Key().GetSize() == 0 || it.Value().GetSize() == 0) std::abort();
      CKanjiIterator found = map.Find(it.Key());  // Find and End share one position
      if (found == map.End() || !(found.Key() == it.Key())) std::abort();
    }
  } catch (const CThrowErr&) {
  }
  if (CKanji::dwAllSize > CKanji::dwMemLimit) std::abort();
  std::remove(path.c_str());
  return 0;
}
