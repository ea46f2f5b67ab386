#include "CServerAddressDlg.h"

#define ROW(cat, hostId, dnsId)                                                                       \
  {                                                                                                   \
    hostId, dnsId, #cat "Address", #cat "DnsUse", &CSystemConf::WwwServer::cat##Address,              \
        &CSystemConf::WwwServer::cat##DnsUse                                                          \
  }
const CServerAddressDlg::Row CServerAddressDlg::kRowTable[kRows] = {
    ROW(WeatherTab, 1010, 1019), ROW(PinpointTab, 1011, 1020), ROW(JpegTab, 1012, 1022),
    ROW(AnimeTab, 1013, 1023),   ROW(CyosekiTab, 1014, 1024),  ROW(AmedasTab, 1015, 1021),
    ROW(SpasTab, 1016, 1025),    ROW(TyphoonTab, 1017, 1036),  ROW(ShisuTab, 1018, 1037),
    ROW(WarningTab, 1026, 1038), ROW(KafunTab, 1027, 1039),    ROW(CyouipicTab, 1028, 1040),
    ROW(SpasExTab, 1029, 1041),
};
#undef ROW

CServerAddressDlg::CServerAddressDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CServerAddressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < kRows; ++i) m_pDnsChecks[i] = GetDlgItem(kRowTable[i].dnsId);
  // The loader replaces outdated stored hosts with their successors.
  m_SystemConf.LoadWwwServer();
  const CSystemConf::WwwServer& w = m_SystemConf.m_WwwServer;
  for (const Row& r : kRowTable) {
    SetDlgItemText(r.hostId, w.*r.host);
    CheckDlgButton(r.dnsId, w.*r.dns == "1" ? BST_CHECKED : BST_UNCHECKED);
  }
  return TRUE;
}

void CServerAddressDlg::OnOK() {
  CString hosts[kRows];
  for (int i = 0; i < kRows; ++i) GetDlgItemText(kRowTable[i].hostId, hosts[i]);
  // As typed: an empty host is stored empty.
  for (int i = 0; i < kRows; ++i) m_SystemConf.WriteIni("WWWSERVER", kRowTable[i].hostKey, hosts[i]);
  for (int i = 0; i < kRows; ++i)
    m_SystemConf.WriteIni("WWWSERVER", kRowTable[i].dnsKey, IsDlgButtonChecked(kRowTable[i].dnsId) == BST_CHECKED ? "1" : "0");
  MessageBox("通信設定を保存しました", "パラメータ設定", MB_OK | MB_ICONINFORMATION);
  EndDialog(IDOK);
}
