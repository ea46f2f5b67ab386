#include "ShellFolders.h"

#include <cstdlib>
#include <string>

#include "FileSys.h"

const char kStartMenuSubFolder[] = "Kumovar";
const char kMainShortcutName[] = "Kumovar.desktop";
const char kSchedulerShortcutName[] = "KV スケジューラ.desktop";

BOOL GetSpecialFolderPath(HWND, int folder, CString& path) {
  path.Empty();
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v && *v == '/' ? std::string(v) : std::string();
  };
  std::string home = env("HOME");
  std::string base;
  if (folder == CSIDL_STARTMENU) {
    base = env("XDG_DATA_HOME");
    if (base.empty() && !home.empty()) base = home + "/.local/share";
    if (!base.empty()) base += "/applications";
  } else if (folder == CSIDL_STARTUP) {
    base = env("XDG_CONFIG_HOME");
    if (base.empty() && !home.empty()) base = home + "/.config";
    if (!base.empty()) base += "/autostart";
  }
  if (base.empty()) return FALSE;
  path = kv::FromOsName(base);
  return TRUE;
}
