// Cablo's dial-up class: no service on this system, a missing entry point,
// dialling with the phone-book entry and the given credentials, hanging up
// every connection (3 seconds each, on the test clock), and a listing that
// fails when more connections are up than its two records hold.
#include <gtest/gtest.h>

#include <string>

#include "CIDialUp.h"
#include "Clock.h"
#include "RasFake.h"

namespace {

std::string Error(CIDialUp& d, long* code) {
  char buffer[256];
  d.GetErrorMsg(*code, buffer, sizeof buffer);
  return buffer;
}

TEST(CIDialUpTest, WithoutTheServiceNothingHappens) {
  CIDialUp d;
  long code = -1;
  EXPECT_EQ(d.IsConnect(), 0);
  EXPECT_EQ(d.Connect("isp", "me", "pw"), 0);
  EXPECT_EQ(d.Cutoff(), 0);
  EXPECT_EQ(Error(d, &code), "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d.Initalize(), 0);
  EXPECT_EQ(Error(d, &code), "リモートアクセスサービスがインストールされていません。");
  EXPECT_EQ(code, 126);
}

class CIDialUpRasTest : public ::testing::Test {
 protected:
  kv::RasFake m_ras;
  kv::ScopedRasSystem m_use{&m_ras};
  kv::FakeClock m_clock;
  kv::ScopedClock m_useClock{&m_clock};
};

TEST_F(CIDialUpRasTest, ConnectDialsTheEntryAndWaits) {
  m_ras.AddEntry({"isp", "stored", "stored-pw", true, 0});
  CIDialUp d;
  ASSERT_EQ(d.Initalize(), 1);
  EXPECT_EQ(d.IsConnect(), 0);
  EXPECT_EQ(d.Connect("isp", "me", "pw"), 1);
  ASSERT_EQ(m_ras.Dials().size(), 1u);
  EXPECT_EQ(m_ras.Dials()[0].user, "me");
  EXPECT_EQ(m_ras.Dials()[0].password, "pw");
  EXPECT_EQ(m_ras.Dials()[0].notifierType, 0xFFFFFFFFu);
  EXPECT_FALSE(m_ras.Dials()[0].withNotifier);
  EXPECT_EQ(d.IsConnect(), 1);

  long code = 0;
  EXPECT_EQ(d.Connect("nothing", "", ""), 0);
  EXPECT_EQ(Error(d, &code), "RAS関数APIで失敗しました。");
  EXPECT_EQ(code, 623);
  // Too long for the dial record: refused before dialling.
  size_t dials = m_ras.Dials().size();
  EXPECT_EQ(d.Connect("isp", std::string(257, 'u').c_str(), ""), 0);
  code = 0;
  Error(d, &code);
  EXPECT_EQ(code, 87);
  EXPECT_EQ(m_ras.Dials().size(), dials);
}

TEST_F(CIDialUpRasTest, CutoffHangsUpEveryConnection) {
  CIDialUp d;
  ASSERT_EQ(d.Initalize(), 1);
  DWORD start = m_clock.TickMs();
  EXPECT_EQ(d.Cutoff(), 1);
  EXPECT_EQ(m_clock.TickMs() - start, 0u) << "nothing up: at once";

  m_ras.AddConnection("a");
  m_ras.AddConnection("b");
  EXPECT_EQ(d.Cutoff(), 1);
  EXPECT_TRUE(m_ras.Connections().empty());
  EXPECT_EQ(m_ras.HangUps().size(), 2u);
  EXPECT_EQ(m_clock.TickMs() - start, 6000u);

  // Three connections do not fit the two records.
  for (const char* e : {"a", "b", "c"}) m_ras.AddConnection(e);
  long code = 0;
  EXPECT_EQ(d.IsConnect(), 0);
  EXPECT_EQ(Error(d, &code), "RAS関数APIで失敗しました。");
  EXPECT_EQ(code, 603);
  EXPECT_EQ(d.Cutoff(), 0);

  // A hang-up the service refuses.
  kv::RasFake one;
  kv::SetRasSystem(&one);
  one.AddConnection("x");
  one.SetHangUpResult(6);
  EXPECT_EQ(d.Cutoff(), 0);
  Error(d, &code);
  EXPECT_EQ(code, 6);
  kv::SetRasSystem(&m_ras);
}

TEST_F(CIDialUpRasTest, AMissingEntryPointIsReported) {
  m_ras.RemoveEntryPoint("RasHangUpA");
  m_ras.AddConnection("isp");
  CIDialUp d;
  ASSERT_EQ(d.Initalize(), 1);
  EXPECT_EQ(d.IsConnect(), 1);
  EXPECT_EQ(d.Cutoff(), 0);
  long code = 0;
  EXPECT_EQ(Error(d, &code), "指定のRAS関数のエントリーポイントが見当たりません。");
  EXPECT_EQ(code, 127);
  EXPECT_EQ(m_ras.Connections().size(), 1u);
}

}  // namespace
