// The text-fit check of the main program: every dialog template as it is,
// then the main window with its twelve pages filled from the fixture caches
// of tests/fixtures and laid out as at start-up, then every dialog of the
// menus with what it shows when it opens.
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CAddressBookDlg.h"
#include "CAddressSelectDlg.h"
#include "CBootOptionDlg.h"
#include "CComboBox.h"
#include "CCsvOutputDlg.h"
#include "CCyouipicConfDlg.h"
#include "CDialupDlg.h"
#include "CKumovarDlg.h"
#include "CLiveUpdateDlg.h"
#include "CMailSendDlg.h"
#include "CMailServerDlg.h"
#include "CPinpointConfDlg.h"
#include "CProxyDlg.h"
#include "CServerAddressDlg.h"
#include "CShisuConfDlg.h"
#include "CVersionDlg.h"
#include "CWarningConfDlg.h"
#include "CWeatherConfDlg.h"
#include "CheckRun.h"
#include "WinMsg.h"

namespace {

using kv::textfit::Allowance;
using kv::textfit::CheckRun;

// Cuts the sizes make themselves: texts longer than the room their control
// is given at the sizes the program keeps (docs/afx.md lists them).
const char kRowNumber[] = "the row number in the icon column only orders the rows; the 20 px column shows the icon";
const char kDateLine[] = "a 126 x 8 dialog-unit label (189 px) for a date line of 39 half-width units (234 px)";
const std::vector<Allowance> kAllowed = {
    {129, 0, "cell", 0, nullptr, kRowNumber},
    {223, 0, "cell", 0, nullptr, kRowNumber},
    {263, 0, "cell", 0, nullptr, kRowNumber},
    {130, 1007, "static", -1, nullptr, kDateLine},
    {131, 1007, "static", -1, nullptr, kDateLine},
    {221, 1007, "static", -1, nullptr, kDateLine},
    {252, 1007, "static", -1, nullptr, kDateLine},
    {254, 1007, "static", -1, nullptr, kDateLine},
    {284, 1007, "static", -1, nullptr, kDateLine},
    {130, 1009, "combo box", -1, nullptr, "a 140 dialog-unit list (210 px) for 16 full-width characters (192 px) and its arrow"},
    {252, 1005, "combo box", -1, nullptr, "a 57 dialog-unit list (86 px) for a map date of 13 half-width units (78 px) and its arrow"},
    {102, 236, "frame", -1, nullptr, "the fishing-log page is never shown on the tab control; it keeps its first place"},
    {130, -1, "static", -1, u8"潮高の基準面", "a 79 x 8 dialog-unit label (119 px) for 12 full-width characters (144 px)"},
};

// A stamp with the widest display form: two-digit month and day.
const char kStamp[] = "201112272359";

// Caches of tests/fixtures (path below it) and where they go.
const struct {
  const char* from;
  const char* to;
} kCaches[] = {
    {"weekly/expected/WeatherDlg.cache", "WeatherDlg.cache"},
    {"weekly/expected/Weather1.00.cache", "Weather1.00.cache"},
    {"weekly/expected/Weather2.00.cache", "Weather2.00.cache"},
    {"weekly/expected/Weather3.00.cache", "Weather3.00.cache"},
    {"pinpoint/expected/PinpointDlg1.cache", "PinpointDlg1.cache"},
    {"pinpoint/expected/PinpointDlg2.cache", "PinpointDlg2.cache"},
    {"pinpoint/expected/PinpointDlg3.cache", "PinpointDlg3.cache"},
    {"pinpoint/expected/Pinpoint1.cache", "Pinpoint1.00.cache"},
    {"pinpoint/expected/Pinpoint2.cache", "Pinpoint2.00.cache"},
    {"tide/expected/Kumovar.cache4", "Kumovar.cache4"},
    {"pictures/expected/typhoon.cache", "typhoon.cache"},
    {"pictures/expected/typhoon.0.html", "typhoon.0.html"},
    {"pictures/expected/typhoon.1.html", "typhoon.1.html"},
    {"pictures/expected/typhoon.2.html", "typhoon.2.html"},
    {"shisu/expected/Shisu1.00.cache", "Shisu1.00.cache"},
    {"shisu/expected/ShisuDlg1.cache", "ShisuDlg1.cache"},
    {"shisu/expected/ShisuDlg2.cache", "ShisuDlg2.cache"},
    {"warning/expected/Warning1.00.cache.html", "Warning1.00.cache.html"},
    {"warning/expected/WarningDlg1.cache", "WarningDlg1.cache"},
    {"kafun/expected/KafunDlg04.cache.html", "kafun/KafunDlg04.cache.html"},
    {"anime/expected/AnimeCmb2.cache", "AnimeCmb2.cache"},
    {"anime/expected/AnimeCmb2s.cache", "AnimeCmb2s.cache"},
    {"tidegraph/expected/CyouipicCmb1.cache", "CyouipicCmb1.cache"},
};

// Pictures the pages show, made from the fixtures' pictures.
const struct {
  const char* from;
  const char* to;
} kPictures[] = {
    {"pictures/amedas/kanto_rain.gif", "Amedas.bmp"},     {"pictures/jpeg/gms.jpg", "00Latest.bmp"},
    {"pictures/typhoon/all-00.png", "typhoon.0.bmp"},     {"pictures/typhoon/1101-00.png", "typhoon.1.bmp"},
    {"pictures/typhoon/1102-00.png", "typhoon.2.bmp"},    {"pictures/spas/png/chart_3.png", "cyouipic/00_2.bmp"},
};

// What the fetches of the caches above would have stored; "*" is the stamp.
const struct {
  const char* section;
  const char* key;
  const char* value;
} kSettings[] = {
    {"SYSTEM", "BootUpdateCheck", "0"},
    {"SYSTEM", "StartUpDataRec", "0"},
    {"WEATHER_TAB", "TabCount", "3"},
    {"WEATHER_TAB", "ComboIndex00", "10"},
    {"WEATHER_TAB", "ComboIndex01", "11"},
    {"WEATHER_TAB", "ComboIndex02", "2"},
    {"WEATHER_TAB", "LastUpdate00", "*"},
    {"WEATHER_TAB", "AnnounceDatetime00", "東京都の天気予報　２７日１１時　気象庁発表"},
    {"PINPOINT_TAB", "TabCount", "2"},
    {"PINPOINT_TAB", "Combo1Index00", "10"},
    {"PINPOINT_TAB", "Combo1Value00", "東京都"},
    {"PINPOINT_TAB", "Combo2Index00", "1"},
    {"PINPOINT_TAB", "Combo2Value00", "多摩西部"},
    {"PINPOINT_TAB", "Combo3Index00", "2"},
    {"PINPOINT_TAB", "Combo3Value00", "青梅市"},
    {"PINPOINT_TAB", "Combo3Value01", "千代田区"},
    {"PINPOINT_TAB", "LastUpdate00", "*"},
    {"PINPOINT_TAB", "AnnounceDatetime00", "12月27日 11時00分"},
    {"AMEDAS_TAB", "ComboIndex", "2"},
    {"AMEDAS_TAB", "LastUpdate", "*"},
    {"JPEG_TAB", "LastUpdate", "*"},
    {"CYOSEKI_TAB", "LastUpdate", "*"},
    {"SPAS_TAB", "LastUpdate", "*"},
    {"SPAS_TAB", "JWAdate1", "08日09時 実況"},
    {"SPAS_TAB", "JWAdate2", "08日03時 実況"},
    {"SPAS_TAB", "JWAdate3", "07日21時 実況"},
    {"SPAS_TAB", "JWAdate4", "07日15時 実況"},
    {"SPAS_TAB", "JWAdate5", "07日09時 実況"},
    {"SPAS_TAB", "JWAdate6", "09日09時 予想"},
    {"SPAS_TAB", "JWAdate7", "10日09時 予想"},
    {"TYPHOON_TAB", "LastUpdate", "*"},
    {"SHISU_TAB", "TabCount", "2"},
    {"SHISU_TAB", "Combo1Index00", "1"},
    {"SHISU_TAB", "Combo1Value00", "1"},
    {"SHISU_TAB", "Combo2Index00", "0"},
    {"SHISU_TAB", "Combo2Value00", "東京"},
    {"SHISU_TAB", "Combo2Value01", "札幌"},
    {"SHISU_TAB", "LastUpdate00", "*"},
    {"SHISU_TAB", "AnnounceDatetime00", "12月27日 11時00分"},
    {"WARNING_TAB", "Combo1Index00", "2"},
    {"WARNING_TAB", "LastUpdate00", "*"},
    {"KAFUN_TAB", "SelectedTabIndex", "4"},
    {"KAFUN_TAB", "LastUpdate04", "*"},
    {"ANIME_TAB", "LastUpdate", "*"},
    {"CYOUIPIC_TAB", "LastUpdate00", "*"},
};

void FillProgramFolder(CheckRun& run) {
  for (const auto& c : kCaches) run.Fixture(c.from, c.to);
  for (const auto& p : kPictures) run.FixturePicture(p.from, p.to);
  for (const auto& s : kSettings) run.Ini(s.section, s.key, std::strcmp(s.value, "*") == 0 ? kStamp : s.value);
  run.SourceFile("res/kumovar/AnimeCmb1.cache", "AnimeCmb1.cache");  // the region list the program ships
  for (int n = 1; n <= 7; ++n)
    run.FixturePicture("pictures/spas/png/chart_" + std::to_string(n) + ".png", "spas/spas" + std::to_string(n) + ".bmp");
  // The rain animation's frames: 18 of the wide view, 12 of the detail one.
  for (int n = 1; n <= 18; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "anime/%02d.bmp", n);
    run.FixturePicture("pictures/spas/png/chart_1.png", name);
    std::snprintf(name, sizeof name, "animes/%02d.bmp", n);
    if (n <= 12) run.FixturePicture("pictures/spas/png/chart_2.png", name);
  }
}

// The main window as the user sees it after start-up, page by page.
void CheckMainWindow(CheckRun& run) {
  CKumovarDlg dlg;
  run.RunModal(dlg, [&](CDialog&) {
    // The rain animation names its frame only once one is chosen: the
    // user picks the last, a forecast one.
    if (CDialog* anime = dlg.PageOfKey("AnimeTab")) {
      auto* times = static_cast<CComboBox*>(anime->GetDlgItem(1009));
      times->SetCurSel(times->GetCount() - 1);
      anime->SendMessage(WM_COMMAND, MAKEWPARAM(1009, CBN_SELCHANGE), (LPARAM)times->m_hWnd);
    }
    run.Measure(dlg);
    const std::vector<CString>& keys = dlg.TabKeys();
    for (int i = 0; i < (int)keys.size(); ++i) {
      for (const CKumovarDlg::Page& p : dlg.Pages()) p.dialog->ShowWindow(SW_HIDE);
      dlg.TabCtrl().SetCurSel(i);
      if (CDialog* page = dlg.PageOfKey(keys[(size_t)i])) page->ShowWindow(SW_SHOW);
      run.Shot(dlg.GetWidget(), "page-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "-" + keys[(size_t)i].GetString());
    }
    // Narrower than the window is kept (as while the user drags its edge),
    // the pollen page's ten region tabs are wider than their row: it scrolls.
    dlg.MoveWindow(0, 0, 600, CKumovarDlg::kMinHeight);
    run.Measure(dlg);
    for (int i = 0; i < (int)keys.size(); ++i) {
      CDialog* page = dlg.PageOfKey(keys[(size_t)i]);
      page->ShowWindow(keys[(size_t)i] == "KafunTab" ? SW_SHOW : SW_HIDE);
      if (keys[(size_t)i] == "KafunTab") dlg.TabCtrl().SetCurSel(i);
    }
    run.Shot(dlg.GetWidget(), "page-KafunTab-narrow");
  });
}

}  // namespace

int main(int argc, char** argv) {
  CheckRun run(argc, argv, "Kumovar", kAllowed);
  run.CheckTemplates("kumovar");
  FillProgramFolder(run);
  CheckMainWindow(run);

  // The dialogs of the option and category-settings menus.
  {
    CProxyDlg d;
    run.RunModal(d);
  }
  {
    CMailServerDlg d;
    run.RunModal(d);
  }
  {
    CBootOptionDlg d;
    run.RunTabbed(d, 1000, 2);
  }
  {
    CServerAddressDlg d;
    run.RunModal(d);
  }
  {
    CDialupDlg d;
    run.RunModal(d);
  }
  {
    CWeatherConfDlg d;
    run.RunModal(d);
  }
  {
    CPinpointConfDlg d;
    run.RunModal(d);
  }
  {
    CShisuConfDlg d;
    run.RunModal(d);
  }
  {
    CWarningConfDlg d;
    run.RunModal(d);
  }
  {
    CCyouipicConfDlg d;
    run.RunModal(d);
  }
  // The other dialogs a user opens.
  {
    CVersionDlg d;
    run.RunModal(d);
  }
  {
    CLiveUpdateDlg d;
    run.RunModal(d);
  }
  {
    CMailSendDlg d;
    d.m_nCategory = 5;
    d.m_strTitle = "千葉県:新地(銚子) の予報\n";
    run.RunModal(d);
  }
  {
    CAddressBookDlg d;
    run.RunModal(d);
  }
  {
    CAddressSelectDlg d;
    run.RunModal(d);
  }
  {
    CCsvOutputDlg d;
    d.m_strSourcePath = (run.Folder() + "Kumovar2.csv").c_str();
    run.RunModal(d);
  }
  return run.Report();
}
