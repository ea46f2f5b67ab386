#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "CSystemConf.h"
#include "Clock.h"
#include "DataProtect.h"
#include "FileSys.h"
#include "Files.h"
#include "ProgramFolder.h"
#include "Profile.h"
#include "WorkArea.h"

using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

namespace {

// A private program folder and a private HOME for every test.
class ConfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetProgramFolderForTest(m_dir.Path().c_str(), "Kumovar");
    setenv("HOME", (m_home / "").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    kv::SetProgramFolderForTest(nullptr);
    kv::SetWorkAreaProvider(nullptr);
  }
  std::string Ini() const { return m_dir / "Kumovar.ini"; }
  void Put(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(WritePrivateProfileString(section, key, value, Ini().c_str()));
  }

  TempDir m_dir;
  TempDir m_home;
};

}  // namespace

TEST(SystemConfHelpers, FormatThousands) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"0", "0"},           {"999", "999"},           {"1000", "1,000"},
               {"1005", "1,005"},     {"1000005", "1,000,005"}, {"2147483647", "2,147,483,647"},
               {"1000000000", "1,000,000,000"}, {"3000000000", "2,147,483,647"}};
  for (const Case& c : cases) {
    char buf[14];
    std::strcpy(buf, c.in);
    CSystemConf::FormatThousands(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST(SystemConfHelpers, StampsAndTheirDisplay) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  kv::FakeClock clock(1302215406);  // 07:30:06 on 8 April 2011 in Japan
  kv::ScopedClock use(&clock);
  EXPECT_EQ(CSystemConf::GetNowStamp(), "20110408073006");
  struct Case {
    const char* stamp;
    const char* shown;
  } cases[] = {
      {"20110408073006", "2011年 4月 8日　07:30"},
      {"20111231235959", "2011年 12月 31日　23:59"},
      {"", ""},
      {"201104", "2011年 4月 0日　00:00"},  // fields beyond the end count as 0
      {"2011040807", "2011年 4月 8日　07:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(CSystemConf::StampToDisplay(c.stamp), c.shown) << c.stamp;
  // The blank before the time is the full-width space.
  EXPECT_NE(CSystemConf::StampToDisplay("20110408073006").Find("\x81\x40"), -1);
}

TEST(SystemConfHelpers, PathPieces) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* parentFolder;
    const char* parentPath;
  } cases[] = {
      {"/a/b/c", "c", "b", "/a/b"},
      {"/a/b", "b", "a", "/a"},
      {"/a/b.txt", "b.txt", "a", "/a"},
      {"name", "name", "", "name"},
      {"/name", "name", "", "/name"},
      {"b", "b", "", "b"},
      {"a/b", "b", "a", "a"},
      {"/表/ソ/x", "x", "ソ", "/表/ソ"},  // trail bytes 0x5C are no separators either way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CSystemConf::GetFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(CSystemConf::GetParentFolderName(c.path), c.parentFolder) << c.path;
    EXPECT_EQ(CSystemConf::GetParentPath(c.path), c.parentPath) << c.path;
  }
}

TEST_F(ConfTest, PathMembers) {
  CSystemConf conf;
  EXPECT_EQ(conf.GetModuleDir(), CString(m_dir.Path().c_str()));
  EXPECT_EQ(conf.m_strIniPath, CString(Ini().c_str()));
  EXPECT_EQ(conf.m_strModuleFileName, "Kumovar");
}

TEST_F(ConfTest, WindowPlacedInWorkArea) {
  struct Case {
    LONG right, bottom;
    const char* x;  // stored values, nullptr for none
    const char* y;
    int expectX, expectY;
  } cases[] = {
      {1280, 1024, nullptr, nullptr, 173, 157},
      {800, 600, nullptr, nullptr, -134, -111},
      {1280, 1024, "500", "400", 346, 313},  // moved back inside the right and bottom edges
      {1280, 1024, "-20", "5", -20, 5},
  };
  for (const Case& c : cases) {
    std::remove(Ini().c_str());
    if (c.x) Put("SYSTEM", "WindowRectx", c.x);
    if (c.y) Put("SYSTEM", "WindowRecty", c.y);
    kv::SetWorkAreaProvider([&] { return RECT{0, 0, c.right, c.bottom}; });
    CSystemConf conf;
    conf.LoadSystem();
    EXPECT_EQ(conf.m_System.WindowRectcx, 934);
    EXPECT_EQ(conf.m_System.WindowRectcy, 711);
    EXPECT_EQ(conf.m_System.WindowRectx, c.expectX) << c.right << " " << (c.x ? c.x : "-");
    EXPECT_EQ(conf.m_System.WindowRecty, c.expectY);
  }
  // The stored values stay as they were.
  char buf[16];
  GetPrivateProfileString("SYSTEM", "WindowRectx", "", buf, sizeof buf, Ini().c_str());
  EXPECT_STREQ(buf, "-20");
}

TEST_F(ConfTest, NoFileGivesDefaultsAndFirstWriteMakesTheFile) {
  CSystemConf conf;
  conf.LoadAll();
  EXPECT_FALSE(kv::PathExists(Ini().c_str()));
  const CSystemConf& c = conf;
  EXPECT_EQ(c.m_System.winHandle, 0);
  EXPECT_EQ(c.m_System.NowVersion, "1.53");
  EXPECT_EQ(c.m_System.BootUpdateCheck, "2");
  EXPECT_EQ(c.m_System.BatchLoadCyouipicTab, "0");
  EXPECT_EQ(c.m_System.StartUpDataRec, "1");
  EXPECT_EQ(c.m_System.TabOrderFuncName[0], "WeatherTab");
  EXPECT_EQ(c.m_System.TabOrderFuncName[11], "CyouipicTab");
  EXPECT_EQ(c.m_System.DpiRate, 100);
  EXPECT_EQ(c.m_Proxy.UseProxyFlag, 0);
  EXPECT_EQ(c.m_Proxy.ProxyPasswd, "");
  EXPECT_EQ(c.m_WwwServer.WeatherTabAddress, "www.jma.go.jp");
  EXPECT_EQ(c.m_WwwServer.PinpointTabAddress, c.m_WwwServer.ShisuTabAddress);
  EXPECT_EQ(c.m_WwwServer.SpasExTabDnsUse, "1");
  EXPECT_EQ(c.m_WeatherTab.TabCount, 1);
  EXPECT_EQ(c.m_WeatherTab.List1ColumnWidth[1], 340);
  EXPECT_EQ(c.m_WeatherTab.List2ColumnWidth[6], 50);
  EXPECT_EQ(c.m_WeatherTab.ComboValue[9], "101.html");
  EXPECT_EQ(c.m_SpasTab.JWAdate[6], "");  // the one-blank default reads trimmed, as Windows reads it
  EXPECT_EQ(c.m_CyosekiTab.ComboValue, "1201");
  EXPECT_EQ(c.m_CyosekiTab.List1ColumnWidth[10], 80);
  EXPECT_EQ(c.m_PinpointTab.List1ColumnWidth[6], 100);
  EXPECT_EQ(c.m_PinpointTab.Combo1Index[4], 10);
  EXPECT_EQ(c.m_PinpointTab.Combo3Index[9], 2);
  EXPECT_EQ(c.m_ShisuTab.Combo1Value[0], "10");
  EXPECT_EQ(c.m_ShisuTab.List1ColumnWidth[5], 120);
  EXPECT_EQ(c.m_WarningTab.Combo1Index[3], 0);
  EXPECT_EQ(c.m_KafunTab.SelectedTabIndex, 0);
  EXPECT_EQ(c.m_AnimeTab.Detail, 1);
  EXPECT_EQ(c.m_CyouipicTab.Combo1Index[0], 21);
  EXPECT_EQ(c.m_CyouipicTab.Combo1Value[9], "東京(晴海)");
  EXPECT_EQ(c.m_AutoRec.IconUseTime, "3");
  EXPECT_EQ(c.m_AutoRec.IconUseCombo1Index, 10);
  EXPECT_EQ(c.m_AutoRecTab.TimerExecTime[4], "00:00");
  EXPECT_EQ(c.m_AutoRecTab.CyouipicFlag[4], "0");
  EXPECT_EQ(c.m_Dialup.ConnectMode, "0");
  EXPECT_EQ(c.m_MailServer.MailSubject, "Kumovar");

  conf.WriteIni("SYSTEM", "winHandle", "0");
  EXPECT_EQ(ReadBytes(Ini()), "[SYSTEM]\r\nwinHandle=0\r\n");
}

TEST_F(ConfTest, StoredValuesAreReadThroughTheThousandByteBuffer) {
  Put("MAIL_SERVER", "MailSubject", std::string(1000, 's').c_str());
  Put("WEATHER_TAB", "LastUpdate03", std::string(999, 'u').c_str());
  Put("WEATHER_TAB", "TabCount", "4");
  Put("WEATHER_TAB", "ComboIndex09", "-7");
  Put("AUTO_REC_TAB", "TimerExecTime02", "06:45");
  Put("SPAS_TAB", "JWAdate3", "3日 9時");
  CSystemConf conf;
  conf.LoadAll();
  EXPECT_EQ(conf.m_MailServer.MailSubject.GetLength(), 999);
  EXPECT_EQ(conf.m_WeatherTab.LastUpdate[3].GetLength(), 999);
  EXPECT_EQ(conf.m_WeatherTab.TabCount, 4);
  EXPECT_EQ(conf.m_WeatherTab.ComboIndex[9], -7);
  EXPECT_EQ(conf.m_AutoRecTab.TimerExecTime[2], "06:45");
  EXPECT_EQ(conf.m_SpasTab.JWAdate[2], "3日 9時");
}

TEST_F(ConfTest, OutdatedHostsMoveOnToTheirSuccessors) {
  CSystemConf defaults;
  defaults.LoadWwwServer();
  const CString jma = defaults.m_WwwServer.WeatherTabAddress;
  const CString satellite = defaults.m_WwwServer.JpegTabAddress;
  // The satellite Host header names the default server.
  EXPECT_EQ(CSystemConf::GetJpegHostHeader(), satellite);
  // Defaults in effect: the successors.
  EXPECT_EQ(defaults.m_WwwServer.SpasTabAddress, jma);
  EXPECT_EQ(defaults.m_WwwServer.CyouipicTabAddress, jma);
  EXPECT_EQ(defaults.m_WwwServer.AmedasTabAddress, "www.jma.go.jp");

  struct Case {
    const char* key;
    const char* stored;
    CString loaded;
  } cases[] = {
      {"JpegTabAddress", "weather.is.kochi-u.ac.jp", satellite},
      {"JpegTabAddress", "192.0.2.17", "198.51.100.17"},
      {"JpegTabAddress", "my.mirror", "my.mirror"},
      {"AmedasTabAddress", "www.jma-net.go.jp", "www.jma.go.jp"},
      {"SpasTabAddress", "www.hbc.jp", jma},
      {"SpasTabAddress", "www.hbc.co.jp", jma},
      {"SpasTabAddress", "WWW.HBC.JP", "WWW.HBC.JP"},  // byte equality only
      {"CyouipicTabAddress", "www.jodc.go.jp", jma},
  };
  for (const Case& c : cases) {
    Put("WWWSERVER", c.key, c.stored);
    CSystemConf conf;
    conf.LoadWwwServer();
    const CString& got = CString(c.key) == "JpegTabAddress"     ? conf.m_WwwServer.JpegTabAddress
                         : CString(c.key) == "AmedasTabAddress" ? conf.m_WwwServer.AmedasTabAddress
                         : CString(c.key) == "SpasTabAddress"   ? conf.m_WwwServer.SpasTabAddress
                                                                : conf.m_WwwServer.CyouipicTabAddress;
    EXPECT_EQ(got, c.loaded) << c.key << "=" << c.stored;
    char buf[100];
    GetPrivateProfileString("WWWSERVER", c.key, "", buf, sizeof buf, Ini().c_str());
    EXPECT_STREQ(buf, c.stored);  // the file keeps what it holds
  }
}

TEST_F(ConfTest, PasswordsAreStoredProtected) {
  CSystemConf conf;
  conf.WriteIni("PROXY", "ProxyPasswd", "s3cret");
  conf.WriteIni("DIALUP", "DialupPW", "ダイヤル");
  conf.WriteIni("MAIL_SERVER", "MailPasswd", "");
  conf.WriteIni("PROXY", "ProxyUserId", "user");
  std::string file = ReadBytes(Ini());
  EXPECT_EQ(file.find("s3cret"), std::string::npos);
  EXPECT_NE(file.find("ProxyPasswd={kvp1}"), std::string::npos);
  EXPECT_NE(file.find("DialupPW={kvp1}"), std::string::npos);
  EXPECT_NE(file.find("MailPasswd=\r\n"), std::string::npos);  // empty stays empty
  EXPECT_NE(file.find("ProxyUserId=user\r\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(kv::DataProtectionKeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  CSystemConf reader;
  reader.LoadProxy();
  reader.LoadDialup();
  reader.LoadMailServer();
  EXPECT_EQ(reader.m_Proxy.ProxyPasswd, "s3cret");
  EXPECT_EQ(reader.m_Dialup.DialupPW, "ダイヤル");
  EXPECT_EQ(reader.m_MailServer.MailPasswd, "");

  // A value written by hand is the clear password; a damaged one reads empty.
  Put("MAIL_SERVER", "MailPasswd", "plain");
  char stored[200];
  GetPrivateProfileString("PROXY", "ProxyPasswd", "", stored, sizeof stored, Ini().c_str());
  std::string damaged = stored;
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
  Put("DIALUP", "DialupPW", damaged.c_str());
  reader.LoadDialup();
  reader.LoadMailServer();
  EXPECT_EQ(reader.m_MailServer.MailPasswd, "plain");
  EXPECT_EQ(reader.m_Dialup.DialupPW, "");
  Put("DIALUP", "DialupPW", "{kvp1}not base64!");
  reader.LoadDialup();
  EXPECT_EQ(reader.m_Dialup.DialupPW, "");

  // Another user's key (here: the key file replaced) cannot open the value.
  ASSERT_EQ(unlink(kv::DataProtectionKeyPath().c_str()), 0);
  reader.LoadProxy();
  EXPECT_EQ(reader.m_Proxy.ProxyPasswd, "");
  conf.WriteIni("PROXY", "proxypasswd", "again");  // names match without case
  reader.LoadProxy();
  EXPECT_EQ(reader.m_Proxy.ProxyPasswd, "again");
  EXPECT_EQ(ReadBytes(Ini()).find("again"), std::string::npos);
}

TEST_F(ConfTest, WriteIniKeepsLineBreaksOutOfTheFile) {
  CSystemConf conf;
  conf.WriteIni("WEATHER_TAB", "AnnounceDatetime00", "8日\r\n06時\r発表\n[SYSTEM]\r\nwinHandle=1");
  conf.WriteIni("WEATHER_TAB", "LastUpdate00", "20110408073006");
  EXPECT_EQ(ReadBytes(Ini()),
            "[WEATHER_TAB]\r\n"
            "AnnounceDatetime00=8日 06時 発表 [SYSTEM] winHandle=1\r\n"
            "LastUpdate00=20110408073006\r\n");
  conf.LoadWeatherTab();
  conf.LoadSystem();
  EXPECT_EQ(conf.m_WeatherTab.AnnounceDatetime[0], "8日 06時 発表 [SYSTEM] winHandle=1");
  EXPECT_EQ(conf.m_System.winHandle, 0);
}

TEST_F(ConfTest, IndexSettingsAreCheckedIntoRange) {
  struct Case {
    const char* stored;
    int count;
  } counts[] = {{"0", 1}, {"-5", 1}, {"1", 1}, {"3", 3}, {"10", 10}, {"11", 10}, {"junk", 1}};
  for (const Case& c : counts) {
    Put("WEATHER_TAB", "TabCount", c.stored);
    Put("CYOUIPIC_TAB", "TabCount", c.stored);
    CSystemConf conf;
    conf.LoadWeatherTab();
    conf.LoadCyouipicTab();
    EXPECT_EQ(conf.m_WeatherTab.GetTabCount(), c.count) << c.stored;
    EXPECT_EQ(conf.m_CyouipicTab.GetTabCount(), c.count) << c.stored;
  }
  // The selected tab is checked into the ten records, not into TabCount: the
  // page may still show more tabs than a TabCount lowered since its start.
  Put("CYOUIPIC_TAB", "TabCount", "3");
  Put("CYOUIPIC_TAB", "SelectedTabIndex", "7");
  Put("KAFUN_TAB", "SelectedTabIndex", "12");
  CSystemConf conf;
  conf.LoadCyouipicTab();
  conf.LoadKafunTab();
  EXPECT_EQ(conf.m_CyouipicTab.GetSelectedTabIndex(), 7);
  EXPECT_EQ(conf.m_KafunTab.GetSelectedTabIndex(), 9);
  Put("CYOUIPIC_TAB", "SelectedTabIndex", "12");
  conf.LoadCyouipicTab();
  EXPECT_EQ(conf.m_CyouipicTab.GetSelectedTabIndex(), 9);
  Put("KAFUN_TAB", "SelectedTabIndex", "-1");
  conf.LoadKafunTab();
  EXPECT_EQ(conf.m_KafunTab.GetSelectedTabIndex(), 0);

  // Tab order: unknown and repeated names give way to the missing categories.
  Put("SYSTEM", "TabOrderFuncName01", "PinpointTab");
  Put("SYSTEM", "TabOrderFuncName02", "PinpointTab");
  Put("SYSTEM", "TabOrderFuncName03", "Bogus");
  conf.LoadSystem();
  int order[CSystemConf::kCategoryCount];
  conf.m_System.GetTabOrder(order);
  const int expected[CSystemConf::kCategoryCount] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int i = 0; i < CSystemConf::kCategoryCount; ++i) EXPECT_EQ(order[i], expected[i]) << i;
  EXPECT_EQ(conf.m_System.GetTabOrderName(1), "WeatherTab");
  EXPECT_EQ(conf.m_System.GetTabOrderName(99), "CyouipicTab");
  EXPECT_EQ(conf.m_System.GetTabOrderName(-1), "PinpointTab");
}

TEST_F(ConfTest, DeleteFolderTree) {
  std::string top = m_dir / "tree";
  std::filesystem::create_directories(top + "/sub/deeper");
  WriteBytes(top + "/a.txt", "a");
  WriteBytes(top + "/sub/b", "b");
  WriteBytes(top + "/sub/deeper/c", "c");
  std::string outside = m_dir / "outside";
  std::filesystem::create_directory(outside);
  WriteBytes(outside + "/keep", "k");
  symlink(outside.c_str(), (top + "/sub/link").c_str());
  EXPECT_TRUE(CSystemConf::DeleteFolderTree(top.c_str()));
  EXPECT_FALSE(std::filesystem::exists(top));
  EXPECT_TRUE(std::filesystem::exists(outside + "/keep"));  // a link is removed, never followed

  // A sub-folder whose name begins with "." is left, so its parent stays.
  std::filesystem::create_directories(top + "/.frames");
  std::filesystem::create_directories(top + "/sub");
  WriteBytes(top + "/.frames/f", "f");
  WriteBytes(top + "/sub/x", "x");
  WriteBytes(top + "/y", "y");
  EXPECT_FALSE(CSystemConf::DeleteFolderTree(top.c_str()));
  EXPECT_TRUE(std::filesystem::exists(top + "/.frames/f"));
  EXPECT_FALSE(std::filesystem::exists(top + "/sub"));
  EXPECT_FALSE(std::filesystem::exists(top + "/y"));

  EXPECT_FALSE(CSystemConf::DeleteFolderTree((m_dir / "missing").c_str()));
}

TEST_F(ConfTest, InstallUpdateFiles) {
  CSystemConf conf;
  auto listing = [&] {
    std::string s;
    std::vector<kv::FolderEntry> entries;
    kv::ListFolder(m_dir.Path().c_str(), &entries);
    for (auto& e : entries) s += e.name.str() + (e.isFolder ? "/ " : " ");
    return s;
  };
  // No Update folder, then an empty one: nothing happens.
  WriteBytes(m_dir / "Kumovar", "old");
  conf.InstallUpdateFiles();
  EXPECT_EQ(listing(), "Kumovar ");
  std::filesystem::create_directory(m_dir / "Update");
  conf.InstallUpdateFiles();
  EXPECT_EQ(listing(), "Kumovar Update/ ");

  std::string up = m_dir / "Update/";
  WriteBytes(up + "Kumovar", "new program");
  chmod((up + "Kumovar").c_str(), 0755);
  WriteBytes(up + "readme.txt", "notes");
  WriteBytes(up + "busy", "cannot go");
  std::filesystem::create_directory(m_dir / "busy");  // a folder where the file should go
  std::filesystem::create_directory(up + "sub");
  WriteBytes(up + "sub/inner", "stays");
  conf.InstallUpdateFiles();

  EXPECT_EQ(ReadBytes(m_dir / "Kumovar"), "new program");
  struct stat st;
  ASSERT_EQ(stat((m_dir / "Kumovar").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(ReadBytes(m_dir / "readme.txt"), "notes");
  EXPECT_FALSE(std::filesystem::exists(up + "Kumovar"));
  EXPECT_FALSE(std::filesystem::exists(up + "readme.txt"));
  EXPECT_EQ(ReadBytes(up + "busy"), "cannot go");
  EXPECT_TRUE(std::filesystem::exists(up + "sub/inner"));
}
