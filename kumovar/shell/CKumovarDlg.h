// The main window: a modal dialog that holds the twelve category pages on
// its tab control (and the fishing-log page without a tab), keeps the single
// instance, restores and stores its rectangle, and lays the pages out.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "CAmedasTabDlg.h"
#include "CAnimeTabDlg.h"
#include "CBitmap.h"
#include "CCyosekiTabDlg.h"
#include "CCyouipicTabDlg.h"
#include "CDialog.h"
#include "CErrLog.h"
#include "CFishingLogDlg.h"
#include "CJpegTabDlg.h"
#include "CKafunTabDlg.h"
#include "CPinpointTabDlg.h"
#include "CShisuTabDlg.h"
#include "CSpasTabDlg.h"
#include "CSystemConf.h"
#include "CTabCtrl.h"
#include "CTyphoonTabDlg.h"
#include "CWarningTabDlg.h"
#include "CWeatherTabDlg.h"

class CRemoteMessageListener;

class CKumovarDlg : public CDialog {
 public:
  enum { IDD = 102 };
  enum : UINT { kTimerNewProgram = 100 };
  // Smallest window size kept when a move or resize ends.
  enum : int { kMinWidth = 759, kMinHeight = 680 };

  explicit CKumovarDlg(CWnd* pParent = nullptr);
  ~CKumovarDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void UpdateProxyMenu();
  // Rebuilds the pages of the categories chosen for batch retrieval.
  void RefreshAfterBatch();

  // One row of the page table: the category key and tab title (none for the
  // fishing log), the page and what refreshes it after a batch retrieval.
  struct Page {
    const char* key;
    const char* title;
    UINT templateId;
    CDialog* dialog;
    std::function<void()> refresh;
  };
  const std::vector<Page>& Pages() const { return m_pages; }
  // The page shown for a category key, nullptr for none.
  CDialog* PageOfKey(const CString& key) const;
  const std::vector<CString>& TabKeys() const { return m_TabKeys; }
  const std::vector<CString>& TabTitles() const { return m_TabTitles; }
  CTabCtrl& TabCtrl() { return m_TabCtrl; }
  CSystemConf& SystemConf() { return m_SystemConf; }
  BOOL IsSecondInstance() const { return m_bSecondInstance; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelchangingTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  void OnProxySetting();
  void OnMailServerSetting();
  void OnProxyOnOff();
  void OnBatchLoad();
  void OnStartMenu();
  void OnStartup();
  void OnUseScheduler();
  void OnBootOption();
  void OnServerSetting();
  void OnDialupSetting();
  void OnWeatherSetting();
  void OnPinpointSetting();
  void OnShisuSetting();
  void OnWarningSetting();
  void OnCyouipicSetting();
  void OnAddressBook();
  void OnPrint();
  void OnAbout();
  void OnLiveUpdate();
  DECLARE_MESSAGE_MAP()

 private:
  void BuildTabs();
  // The position in the creation order of the page the first tab shows.
  size_t FirstShownPage() const;
  // Creates the pages at positions [from, to) of the creation order.
  void CreatePages(size_t from, size_t to);
  // Writes the window's handle and the running version into the INI file,
  // where a second start finds the window.
  void PublishHandle();
  // What a start without the batch retrieval left until after the window's
  // first paint: the handle published, then the pages from m_laterPages on.
  // Once, at the first call.
  void FinishStart();
  void SetMenuStates();
  void LayoutPages();
  void KeepAndStoreRect();
  void BringToFront();
  // The start-up and on-demand batch retrieval.
  void RunBatchRetrieval();
  bool AnyBatchFlag() const;

  // Members in construction order: the pages, the tab control, the
  // settings, the error log, the icon, the second-instance flag, the
  // tab keys and titles.
  CWeatherTabDlg m_WeatherTabDlg;
  CPinpointTabDlg m_PinpointTabDlg;
  CAmedasTabDlg m_AmedasTabDlg;
  CJpegTabDlg m_JpegTabDlg;
  CCyosekiTabDlg m_CyosekiTabDlg;
  CSpasTabDlg m_SpasTabDlg;
  CTyphoonTabDlg m_TyphoonTabDlg;
  CShisuTabDlg m_ShisuTabDlg;
  CWarningTabDlg m_WarningTabDlg;
  CKafunTabDlg m_KafunTabDlg;
  CAnimeTabDlg m_AnimeTabDlg;
  CCyouipicTabDlg m_CyouipicTabDlg;
  CFishingLogDlg m_FishingLogDlg;
  CTabCtrl m_TabCtrl;
  CSystemConf m_SystemConf;
  CErrLog m_ErrLog;
  HICON m_hIcon = nullptr;
  BOOL m_bSecondInstance = FALSE;
  // FinishStart is still to come; the first page not built yet (in the
  // creation order), the page count once all are.
  bool m_bStartPending = false;
  size_t m_laterPages = 0;
  std::vector<CString> m_TabKeys;
  std::vector<CString> m_TabTitles;

  std::vector<Page> m_pages;
  HANDLE m_hMutex = nullptr;
  std::unique_ptr<CRemoteMessageListener> m_listener;
  CBitmap m_bmpProxyOn, m_bmpProxyOff;
};
