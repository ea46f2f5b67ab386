// The tide-level graphs of one inner tab: for the observation point of the
// tab last shown on the page (CYOUIPIC_TAB/SelectedTabIndex), the three-day
// graph and the daily graphs of yesterday, today and tomorrow, four PNG
// pictures that become cyouipic/TT_0.bmp to TT_3.bmp.
//
// A response below 2000 bytes is the server's page for a graph it does not
// have (tomorrow's, early in the day): that graph keeps its last picture.
// The new pictures are held in memory and written together at the end, and
// only when every request went through and every picture received could be
// read; a run that brings no picture at all is no success either. So the
// four graphs of a tab never mix two runs, and LastUpdate tells the truth.
#include <ctime>
#include <vector>

#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CCyouipicPage.h"
#include "CFileException.h"
#include "Clock.h"
#include "CommMessages.h"
#include "FileSys.h"
#include "ImgCtl.h"

namespace {

enum { kGraphs = 4, kMinPictureBytes = 2000 };

// The local date `days` days from `now`, "%Y%m%d". Counted in calendar days,
// so a change of the clock's offset never gives the same day twice.
CString LocalDate(time_t now, int days) {
  struct tm tm;
  localtime_r(&now, &tm);
  tm.tm_mday += days;
  tm.tm_hour = 12;
  tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  localtime_r(&t, &tm);
  char buf[16];
  strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

}  // namespace

BOOL CCommProc::GetCyouipic(HWND hWnd) { return GetCyouipicEx(hWnd, 0); }

BOOL CCommProc::GetCyouipicEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  RequestFiles files;
  if (!RequestFileNames("cyouipic", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  const CString folder = ModulePath("cyouipic");
  CreateDirectory(folder, nullptr);
  if (!kv::FolderExists(folder)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  m_SystemConf.LoadCyouipicTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::CyouipicTab& conf = m_SystemConf.m_CyouipicTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;
  const int tab = conf.GetSelectedTabIndex();

  // The tab's point: its code names the folder of its graphs on the server.
  CString code;
  try {
    code = CCyouipicPage::FindCode(ModulePath("CyouipicCmb1.cache"), conf.Combo1Index[tab]);
  } catch (CFileException&) {
    code.Empty();
  }
  if (!CCyouipicPage::IsPointCode(code)) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  // One moment for all four dates, so that they never straddle midnight.
  const time_t now = kv::Clock().Now();
  CString paths[kGraphs];
  paths[0].Format("/jp/choi/data/graph/%s/lvl_3_%s.png", code.GetString(), LocalDate(now, 0).GetString());
  for (int d = 1; d < kGraphs; ++d)
    paths[d].Format("/jp/choi/data/graph/%s/lvl_1_%s.png", code.GetString(), LocalDate(now, d - 2).GetString());

  CCommHttp http;
  PrepareHttp(http, files.log, www.CyouipicTabAddress, www.CyouipicTabDnsUse, files.res, hWnd,
              UM_CYOUIPIC_PROGRESS, TRUE);

  // The picture just received; KVtimer's has a name of its own.
  CString pngPath;
  pngPath.Format("cyouipic/%02d%s.png", tab, nMode == 1 ? ".auto" : "");
  pngPath = ModulePath(pngPath);

  std::vector<BYTE> bmps[kGraphs];
  bool received[kGraphs] = {};
  int pictures = 0;
  for (int d = 0; d < kGraphs; ++d) {
    SendStep(hWnd, UM_CYOUIPIC_STEP, d + 1, 1);
    DeleteFile(files.res);
    m_strErrorMsg.Empty();
    if (!http.SendGetRequest(paths[d])) {
      m_strErrorMsg = "通信エラー";
      return FALSE;
    }
    if (kv::GetFileSize(files.res) < kMinPictureBytes) {
      DeleteFile(files.res);
      continue;
    }
    DeleteFile(pngPath);
    if (!MoveFile(files.res, pngPath)) {
      DeleteFile(files.res);
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
    HIMGCTL picture = ImgCtlLoadFile(pngPath);
    BOOL read = picture && ImgCtlBmpBytes(picture, bmps[d]);
    ImgCtlFree(picture);
    DeleteFile(pngPath);
    if (!read) {
      m_strErrorMsg.Format("画像受信エラー%d", d + 1);
      return FALSE;
    }
    received[d] = true;
    ++pictures;
  }
  if (pictures == 0) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  for (int d = 0; d < kGraphs; ++d) {
    if (!received[d]) continue;
    CString bmpPath;
    bmpPath.Format("cyouipic/%02d_%d.bmp", tab, d);
    set.AddBytes(ModulePath(bmpPath), std::string(bmps[d].begin(), bmps[d].end()));
  }
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  CString key;
  key.Format("LastUpdate%02d", tab);
  conf.LastUpdate[tab] = CSystemConf::GetNowStamp();
  m_SystemConf.WriteIni("CYOUIPIC_TAB", key, conf.LastUpdate[tab]);
  return TRUE;
}
