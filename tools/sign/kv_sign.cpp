// Release signing of update archives.
//
//   kv_sign keygen SECRET-KEY-FILE PUBLIC-KEY-FILE
//       makes an Ed25519 key pair; the secret key file (the 32-byte seed as
//       hexadecimal text) is created with mode 0600 and never overwritten. The
//       public key (hexadecimal) is what the build setting KV_UPDATE_PUBLIC_KEY
//       takes.
//   kv_sign sign SECRET-KEY-FILE ARCHIVE [SIGNATURE-FILE]
//       writes the detached signature of the archive (64 bytes) to
//       SIGNATURE-FILE, by default ARCHIVE.sig, to be published beside it.
//   kv_sign verify PUBLIC-KEY-FILE ARCHIVE [SIGNATURE-FILE]
//       checks a signature before publishing; exit status 0 when it verifies.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <string>
#include <unistd.h>

namespace {

bool ReadAll(const std::string& path, std::string* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

bool WriteNew(const std::string& path, const std::string& data, int mode, bool exclusive) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), mode);
  if (fd < 0) return false;
  bool ok = write(fd, data.data(), data.size()) == (ssize_t)data.size();
  if (close(fd) != 0) ok = false;
  return ok;
}

std::string ToHex(const unsigned char* p, size_t n) {
  std::string hex(n * 2 + 1, '\0');
  sodium_bin2hex(&hex[0], hex.size(), p, n);
  hex.pop_back();
  return hex;
}

bool ReadHexKey(const std::string& path, unsigned char* out, size_t n) {
  std::string text;
  if (!ReadAll(path, &text)) return false;
  size_t len = 0;
  const char* end = nullptr;
  return sodium_hex2bin(out, n, text.c_str(), text.size(), " \t\r\n", &len, &end) == 0 && len == n &&
         (size_t)(end - text.c_str()) == text.size();
}

int Fail(const char* what, const std::string& path) {
  fprintf(stderr, "kv_sign: %s %s%s%s\n", what, path.c_str(), errno ? ": " : "", errno ? strerror(errno) : "");
  return 1;
}

int Usage() {
  fprintf(stderr,
          "usage: kv_sign keygen SECRET-KEY-FILE PUBLIC-KEY-FILE\n"
          "       kv_sign sign SECRET-KEY-FILE ARCHIVE [SIGNATURE-FILE]\n"
          "       kv_sign verify PUBLIC-KEY-FILE ARCHIVE [SIGNATURE-FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "keygen" && argc == 4) {
    unsigned char seed[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    randombytes_buf(seed, sizeof seed);
    crypto_sign_seed_keypair(pk, sk, seed);
    errno = 0;
    if (!WriteNew(argv[2], ToHex(seed, sizeof seed) + "\n", 0600, true)) return Fail("cannot create", argv[2]);
    if (!WriteNew(argv[3], ToHex(pk, sizeof pk) + "\n", 0644, false)) return Fail("cannot write", argv[3]);
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(sk, sizeof sk);
    printf("KV_UPDATE_PUBLIC_KEY=%s\n", ToHex(pk, sizeof pk).c_str());
    return 0;
  }
  if ((cmd == "sign" || cmd == "verify") && (argc == 4 || argc == 5)) {
    const std::string keyFile = argv[2], archiveFile = argv[3];
    const std::string sigFile = argc == 5 ? argv[4] : archiveFile + ".sig";
    std::string archive;
    errno = 0;
    if (!ReadAll(archiveFile, &archive)) return Fail("cannot read", archiveFile);
    if (cmd == "sign") {
      unsigned char seed[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
      if (!ReadHexKey(keyFile, seed, sizeof seed)) return Fail("not a secret key file:", keyFile);
      crypto_sign_seed_keypair(pk, sk, seed);
      unsigned char sig[crypto_sign_BYTES];
      crypto_sign_detached(sig, nullptr, (const unsigned char*)archive.data(), archive.size(), sk);
      sodium_memzero(seed, sizeof seed);
      sodium_memzero(sk, sizeof sk);
      errno = 0;
      if (!WriteNew(sigFile, std::string((const char*)sig, sizeof sig), 0644, false))
        return Fail("cannot write", sigFile);
      return 0;
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    std::string sig;
    if (!ReadHexKey(keyFile, pk, sizeof pk)) return Fail("not a public key file:", keyFile);
    if (!ReadAll(sigFile, &sig)) return Fail("cannot read", sigFile);
    if (sig.size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached((const unsigned char*)sig.data(), (const unsigned char*)archive.data(),
                                    archive.size(), pk) != 0) {
      fprintf(stderr, "kv_sign: %s does not verify\n", sigFile.c_str());
      return 1;
    }
    printf("kv_sign: %s verifies\n", sigFile.c_str());
    return 0;
  }
  return Usage();
}
