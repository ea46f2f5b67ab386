#include "CFileException.h"

#include "WinError.h"

#include <cerrno>
#include <cstring>

int CFileException::ErrnoToCause(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    default: return genericException;
  }
}

void CFileException::ThrowErrno(int err, const char* fileName) {
  throw CFileException(ErrnoToCause(err), (LONG)kv::Win32ErrorFromErrno(err), fileName);
}

CString CFileException::GetErrorMessage() const {
  const char* name = m_strFileName.IsEmpty() ? "(名前なし)" : m_strFileName.GetString();
  CString s;
  switch (m_cause) {
    case none: return CString();
    case fileNotFound: s.Format("ファイル %s が見つかりません。", name); break;
    case badPath: s.Format("%s のパスが正しくないか、フォルダが存在しません。", name); break;
    case tooManyOpenFiles: s.Format("開いているファイルが多すぎるため、%s を開けません。", name); break;
    case accessDenied: s.Format("%s へのアクセスが拒否されました。", name); break;
    case invalidFile: s.Format("%s に対して無効なファイル操作が行われました。", name); break;
    case removeCurrentDir: s.Format("現在のフォルダ %s は削除できません。", name); break;
    case directoryFull: s.Format("フォルダがいっぱいのため、%s を作成できません。", name); break;
    case badSeek: s.Format("%s の読み書き位置を移動できません。", name); break;
    case hardIO: s.Format("%s の読み書き中に入出力エラーが発生しました。", name); break;
    case sharingViolation: s.Format("%s は他のプログラムが使用中です。", name); break;
    case lockViolation: s.Format("%s の一部がロックされています。", name); break;
    case diskFull: s.Format("ディスクがいっぱいのため、%s に書き込めません。", name); break;
    case endOfFile: s.Format("%s の終わりを越えて読もうとしました。", name); break;
    default: s.Format("%s のアクセス中にエラーが発生しました。", name); break;
  }
  return s;
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT maxLen, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxLen == 0) return FALSE;
  buffer[0] = '\0';
  if (m_cause == none) return FALSE;
  CString msg = GetErrorMessage();
  int n = msg.GetLength();
  if ((UINT)n > maxLen - 1) {
    n = (int)maxLen - 1;
    // Never end on the lead byte of a double-byte character.
    while (n > 0 && !msg.IsCharBoundary(n)) --n;
  }
  std::memcpy(buffer, msg.GetString(), (size_t)n);
  buffer[n] = '\0';
  return TRUE;
}
