// The core's dial-up wrapper: loading (no service on this system; each
// missing entry point with its own text), the phone book's entries, the
// active connections, dialling with the settings' or the stored credentials,
// and hanging up by entry name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDialup.h"
#include "RasFake.h"

namespace {

class DialupTest : public ::testing::Test {
 protected:
  kv::RasFake m_ras;
  kv::ScopedRasSystem m_use{&m_ras};
};

TEST(DialupLoadTest, WithoutAServiceLoadingFailsWithTheProgramsText) {
  CDialup d;
  EXPECT_FALSE(d.LoadRasApi());
  EXPECT_STREQ(d.GetErrorText(), "RASAPI32.DLL のロードに失敗しました");
  EXPECT_FALSE(d.IsLoaded());
  // Nothing can be called by mistake on a library that is not there.
  EXPECT_FALSE(d.EnumEntries());
  EXPECT_FALSE(d.IsConnected("isp"));
  EXPECT_FALSE(d.Dial());
}

TEST_F(DialupTest, EachMissingEntryPointHasItsText) {
  const char* cases[][2] = {
      {"RasEnumEntriesA", "[RASAPI32.DLL] RasEnumEntries の取得に失敗しました"},
      {"RasEnumConnectionsA", "[RASAPI32.DLL] RasEnumConnections の取得に失敗しました"},
      {"RasDialA", "[RASAPI32.DLL] RasDial の取得に失敗しました"},
      {"RasHangUpA", "[RASAPI32.DLL] RasHangUp の取得に失敗しました"},
      {"RasGetEntryDialParamsA", "[RASAPI32.DLL] RasGetEntryDialParams の取得に失敗しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    kv::RasFake ras;
    ras.RemoveEntryPoint(c[0]);
    kv::SetRasSystem(&ras);
    {
      CDialup d;
      EXPECT_FALSE(d.LoadRasApi());
      EXPECT_STREQ(d.GetErrorText(), c[1]);
      EXPECT_EQ(kv::RasLoadedCount(), 1) << "the library stays loaded until the object goes";
    }
    EXPECT_EQ(kv::RasLoadedCount(), 0);
  }
  kv::SetRasSystem(&m_ras);
}

TEST_F(DialupTest, EntriesOfThePhoneBookInItsOrder) {
  CDialup d;
  ASSERT_TRUE(d.LoadRasApi());
  EXPECT_TRUE(d.EnumEntries());
  EXPECT_EQ(d.GetEntryCount(), 0) << "an empty phone book";

  m_ras.AddEntry({"プロバイダ", "", "", true, 0});
  m_ras.calls.clear();
  EXPECT_TRUE(d.EnumEntries());
  ASSERT_EQ(d.GetEntryCount(), 1);
  EXPECT_STREQ(d.GetEntryName(0), "プロバイダ");
  EXPECT_EQ(m_ras.calls, (std::vector<std::string>{"RasEnumEntriesA 264"}));

  m_ras.AddEntry({"office", "", "", true, 0});
  m_ras.AddEntry({"home", "", "", true, 0});
  m_ras.calls.clear();
  EXPECT_TRUE(d.EnumEntries());
  EXPECT_EQ(m_ras.calls, (std::vector<std::string>{"RasEnumEntriesA 264 -> 603", "RasEnumEntriesA 792"}));
  ASSERT_EQ(d.GetEntryCount(), 3);
  EXPECT_STREQ(d.GetEntryName(0), "プロバイダ");
  EXPECT_STREQ(d.GetEntryName(2), "home");
  EXPECT_STREQ(d.GetEntryName(3), "");

  m_ras.SetEnumEntriesResult(623);
  EXPECT_FALSE(d.EnumEntries());
  EXPECT_STREQ(d.GetErrorText(), "ダイアルアップエントリの取得失敗");
  EXPECT_EQ(d.GetEntryCount(), 0);
}

TEST_F(DialupTest, ConnectionsNoneOneAndTwo) {
  CDialup d;
  ASSERT_TRUE(d.LoadRasApi());
  EXPECT_TRUE(d.EnumConnections());
  EXPECT_EQ(d.GetConnectionCount(), 0);
  EXPECT_FALSE(d.IsConnected("isp"));
  EXPECT_FALSE(d.HangUp("isp"));
  EXPECT_STREQ(d.GetErrorText(), "ダイヤル情報取得エラー");

  m_ras.AddConnection("isp");
  EXPECT_TRUE(d.IsConnected("isp"));
  EXPECT_FALSE(d.IsConnected("is")) << "names match exactly";
  EXPECT_FALSE(d.IsConnected("isp2"));

  HRASCONN second = m_ras.AddConnection("office");
  m_ras.calls.clear();
  EXPECT_TRUE(d.EnumConnections());
  EXPECT_EQ(m_ras.calls, (std::vector<std::string>{"RasEnumConnectionsA 412 -> 603", "RasEnumConnectionsA 824"}));
  ASSERT_EQ(d.GetConnectionCount(), 2);
  EXPECT_STREQ(d.GetConnection(1).szEntryName, "office");

  EXPECT_TRUE(d.HangUp("office"));
  EXPECT_EQ(m_ras.HangUps(), (std::vector<HRASCONN>{second}));
  ASSERT_EQ(m_ras.Connections().size(), 1u);
  EXPECT_EQ(m_ras.Connections()[0].entry, "isp");

  m_ras.SetHangUpResult(668);
  EXPECT_FALSE(d.HangUp("isp"));
  EXPECT_STREQ(d.GetErrorText(), "ダイヤルアップ切断エラー");

  m_ras.FailNextEnumConnections(610);
  EXPECT_FALSE(d.HangUp("isp"));
  EXPECT_STREQ(d.GetErrorText(), "ダイヤルアップ接続中のエントリの取得エラー");
  m_ras.FailNextEnumConnections(610);
  EXPECT_FALSE(d.EnumConnections());
  EXPECT_STREQ(d.GetErrorText(), "ダイアルアップエントリの取得失敗");
  EXPECT_EQ(d.GetConnectionCount(), 0);
}

TEST_F(DialupTest, DialUsesTheSettingsCredentialsOverTheStoredOnes) {
  m_ras.AddEntry({"isp", "stored-user", "stored-pw", true, 0});
  struct Case {
    const char* user;
    const char* password;
    const char* dialledUser;
    const char* dialledPassword;
  } cases[] = {
      {"me", "secret", "me", "secret"},
      {"", "", "stored-user", "stored-pw"},
      {"me", "", "me", "stored-pw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    CDialup d;
    ASSERT_TRUE(d.LoadRasApi());
    ASSERT_TRUE(d.SetDialParams("isp", c.user, c.password));
    EXPECT_TRUE(d.Dial());
    EXPECT_STREQ(d.GetErrorText(), "");
    ASSERT_FALSE(m_ras.Dials().empty());
    const kv::RasFake::Dialled& got = m_ras.Dials().back();
    EXPECT_EQ(got.entry, "isp");
    EXPECT_EQ(got.user, c.dialledUser);
    EXPECT_EQ(got.password, c.dialledPassword);
    EXPECT_FALSE(got.withNotifier) << "synchronous: no notifier";
    EXPECT_TRUE(d.IsConnected("isp"));
    EXPECT_TRUE(d.HangUp("isp"));
  }
}

TEST_F(DialupTest, DialFailures) {
  m_ras.AddEntry({"locked", "", "", false, 0});
  m_ras.AddEntry({"busy", "", "", true, 678});
  CDialup d;
  ASSERT_TRUE(d.LoadRasApi());
  struct Case {
    const char* entry;
    const char* error;
  } cases[] = {{"locked", "ダイヤル情報取得エラー"}, {"missing", "ダイヤル情報取得エラー"}, {"busy", "ダイヤルエラー"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(d.SetDialParams(c.entry, "", ""));
    EXPECT_FALSE(d.Dial());
    EXPECT_STREQ(d.GetErrorText(), c.error);
  }
  EXPECT_TRUE(m_ras.Connections().empty());

  // A text longer than its field of the dial record is refused, not cut.
  std::string longName(257, 'a');
  EXPECT_FALSE(d.SetDialParams(longName.c_str(), "", ""));
  EXPECT_STREQ(d.GetErrorText(), "ダイヤル情報取得エラー");
  EXPECT_TRUE(d.SetDialParams(std::string(256, 'a').c_str(), "", ""));
  EXPECT_FALSE(d.SetDialParams("isp", "", std::string(257, 'p').c_str()));
}

}  // namespace
