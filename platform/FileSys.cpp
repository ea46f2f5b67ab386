#include "FileSys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "Encoding.h"

namespace {

// Sets the last error for a failed call on `osPath`: a missing file whose
// folder is missing as well is a missing path, as Windows reports it.
BOOL FailOn(const std::string& osPath, int err) {
  if (err == ENOENT) {
    struct stat st;
    std::string parent = kv::OsParent(osPath);
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
  }
  return kv::FailWithErrno(err);
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= (size_t)w;
  }
  return true;
}

// A fresh temporary file in `folder` (UTF-8); fills *tmpPath.
int MakeTempIn(const std::string& folder, std::string* tmpPath) {
  std::string templ = folder + "/.kvtmp.XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd >= 0) *tmpPath = buf.data();
  return fd;
}

mode_t CurrentUmask() {
  mode_t m = umask(0);
  umask(m);
  return m;
}

unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c; }

// Windows wildcard match: '*' any run, '?' one character; ASCII letters
// without case.
bool WildMatch(const char* p, const char* s) {
  while (*p) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      for (const char* t = s;; ++t) {
        if (WildMatch(p, t)) return true;
        if (!*t) return false;
      }
    }
    if (!*s) return false;
    if (*p == '?') {
      ++p;
      s += (kv::IsCp932Lead((unsigned char)*s) && s[1]) ? 2 : 1;
      continue;
    }
    if (AsciiLower((unsigned char)*p) != AsciiLower((unsigned char)*s)) return false;
    ++p;
    ++s;
  }
  return *s == '\0';
}

bool PatternMatches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (WildMatch(pattern.c_str(), name.c_str())) return true;
  // "name.*" also matches "name" without extension.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return WildMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

bool ReadFolder(const std::string& osFolder, bool withDots, std::vector<kv::FolderEntry>* out) {
  DIR* d = opendir(osFolder.c_str());
  if (!d) return FailOn(osFolder, errno);
  std::vector<kv::FolderEntry> list;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    bool dot = (n == "." || n == "..");
    if (dot && !withDots) continue;
    kv::FolderEntry fe;
    fe.name = kv::FromOsName(n);
    struct stat st;
    if (lstat((osFolder + "/" + n).c_str(), &st) == 0) {
      fe.isFolder = S_ISDIR(st.st_mode);
      fe.isLink = S_ISLNK(st.st_mode);
      fe.size = (unsigned long long)st.st_size;
      fe.writeTime = st.st_mtime;
      fe.mode = st.st_mode & 07777;
    } else {
      fe.isFolder = e->d_type == DT_DIR;
    }
    list.push_back(fe);
  }
  closedir(d);
  std::sort(list.begin(), list.end(), [](const kv::FolderEntry& a, const kv::FolderEntry& b) {
    auto rank = [](const CString& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    int ra = rank(a.name), rb = rank(b.name);
    if (ra != rb) return ra < rb;
    return a.name.str() < b.name.str();
  });
  *out = std::move(list);
  return true;
}

struct FindState {
  std::vector<kv::FolderEntry> entries;
  size_t next = 0;
};

std::mutex g_findMutex;
std::map<intptr_t, FindState>& Finds() {
  static std::map<intptr_t, FindState> m;
  return m;
}
intptr_t g_nextFind = 1;

void FillFindData(const kv::FolderEntry& e, _finddata_t* data) {
  std::memset(data, 0, sizeof *data);
  data->attrib = e.isFolder ? _A_SUBDIR : _A_ARCH;
  if (!(e.mode & 0222) && !e.isFolder) data->attrib |= _A_RDONLY;
  data->time_create = data->time_access = data->time_write = e.writeTime;
  data->size = (unsigned long)e.size;
  std::strncpy(data->name, e.name, sizeof data->name - 1);
}

}  // namespace

namespace kv {

std::string OsPath(const char* cp932) { return Cp932ToUtf8(cp932 ? cp932 : ""); }

CString FromOsName(const std::string& utf8) { return CString(Utf8ToCp932(utf8)); }

std::string OsParent(const std::string& osPath) {
  size_t end = osPath.size();
  while (end > 1 && osPath[end - 1] == '/') --end;  // "a/b/" has the parent "a"
  size_t slash = osPath.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return osPath.substr(0, slash);
}

bool IsValidWindowsName(const char* name) {
  if (!name || !*name) return false;
  std::string n = name;
  if (n == "." || n == "..") return false;
  for (size_t i = 0; i < n.size(); ++i) {
    unsigned char c = (unsigned char)n[i];
    if (IsCp932Lead(c) && i + 1 < n.size()) {
      ++i;  // the trail byte may be 0x5C or 0x7C: part of the character
      continue;
    }
    if (c < 0x20 || std::strchr("<>:\"/\\|?*", c)) return false;
  }
  // Device names, alone or with an extension.
  std::string stem = n.substr(0, n.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (auto& ch : stem) ch = (char)std::toupper((unsigned char)ch);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* dev : kDevices)
    if (stem == dev) return false;
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '1' && stem[3] <= '9')
    return false;
  return true;
}

bool CheckCreatedName(const char* path) {
  std::string p = path ? path : "";
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
  if (!IsValidWindowsName(last.c_str())) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

bool PathExists(const char* path) {
  struct stat st;
  return stat(OsPath(path).c_str(), &st) == 0;
}

bool FileExists(const char* path) {
  struct stat st;
  return stat(OsPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const char* path) {
  struct stat st;
  return stat(OsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long GetFileSize(const char* path) {
  struct stat st;
  if (stat(OsPath(path).c_str(), &st) != 0) return -1;
  return (long long)st.st_size;
}

bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  return ReadFolder(OsPath(folder), false, entries);
}

FILE* FOpen(const char* path, const char* mode) {
  std::string m;
  for (const char* p = mode ? mode : "r"; *p; ++p)
    if (*p != 'b' && *p != 't') m += *p;
  m += 'e';
  FILE* f = fopen(OsPath(path).c_str(), m.c_str());
  if (!f) FailOn(OsPath(path), errno);
  return f;
}

bool ReadWholeFile(const char* path, std::string* data) {
  std::string os = OsPath(path);
  int fd = open(os.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailOn(os, errno);
  // Read straight into the string, sized by the file's length (a file that
  // grows meanwhile is read on to its end).
  std::string out;
  struct stat st;
  size_t have = 0;
  out.resize(fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? (size_t)st.st_size + 1 : 65536);
  for (;;) {
    if (have == out.size()) out.resize(out.size() * 2);
    ssize_t r = read(fd, &out[have], out.size() - have);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      return FailWithErrno(e);
    }
    if (r == 0) break;
    have += (size_t)r;
  }
  close(fd);
  out.resize(have);
  *data = std::move(out);
  return true;
}

bool WriteFileAtomic(const char* path, const std::string& data, unsigned mode) {
  std::string os = OsPath(path);
  std::string tmp;
  int fd = MakeTempIn(OsParent(os), &tmp);
  if (fd < 0) return FailOn(os, errno);
  struct stat st;
  mode_t m = stat(os.c_str(), &st) == 0 ? (st.st_mode & 07777) : (mode_t)(mode & ~CurrentUmask());
  bool ok = WriteAll(fd, data.data(), data.size()) && fchmod(fd, m) == 0 && fdatasync(fd) == 0;
  int e = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && rename(tmp.c_str(), os.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    return FailWithErrno(e);
  }
  return true;
}

}  // namespace kv

BOOL CopyFile(const char* src, const char* dst, BOOL failIfExists) {
  if (!src || !dst) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!kv::CheckCreatedName(dst)) return FALSE;
  std::string s = kv::OsPath(src), d = kv::OsPath(dst);
  int in = open(s.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailOn(s, errno);
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat dst_st;
  if (stat(d.c_str(), &dst_st) == 0) {
    if (failIfExists || S_ISDIR(dst_st.st_mode)) {
      close(in);
      SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  std::string tmp;
  int out = MakeTempIn(kv::OsParent(d), &tmp);
  if (out < 0) {
    int e = errno;
    close(in);
    return FailOn(d, e);
  }
  bool ok = true;
  int e = 0;
  char buf[65536];
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok = false;
      e = errno;
      break;
    }
    if (r == 0) break;
    if (!WriteAll(out, buf, (size_t)r)) {
      ok = false;
      e = errno;
      break;
    }
  }
  close(in);
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (fchmod(out, st.st_mode & 0777) != 0 || futimens(out, times) != 0 || fdatasync(out) != 0) {
      ok = false;
      e = errno;
    }
  }
  if (close(out) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok) {
    if (failIfExists) {
      // The target may have appeared meanwhile: a link never replaces it.
      if (link(tmp.c_str(), d.c_str()) != 0) {
        ok = false;
        e = errno;
      }
      unlink(tmp.c_str());
      if (!ok && e == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
      }
    } else if (rename(tmp.c_str(), d.c_str()) != 0) {
      ok = false;
      e = errno;
    }
  }
  if (!ok) {
    unlink(tmp.c_str());
    return kv::FailWithErrno(e);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL MoveFile(const char* src, const char* dst) {
  if (!src || !dst) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!kv::CheckCreatedName(dst)) return FALSE;
  std::string s = kv::OsPath(src), d = kv::OsPath(dst);
  struct stat st;
  if (lstat(s.c_str(), &st) != 0) return FailOn(s, errno);
  if (renameat2(AT_FDCWD, s.c_str(), AT_FDCWD, d.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  int e = errno;
  if (e == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (e == EINVAL) {
    // A file system without the no-replace rename.
    struct stat dst_st;
    if (lstat(d.c_str(), &dst_st) == 0) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (rename(s.c_str(), d.c_str()) == 0) return TRUE;
    e = errno;
  }
  if (e == EXDEV && S_ISREG(st.st_mode)) {
    if (!CopyFile(src, dst, TRUE)) return FALSE;
    if (unlink(s.c_str()) != 0) return kv::FailWithErrno();
    return TRUE;
  }
  return FailOn(e == ENOENT ? d : s, e);
}

BOOL DeleteFile(const char* path) {
  std::string p = kv::OsPath(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return FailOn(p, errno);
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(p.c_str()) != 0) return FailOn(p, errno);
  return TRUE;
}

BOOL CreateDirectory(const char* path, void* /*securityAttributes*/) {
  if (!kv::CheckCreatedName(path)) return FALSE;
  std::string p = kv::OsPath(path);
  if (mkdir(p.c_str(), 0777) != 0) return FailOn(p, errno);
  return TRUE;
}

BOOL RemoveDirectory(const char* path) {
  std::string p = kv::OsPath(path);
  if (rmdir(p.c_str()) != 0) {
    int e = errno;
    if (e == ENOTEMPTY || e == EEXIST) {
      SetLastError(ERROR_DIR_NOT_EMPTY);
      return FALSE;
    }
    if (e == ENOTDIR) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    return FailOn(p, e);
  }
  return TRUE;
}

DWORD GetFileAttributes(const char* path) {
  std::string p = kv::OsPath(path);
  struct stat st;
  if (stat(p.c_str(), &st) != 0) {
    FailOn(p, errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & 0222)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

intptr_t _findfirst(const char* pattern, _finddata_t* data) {
  std::string pat = pattern ? pattern : "";
  size_t slash = pat.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : pat.substr(0, slash));
  std::string mask = slash == std::string::npos ? pat : pat.substr(slash + 1);
  std::vector<kv::FolderEntry> all;
  if (!ReadFolder(kv::OsPath(folder.c_str()), true, &all)) {
    errno = ENOENT;
    return -1;
  }
  FindState state;
  for (auto& e : all)
    if (PatternMatches(mask, e.name.str())) state.entries.push_back(e);
  if (state.entries.empty()) {
    errno = ENOENT;
    return -1;
  }
  FillFindData(state.entries[0], data);
  state.next = 1;
  std::lock_guard<std::mutex> lock(g_findMutex);
  intptr_t h = g_nextFind++;
  Finds()[h] = std::move(state);
  return h;
}

int _findnext(intptr_t handle, _finddata_t* data) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto it = Finds().find(handle);
  if (it == Finds().end() || it->second.next >= it->second.entries.size()) {
    errno = ENOENT;
    return -1;
  }
  FillFindData(it->second.entries[it->second.next++], data);
  return 0;
}

int _findclose(intptr_t handle) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  if (Finds().erase(handle) == 0) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}
