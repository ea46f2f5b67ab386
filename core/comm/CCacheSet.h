// The files one fetch puts in place, committed as a whole or not at all.
//
// Each file of a run is staged first under a work name beside its final
// name: a cache text, a picture's BMP form, a download that is kept, a whole
// folder, or a file that goes. Only when everything of the run has been
// received, converted and staged does Commit put the set in place:
//  - a file that cannot be staged (a write error, a full disk) fails the
//    set, and nothing of it replaces anything;
//  - Commit renames every staged file over its final name, in the order
//    added, under the program folder's exclusive lock (kv::FolderLock).
//    Readers that hold the lock shared while they read a set (the pages,
//    the scheduler's icon) see the whole old set or the whole new one; when
//    the main program and KVtimer commit the same category at once, one
//    set follows the other whole;
//  - should a rename fail half way, the files already replaced are put back
//    (an old file stays reachable under a backup name until the set is in
//    place), so the set is the old one again.
// Work names carry ".part" (main program) or ".auto.part" (KVtimer's timed
// retrievals), so the two programs never write each other's work files.
// Work files and backups that are not needed any more go with the object.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CCacheSet {
 public:
  // The two steps of a file of the set, for the test hook.
  enum Step { kStage, kReplace };
  // A test hook asked before each file is staged and before it replaces its
  // final name; TRUE makes that step fail as a write or rename error would.
  // nullptr removes it.
  using Fault = std::function<BOOL(Step step, const CString& finalPath)>;
  static void SetFaultForTest(Fault fault);

  // `folder`: the program folder, whose lock guards the set. bAuto: the
  // work names of KVtimer's retrievals.
  CCacheSet(const CString& folder, BOOL bAuto);
  ~CCacheSet();
  CCacheSet(const CCacheSet&) = delete;
  CCacheSet& operator=(const CCacheSet&) = delete;

  // A work name beside `finalPath`, deleted with the object unless it was
  // committed (downloads that are kept go there, then AddFile).
  CString WorkName(const CString& finalPath);

  // Stages text written in text mode ("\n" becomes CR LF on disk).
  void AddText(const CString& path, const CString& text);
  // Stages bytes as they are.
  void AddBytes(const CString& path, const std::string& bytes);
  // Converts the picture file `download` into the BMP that becomes
  // `bmpPath`; with `keepAs` not empty, `download` itself becomes `keepAs`.
  // FALSE when `download` is no complete JPEG, GIF or PNG picture or the BMP
  // cannot be written; the set then fails.
  BOOL AddPicture(const CString& download, const CString& bmpPath, const CString& keepAs);
  // A work file the caller wrote (a WorkName) becomes `path`.
  void AddFile(const CString& work, const CString& path);
  // The work folder `work` replaces the folder `path` with all it holds.
  void AddFolder(const CString& work, const CString& path);
  // `path` goes with the set (a file of the old set that the new one lacks).
  void Remove(const CString& path);

  // Puts the staged set in place. FALSE when a file could not be staged or
  // put in place; the old set is then unchanged.
  BOOL Commit();
  // The final name of the file that failed, empty when none did.
  const CString& FailedPath() const { return m_strFailed; }

 private:
  enum Kind { kFile, kFolder, kGone };
  struct Entry {
    Kind kind;
    CString work, target, backup;
    bool hadOld = false;
    bool backupLinked = false;  // the old file is still in place beside its backup
  };
  BOOL Stage(const CString& target);
  void Fail(const CString& target);
  BOOL Replace(Entry& e);
  void Restore(Entry& e);

  CString m_strFolder;
  CString m_strTag;
  std::vector<Entry> m_entries;
  std::vector<CString> m_work;  // work files, deleted unless committed
  CString m_strFailed;
  bool m_bFailed = false;
};
