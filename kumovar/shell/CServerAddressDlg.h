// The data servers: the host name of every category's web server and its
// DNS flag (section WWWSERVER). The fetch operations read the section when
// they run, so a change applies to the next fetch.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"

class CServerAddressDlg : public CDialog {
 public:
  enum { IDD = 276, kRows = 13 };
  explicit CServerAddressDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // One row: host edit, DNS check box and their keys, in the order OK writes them.
  struct Row {
    int hostId;
    int dnsId;
    const char* hostKey;
    const char* dnsKey;
    CString CSystemConf::WwwServer::*host;
    CString CSystemConf::WwwServer::*dns;
  };
  static const Row kRowTable[kRows];

 private:
  CSystemConf m_SystemConf;
  CWnd* m_pDnsChecks[kRows] = {};
};
