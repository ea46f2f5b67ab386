// The pictures of one fetch, put in place together. Each downloaded picture
// is converted into a BMP file under a work name beside its final name; only
// when every picture of the operation has been received and converted does
// Commit move the BMP files (and the downloads that are kept for mailing)
// over the files the pages show. A failed request, an error page in place of
// a picture or a picture cut off in transfer therefore leaves every picture
// of the last good run, the downloaded ones included.
//
// Work names are the final name with ".part" (mode 0) or ".auto.part"
// (mode 1), so the main program and KVtimer never convert into each other's
// files. Work files that were not committed are deleted with the object.
#pragma once
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CPictureFiles {
 public:
  // bAuto: the work names of KVtimer's timed retrievals.
  explicit CPictureFiles(BOOL bAuto);
  ~CPictureFiles();
  CPictureFiles(const CPictureFiles&) = delete;
  CPictureFiles& operator=(const CPictureFiles&) = delete;

  // The work name of a final file; the object deletes it when it is not
  // committed. Downloads that are kept go there before Add.
  CString WorkName(const CString& finalPath);

  // Converts the picture file `download` into the BMP that becomes `bmpPath`
  // at Commit. With `keepAs` not empty, `download` itself is moved to `keepAs`
  // at Commit. FALSE when `download` is no complete JPEG, GIF or PNG picture
  // or the BMP cannot be written; nothing is then staged.
  BOOL Add(const CString& download, const CString& bmpPath, const CString& keepAs);

  // Moves every staged file over its final name, in the order added. FALSE
  // at the first move that fails.
  BOOL Commit();

 private:
  struct Move {
    CString from, to;
  };
  CString m_strTag;
  std::vector<Move> m_moves;
  std::vector<CString> m_work;  // deleted with the object unless moved
};
