#include "RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kv {

std::string RuntimeFolder() {
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  std::string folder = (xdg && *xdg == '/') ? std::string(xdg) + "/kumovar"
                                            : "/tmp/kumovar-" + std::to_string((unsigned long)getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
    return std::string();
  return folder;
}

}  // namespace kv
