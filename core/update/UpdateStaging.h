// The work folder of the update download: "Update.work" beside "Update" in
// the program folder. No installer reads it (they take the plain files of
// "Update" alone), so nothing that arrives from the network can be installed
// before it has been checked.
//
// The download keeps the reply, the archive and its signature here; once the
// signature verifies, the next Update folder is built here as well: a copy of
// the present one (hard links) with the archive unpacked into it. That
// folder then takes the place of "Update" in one rename, so whenever the
// process ends, "Update" is either the old folder or the complete new one.
// A run that was interrupted leaves its work folder behind; the next run
// removes it first.
#pragma once
#include <string>

#include "CString.h"
#include "WinTypes.h"

class UpdateStaging {
 public:
  // `programFolder` with its trailing "/".
  explicit UpdateStaging(const CString& programFolder);

  // Puts right what an interrupted run left (an Update folder that was moved
  // aside and not replaced is put back), then makes the work folder anew,
  // empty. FALSE when it cannot be made.
  BOOL Begin();
  // Removes the work folder and all it holds.
  void Clear();

  CString ReplyPath() const;      // the HTTP result file of each request
  CString ArchivePath() const;    // the downloaded archive
  CString SignaturePath() const;  // its signature
  CString NextFolder() const;     // the next Update folder, with a trailing "/"

  // Makes the next Update folder as a copy of the present one: every file
  // (a hard link where the file system allows one), link and sub-folder.
  // FALSE when anything of it could not be carried over.
  BOOL CopyUpdateFolder();
  // The next Update folder takes the place of "Update": one exchange of the
  // two names, or, on a file system without it, two renames whose gap the
  // next Begin closes by putting the old folder back. FALSE (and "Update" as
  // it was) when neither works.
  BOOL Commit();

  // Tests take the two-rename way of Commit as a file system without the
  // exchange would.
  static void SetExchangeForTest(bool exchange);

 private:
  CString m_programFolder;
  std::string m_update;  // OS paths, without trailing "/"
  std::string m_work;
  std::string m_next;
  std::string m_old;  // where Commit's two-rename way puts the old folder
};
