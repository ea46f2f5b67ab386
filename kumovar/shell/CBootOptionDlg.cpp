#include "CBootOptionDlg.h"

namespace {

// The page-0 controls with their keys (the two group boxes last, no key).
struct PageControl {
  int id;
  CString CSystemConf::System::*key;
};
const PageControl kChecks[] = {
    {1062, &CSystemConf::System::BatchLoadWeatherTab}, {1063, &CSystemConf::System::BatchLoadPinpointTab},
    {1064, &CSystemConf::System::BatchLoadAmedasTab},  {1066, &CSystemConf::System::BatchLoadJpegTab},
    {1067, &CSystemConf::System::BatchLoadCyosekiTab}, {1068, &CSystemConf::System::BatchLoadSpasTab},
    {1070, &CSystemConf::System::BatchLoadTyphoonTab}, {1071, &CSystemConf::System::BatchLoadShisuTab},
    {1072, &CSystemConf::System::BatchLoadWarningTab}, {1065, &CSystemConf::System::BatchLoadKafunTab},
    {1069, &CSystemConf::System::BatchLoadAnimeTab},   {1089, &CSystemConf::System::BatchLoadCyouipicTab},
    {1051, &CSystemConf::System::StartUpDataRec},      {1052, &CSystemConf::System::StartUpErrStop},
    {1058, &CSystemConf::System::StartUpAlreadyRec},   {1059, &CSystemConf::System::TabMultiLine},
};
// The keys in the order OK writes them.
const struct {
  int id;
  const char* key;
} kWriteOrder[] = {
    {1062, "BatchLoadWeatherTab"}, {1063, "BatchLoadPinpointTab"}, {1064, "BatchLoadAmedasTab"},
    {1066, "BatchLoadJpegTab"},    {1067, "BatchLoadCyosekiTab"},  {1068, "BatchLoadSpasTab"},
    {1070, "BatchLoadTyphoonTab"}, {1071, "BatchLoadShisuTab"},    {1072, "BatchLoadWarningTab"},
    {1065, "BatchLoadKafunTab"},   {1069, "BatchLoadAnimeTab"},    {1089, "BatchLoadCyouipicTab"},
    {1051, "StartUpDataRec"},      {1052, "StartUpErrStop"},       {1058, "StartUpAlreadyRec"},
    {1059, "TabMultiLine"},
};
const int kRadios[] = {1002, 1003, 1006};
const char* const kRadioValues[] = {"0", "1", "2"};
const int kPageIds[CBootOptionDlg::kPageControls] = {1002, 1003, 1006, 1062, 1063, 1064, 1066, 1067, 1068, 1070, 1071,
                                                     1072, 1065, 1069, 1089, 1051, 1052, 1058, 1059, 1074, 1073};

const struct {
  const char* key;
  const char* title;
} kTitles[] = {
    {"WeatherTab", "週間天気予報"}, {"PinpointTab", "ピンポイント天気予報"}, {"JpegTab", "衛星写真"},
    {"AnimeTab", "降雨アニメーション"}, {"AmedasTab", "アメダス"}, {"CyosekiTab", "潮汐予報"},
    {"SpasTab", "天気図"}, {"TyphoonTab", "台風情報"}, {"ShisuTab", "指数予報"},
    {"WarningTab", "警報・注意報"}, {"KafunTab", "花粉情報"}, {"CyouipicTab", "潮位グラフ"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CBootOptionDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, 1000, &CBootOptionDlg::OnSelchangeTab)
  ON_BN_CLICKED(1077, &CBootOptionDlg::OnOrderButton01)
  ON_BN_CLICKED(1078, &CBootOptionDlg::OnOrderButton02)
  ON_BN_CLICKED(1079, &CBootOptionDlg::OnOrderButton03)
  ON_BN_CLICKED(1080, &CBootOptionDlg::OnOrderButton04)
  ON_BN_CLICKED(1081, &CBootOptionDlg::OnOrderButton05)
  ON_BN_CLICKED(1082, &CBootOptionDlg::OnOrderButton06)
  ON_BN_CLICKED(1083, &CBootOptionDlg::OnOrderButton07)
  ON_BN_CLICKED(1084, &CBootOptionDlg::OnOrderButton08)
  ON_BN_CLICKED(1085, &CBootOptionDlg::OnOrderButton09)
  ON_BN_CLICKED(1086, &CBootOptionDlg::OnOrderButton10)
  ON_BN_CLICKED(1087, &CBootOptionDlg::OnOrderButton11)
  ON_BN_CLICKED(1088, &CBootOptionDlg::OnOrderButton12)
END_MESSAGE_MAP()

CBootOptionDlg::CBootOptionDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CBootOptionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1000, m_TabCtrl);
}

CString CBootOptionDlg::OrderLabel(int place, const CString& key) {
  // The satellite photograph at the last place keeps its half-width colon.
  if (place == 12 && key == "JpegTab") return "12:衛星写真";
  for (const auto& t : kTitles)
    if (key == t.key) return FormatString("%d：", place) + t.title;
  return "";
}

BOOL CBootOptionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < kPageControls; ++i) m_pPageControls[i] = GetDlgItem(kPageIds[i]);
  for (int i = 0; i < kOrderButtons; ++i) {
    m_pOrderButtons[i] = GetDlgItem(kFirstOrderButton + i);
    if (m_pOrderButtons[i]) m_pOrderButtons[i]->SetWindowPos(nullptr, 100, 70 + 25 * i, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }

  m_SystemConf.LoadSystem();
  CSystemConf::System& s = m_SystemConf.m_System;
  // The order as the main window shows it: every category once, also when
  // the stored names were edited by hand.
  for (int place = 0; place < CSystemConf::kCategoryCount; ++place)
    s.TabOrderFuncName[place] = s.GetTabOrderName(place);
  for (int i = 0; i < 3; ++i) CheckDlgButton(kRadios[i], s.BootUpdateCheck == kRadioValues[i] ? BST_CHECKED : BST_UNCHECKED);
  for (const PageControl& c : kChecks) CheckDlgButton(c.id, s.*c.key != "0" ? BST_CHECKED : BST_UNCHECKED);

  m_TabCtrl.InsertItem(0, "起動時の動作");
  m_TabCtrl.InsertItem(1, "タブ並び順");
  m_TabCtrl.SetCurSel(0);
  ShowPage(0);
  UpdateOrderButtons();
  return TRUE;
}

void CBootOptionDlg::ShowPage(int page) {
  for (CWnd* w : m_pPageControls)
    if (w) w->ShowWindow(SW_HIDE);
  for (CWnd* w : m_pOrderButtons)
    if (w) w->ShowWindow(SW_HIDE);
  if (page == 0) {
    for (CWnd* w : m_pPageControls)
      if (w) w->ShowWindow(SW_SHOW);
  } else if (page == 1) {
    for (CWnd* w : m_pOrderButtons)
      if (w) w->ShowWindow(SW_SHOW);
  }
}

void CBootOptionDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  ShowPage(m_TabCtrl.GetCurSel());
  *pResult = 0;
}

void CBootOptionDlg::UpdateOrderButtons() {
  for (int place = 1; place <= kOrderButtons; ++place) {
    CString label = OrderLabel(place, m_SystemConf.m_System.TabOrderFuncName[place - 1]);
    // A key that names no category keeps the button's previous text.
    if (!label.IsEmpty() && m_pOrderButtons[place - 1]) m_pOrderButtons[place - 1]->SetWindowText(label);
  }
}

void CBootOptionDlg::SwapPlaces(int a, int b) {
  CString* order = m_SystemConf.m_System.TabOrderFuncName;
  CString t = order[a - 1];
  order[a - 1] = order[b - 1];
  order[b - 1] = t;
  UpdateOrderButtons();
}

// A click moves the category one place up; the first one moves down.
void CBootOptionDlg::OnOrderButton01() { SwapPlaces(1, 2); }
void CBootOptionDlg::OnOrderButton02() { SwapPlaces(1, 2); }
void CBootOptionDlg::OnOrderButton03() { SwapPlaces(2, 3); }
void CBootOptionDlg::OnOrderButton04() { SwapPlaces(3, 4); }
void CBootOptionDlg::OnOrderButton05() { SwapPlaces(4, 5); }
void CBootOptionDlg::OnOrderButton06() { SwapPlaces(5, 6); }
void CBootOptionDlg::OnOrderButton07() { SwapPlaces(6, 7); }
void CBootOptionDlg::OnOrderButton08() { SwapPlaces(7, 8); }
void CBootOptionDlg::OnOrderButton09() { SwapPlaces(8, 9); }
void CBootOptionDlg::OnOrderButton10() { SwapPlaces(9, 10); }
void CBootOptionDlg::OnOrderButton11() { SwapPlaces(10, 11); }
void CBootOptionDlg::OnOrderButton12() { SwapPlaces(11, 12); }

void CBootOptionDlg::OnOK() {
  for (int i = 0; i < 3; ++i) {
    if (IsDlgButtonChecked(kRadios[i]) == BST_CHECKED) {
      m_SystemConf.WriteIni("SYSTEM", "BootUpdateCheck", kRadioValues[i]);
      break;
    }
  }
  for (const auto& c : kWriteOrder)
    m_SystemConf.WriteIni("SYSTEM", c.key, IsDlgButtonChecked(c.id) == BST_CHECKED ? "1" : "0");
  for (int place = 0; place < CSystemConf::kCategoryCount; ++place)
    m_SystemConf.WriteIni("SYSTEM", FormatString("TabOrderFuncName%02d", place + 1),
                          m_SystemConf.m_System.TabOrderFuncName[place]);
  EndDialog(IDOK);
}
