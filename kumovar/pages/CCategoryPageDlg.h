// What every category page of the main window shares: a child dialog on the
// main window's tab control that
//  - fetches its category with one button ("最新状況 取得", "WEB通信中" while
//    the request runs) and, on multi-tab pages, every inner tab at once;
//  - shows the download progress (and the step of a several-request
//    operation) in its date label while the request still runs;
//  - lays its controls out on WM_SIZE only once some window of the program
//    has been activated (g_bActivated);
//  - rebuilds what it shows from its cache files (ShowFromCache) and shows
//    the category's last fetch in the date label;
//  - keeps the column widths of its lists in its settings section, the icon
//    column always 20 wide;
//  - writes its table into a temporary CSV file of the program folder and
//    hands it to the CSV output dialog.
// Each page gives its own controls, messages, layout and formats.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "CDialog.h"
#include "CSystemConf.h"
#include "FolderLock.h"

class CCommProc;
class CFileException;
class CListCtrl;
class CStdioFile;

class CCategoryPageDlg : public CDialog {
 public:
  // Shared control ids.
  enum : int {
    IDC_PAGE_TAB = 1000,
    IDC_GET_LATEST = 1004,
    IDC_DATE_LABEL = 1007,
    IDC_AREA_LABEL = 1057,
    IDC_ANNOUNCE_LABEL = 1059,
  };
  // The stored width of a list's icon column, whatever the user made of it.
  enum : int { kIconColumnWidth = 20 };

  CCategoryPageDlg(UINT nIDTemplate, CWnd* pParent);
  ~CCategoryPageDlg() override;

  // Rebuilds everything the page shows from its cache files and settings
  // for the current inner tab.
  virtual void ShowFromCache() = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  CSystemConf& SystemConf() { return m_SystemConf; }
  int GetStep() const { return m_nStep; }
  int GetStepCount() const { return m_nStepCount; }

  // The received size of a progress notice with code 0 to 100 (the share of
  // the total), with thousands separators; "0" for code 0.
  static CString ReceivedText(WPARAM code, LPARAM total);
  // A number with thousands separators.
  static CString Thousands(long long value);

 protected:
  // The page's step and progress messages (0: none).
  void SetFetchMessages(UINT stepMessage, UINT progressMessage);
  // Places the controls for a client area of cx by cy pixels.
  virtual void LayoutControls(int cx, int cy) { (void)cx, (void)cy; }
  // The progress text of a notice; FALSE leaves the label as it is. The
  // frame's forms: "%s byte 受信済み.." for 999, "%d%% 済み..  %s / %s byte"
  // for 0 to 100, nothing for other codes.
  virtual BOOL FormatProgress(WPARAM code, LPARAM value, CString& text);
  // The area being fetched, shown as "[%s]" beside the progress (pages with
  // an area label).
  CString m_strFetchArea;

  // The fetch button: runs `operation` on a fresh CCommProc (the caller
  // stores the tab index in it), then rebuilds the page or shows the error.
  // TRUE when the operation succeeded.
  BOOL RunFetch(const std::function<BOOL(CCommProc&)>& operation);
  // The all-tabs button `allButtonId` (its text `allButtonText`): one
  // CCommProc; for each tab from 0 to tabCount - 1 `operation(proc, tab)`;
  // the first failure restores the buttons, shows the error and stops
  // without rebuilding; otherwise the page is rebuilt once.
  BOOL RunFetchAllTabs(int allButtonId, LPCTSTR allButtonText, int tabCount,
                       const std::function<BOOL(CCommProc&, int)>& operation);

  // Column widths: the lists whose widths the page keeps, each with its key
  // format ("List1ColumnWidth%02d") and the loaded widths it stands for.
  void KeepColumnWidths(const char* section, CListCtrl* list, const char* keyFormat, int* widths, int count);
  void StoreColumnWidths();

  // The temporary CSV file `fileName` of the program folder, written anew by
  // `write` in text mode, then handed to the CSV output dialog. A file error
  // shows its message and opens no dialog.
  void HandOverCsv(const char* fileName, const std::function<void(CStdioFile&)>& write);
  // The mail button: the mail send dialog for the page's mail category, its
  // title line and (multi-tab pages) the current inner tab.
  void HandOverMail(int category, const CString& title, int tabIndex = 0);

  // The date label: "データ取得日時　" and the stamp in display form; an empty
  // stamp leaves the label as it is.
  void ShowLastUpdate(const CString& stamp);
  // A file error's own message in the page's error box.
  void ShowFileError(const CFileException& error);
  // The page's error box, "Kumovar Err".
  void ShowError(const CString& text);
  // After a failed fetch: "データ取得日時" in the date label, the area label
  // emptied (the page still shows the data it had).
  void ShowFetchFailure();

  // Inner tabs. The page keeps the tabs it built at start; TabCount may
  // change meanwhile (its settings dialog writes it, and the page shows the
  // new count at the next start), so every tab index of the page - shown,
  // fetched, exported, mailed, stored - is checked against the built tabs.
  int BuiltTabCount() const;
  int CheckedTab(int index) const;
  void SetTabText(int tab, const CString& text);

  // The place whose data a tab holds, by the names the page shows for it
  // (area, city, port, point; `tab` -1 for a page without inner tabs). A
  // choice changes at once while the data stays that of the last good fetch,
  // so the page names the data's place, never a choice whose data it does not
  // show. The place is kept under DataPlace%02d (DataPlace) of the page's
  // section with the tab's LastUpdate%02d (LastUpdate) stamp of that moment:
  // a fetch since then, by whichever program, was for the stored choice.
  //  - DataPlace: the names, or `choice` when nothing is kept for the stamp
  //    the file holds now.
  //  - KeepDataPlace: before the stored choice changes while the tab holds
  //    data; `choice` is the choice that is left.
  //  - ForgetDataPlace: after the page's own good fetch of the choice.
  std::vector<CString> DataPlace(const char* section, int tab, const std::vector<CString>& choice) const;
  void KeepDataPlace(const char* section, int tab, const std::vector<CString>& choice);
  void ForgetDataPlace(const char* section, int tab);

  // Holds the program folder's cache lock shared while the page reads one
  // set of its cache files (a fetch commits its files as one set under that
  // lock), so the page shows one run's files, never files of two runs. Error
  // boxes raised meanwhile open once it is let go: a box waiting for a click
  // must not hold back KVtimer's commits. Scopes of one page may nest.
  class CacheRead {
   public:
    explicit CacheRead(CCategoryPageDlg& page);
    ~CacheRead();
    CacheRead(const CacheRead&) = delete;
    CacheRead& operator=(const CacheRead&) = delete;

   private:
    CCategoryPageDlg& m_page;
  };

  CSystemConf m_SystemConf;

 private:
  // A key of the settings file as it is now.
  CString ReadKey(const char* section, const CString& key) const;
  // The tab's last-fetch stamp as a kept place records it.
  CString StampOfPlace(const char* section, int tab) const;

  struct WidthList {
    CListCtrl* list;
    CString keyFormat;
    int* widths;
    int count;
  };
  UINT m_nStepMessage = 0;
  UINT m_nProgressMessage = 0;
  int m_nStep = 0;
  int m_nStepCount = 0;
  int m_nCacheReads = 0;
  std::optional<kv::FolderLock> m_cacheLock;
  std::vector<CString> m_deferredErrors;
  CString m_strWidthSection;
  std::vector<WidthList> m_widthLists;
};
