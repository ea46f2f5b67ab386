// The text-fit check of the main program: every dialog template as it is,
// then the main window with its twelve pages filled from the fixture caches
// of tests/fixtures and laid out as at start-up, then every dialog of the
// menus with what it shows when it opens.
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "CAddressBookDlg.h"
#include "CAddressSelectDlg.h"
#include "CBootOptionDlg.h"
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

void FillProgramFolder(CheckRun& run) {
  run.Ini("SYSTEM", "BootUpdateCheck", "0");
  run.Ini("SYSTEM", "StartUpDataRec", "0");

  run.Fixture("weekly/expected/WeatherDlg.cache", "WeatherDlg.cache");
  for (const char* f : {"Weather1.00.cache", "Weather2.00.cache", "Weather3.00.cache"})
    run.Fixture(std::string("weekly/expected/") + f, f);
  run.Ini("WEATHER_TAB", "TabCount", "3");
  run.Ini("WEATHER_TAB", "ComboIndex00", "10");
  run.Ini("WEATHER_TAB", "ComboIndex01", "11");
  run.Ini("WEATHER_TAB", "ComboIndex02", "2");
  run.Ini("WEATHER_TAB", "LastUpdate00", kStamp);
  run.Ini("WEATHER_TAB", "AnnounceDatetime00", "東京都の天気予報　２７日１１時　気象庁発表");

  for (const char* f : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
    run.Fixture(std::string("pinpoint/expected/") + f, f);
  run.Fixture("pinpoint/expected/Pinpoint1.cache", "Pinpoint1.00.cache");
  run.Fixture("pinpoint/expected/Pinpoint2.cache", "Pinpoint2.00.cache");
  run.Ini("PINPOINT_TAB", "TabCount", "2");
  run.Ini("PINPOINT_TAB", "Combo1Index00", "10");
  run.Ini("PINPOINT_TAB", "Combo1Value00", "東京都");
  run.Ini("PINPOINT_TAB", "Combo2Index00", "1");
  run.Ini("PINPOINT_TAB", "Combo2Value00", "多摩西部");
  run.Ini("PINPOINT_TAB", "Combo3Index00", "2");
  run.Ini("PINPOINT_TAB", "Combo3Value00", "青梅市");
  run.Ini("PINPOINT_TAB", "Combo3Value01", "千代田区");
  run.Ini("PINPOINT_TAB", "LastUpdate00", kStamp);
  run.Ini("PINPOINT_TAB", "AnnounceDatetime00", "12月27日 11時00分");

  run.FixturePicture("pictures/amedas/kanto_rain.gif", "Amedas.bmp");
  run.Ini("AMEDAS_TAB", "ComboIndex", "2");
  run.Ini("AMEDAS_TAB", "LastUpdate", kStamp);
  run.FixturePicture("pictures/jpeg/gms.jpg", "00Latest.bmp");
  run.Ini("JPEG_TAB", "LastUpdate", kStamp);

  run.Fixture("tide/expected/Kumovar.cache4", "Kumovar.cache4");
  run.Ini("CYOSEKI_TAB", "LastUpdate", kStamp);

  const char* const dates[] = {"08日09時 実況", "08日03時 実況", "07日21時 実況", "07日15時 実況",
                               "07日09時 実況", "09日09時 予想", "10日09時 予想"};
  for (int n = 1; n <= 7; ++n) {
    run.FixturePicture("pictures/spas/png/chart_" + std::to_string(n) + ".png", "spas/spas" + std::to_string(n) + ".bmp");
    run.Ini("SPAS_TAB", ("JWAdate" + std::to_string(n)).c_str(), dates[n - 1]);
  }
  run.Ini("SPAS_TAB", "LastUpdate", kStamp);

  for (const char* f : {"typhoon.cache", "typhoon.0.html", "typhoon.1.html", "typhoon.2.html"})
    run.Fixture(std::string("pictures/expected/") + f, f);
  run.FixturePicture("pictures/typhoon/all-00.png", "typhoon.0.bmp");
  run.FixturePicture("pictures/typhoon/1101-00.png", "typhoon.1.bmp");
  run.FixturePicture("pictures/typhoon/1102-00.png", "typhoon.2.bmp");
  run.Ini("TYPHOON_TAB", "LastUpdate", kStamp);

  for (const char* f : {"Shisu1.00.cache", "ShisuDlg1.cache", "ShisuDlg2.cache"})
    run.Fixture(std::string("shisu/expected/") + f, f);
  run.Ini("SHISU_TAB", "TabCount", "2");
  run.Ini("SHISU_TAB", "Combo1Index00", "1");
  run.Ini("SHISU_TAB", "Combo1Value00", "1");
  run.Ini("SHISU_TAB", "Combo2Index00", "0");
  run.Ini("SHISU_TAB", "Combo2Value00", "東京");
  run.Ini("SHISU_TAB", "Combo2Value01", "札幌");
  run.Ini("SHISU_TAB", "LastUpdate00", kStamp);
  run.Ini("SHISU_TAB", "AnnounceDatetime00", "12月27日 11時00分");

  run.Fixture("warning/expected/Warning1.00.cache.html", "Warning1.00.cache.html");
  run.Fixture("warning/expected/WarningDlg1.cache", "WarningDlg1.cache");
  run.Ini("WARNING_TAB", "Combo1Index00", "2");
  run.Ini("WARNING_TAB", "LastUpdate00", kStamp);

  run.Fixture("kafun/expected/KafunDlg04.cache.html", "kafun/KafunDlg04.cache.html");
  run.Ini("KAFUN_TAB", "SelectedTabIndex", "4");
  run.Ini("KAFUN_TAB", "LastUpdate04", kStamp);

  run.SourceFile("res/kumovar/AnimeCmb1.cache", "AnimeCmb1.cache");  // the region list the program ships
  run.Fixture("anime/expected/AnimeCmb2.cache", "AnimeCmb2.cache");
  run.Fixture("anime/expected/AnimeCmb2s.cache", "AnimeCmb2s.cache");
  run.Ini("ANIME_TAB", "LastUpdate", kStamp);
  for (int n = 1; n <= 18; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "anime/%02d.bmp", n);
    run.FixturePicture("pictures/spas/png/chart_1.png", name);
    if (n <= 12) {
      std::snprintf(name, sizeof name, "animes/%02d.bmp", n);
      run.FixturePicture("pictures/spas/png/chart_2.png", name);
    }
  }

  run.Fixture("tidegraph/expected/CyouipicCmb1.cache", "CyouipicCmb1.cache");
  run.FixturePicture("pictures/spas/png/chart_3.png", "cyouipic/00_2.bmp");
  run.Ini("CYOUIPIC_TAB", "LastUpdate00", kStamp);
}

// The main window as the user sees it after start-up, page by page.
void CheckMainWindow(CheckRun& run) {
  CKumovarDlg dlg;
  run.RunModal(dlg, [&](CDialog&) {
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
