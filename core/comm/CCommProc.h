// One fetch-and-parse operation per data category: each downloads its pages,
// converts them to Shift_JIS, cuts out the values by fixed page markers and
// writes the category's cache files in the program folder.
//
// A caller builds the object on its stack for one user action, stores the tab
// index for a tabbed category, and calls an operation with the window that
// receives the step and progress messages (nullptr: none) and, for the
// category operations, the mode: 0 for the main program, 1 for KVtimer's
// timed retrievals, whose request log and work files take ".auto." names.
// Each operation returns TRUE with an empty error text, or FALSE with the
// Japanese text the caller shows.
//
// The frame shared by every operation is in CCommProc.cpp; the operations of
// each category are in a CCommProc<Category>.cpp of their own.
#pragma once
#include "CSystemConf.h"
#include "CString.h"
#include "WinTypes.h"

class CCommHttp;

class CCommProc {
 public:
  CCommProc();
  virtual ~CCommProc() = default;
  CCommProc(const CCommProc&) = delete;
  CCommProc& operator=(const CCommProc&) = delete;

  // Empties the texts and loads the sections SYSTEM and PROXY.
  void Init();

  // Weekly forecast: the area list of the weekly settings dialog
  // (WeatherDlg.cache), and the forecast of tab m_nTabIndex.
  BOOL GetWeatherAreaList(HWND hWnd);
  BOOL GetWeather(HWND hWnd);
  BOOL GetWeatherEx(HWND hWnd, int nMode);

  // Pinpoint forecast (CCommProcPinpoint.cpp).
  // The three place lists of the pinpoint settings dialog (PinpointDlg1 to 3).
  BOOL GetPinpointAreaList(HWND hWnd);
  // The forecast of one city: mode 0 the page's tab m_nTabIndex, 1 KVtimer's
  // icon city, 2 KVtimer's retrieval of tab m_nTabIndex, 3 the city of
  // strKey ("prefecture,area,city") at strPath for KVtimer's export. Modes 0
  // to 2 take the path from PinpointDlg3.cache, or strPath when the list has
  // no line for the city.
  BOOL GetPinpoint(HWND hWnd);
  BOOL GetPinpointByMode(HWND hWnd, int nMode);
  BOOL GetPinpointEx(HWND hWnd, int nMode, const CString& strKey, const CString& strPath);

  // Tide forecast and tide-level graphs (CCommProcCyoseki.cpp, CCommProcCyouipic.cpp).
  // The tide table of the port in CYOSEKI_TAB/ComboValue (Kumovar.cache4);
  // the observation points of the tide-level graph settings dialog
  // (CyouipicCmb1.cache, CCommProcCyouipicArea.cpp); the four graphs of the
  // tab in CYOUIPIC_TAB/SelectedTabIndex (cyouipic/TT_0.bmp to TT_3.bmp).
  // Neither category reads m_nTabIndex.
  BOOL GetCyoseki(HWND hWnd);
  BOOL GetCyosekiEx(HWND hWnd, int nMode);
  BOOL GetCyouipicAreaList(HWND hWnd);
  BOOL GetCyouipic(HWND hWnd);
  BOOL GetCyouipicEx(HWND hWnd, int nMode);

  // Satellite and AMeDAS pictures, typhoon information, weather maps
  // (CCommProcJpeg.cpp, CCommProcTyphoon.cpp, CCommProcSpas.cpp).
  // The satellite photograph (00Latest.jpg, 00Latest.bmp), the AMeDAS rain
  // picture of region AMEDAS_TAB/ComboIndex (Amedas.gif, Amedas.bmp), the
  // typhoon entries (typhoon.cache, typhoon.N.html, .png and .bmp) and the
  // seven weather maps (spas/spas1.bmp to spas7.bmp, SPAS_TAB/JWAdate1 to 7).
  BOOL GetJpeg(HWND hWnd);
  BOOL GetJpegEx(HWND hWnd, int nMode);
  BOOL GetAmedas(HWND hWnd);
  BOOL GetAmedasEx(HWND hWnd, int nMode);
  BOOL GetTyphoon(HWND hWnd);
  BOOL GetTyphoonEx(HWND hWnd, int nMode);
  BOOL GetSpas(HWND hWnd);
  BOOL GetSpasEx(HWND hWnd, int nMode);

  // Index forecast, rain animation, warnings and advisories, pollen forecast
  // (CCommProcShisu.cpp, CCommProcAnime.cpp, CCommProcWarning.cpp, CCommProcKafun.cpp).
  // Index forecast: the area lists of the index settings dialog
  // (ShisuDlg1.cache, ShisuDlg2.cache), and the forecast of tab m_nTabIndex.
  BOOL GetShisuAreaList(HWND hWnd);
  BOOL GetShisu(HWND hWnd);
  BOOL GetShisuEx(HWND hWnd, int nMode);
  // Warnings and advisories: the area list of the warnings settings dialog
  // (WarningDlg1.cache), and the saved page of tab m_nTabIndex.
  BOOL GetWarningAreaList(HWND hWnd);
  BOOL GetWarning(HWND hWnd);
  BOOL GetWarningEx(HWND hWnd, int nMode);
  // Pollen forecast: the saved page of region m_nTabIndex (0 to 9).
  BOOL GetKafun(HWND hWnd);
  BOOL GetKafunEx(HWND hWnd, int nMode);
  // Rain animation: the frames of the region in ANIME_TAB/ComboIndex
  // (anime/ or animes/ "%02d.bmp", AnimeCmb2.cache or AnimeCmb2s.cache).
  BOOL GetAnime(HWND hWnd);
  BOOL GetAnimeEx(HWND hWnd, int nMode);

#ifdef KV_WITH_UPDATE_OPERATIONS
  // The self-update operations (the main program's build only). The version
  // check keeps the download site's update information as KV.Release.txt and
  // fills m_strLatestVersion, m_strArchiveName and m_strReleaseNote; the
  // download fetches the archive named there with its signature into Update/,
  // unpacks it when the signature verifies and, with nFlag 1, puts the new
  // Kumovar in place (and always the new Updater); the page visits walk the
  // site's public download pages and keep nothing.
  BOOL CheckLatestVersion(HWND hWnd);
  BOOL DownloadUpdate(HWND hWnd, int nFlag);
  BOOL VisitDownloadPages(HWND hWnd);
#endif

  const CString& GetErrorMsg() const { return m_strErrorMsg; }

  CString m_strErrorMsg;       // empty after success
  CString m_strLatestVersion;  // the self-update operations' results
  CString m_strArchiveName;
  CString m_strReleaseNote;
  int m_nTabIndex;             // tab of a tabbed category; set by the caller
  CSystemConf m_SystemConf;

 protected:
  // Names of one operation's request files in the program folder.
  struct RequestFiles {
    CString log;  // request log
    CString res;  // result file (the converted page)
    CString raw;  // raw download, for pages that are converted from it
  };
  // "<stem>.log" / "<stem>.res" in mode 0, "<stem>.auto.log" /
  // "<stem>.auto.res" in mode 1, each with the raw-download extension `rawExt`
  // (mode 1 inserts ".auto." there too). FALSE for any other mode.
  BOOL RequestFileNames(const char* stem, int nMode, const char* rawExt, RequestFiles* files) const;
  // A file of the program folder.
  CString ModulePath(const char* name) const;
  // Replaces the area list `cacheName` of the program folder with `count`
  // lines of `text`, only when at least one area was read; otherwise the old
  // list stays. Sets the error text and returns FALSE when nothing was read
  // or the list cannot be written.
  BOOL StoreAreaList(const char* cacheName, int count, const CString& text);

  // Sets up the client as every operation does: the full request log (the old
  // log deleted), the program's proxy with its authorization when it is on,
  // the server on port 80 with its host-name look-up flag, the result file
  // (the old one deleted) and the progress message to the window when there
  // is one. With bothForms, the request target is the absolute URI, also
  // without a proxy; the client then writes "http://" and the server itself,
  // whatever proxy it uses, so the caller passes the path alone.
  void PrepareHttp(CCommHttp& http, const CString& logPath, const CString& server, const CString& dnsUse,
                   const CString& resultPath, HWND hWnd, UINT progressId, BOOL bothForms);
  // The step message before a request (nothing without a window).
  static void SendStep(HWND hWnd, UINT stepId, WPARAM phase, LPARAM phases);
  // UTF-8 download to Shift_JIS file.
  static void ConvertUtf8(const CString& rawPath, const CString& resPath);
  // An EUC-JP reply in the result file becomes Shift_JIS in place, by way of
  // "<result>.euc", which is deleted afterwards. A failed conversion leaves no
  // result file, so the scan that follows reports its file error.
  static void ConvertEucJp(const CString& resPath);
  // Stores a value of the category's section in the settings member and in
  // Kumovar.ini (the stamps LastUpdate and the scraped AnnounceDatetime).
  void StoreKey(const char* section, const CString& key, CString& member, const CString& value);
  // The program's own proxy is on: a host is set and UseProxyFlag is 1.
  BOOL ProgramProxyOn() const;
};
