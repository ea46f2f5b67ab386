#include "CSystemConf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CFile.h"
#include "Clock.h"
#include "DataProtect.h"
#include "FileSys.h"
#include "ProgramFolder.h"
#include "Profile.h"
#include "WorkArea.h"

const char* const CSystemConf::kCategoryKeys[CSystemConf::kCategoryCount] = {
    "WeatherTab", "PinpointTab", "JpegTab",  "AnimeTab",   "AmedasTab", "CyosekiTab",
    "SpasTab",    "TyphoonTab",  "ShisuTab", "WarningTab", "KafunTab",  "CyouipicTab"};

const char CSystemConf::kProgramVersion[] = "1.53";

namespace {

const char kIniName[] = "Kumovar.ini";

// The data servers: each category's default host, and the values that
// earlier installations stored which the loader moves on to their successors.
// The national weather service's web host serves the weekly forecast, the
// typhoon pages and the rain animation, and in the end also the weather maps,
// the AMeDAS pictures and the tide-level graphs.
struct ServerHosts {
  const char* weatherService = "www.jma.go.jp";
  const char* portal = "tenki.jp";                  // pinpoint and index forecasts
  const char* warning = "www.data.jma.go.jp";
  const char* satellite = "himawari8.nict.go.jp";
  const char* tide = "www1.kaiho.mlit.go.jp";
  const char* amedas = "www.jma-net.go.jp";
  const char* weatherMap = "www.hbc.co.jp";
  const char* pollen = "kafun.env.go.jp";
  const char* tideGraph = "www.jodc.go.jp";
  const char* weatherMapEx = "www.imocwx.com";

  // Replaced at load.
  const char* satelliteOutdatedHost = "weather.is.kochi-u.ac.jp";  // becomes `satellite`
  const char* satelliteOutdatedAddress = "192.0.2.17";             // becomes the newer address
  const char* satelliteNewerAddress = "198.51.100.17";
  const char* amedasSuccessor = "www.jma.go.jp";                   // the default `amedas` becomes this
  const char* weatherMapOutdatedHost = "www.hbc.jp";               // becomes `weatherMap`, then `weatherService`
};
const ServerHosts kHosts;

// Every CR LF, CR or LF becomes one blank.
CString WithoutLineBreaks(const CString& value) {
  std::string out;
  const std::string& s = value.str();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += ' ';
    } else if (s[i] == '\n') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return CString(out);
}

CString Key02(const char* key, int n) { return FormatString("%s%02d", key, n); }

}  // namespace

CSystemConf::CSystemConf() {
  std::memset(m_szReadBuffer, 0, sizeof m_szReadBuffer);
  // Numbers are zero until their section is loaded; the loaders give the
  // defaults.
  m_System = System();
  m_Proxy = Proxy();
  m_WwwServer = WwwServer();
  m_WeatherTab = WeatherTab();
  m_JpegTab = JpegTab();
  m_SpasTab = SpasTab();
  m_TyphoonTab = TyphoonTab();
  m_CyosekiTab = CyosekiTab();
  m_AmedasTab = AmedasTab();
  m_PinpointTab = PinpointTab();
  m_ShisuTab = ShisuTab();
  m_WarningTab = WarningTab();
  m_KafunTab = KafunTab();
  m_AnimeTab = AnimeTab();
  m_CyouipicTab = CyouipicTab();
  m_AutoRec = AutoRec();
  m_AutoRecTab = AutoRecTab();
  m_Dialup = Dialup();
  m_MailServer = MailServer();

  char path[1000];
  DWORD n = ::GetModuleFileName(nullptr, path, sizeof path);
  if (n >= sizeof path) n = sizeof path - 1;
  path[n] = '\0';
  // Program folder: up to and including the last separator.
  int cut = (int)n;
  while (cut > 0 && path[cut - 1] != '/') --cut;
  m_strModuleDir = CString(path, cut);
  m_strIniPath = m_strModuleDir + kIniName;
  // File name: after a drive colon, then after every separator.
  CString name(path);
  int colon = name.Find(':');
  if (colon >= 0) name = name.Mid(colon + 1);
  for (int slash = name.Find('/'); slash >= 0; slash = name.Find('/')) name = name.Mid(slash + 1);
  m_strModuleFileName = name;
}

int CSystemConf::ReadInt(const char* section, const char* key, int def) {
  return (int)GetPrivateProfileInt(section, key, def, m_strIniPath);
}

CString CSystemConf::ReadText(const char* section, const char* key, const char* def) {
  GetPrivateProfileString(section, key, def, m_szReadBuffer, sizeof m_szReadBuffer, m_strIniPath);
  return CString(m_szReadBuffer);
}

CString CSystemConf::ReadPassword(const char* section, const char* key) {
  CString clear;
  kv::UnprotectData(ReadText(section, key, ""), &clear);  // undecryptable reads as empty
  return clear;
}

void CSystemConf::LoadAll() {
  LoadSystem();
  LoadProxy();
  LoadWwwServer();
  LoadWeatherTab();
  LoadJpegTab();
  LoadSpasTab();
  LoadTyphoonTab();
  LoadCyosekiTab();
  LoadAmedasTab();
  LoadPinpointTab();
  LoadShisuTab();
  LoadWarningTab();
  LoadKafunTab();
  LoadAnimeTab();
  LoadCyouipicTab();
  LoadAutoRec();
  LoadAutoRecTab();
  LoadDialup();
  LoadMailServer();
}

void CSystemConf::LoadSystem() {
  const char* S = "SYSTEM";
  System& s = m_System;
  s.winHandle = ReadInt(S, "winHandle", 0);
  s.KVtimerWinHandle = ReadInt(S, "KVtimerWinHandle", 0);
  s.NowVersion = ReadText(S, "NowVersion", kProgramVersion);
  s.LastUpdateTryDateTime = ReadText(S, "LastUpdateTryDateTime", "");
  s.BootUpdateCheck = ReadText(S, "BootUpdateCheck", "2");
  s.BatchLoadWeatherTab = ReadText(S, "BatchLoadWeatherTab", "0");
  s.BatchLoadJpegTab = ReadText(S, "BatchLoadJpegTab", "0");
  s.BatchLoadCyosekiTab = ReadText(S, "BatchLoadCyosekiTab", "0");
  s.BatchLoadAmedasTab = ReadText(S, "BatchLoadAmedasTab", "0");
  s.BatchLoadPinpointTab = ReadText(S, "BatchLoadPinpointTab", "0");
  s.BatchLoadSpasTab = ReadText(S, "BatchLoadSpasTab", "0");
  s.BatchLoadTyphoonTab = ReadText(S, "BatchLoadTyphoonTab", "0");
  s.BatchLoadShisuTab = ReadText(S, "BatchLoadShisuTab", "0");
  s.BatchLoadWarningTab = ReadText(S, "BatchLoadWarningTab", "0");
  s.BatchLoadKafunTab = ReadText(S, "BatchLoadKafunTab", "0");
  s.BatchLoadAnimeTab = ReadText(S, "BatchLoadAnimeTab", "0");
  s.BatchLoadCyouipicTab = ReadText(S, "BatchLoadCyouipicTab", "0");
  s.StartUpDataRec = ReadText(S, "StartUpDataRec", "1");
  s.StartUpAlreadyRec = ReadText(S, "StartUpAlreadyRec", "1");
  s.StartUpErrStop = ReadText(S, "StartUpErrStop", "0");
  s.TabMultiLine = ReadText(S, "TabMultiLine", "1");
  for (int i = 0; i < kCategoryCount; ++i)
    s.TabOrderFuncName[i] = ReadText(S, Key02("TabOrderFuncName", i + 1), kCategoryKeys[i]);
  s.WindowRectcx = ReadInt(S, "WindowRectcx", 934);
  s.WindowRectcy = ReadInt(S, "WindowRectcy", 711);
  // Centred in the work area by default, then kept inside it.
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int defX = work.right / 2 - 467;
  int defY = work.bottom / 2 - 355;
  if (defX < 0) defX = 0;
  if (defY < 0) defY = 0;
  s.WindowRectx = ReadInt(S, "WindowRectx", defX);
  s.WindowRecty = ReadInt(S, "WindowRecty", defY);
  if (s.WindowRectx + s.WindowRectcx > work.right) s.WindowRectx = work.right - s.WindowRectcx;
  if (s.WindowRecty + s.WindowRectcy > work.bottom) s.WindowRecty = work.bottom - s.WindowRectcy;
  s.RebootFlag = ReadInt(S, "RebootFlag", 0);
  s.DpiRate = ReadInt(S, "DpiRate", 100);
}

void CSystemConf::LoadProxy() {
  const char* S = "PROXY";
  m_Proxy.UseProxyFlag = ReadInt(S, "UseProxyFlag", 0);
  m_Proxy.ProxyServerName = ReadText(S, "ProxyServerName", "");
  m_Proxy.ProxyServerPort = ReadText(S, "ProxyServerPort", "");
  m_Proxy.ProxyUserId = ReadText(S, "ProxyUserId", "");
  m_Proxy.ProxyPasswd = ReadPassword(S, "ProxyPasswd");
}

void CSystemConf::LoadWwwServer() {
  const char* S = "WWWSERVER";
  WwwServer& w = m_WwwServer;
  w.WeatherTabAddress = ReadText(S, "WeatherTabAddress", kHosts.weatherService);
  w.PinpointTabAddress = ReadText(S, "PinpointTabAddress", kHosts.portal);
  w.JpegTabAddress = ReadText(S, "JpegTabAddress", kHosts.satellite);
  w.CyosekiTabAddress = ReadText(S, "CyosekiTabAddress", kHosts.tide);
  w.AmedasTabAddress = ReadText(S, "AmedasTabAddress", kHosts.amedas);
  w.SpasTabAddress = ReadText(S, "SpasTabAddress", kHosts.weatherMap);
  w.TyphoonTabAddress = ReadText(S, "TyphoonTabAddress", kHosts.weatherService);
  w.ShisuTabAddress = ReadText(S, "ShisuTabAddress", kHosts.portal);
  w.WarningTabAddress = ReadText(S, "WarningTabAddress", kHosts.warning);
  w.KafunTabAddress = ReadText(S, "KafunTabAddress", kHosts.pollen);
  w.AnimeTabAddress = ReadText(S, "AnimeTabAddress", kHosts.weatherService);
  w.CyouipicTabAddress = ReadText(S, "CyouipicTabAddress", kHosts.tideGraph);
  w.SpasExTabAddress = ReadText(S, "SpasExTabAddress", kHosts.weatherMapEx);
  w.WeatherTabDnsUse = ReadText(S, "WeatherTabDnsUse", "1");
  w.PinpointTabDnsUse = ReadText(S, "PinpointTabDnsUse", "1");
  w.JpegTabDnsUse = ReadText(S, "JpegTabDnsUse", "1");
  w.CyosekiTabDnsUse = ReadText(S, "CyosekiTabDnsUse", "1");
  w.AmedasTabDnsUse = ReadText(S, "AmedasTabDnsUse", "1");
  w.SpasTabDnsUse = ReadText(S, "SpasTabDnsUse", "1");
  w.TyphoonTabDnsUse = ReadText(S, "TyphoonTabDnsUse", "1");
  w.ShisuTabDnsUse = ReadText(S, "ShisuTabDnsUse", "1");
  w.WarningTabDnsUse = ReadText(S, "WarningTabDnsUse", "1");
  w.KafunTabDnsUse = ReadText(S, "KafunTabDnsUse", "1");
  w.AnimeTabDnsUse = ReadText(S, "AnimeTabDnsUse", "1");
  w.CyouipicTabDnsUse = ReadText(S, "CyouipicTabDnsUse", "1");
  w.SpasExTabDnsUse = ReadText(S, "SpasExTabDnsUse", "1");

  // Values of earlier installations move on to their successors; the file
  // keeps them until the data-server dialog writes the section.
  if (w.JpegTabAddress == kHosts.satelliteOutdatedHost) w.JpegTabAddress = kHosts.satellite;
  if (w.JpegTabAddress == kHosts.satelliteOutdatedAddress) w.JpegTabAddress = kHosts.satelliteNewerAddress;
  if (w.AmedasTabAddress == kHosts.amedas) w.AmedasTabAddress = kHosts.amedasSuccessor;
  if (w.SpasTabAddress == kHosts.weatherMapOutdatedHost) w.SpasTabAddress = kHosts.weatherMap;
  if (w.SpasTabAddress == kHosts.weatherMap) w.SpasTabAddress = kHosts.weatherService;
  if (w.CyouipicTabAddress == kHosts.tideGraph) w.CyouipicTabAddress = kHosts.weatherService;
}

void CSystemConf::LoadWeatherTab() {
  const char* S = "WEATHER_TAB";
  static const int w1[3] = {20, 340, 140};
  static const int w2[7] = {20, 60, 160, 80, 60, 60, 50};
  WeatherTab& t = m_WeatherTab;
  t.TabCount = ReadInt(S, "TabCount", 1);
  for (int i = 0; i < 3; ++i) t.List1ColumnWidth[i] = ReadInt(S, Key02("List1ColumnWidth", i), w1[i]);
  for (int i = 0; i < 7; ++i) t.List2ColumnWidth[i] = ReadInt(S, Key02("List2ColumnWidth", i), w2[i]);
  for (int i = 0; i < kTabRecords; ++i) {
    t.ComboIndex[i] = ReadInt(S, Key02("ComboIndex", i), 0);
    t.ComboValue[i] = ReadText(S, Key02("ComboValue", i), "101.html");
    t.AnnounceDatetime[i] = ReadText(S, Key02("AnnounceDatetime", i), "");
    t.LastUpdate[i] = ReadText(S, Key02("LastUpdate", i), "");
  }
}

CString CSystemConf::GetJpegHostHeader() { return kHosts.satellite; }

void CSystemConf::LoadJpegTab() { m_JpegTab.LastUpdate = ReadText("JPEG_TAB", "LastUpdate", ""); }

void CSystemConf::LoadSpasTab() {
  const char* S = "SPAS_TAB";
  m_SpasTab.LastUpdate = ReadText(S, "LastUpdate", "");
  for (int i = 0; i < 7; ++i) m_SpasTab.JWAdate[i] = ReadText(S, FormatString("JWAdate%d", i + 1), " ");
  m_SpasTab.ComboIndex = ReadInt(S, "ComboIndex", 0);
}

void CSystemConf::LoadTyphoonTab() { m_TyphoonTab.LastUpdate = ReadText("TYPHOON_TAB", "LastUpdate", ""); }

void CSystemConf::LoadCyosekiTab() {
  const char* S = "CYOSEKI_TAB";
  static const int w[11] = {20, 95, 50, 50, 50, 50, 50, 80, 80, 80, 80};
  CyosekiTab& t = m_CyosekiTab;
  t.ComboIndex = ReadInt(S, "ComboIndex", 0);
  t.ComboValue = ReadText(S, "ComboValue", "1201");
  t.LastUpdate = ReadText(S, "LastUpdate", "");
  t.ComboIndex2 = ReadInt(S, "ComboIndex2", 0);
  for (int i = 0; i < 11; ++i) t.List1ColumnWidth[i] = ReadInt(S, Key02("List1ColumnWidth", i), w[i]);
}

void CSystemConf::LoadAmedasTab() {
  const char* S = "AMEDAS_TAB";
  m_AmedasTab.ComboIndex = ReadInt(S, "ComboIndex", 0);
  m_AmedasTab.ComboValue = ReadText(S, "ComboValue", "1201");
  m_AmedasTab.LastUpdate = ReadText(S, "LastUpdate", "");
}

void CSystemConf::LoadPinpointTab() {
  const char* S = "PINPOINT_TAB";
  static const int w1[9] = {20, 80, 60, 80, 80, 80, 100, 80, 80};
  static const int w2[6] = {20, 80, 80, 80, 80, 80};
  PinpointTab& t = m_PinpointTab;
  // The section is read with its count and widths twice; the second read
  // gives the same values.
  for (int pass = 0; pass < 2; ++pass) {
    t.TabCount = ReadInt(S, "TabCount", 1);
    for (int i = 0; i < 9; ++i) t.List1ColumnWidth[i] = ReadInt(S, Key02("List1ColumnWidth", i), w1[i]);
    for (int i = 0; i < 6; ++i) t.List2ColumnWidth[i] = ReadInt(S, Key02("List2ColumnWidth", i), w2[i]);
  }
  for (int i = 0; i < kTabRecords; ++i) {
    t.Combo1Index[i] = ReadInt(S, Key02("Combo1Index", i), 10);
    t.Combo1Value[i] = ReadText(S, Key02("Combo1Value", i), "");
    t.Combo2Index[i] = ReadInt(S, Key02("Combo2Index", i), 1);
    t.Combo2Value[i] = ReadText(S, Key02("Combo2Value", i), "");
    t.Combo3Index[i] = ReadInt(S, Key02("Combo3Index", i), 2);
    t.Combo3Value[i] = ReadText(S, Key02("Combo3Value", i), "");
    t.AnnounceDatetime[i] = ReadText(S, Key02("AnnounceDatetime", i), "");
    t.LastUpdate[i] = ReadText(S, Key02("LastUpdate", i), "");
  }
}

void CSystemConf::LoadShisuTab() {
  const char* S = "SHISU_TAB";
  static const int w[6] = {20, 120, 120, 120, 120, 120};
  ShisuTab& t = m_ShisuTab;
  t.TabCount = ReadInt(S, "TabCount", 1);
  for (int i = 0; i < 6; ++i) t.List1ColumnWidth[i] = ReadInt(S, Key02("List1ColumnWidth", i), w[i]);
  for (int i = 0; i < kTabRecords; ++i) {
    t.Combo1Index[i] = ReadInt(S, Key02("Combo1Index", i), 10);
    t.Combo1Value[i] = ReadText(S, Key02("Combo1Value", i), "10");
    t.Combo2Index[i] = ReadInt(S, Key02("Combo2Index", i), 1);
    t.Combo2Value[i] = ReadText(S, Key02("Combo2Value", i), "1");
    t.AnnounceDatetime[i] = ReadText(S, Key02("AnnounceDatetime", i), "");
    t.LastUpdate[i] = ReadText(S, Key02("LastUpdate", i), "");
  }
}

void CSystemConf::LoadWarningTab() {
  const char* S = "WARNING_TAB";
  WarningTab& t = m_WarningTab;
  t.TabCount = ReadInt(S, "TabCount", 1);
  for (int i = 0; i < kTabRecords; ++i) {
    t.Combo1Index[i] = ReadInt(S, Key02("Combo1Index", i), 0);
    t.Combo1Value[i] = ReadText(S, Key02("Combo1Value", i), "");
    t.LastUpdate[i] = ReadText(S, Key02("LastUpdate", i), "");
  }
}

void CSystemConf::LoadKafunTab() {
  const char* S = "KAFUN_TAB";
  m_KafunTab.SelectedTabIndex = ReadInt(S, "SelectedTabIndex", 0);
  for (int i = 0; i < kTabRecords; ++i) m_KafunTab.LastUpdate[i] = ReadText(S, Key02("LastUpdate", i), "");
}

void CSystemConf::LoadAnimeTab() {
  const char* S = "ANIME_TAB";
  m_AnimeTab.ComboIndex = ReadInt(S, "ComboIndex", 0);
  m_AnimeTab.ComboValue = ReadText(S, "ComboValue", "");
  m_AnimeTab.Detail = ReadInt(S, "Detail", 1);
  m_AnimeTab.LastUpdate = ReadText(S, "LastUpdate", "");
}

void CSystemConf::LoadCyouipicTab() {
  const char* S = "CYOUIPIC_TAB";
  CyouipicTab& t = m_CyouipicTab;
  t.TabCount = ReadInt(S, "TabCount", 1);
  t.SelectedTabIndex = ReadInt(S, "SelectedTabIndex", 0);
  for (int i = 0; i < kTabRecords; ++i) {
    t.Combo1Index[i] = ReadInt(S, Key02("Combo1Index", i), 21);
    t.Combo1Value[i] = ReadText(S, Key02("Combo1Value", i), "東京(晴海)");
    t.LastUpdate[i] = ReadText(S, Key02("LastUpdate", i), "");
  }
}

void CSystemConf::LoadAutoRec() {
  const char* S = "AUTO_REC";
  AutoRec& a = m_AutoRec;
  a.IconUseFlag = ReadText(S, "IconUseFlag", "1");
  a.IconUseDialup = ReadText(S, "IconUseDialup", "0");
  a.IconUseDate = ReadText(S, "IconUseDate", "1");
  a.IconUseTime = ReadText(S, "IconUseTime", "3");
  a.IconUseCombo1Index = ReadInt(S, "IconUseCombo1Index", 10);
  a.IconUseCombo2Index = ReadInt(S, "IconUseCombo2Index", 1);
  a.IconUseCombo3Index = ReadInt(S, "IconUseCombo3Index", 2);
  a.IconUseAlldata = ReadText(S, "IconUseAlldata", "0");
  a.IconUseLastUpdate = ReadText(S, "IconUseLastUpdate", "");
}

void CSystemConf::LoadAutoRecTab() {
  const char* S = "AUTO_REC_TAB";
  AutoRecTab& a = m_AutoRecTab;
  for (int i = 0; i < kTimerRecords; ++i) {
    a.TimerUseFlag[i] = ReadText(S, Key02("TimerUseFlag", i), "0");
    a.TimerExecTime[i] = ReadText(S, Key02("TimerExecTime", i), "00:00");
    a.TimerDialup[i] = ReadText(S, Key02("TimerDialup", i), "0");
    a.WeekDataFlag[i] = ReadText(S, Key02("WeekDataFlag", i), "0");
    a.PinpointFlag[i] = ReadText(S, Key02("PinpointFlag", i), "0");
    a.AmedasFlag[i] = ReadText(S, Key02("AmedasFlag", i), "0");
    a.JpegFlag[i] = ReadText(S, Key02("JpegFlag", i), "0");
    a.CyosekiFlag[i] = ReadText(S, Key02("CyosekiFlag", i), "0");
    a.SpasFlag[i] = ReadText(S, Key02("SpasFlag", i), "0");
    a.TyphoonFlag[i] = ReadText(S, Key02("TyphoonFlag", i), "0");
    a.ShisuFlag[i] = ReadText(S, Key02("ShisuFlag", i), "0");
    a.WarningFlag[i] = ReadText(S, Key02("WarningFlag", i), "0");
    a.KafunFlag[i] = ReadText(S, Key02("KafunFlag", i), "0");
    a.AnimeFlag[i] = ReadText(S, Key02("AnimeFlag", i), "0");
    a.CyouipicFlag[i] = ReadText(S, Key02("CyouipicFlag", i), "0");
  }
}

void CSystemConf::LoadDialup() {
  const char* S = "DIALUP";
  m_Dialup.DialupName = ReadText(S, "DialupName", "");
  m_Dialup.DialupId = ReadText(S, "DialupId", "");
  m_Dialup.DialupPW = ReadPassword(S, "DialupPW");
  m_Dialup.ConnectMode = ReadText(S, "ConnectMode", "0");
}

void CSystemConf::LoadMailServer() {
  const char* S = "MAIL_SERVER";
  MailServer& m = m_MailServer;
  m.MailServerName = ReadText(S, "MailServerName", "");
  m.MailAddress = ReadText(S, "MailAddress", "");
  m.PopAfterFlag = ReadText(S, "PopAfterFlag", "0");
  m.MailUserId = ReadText(S, "MailUserId", "");
  m.MailPasswd = ReadPassword(S, "MailPasswd");
  m.MailSubject = ReadText(S, "MailSubject", "Kumovar");
}

void CSystemConf::WriteIni(CString section, CString key, CString value) {
  CString text = WithoutLineBreaks(value);
  if (IsPasswordKey(key)) {
    CString stored;
    if (!kv::ProtectData(text, &stored)) return;  // never a password in the clear
    text = stored;
  }
  CString path = GetModuleDir() + kIniName;
  WritePrivateProfileString(section, key, text, path);
}

bool CSystemConf::IsPasswordKey(const char* key) {
  CString k(key);
  return k.CompareNoCase("ProxyPasswd") == 0 || k.CompareNoCase("DialupPW") == 0 ||
         k.CompareNoCase("MailPasswd") == 0;
}

void CSystemConf::FormatThousands(char* number) {
  long v = atol(number);
  // The number is 32-bit, as on the system the format was made for.
  if (v > 2147483647L) v = 2147483647L;
  if (v < -2147483647L - 1) v = -2147483647L - 1;
  long billions = v / 1000000000L;
  long rest = v % 1000000000L;
  long millions = rest / 1000000L;
  rest %= 1000000L;
  long thousands = rest / 1000L;
  long units = rest % 1000L;
  char out[32] = "";
  bool started = false;
  auto put = [&](long group) {
    size_t len = std::strlen(out);
    std::snprintf(out + len, sizeof out - len, started ? ",%03ld" : "%ld", group);
    started = true;
  };
  if (billions > 0) put(billions);
  if (billions > 0 || millions > 0) put(millions);
  if (billions > 0 || millions > 0 || thousands > 0) put(thousands);
  put(units);
  std::strcpy(number, out);
}

CString CSystemConf::GetNowStamp() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return FormatString("%04d%02d%02d%02d%02d%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

CString CSystemConf::StampToDisplay(CString stamp) {
  if (stamp.IsEmpty()) return CString();
  int year = atoi(stamp.Mid(0, 4));
  int month = atoi(stamp.Mid(4, 2));
  int day = atoi(stamp.Mid(6, 2));
  int hour = atoi(stamp.Mid(8, 2));
  int minute = atoi(stamp.Mid(10, 2));
  return FormatString("%04d年 %d月 %d日　%02d:%02d", year, month, day, hour, minute);
}

CString CSystemConf::GetFileName(CString path) {
  int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

CString CSystemConf::GetParentFolderName(CString path) {
  int slash = path.ReverseFind('/');
  if (slash < 0) return CString();
  CString parent = path.Left(slash);
  int before = parent.ReverseFind('/');
  return before < 0 ? parent : parent.Mid(before + 1);
}

CString CSystemConf::GetParentPath(CString path) {
  int slash = path.ReverseFind('/');
  if (slash <= 0) return path;
  return path.Left(slash);
}

BOOL CSystemConf::DeleteFolderTree(const char* folder) {
  CString base(folder);
  std::vector<CString> files;
  _finddata_t fd;
  intptr_t h = _findfirst(base + "/*.*", &fd);
  if (h != -1) {
    do {
      CString path = base + "/" + fd.name;
      if (!(fd.attrib & _A_SUBDIR)) {
        files.push_back(path);
      } else if (fd.name[0] != '.') {
        if (!DeleteFolderTree(path)) {
          _findclose(h);
          return FALSE;
        }
      }
    } while (_findnext(h, &fd) == 0);
    _findclose(h);
  }
  for (const CString& f : files) {
    try {
      CFile::Remove(f);
    } catch (const CFileException&) {
      return FALSE;
    }
  }
  return RemoveDirectory(base) ? TRUE : FALSE;
}

void CSystemConf::InstallUpdateFiles() {
  CString update = m_strModuleDir + "Update/";
  std::vector<CString> copied;
  _finddata_t fd;
  intptr_t h = _findfirst(update + "*.*", &fd);
  if (h == -1) return;
  do {
    if (fd.attrib & _A_SUBDIR) continue;
    CString src = update + fd.name;
    if (CopyFile(src, m_strModuleDir + fd.name, FALSE)) copied.push_back(src);
  } while (_findnext(h, &fd) == 0);
  _findclose(h);
  for (const CString& src : copied)
    if (!DeleteFile(src)) break;
}

int CSystemConf::CheckedTabCount(int stored) {
  if (stored < 1) return 1;
  if (stored > kTabRecords) return kTabRecords;
  return stored;
}

int CSystemConf::CheckedIndex(int stored, int count) {
  if (count < 1) return 0;
  if (stored < 0) return 0;
  if (stored >= count) return count - 1;
  return stored;
}

int CSystemConf::CategoryIndex(const char* key) {
  for (int i = 0; i < kCategoryCount; ++i)
    if (key && std::strcmp(key, kCategoryKeys[i]) == 0) return i;
  return -1;
}

void CSystemConf::System::GetTabOrder(int order[kCategoryCount]) const {
  bool used[kCategoryCount] = {};
  for (int p = 0; p < kCategoryCount; ++p) {
    int c = CategoryIndex(TabOrderFuncName[p]);
    if (c >= 0 && used[c]) c = -1;
    order[p] = c;
    if (c >= 0) used[c] = true;
  }
  int next = 0;
  for (int p = 0; p < kCategoryCount; ++p) {
    if (order[p] >= 0) continue;
    while (used[next]) ++next;
    order[p] = next;
    used[next] = true;
  }
}

CString CSystemConf::System::GetTabOrderName(int position) const {
  int order[kCategoryCount];
  GetTabOrder(order);
  return kCategoryKeys[order[CheckedIndex(position, kCategoryCount)]];
}
