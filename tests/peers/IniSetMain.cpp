// kv_ini_set FILE SECTION KEY VALUE: writes one key of a settings file the
// way the programs do (in place, under the writers' lock, replaced
// atomically), so that scripts can point a program folder at a data server
// without disturbing the rest of its Kumovar.ini.
#include <cstdio>

#include "Profile.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: kv_ini_set FILE SECTION KEY VALUE\n");
    return 2;
  }
  if (!WritePrivateProfileString(argv[2], argv[3], argv[4], argv[1])) {
    fprintf(stderr, "kv_ini_set: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
