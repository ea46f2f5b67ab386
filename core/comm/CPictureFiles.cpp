#include "CPictureFiles.h"

#include <cstdio>

#include "FileSys.h"
#include "ImgCtl.h"

CPictureFiles::CPictureFiles(BOOL bAuto) : m_strTag(bAuto ? ".auto.part" : ".part") {}

CPictureFiles::~CPictureFiles() {
  for (const CString& path : m_work) DeleteFile(path);
}

CString CPictureFiles::WorkName(const CString& finalPath) {
  CString work = finalPath + m_strTag;
  m_work.push_back(work);
  return work;
}

BOOL CPictureFiles::Add(const CString& download, const CString& bmpPath, const CString& keepAs) {
  HIMGCTL picture = ImgCtlLoadFile(download);
  if (!picture) return FALSE;
  const CString work = WorkName(bmpPath);
  BOOL written = ImgCtlSaveBmp(work, picture);
  ImgCtlFree(picture);
  if (!written) return FALSE;
  m_moves.push_back({work, bmpPath});
  if (!keepAs.IsEmpty()) m_moves.push_back({download, keepAs});
  return TRUE;
}

BOOL CPictureFiles::Commit() {
  for (const Move& move : m_moves) {
    // rename(2) replaces the final file in one step: a page that loads the
    // picture meanwhile gets the old file or the new one.
    if (std::rename(kv::OsPath(move.from).c_str(), kv::OsPath(move.to).c_str()) != 0) return FALSE;
  }
  m_moves.clear();
  return TRUE;
}
