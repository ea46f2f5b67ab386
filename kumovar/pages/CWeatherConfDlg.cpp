#include "CWeatherConfDlg.h"

#include "CommMessages.h"

namespace {

int& TabCountOf(CSystemConf& conf) { return conf.m_WeatherTab.TabCount; }

const CCategoryConfDlg::Category kWeatherCategory = {
    "WEATHER_TAB", &CSystemConf::LoadWeatherTab, &TabCountOf, &CCommProc::GetWeatherAreaList, 0, 0, false,
};

}  // namespace

CWeatherConfDlg::CWeatherConfDlg(CWnd* pParent) : CCategoryConfDlg(IDD, kWeatherCategory, pParent) {}
