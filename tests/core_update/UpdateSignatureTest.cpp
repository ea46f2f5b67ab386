// Signatures made by the release signing tool, checked by the programs.
#include <gtest/gtest.h>

#include "ArchiveTool.h"
#include "UpdateSignature.h"

using namespace ziptest;

namespace {

const std::string kSign = KV_SIGN_TOOL;
const std::string kTestSecret = KV_SOURCE_DIR "/tests/core_update/data/test-update-secret.key";
const std::string kTestPublic = KV_SOURCE_DIR "/tests/core_update/data/test-update-public.key";

}  // namespace

// With the tests' key trusted, a test archive signed with its secret
// verifies; every change to archive or signature is refused.
TEST(UpdateSignature, SignedArchiveVerifiesAndAnyChangeIsRefused) {
  ScopedTestKey key;
  TempDir dir;
  const std::string zip = dir / "kv.zip", sig = dir / "kv.zip.sig";
  ASSERT_TRUE(MakeZip(zip, {"Kumovar=program", "a.txt=data"}));
  ASSERT_TRUE(ziptest::Run({kSign, "sign", kTestSecret, zip}));
  EXPECT_EQ(ReadFile(sig).size(), 64u);
  EXPECT_TRUE(UpdateSignature::Verify(zip.c_str(), sig.c_str()));
  EXPECT_TRUE(ziptest::Run({kSign, "verify", kTestPublic, zip}));

  const std::string archive = ReadFile(zip), signature = ReadFile(sig);
  struct Case {
    const char* name;
    std::string archive, signature;
  } cases[] = {
      {"archive byte changed", archive.substr(0, 40) + char(archive[40] ^ 1) + archive.substr(41), signature},
      {"archive cut", archive.substr(0, archive.size() - 1), signature},
      {"archive extended", archive + "x", signature},
      {"signature byte changed", archive, signature.substr(0, 63) + char(signature[63] ^ 0x80)},
      {"signature cut", archive, signature.substr(0, 63)},
      {"error page as signature", archive, "<html><body>404 Not Found</body></html>\r\n"},
      {"empty signature", archive, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "t.zip", c.archive);
    WriteFile(dir / "t.zip.sig", c.signature);
    EXPECT_FALSE(UpdateSignature::Verify((dir / "t.zip").c_str(), (dir / "t.zip.sig").c_str()));
    EXPECT_FALSE(ziptest::Run({kSign, "verify", kTestPublic, dir / "t.zip"}));
  }
  EXPECT_FALSE(UpdateSignature::Verify(zip.c_str(), (dir / "missing.sig").c_str()));
  EXPECT_FALSE(UpdateSignature::Verify((dir / "missing.zip").c_str(), sig.c_str()));
}

// A key pair of its own: its signatures do not pass the trusted key, and
// pass the key they belong to.
TEST(UpdateSignature, OtherKeysAreNotTrusted) {
  ScopedTestKey trusted;
  TempDir dir;
  const std::string zip = dir / "kv.zip", sig = dir / "kv.zip.sig";
  ASSERT_TRUE(ziptest::Run({kSign, "keygen", dir / "release.key", dir / "release.pub"}));
  EXPECT_EQ(Mode(dir / "release.key"), 0600);
  EXPECT_FALSE(ziptest::Run({kSign, "keygen", dir / "release.key", dir / "other.pub"})) << "a secret key is never replaced";
  ASSERT_TRUE(MakeZip(zip, {"a.txt=data"}));
  ASSERT_TRUE(ziptest::Run({kSign, "sign", dir / "release.key", zip}));
  EXPECT_FALSE(UpdateSignature::Verify(zip.c_str(), sig.c_str()));

  std::string key;
  ASSERT_TRUE(UpdateSignature::FromHex(ReadFile(dir / "release.pub"), UpdateSignature::kKeyBytes, &key));
  EXPECT_TRUE(UpdateSignature::Verify(zip.c_str(), sig.c_str(), (const unsigned char*)key.data()));
}

TEST(UpdateSignature, SignatureName) {
  EXPECT_EQ(UpdateSignature::SignatureName("kv110.zip"), CString("kv110.zip.sig"));
}
