#include "CShortcutCommand.h"

#include "CMenu.h"
#include "CWnd.h"
#include "DesktopShortcut.h"
#include "FileSys.h"
#include "ShellFolders.h"

const char CShortcutCommand::kCreateFailed[] = "ショートカットを作成できませんでした";
const char CShortcutCommand::kRemoveFailed[] = "ショートカットを削除できませんでした";

namespace {
const CShortcutCommand::Entry kEntries[] = {
    {32775, CSIDL_STARTMENU, kStartMenuSubFolder, kMainShortcutName, "Kumovar", "スタートメニューに登録しました",
     "スタートメニューから削除しました"},
    {32776, CSIDL_STARTUP, nullptr, kMainShortcutName, "Kumovar", "スタートアップに登録しました",
     "スタートアップから削除しました"},
    {32777, CSIDL_STARTUP, nullptr, kSchedulerShortcutName, "KVtimer", "スタートアップに登録しました",
     "スタートアップから削除しました"},
};
}  // namespace

const CShortcutCommand::Entry* CShortcutCommand::Find(UINT menuId) {
  for (const Entry& e : kEntries)
    if (e.menuId == menuId) return &e;
  return nullptr;
}

BOOL CShortcutCommand::LinkPath(const Entry& entry, CString& folder, CString& link) {
  folder.Empty();
  link.Empty();
  if (!GetSpecialFolderPath(nullptr, entry.folder, folder)) return FALSE;
  if (entry.subFolder) folder += CString("/") + entry.subFolder;
  link = folder + "/" + entry.linkName;
  return TRUE;
}

void CShortcutCommand::Run(CWnd& owner, UINT menuId, const CString& programFolder) {
  const Entry* entry = Find(menuId);
  if (!entry) return;
  CMenu* menu = owner.GetMenu();
  auto check = [&](bool on) {
    if (menu) menu->CheckMenuItem(menuId, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    owner.DrawMenuBar();
  };
  CString folder, link;
  BOOL haveFolder = LinkPath(*entry, folder, link);
  // The Start menu's own sub-folder is made on every click, also when the
  // link is then removed.
  if (haveFolder && entry->subFolder) CreateFolderPath(folder);

  if (haveFolder && kv::PathExists(link)) {
    if (!DeleteFile(link)) {
      owner.MessageBox(kRemoveFailed, "Kumovar Err", MB_OK | MB_ICONERROR);
      return;
    }
    check(false);
    owner.MessageBox(entry->removed, "Kumovar", MB_OK | MB_ICONINFORMATION);
    return;
  }

  CString target = programFolder + entry->program;
  CString description = CString("場所: ") + target;
  // A failed creation is said as such; the item stays unchecked.
  if (!haveFolder || !CreateFolderPath(folder) ||
      !CreateShortcut(link, target, description, "/s", "", "", 0, SW_SHOWNORMAL)) {
    check(false);
    owner.MessageBox(kCreateFailed, "Kumovar Err", MB_OK | MB_ICONERROR);
    return;
  }
  check(true);
  owner.MessageBox(entry->created, "Kumovar", MB_OK | MB_ICONINFORMATION);
}
