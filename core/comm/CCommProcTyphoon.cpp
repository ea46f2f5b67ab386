// The typhoon information: the index page's selection box lists the overview
// and each announced typhoon. Every entry gets an information file
// typhoon.N.html (the cleaned information block of its page) and a map
// picture typhoon.N.png with its BMP form typhoon.N.bmp; typhoon.cache lists
// the entries. Without a typhoon the server's no-typhoon picture becomes
// typhoon.0.bmp and typhoon.cache holds "index,発表無し".
//
// Everything is gathered first and put in place together (CCacheSet) only
// when every page and picture was received: a failed request, an error page,
// a picture that cannot be converted or a file that cannot be written keeps
// the entries, files and stamp of the last good run.
#include "CCacheSet.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CPicturePath.h"
#include "CTyphoonHttp.h"
#include "CTyphoonPage.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

enum Outcome { kReceived, kNotReceived, kErrorPage };

// One page request: the reply must carry a 2xx status, since a page without
// a selection box is a valid answer (no typhoon) and an error page has none.
Outcome GetPage(CTyphoonHttp& http, const CString& path) {
  http.ClearStatus();
  if (!http.SendGetRequest(path)) return kNotReceived;
  return http.LastReplyGood() ? kReceived : kErrorPage;
}

}  // namespace

BOOL CCommProc::GetTyphoon(HWND hWnd) { return GetTyphoonEx(hWnd, 0); }

BOOL CCommProc::GetTyphoonEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  // The page response file: typhoon.txt, or typhoon.auto.txt in mode 1.
  RequestFiles files;
  if (!RequestFileNames("typhoon", nMode, ".txt", &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  const CString& page = files.raw;
  m_SystemConf.LoadTyphoonTab();
  m_SystemConf.LoadWwwServer();
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CTyphoonHttp http;
  PrepareHttp(http, files.log, www.TyphoonTabAddress, www.TyphoonTabDnsUse, page, hWnd, UM_TYPHOON_PROGRESS, TRUE);

  // The index page and its entries.
  SendStep(hWnd, UM_TYPHOON_STEP, 1, 1);
  switch (GetPage(http, "/jp/typh/index.html")) {
    case kNotReceived:
      m_strErrorMsg = "通信エラー";
      return FALSE;
    case kErrorPage:
      m_strErrorMsg = "データがありません";
      return FALSE;
    case kReceived:
      break;
  }
  CTyphoonPage::Index index;
  try {
    if (!CTyphoonPage::ScanIndex(page, &index)) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  const int count = (int)index.entries.size();
  std::vector<CString> infoFiles;
  if (count >= 1) infoFiles.push_back(CTyphoonPage::OverviewFile(index));

  // The page of each typhoon.
  for (int n = 1; n < count; ++n) {
    SendStep(hWnd, UM_TYPHOON_STEP, 1, n + 2);
    switch (GetPage(http, "/jp/typh/" + CPicturePath::Segment(index.entries[n].value) + ".html")) {
      case kNotReceived:
        m_strErrorMsg = "通信エラー";
        return FALSE;
      case kErrorPage:
        m_strErrorMsg = "データがありません";
        return FALSE;
      case kReceived:
        break;
    }
    std::vector<CString> lines;
    try {
      if (!CTyphoonPage::ScanTyphoon(page, &lines)) {
        m_strErrorMsg = "データファイルエラー";
        return FALSE;
      }
    } catch (CFileException&) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
    infoFiles.push_back(CTyphoonPage::TyphoonFile(lines));
  }
  DeleteFile(page);

  // The pictures: the overview map and a zoomed map per typhoon, or the
  // no-typhoon picture. Each downloads beside its final name.
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  for (int n = 0; n < (count >= 1 ? count : 1); ++n) {
    CString png, bmp, path;
    png.Format("typhoon.%d.png", n);
    bmp.Format("typhoon.%d.bmp", n);
    if (count == 0) path = "/jp/typh/img/no-typhoon.png";
    else if (n == 0) path = "/jp/typh/images/wide/all-00.png";
    else path = "/jp/typh/images/zoom/" + CPicturePath::Segment(index.entries[n].value) + "-00.png";
    const CString download = set.WorkName(ModulePath(png));
    http.SetResFile(download, 0);
    DeleteFile(download);
    SendStep(hWnd, UM_TYPHOON_STEP, 2, n + 1);
    if (!http.SendGetRequest(path)) {
      m_strErrorMsg = count == 0 ? "通信エラー" : "通信エラー[png]";
      return FALSE;
    }
    if (!set.AddPicture(download, ModulePath(bmp), ModulePath(png))) {
      m_strErrorMsg = "画像受信エラー";
      return FALSE;
    }
  }

  // Everything was received: the pictures, the information files and, last,
  // the list that names them, as one set.
  for (int n = 0; n < (int)infoFiles.size(); ++n)
    set.AddText(ModulePath(FormatString("typhoon.%d.html", n)), infoFiles[n]);
  // Without a typhoon there is no overview information.
  if (count == 0) set.Remove(ModulePath("typhoon.0.html"));
  set.AddText(ModulePath("typhoon.cache"), CTyphoonPage::CacheText(index));
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  StoreKey("TYPHOON_TAB", "LastUpdate", m_SystemConf.m_TyphoonTab.LastUpdate, CSystemConf::GetNowStamp());
  return TRUE;
}
