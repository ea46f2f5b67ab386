#include "CCacheSet.h"

#include <unistd.h>

#include <cstdio>

#include "CSystemConf.h"
#include "FileSys.h"
#include "FolderLock.h"
#include "ImgCtl.h"

namespace {

CCacheSet::Fault& FaultHook() {
  static CCacheSet::Fault hook;
  return hook;
}

bool Rename(const CString& from, const CString& to) {
  // rename(2) replaces a file in one step: a reader opens the old file or
  // the new one, never none.
  return std::rename(kv::OsPath(from).c_str(), kv::OsPath(to).c_str()) == 0;
}

void DeletePath(const CString& path) {
  if (kv::FolderExists(path)) CSystemConf::DeleteFolderTree(path);
  else DeleteFile(path);
}

}  // namespace

void CCacheSet::SetFaultForTest(Fault fault) { FaultHook() = std::move(fault); }

CCacheSet::CCacheSet(const CString& folder, BOOL bAuto)
    : m_strFolder(folder), m_strTag(bAuto ? ".auto.part" : ".part") {}

CCacheSet::~CCacheSet() {
  for (const CString& path : m_work) DeletePath(path);
  for (const Entry& e : m_entries) {
    if (!e.backup.IsEmpty()) DeletePath(e.backup);
    if (e.kind == kFolder) DeletePath(e.work);
  }
}

CString CCacheSet::WorkName(const CString& finalPath) {
  CString work = finalPath + m_strTag;
  m_work.push_back(work);
  return work;
}

void CCacheSet::Fail(const CString& target) {
  if (!m_bFailed) m_strFailed = target;
  m_bFailed = true;
}

BOOL CCacheSet::Stage(const CString& target) {
  if (m_bFailed) return FALSE;
  if (FaultHook() && FaultHook()(kStage, target)) {
    Fail(target);
    return FALSE;
  }
  return TRUE;
}

void CCacheSet::AddBytes(const CString& path, const std::string& bytes) {
  if (!Stage(path)) return;
  const CString work = WorkName(path);
  // Written and flushed to disk before anything is renamed, so a crash
  // leaves the old set or the new one.
  if (!kv::WriteFileAtomic(work, bytes)) {
    Fail(path);
    return;
  }
  m_entries.push_back({kFile, work, path, CString()});
}

void CCacheSet::AddText(const CString& path, const CString& text) {
  // Text mode as the framework's text files write it: "\n" becomes CR LF. A
  // line feed is never the second byte of a double-byte character.
  std::string bytes;
  bytes.reserve((size_t)text.GetLength() + (size_t)text.GetLength() / 16);
  for (const char* p = text.GetString(); *p; ++p) {
    if (*p == '\n') bytes += '\r';
    bytes += *p;
  }
  AddBytes(path, bytes);
}

BOOL CCacheSet::AddPicture(const CString& download, const CString& bmpPath, const CString& keepAs) {
  if (m_bFailed) return FALSE;
  HIMGCTL picture = ImgCtlLoadFile(download);
  if (!picture) {
    Fail(bmpPath);
    return FALSE;
  }
  std::vector<BYTE> bmp;
  BOOL converted = ImgCtlBmpBytes(picture, bmp);
  ImgCtlFree(picture);
  if (!converted) {
    Fail(bmpPath);
    return FALSE;
  }
  AddBytes(bmpPath, std::string(bmp.begin(), bmp.end()));
  if (!keepAs.IsEmpty()) AddFile(download, keepAs);
  return !m_bFailed;
}

void CCacheSet::AddFile(const CString& work, const CString& path) {
  if (!Stage(path)) return;
  if (!kv::FileExists(work)) {
    Fail(path);
    return;
  }
  m_entries.push_back({kFile, work, path, CString()});
}

void CCacheSet::AddFolder(const CString& work, const CString& path) {
  // The set owns the work folder from now on, committed or not.
  m_entries.push_back({kFolder, work, path, CString()});
  if (!Stage(path) || !kv::FolderExists(work)) Fail(path);
}

void CCacheSet::Remove(const CString& path) {
  if (!m_bFailed) m_entries.push_back({kGone, CString(), path, CString()});
}

BOOL CCacheSet::Replace(Entry& e) {
  if (FaultHook() && FaultHook()(kReplace, e.target)) return FALSE;
  // A folder where a file belongs (or a file where a folder does) is not
  // the set's to remove.
  if (e.kind == kFile ? kv::FolderExists(e.target) : kv::FileExists(e.target) && e.kind == kFolder) return FALSE;
  e.hadOld = kv::PathExists(e.target);
  if (e.hadOld) {
    e.backup = e.target + m_strTag + ".old";
    DeletePath(e.backup);
    // A file that is replaced keeps its name while its backup is made (a
    // second link to it); a file that goes, a folder, and a file where no
    // link can be made (a FAT stick) move aside.
    e.backupLinked = e.kind == kFile && ::link(kv::OsPath(e.target).c_str(), kv::OsPath(e.backup).c_str()) == 0;
    if (!e.backupLinked && !Rename(e.target, e.backup)) {
      e.backup.Empty();
      return FALSE;
    }
  }
  if (e.kind == kGone) return TRUE;
  if (Rename(e.work, e.target)) return TRUE;
  // The old one is back under its name (or never left it).
  if (e.hadOld && !e.backupLinked) Rename(e.backup, e.target);
  else if (e.hadOld) DeleteFile(e.backup);
  e.backup.Empty();
  e.hadOld = false;
  return FALSE;
}

void CCacheSet::Restore(Entry& e) {
  if (e.kind == kFolder) Rename(e.target, e.work);
  else if (e.kind == kFile && !e.hadOld) DeleteFile(e.target);
  if (e.hadOld) Rename(e.backup, e.target);
  e.backup.Empty();
}

BOOL CCacheSet::Commit() {
  if (m_bFailed) return FALSE;
  {
    kv::FolderLock lock(m_strFolder, kv::FolderLock::kExclusive);
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (Replace(m_entries[i])) continue;
      Fail(m_entries[i].target);
      while (i-- > 0) Restore(m_entries[i]);
      return FALSE;
    }
  }
  // In place: the work names are free, the backups go.
  for (Entry& e : m_entries) {
    if (!e.backup.IsEmpty()) DeletePath(e.backup);
  }
  m_entries.clear();
  return TRUE;
}
