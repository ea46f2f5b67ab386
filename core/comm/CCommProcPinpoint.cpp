// The pinpoint forecast of one city: its forecast page (EUC-JP) becomes the
// three-hourly cache (today's and tomorrow's eight slots) and the weekly
// cache (six days). The mode says whose city is fetched and where the caches
// go:
//   0  the pinpoint page's tab m_nTabIndex     Pinpoint1.NN.cache, Pinpoint2.NN.cache
//   1  KVtimer's tray-icon city (AUTO_REC)     Pinpoint1.auto.cache, Pinpoint2.auto.cache
//   2  KVtimer's timed retrieval of tab NN     as mode 0, with ".auto." work files
//   3  one city of KVtimer's all-cities export pinpoint_all/<p>_<a>_<c>_Pinpoint{1,2}.auto.csv
// Modes 0 to 2 find the city's path in PinpointDlg3.cache by its key
// "prefecture,area,city"; mode 3 is given key and path.
//
// The caches change only after a good run: a failed request or a page
// without every list leaves the caches and stamps of the last good run.
// The place lists are in CCommProcPinpointArea.cpp, apart, so that KVtimer,
// which never fetches them, does not link them.
#include <cstdlib>

#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLineCursor.h"
#include "CLinkPath.h"
#include "CPinpointPage.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

// A key of mode 3: three decimal numbers joined by commas. The key names the
// export files, so nothing else may pass.
BOOL IsCityKey(const CString& key) {
  int fields = 1, digits = 0;
  for (int i = 0; i < key.GetLength(); ++i) {
    char c = key[i];
    if (c == ',') {
      if (digits == 0) return FALSE;
      ++fields;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 9) {
      ++digits;
    } else {
      return FALSE;
    }
  }
  return fields == 3 && digits > 0;
}

// Field `index` (from 0) of a comma-separated line; empty when it has fewer.
CString Field(const CString& line, int index) {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    int comma = line.Find(',', start);
    if (comma < 0) return CString();
    start = comma + 1;
  }
  int end = line.Find(',', start);
  return end < 0 ? line.Mid(start) : line.Mid(start, end - start);
}

// The forecast path of a place-list line: its last field, once the line has
// the five fields of a city (key, name, path); empty when it has fewer.
CString PathField(const CString& line) {
  int commas = 0;
  for (int i = 0; i < line.GetLength(); ++i)
    if (line[i] == ',') ++commas;
  return commas < 4 ? CString() : line.Mid(line.ReverseFind(',') + 1);
}

}  // namespace

BOOL CCommProc::GetPinpoint(HWND hWnd) { return GetPinpointByMode(hWnd, 0); }

BOOL CCommProc::GetPinpointByMode(HWND hWnd, int nMode) { return GetPinpointEx(hWnd, nMode, CString(), CString()); }

BOOL CCommProc::GetPinpointEx(HWND hWnd, int nMode, const CString& strKey, const CString& strPath) {
  m_strErrorMsg.Empty();
  if (nMode < 0 || nMode > 3) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  const int tab = m_nTabIndex;
  const BOOL tabMode = nMode == 0 || nMode == 2;
  // The tab indexes the per-tab settings: one outside them is refused.
  if (tabMode && (tab < 0 || tab >= CSystemConf::kTabRecords)) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  m_SystemConf.LoadPinpointTab();
  m_SystemConf.LoadWwwServer();
  if (nMode != 0) m_SystemConf.LoadAutoRec();
  CSystemConf::PinpointTab& conf = m_SystemConf.m_PinpointTab;
  CSystemConf::AutoRec& autoRec = m_SystemConf.m_AutoRec;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CString key, path = strPath, logPath, resPath, cache1, cache2;
  CString nn;
  nn.Format("%02d", tab);
  if (nMode == 3) {
    if (!IsCityKey(strKey)) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
    key = strKey;
    const CString folder = ModulePath("pinpoint_all");
    if (!CreateDirectory(folder, nullptr) && !kv::FolderExists(folder)) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
    CString prefix = key;
    prefix.Replace(',', '_');
    const CString base = folder + "/" + prefix;
    logPath = base + "pinpoint.auto.log";
    resPath = base + "pinpoint.auto.res";
    cache1 = base + "_Pinpoint1.auto.csv";
    cache2 = base + "_Pinpoint2.auto.csv";
  } else {
    RequestFiles files;
    RequestFileNames("pinpoint", nMode == 0 ? 0 : 1, nullptr, &files);
    logPath = files.log;
    resPath = files.res;
    if (nMode == 1) {
      key.Format("%d,%d,%d", autoRec.IconUseCombo1Index, autoRec.IconUseCombo2Index, autoRec.IconUseCombo3Index);
      cache1 = ModulePath("Pinpoint1.auto.cache");
      cache2 = ModulePath("Pinpoint2.auto.cache");
    } else {
      key.Format("%d,%d,%d", conf.Combo1Index[tab], conf.Combo2Index[tab], conf.Combo3Index[tab]);
      cache1 = ModulePath("Pinpoint1." + nn + ".cache");
      cache2 = ModulePath("Pinpoint2." + nn + ".cache");
    }
    // The city's forecast path: the last field of its line in the place list
    // (a city name holding a comma cannot shift it).
    try {
      CLineCursor list;
      if (list.Open(ModulePath("PinpointDlg3.cache"))) {
        while (list.Next()) {
          const CString& line = list.Line();
          if (Field(line, 0) + "," + Field(line, 1) + "," + Field(line, 2) != key) continue;
          path = PathField(line);
          break;
        }
      }
    } catch (CFileException&) {
      path = strPath;
    }
  }

  // No city (no place list, or no line for the key), or a path that would
  // change what the request does: nothing is sent.
  if (!CLinkPath::IsRequestPath(path)) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  {
    CCommHttp http;
    PrepareHttp(http, logPath, www.PinpointTabAddress, www.PinpointTabDnsUse, resPath, hWnd, UM_PINPOINT_PROGRESS,
                FALSE);
    m_strErrorMsg.Empty();
    if (!http.SendGetRequest(path)) {
      m_strErrorMsg = "通信エラー";
      return FALSE;
    }
  }
  ConvertEucJp(resPath);

  CPinpointPage::Forecast page;
  BOOL fileError = FALSE;
  try {
    fileError = !CPinpointPage::ScanForecast(resPath, &page);
  } catch (CFileException&) {
    fileError = TRUE;
  }
  // A page cut short or of another form: the last good forecast stays.
  CString missing = page.MissingList();
  if (!missing.IsEmpty()) {
    m_strErrorMsg = missing;
    return FALSE;
  }
  if (fileError) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // The export keeps only its files, not one log and result per city.
  if (nMode == 3) {
    DeleteFile(logPath);
    DeleteFile(resPath);
  }

  // The two files belong together: a file that cannot be written keeps the
  // last good pair.
  CString slots, days;
  for (int i = 0; i < page.SlotCount(); ++i) slots += page.SlotLine(i) + "\n";
  for (int i = 0; i < page.DayCount(); ++i) days += page.DayLine(i) + "\n";
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode != 0);
  set.AddText(cache1, slots);
  set.AddText(cache2, days);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  if (tabMode) {
    StoreKey("PINPOINT_TAB", "AnnounceDatetime" + nn, conf.AnnounceDatetime[tab], page.announce);
    StoreKey("PINPOINT_TAB", "LastUpdate" + nn, conf.LastUpdate[tab], CSystemConf::GetNowStamp());
  } else if (nMode == 1) {
    StoreKey("AUTO_REC", "IconUseLastUpdate", autoRec.IconUseLastUpdate, CSystemConf::GetNowStamp());
  }
  return TRUE;
}
