#include "DataProtect.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kv {

const char kProtectedPrefix[] = "{kvp1}";

namespace {

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string KeyFolder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string base = (xdg && *xdg == '/') ? std::string(xdg) : HomeFolder() + "/.config";
  return base + "/kumovar";
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool ReadKey(const std::string& path, unsigned char key[crypto_secretbox_KEYBYTES]) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  unsigned char buf[crypto_secretbox_KEYBYTES + 1];
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n != (ssize_t)crypto_secretbox_KEYBYTES) {
    sodium_memzero(buf, sizeof buf);
    return false;
  }
  std::memcpy(key, buf, crypto_secretbox_KEYBYTES);
  sodium_memzero(buf, sizeof buf);
  return true;
}

// The user's key, made on first use. Two processes making it at once agree
// on one: the new key is linked into place only when no key exists yet.
bool GetKey(bool create, unsigned char key[crypto_secretbox_KEYBYTES]) {
  std::string path = DataProtectionKeyPath();
  if (ReadKey(path, key)) return true;
  if (!create) return false;
  std::string folder = KeyFolder();
  if (!MakeFolders(folder)) return false;
  std::string tmp = folder + "/.protect.key.XXXXXX";
  int fd = mkostemp(&tmp[0], O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  unsigned char fresh[crypto_secretbox_KEYBYTES];
  crypto_secretbox_keygen(fresh);
  bool ok = fchmod(fd, 0600) == 0 && write(fd, fresh, sizeof fresh) == (ssize_t)sizeof fresh && fsync(fd) == 0;
  close(fd);
  sodium_memzero(fresh, sizeof fresh);
  if (ok && link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  unlink(tmp.c_str());
  return ok && ReadKey(path, key);
}

bool Init() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

}  // namespace

std::string DataProtectionKeyPath() { return KeyFolder() + "/protect.key"; }

bool IsProtectedForm(const char* stored) {
  return stored && std::strncmp(stored, kProtectedPrefix, sizeof kProtectedPrefix - 1) == 0;
}

bool ProtectData(const CString& clear, CString* stored) {
  if (clear.IsEmpty()) {
    *stored = CString();
    return true;
  }
  if (!Init()) return false;
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!GetKey(true, key)) return false;
  size_t len = (size_t)clear.GetLength();
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + len);
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, (const unsigned char*)clear.GetString(), len,
                        box.data(), key);
  sodium_memzero(key, sizeof key);
  std::string b64(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(&b64[0], b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  b64.resize(std::strlen(b64.c_str()));
  *stored = CString(std::string(kProtectedPrefix) + b64);
  return true;
}

bool UnprotectData(const CString& stored, CString* clear) {
  if (!IsProtectedForm(stored)) {
    *clear = stored;
    return true;
  }
  *clear = CString();
  if (!Init()) return false;
  const char* b64 = stored.GetString() + (sizeof kProtectedPrefix - 1);
  size_t b64len = std::strlen(b64);
  std::vector<unsigned char> box(b64len);
  size_t boxLen = 0;
  if (sodium_base642bin(box.data(), box.size(), b64, b64len, nullptr, &boxLen, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      boxLen < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return false;
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!GetKey(false, key)) return false;
  size_t len = boxLen - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::vector<unsigned char> plain(len + 1);
  int r = crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES,
                                     boxLen - crypto_secretbox_NONCEBYTES, box.data(), key);
  sodium_memzero(key, sizeof key);
  if (r != 0) return false;
  *clear = CString((const char*)plain.data(), (int)len);
  sodium_memzero(plain.data(), plain.size());
  return true;
}

}  // namespace kv
