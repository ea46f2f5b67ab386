// The settings dialog's page "アイコン": whether the hourly weather icon is
// used, with dial-up, which day and three-hour slot it shows, its city
// (prefecture, area, city from the pinpoint place lists) and whether every
// city of the prefecture is fetched too. Writes AUTO_REC on Save.
#pragma once
#include "CComboBox.h"
#include "CDialog.h"
#include "CSystemConf.h"

class CIconPage : public CDialog {
 public:
  enum { IDD = 142 };
  explicit CIconPage(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // Writes the page's eight keys of AUTO_REC.
  void Save();
  void LoadPrefCombo();
  void LoadAreaCombo();
  void LoadCityCombo();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelchangePref();
  void OnSelchangeArea();
  DECLARE_MESSAGE_MAP()

 private:
  CString CheckValue(int id);

  CSystemConf m_SystemConf;
  CComboBox m_DateCombo, m_TimeCombo, m_PrefCombo, m_AreaCombo, m_CityCombo;
};
