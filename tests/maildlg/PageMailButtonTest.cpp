// The pages' mail buttons open the mail send dialog for their category,
// title line and current tab.
#include <gtest/gtest.h>

#include "CButton.h"
#include "CMailSendDlg.h"
#include "CWeatherTabDlg.h"
#include "MailDlgHarness.h"

using maildlgtest::Harness;
using maildlgtest::ProgramFolder;
using maildlgtest::ReadBytes;
using maildlgtest::WriteBytes;

namespace {

TEST(PageMailButton, WeeklyPage) {
  ProgramFolder folder;
  std::string expected = std::string(KV_SOURCE_DIR) + "/tests/fixtures/weekly/expected/";
  WriteBytes(folder / "WeatherDlg.cache", ReadBytes(expected + "WeatherDlg.cache"));
  folder.Ini("WEATHER_TAB", "ComboIndex00", "3");
  for (const char* f : {"Weather1", "Weather2", "Weather3"})
    WriteBytes(folder / (std::string(f) + ".00.cache"), ReadBytes(expected + f + ".00.cache"));
  CDialog host(970);
  host.Create(970);
  CWeatherTabDlg page;
  ASSERT_TRUE(page.Create(CWeatherTabDlg::IDD, &host));
  Harness harness;
  int opened = 0;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    auto* mail = dynamic_cast<CMailSendDlg*>(r.dialog);
    ASSERT_NE(nullptr, mail);
    ++opened;
    EXPECT_EQ(1, mail->m_nCategory);
    EXPECT_EQ(0, mail->m_nTabIndex);
    EXPECT_STREQ("青森県 の予報\n", mail->m_strTitle.GetString());
    CString caption;
    mail->GetWindowText(caption);
    EXPECT_STREQ("メール送信（週間天気予報）", caption.GetString());
    mail->EndDialog(IDCANCEL);
  });
  static_cast<CButton*>(page.GetDlgItem(CWeatherTabDlg::IDC_MAIL))->Click();
  EXPECT_EQ(1, opened);
  page.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
