#include "CCategoryPageDlg.h"

#include <cstdio>

#include "CCommProc.h"
#include "CCsvOutputDlg.h"
#include "CMailSendDlg.h"
#include "CFileException.h"
#include "CListCtrl.h"
#include "CStdioFile.h"
#include "CTabCtrl.h"
#include "CWaitCursor.h"
#include "Profile.h"

namespace {
const char kGetLatestText[] = "最新状況 取得";
const char kBusyText[] = "WEB通信中";
const char kDateLabelText[] = "データ取得日時";
const char kErrorCaption[] = "Kumovar Err";
// Between the stamp and the names of a kept place, and between the names.
const char kPlaceSeparator[] = "\t";
// The stamp of a kept place whose tab had none.
const char kNoStamp[] = "-";

CString DataPlaceKey(int tab) { return tab < 0 ? CString("DataPlace") : FormatString("DataPlace%02d", tab); }
// The longest file error message shown.
constexpr UINT kMaxErrorText = 5000;
}  // namespace

CCategoryPageDlg::CCategoryPageDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CCategoryPageDlg::~CCategoryPageDlg() = default;

CCategoryPageDlg::CacheRead::CacheRead(CCategoryPageDlg& page) : m_page(page) {
  if (m_page.m_nCacheReads++ == 0) m_page.m_cacheLock.emplace(m_page.m_SystemConf.GetModuleDir(), kv::FolderLock::kShared);
}

CCategoryPageDlg::CacheRead::~CacheRead() {
  if (--m_page.m_nCacheReads > 0) return;
  m_page.m_cacheLock.reset();
  std::vector<CString> errors;
  errors.swap(m_page.m_deferredErrors);
  for (const CString& text : errors) m_page.ShowError(text);
}

void CCategoryPageDlg::SetFetchMessages(UINT stepMessage, UINT progressMessage) {
  m_nStepMessage = stepMessage;
  m_nProgressMessage = progressMessage;
}

// ---- window procedure --------------------------------------------------------------

LRESULT CCategoryPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE) {
    if (g_bActivated == 0) g_bActivated = 1;
  } else if (message == WM_SIZE) {
    if (g_bActivated == 1) {
      RECT r;
      GetClientRect(&r);
      LayoutControls(r.right - r.left, r.bottom - r.top);
    }
  } else if (m_nStepMessage != 0 && message == m_nStepMessage) {
    m_nStep = (int)wParam;
    m_nStepCount = (int)lParam;
  } else if (m_nProgressMessage != 0 && message == m_nProgressMessage) {
    CString text;
    if (FormatProgress(wParam, lParam, text)) {
      SetDlgItemText(IDC_DATE_LABEL, text);
      if (GetDlgItem(IDC_AREA_LABEL)) {
        CString area;
        area.Format("[%s]", m_strFetchArea.GetString());
        SetDlgItemText(IDC_AREA_LABEL, area);
      }
      // The request is still running inside the call that sent this.
      UpdateWindow();
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

CString CCategoryPageDlg::Thousands(long long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", value);
  CSystemConf::FormatThousands(buf);
  return CString(buf);
}

CString CCategoryPageDlg::ReceivedText(WPARAM code, LPARAM total) {
  if (code == 0) return CString("0");
  // 64-bit, so that a large total cannot overflow the product.
  return Thousands((long long)code * (long long)total / 100);
}

BOOL CCategoryPageDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  if (code == 999) {
    text.Format("%s byte 受信済み..", Thousands(value).GetString());
    return TRUE;
  }
  if (code <= 100) {
    text.Format("%d%% 済み..  %s / %s byte", (int)code, ReceivedText(code, value).GetString(), Thousands(value).GetString());
    return TRUE;
  }
  return FALSE;
}

// ---- fetching -------------------------------------------------------------------------

BOOL CCategoryPageDlg::RunFetch(const std::function<BOOL(CCommProc&)>& operation) {
  CWaitCursor wait;
  SetDlgItemText(IDC_GET_LATEST, kBusyText);
  if (CWnd* b = GetDlgItem(IDC_GET_LATEST)) b->UpdateWindow();
  CCommProc proc;
  BOOL ok = operation(proc);
  SetDlgItemText(IDC_GET_LATEST, kGetLatestText);
  if (ok) {
    ShowFromCache();
  } else {
    ShowFetchFailure();
    ShowError(proc.GetErrorMsg());
  }
  return ok;
}

void CCategoryPageDlg::ShowFetchFailure() {
  SetDlgItemText(IDC_DATE_LABEL, kDateLabelText);
  // The area label names what is being fetched, and nothing is any more.
  if (GetDlgItem(IDC_AREA_LABEL)) SetDlgItemText(IDC_AREA_LABEL, "");
}

BOOL CCategoryPageDlg::RunFetchAllTabs(int allButtonId, LPCTSTR allButtonText, int tabCount,
                                       const std::function<BOOL(CCommProc&, int)>& operation) {
  CWaitCursor wait;
  SetDlgItemText(IDC_GET_LATEST, kBusyText);
  SetDlgItemText(allButtonId, kBusyText);
  UpdateWindow();
  CCommProc proc;
  for (int tab = 0; tab < tabCount; ++tab) {
    if (!operation(proc, tab)) {
      SetDlgItemText(IDC_GET_LATEST, kGetLatestText);
      SetDlgItemText(allButtonId, allButtonText);
      ShowFetchFailure();
      ShowError(proc.GetErrorMsg());
      return FALSE;
    }
  }
  SetDlgItemText(IDC_GET_LATEST, kGetLatestText);
  SetDlgItemText(allButtonId, allButtonText);
  ShowFromCache();
  return TRUE;
}

// ---- column widths ----------------------------------------------------------------------

void CCategoryPageDlg::KeepColumnWidths(const char* section, CListCtrl* list, const char* keyFormat, int* widths, int count) {
  m_strWidthSection = section;
  m_widthLists.push_back(WidthList{list, keyFormat, widths, count});
}

void CCategoryPageDlg::StoreColumnWidths() {
  for (const WidthList& w : m_widthLists) {
    for (int c = 0; c < w.count; ++c) w.widths[c] = w.list->GetColumnWidth(c);
    w.widths[0] = kIconColumnWidth;
    for (int c = 0; c < w.count; ++c) {
      CString key, value;
      key.Format(w.keyFormat.GetString(), c);
      value.Format("%d", w.widths[c]);
      m_SystemConf.WriteIni(m_strWidthSection, key, value);
    }
  }
}

BOOL CCategoryPageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr) {
    switch (hdr->code) {
      case HDN_ENDTRACKA:
      case HDN_ENDTRACKW:
      case HDN_DIVIDERDBLCLICKA:
      case HDN_DIVIDERDBLCLICKW:
        StoreColumnWidths();
        break;
      default:
        break;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---- CSV, labels, errors --------------------------------------------------------------------

void CCategoryPageDlg::HandOverCsv(const char* fileName, const std::function<void(CStdioFile&)>& write) {
  CString path = m_SystemConf.GetModuleDir() + fileName;
  try {
    CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    write(file);
    file.Close();
  } catch (CFileException& e) {
    ShowFileError(e);
    return;
  }
  CCsvOutputDlg dlg;
  dlg.m_strSourcePath = path;
  dlg.DoModal();
}

void CCategoryPageDlg::HandOverMail(int category, const CString& title, int tabIndex) {
  CMailSendDlg dlg;
  dlg.m_nCategory = category;
  dlg.m_strTitle = title;
  dlg.m_nTabIndex = tabIndex;
  dlg.DoModal();
}

void CCategoryPageDlg::ShowLastUpdate(const CString& stamp) {
  if (stamp.IsEmpty()) return;
  SetDlgItemText(IDC_DATE_LABEL, CString("データ取得日時　") + CSystemConf::StampToDisplay(stamp));
}

void CCategoryPageDlg::ShowFileError(const CFileException& error) {
  char text[kMaxErrorText];
  if (!error.GetErrorMessage(text, kMaxErrorText)) text[0] = '\0';
  ShowError(text);
}

void CCategoryPageDlg::ShowError(const CString& text) {
  if (m_nCacheReads > 0) {
    m_deferredErrors.push_back(text);
    return;
  }
  MessageBox(text, kErrorCaption, MB_ICONERROR | MB_OK);
}

// ---- inner tabs and the place of their data ------------------------------------------------

int CCategoryPageDlg::BuiltTabCount() const {
  auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_PAGE_TAB));
  return tabs ? tabs->GetItemCount() : 0;
}

int CCategoryPageDlg::CheckedTab(int index) const { return CSystemConf::CheckedIndex(index, BuiltTabCount()); }

void CCategoryPageDlg::SetTabText(int tab, const CString& text) {
  auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_PAGE_TAB));
  if (!tabs) return;
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(text.GetString());
  tabs->SetItem(tab, &item);
}

CString CCategoryPageDlg::ReadKey(const char* section, const CString& key) const {
  char buf[2048];
  GetPrivateProfileString(section, key, "", buf, sizeof buf, m_SystemConf.m_strIniPath);
  return buf;
}

std::vector<CString> CCategoryPageDlg::DataPlace(const char* section, int tab, const std::vector<CString>& choice) const {
  const CString kept = ReadKey(section, DataPlaceKey(tab));
  std::vector<CString> fields;
  int start = 0;
  for (;;) {
    const int sep = kept.Find(kPlaceSeparator, start);
    fields.push_back(sep < 0 ? kept.Mid(start) : kept.Mid(start, sep - start));
    if (sep < 0) break;
    start = sep + 1;
  }
  // The stamp as the file holds it now, which another program may have
  // written since the page last read its section.
  if (kept.IsEmpty() || fields[0] != StampOfPlace(section, tab)) return choice;
  // The file trims blanks at the end, so empty names at the end may be gone.
  std::vector<CString> names(fields.begin() + 1, fields.end());
  names.resize(choice.size());
  return names;
}

void CCategoryPageDlg::KeepDataPlace(const char* section, int tab, const std::vector<CString>& choice) {
  CString value = StampOfPlace(section, tab);
  for (const CString& name : DataPlace(section, tab, choice)) value += CString(kPlaceSeparator) + name;
  m_SystemConf.WriteIni(section, DataPlaceKey(tab), value);
}

void CCategoryPageDlg::ForgetDataPlace(const char* section, int tab) {
  if (!ReadKey(section, DataPlaceKey(tab)).IsEmpty()) m_SystemConf.WriteIni(section, DataPlaceKey(tab), "");
}

CString CCategoryPageDlg::StampOfPlace(const char* section, int tab) const {
  const CString stamp = ReadKey(section, tab < 0 ? CString("LastUpdate") : FormatString("LastUpdate%02d", tab));
  return stamp.IsEmpty() ? CString(kNoStamp) : stamp;
}
