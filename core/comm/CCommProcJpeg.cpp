// The single-picture operations: the latest satellite photograph (JPEG) and
// the AMeDAS rain picture (GIF) of one of seven regions. Each keeps the
// downloaded picture under a fixed name for the mail dialog (00Latest.jpg,
// Amedas.gif) and its BMP form for the page (00Latest.bmp, Amedas.bmp).
//
// The reply is converted first; only a complete picture replaces the stored
// picture and the BMP, so an error page of the server never reaches the mail
// dialog or the page, and a failed run keeps the pictures of the last good one.
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CCacheSet.h"
#include "CommMessages.h"

namespace {

// Region words of the AMeDAS picture paths, by the page's region number.
const char* const kAmedasRegions[] = {"hokkaido", "tohoku", "kanto", "chyubu", "chushikoku", "kyusyu", "okinawa"};
const int kAmedasRegionCount = sizeof kAmedasRegions / sizeof kAmedasRegions[0];

// Requests the picture into `response` and puts it in place as `stored`
// with its BMP `bmp`, both together. The error text, or nullptr on success.
const char* FetchPicture(CCommHttp& http, const CString& path, const CString& response, const CString& stored,
                         const CString& bmp, const CString& folder, BOOL bAuto) {
  if (!http.SendGetRequest(path)) return "通信エラー";
  CCacheSet pictures(folder, bAuto);
  if (!pictures.AddPicture(response, bmp, stored)) return "画像受信エラー";
  if (!pictures.Commit()) return "データファイルエラー";
  return nullptr;
}

}  // namespace

BOOL CCommProc::GetJpeg(HWND hWnd) { return GetJpegEx(hWnd, 0); }

BOOL CCommProc::GetJpegEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  RequestFiles files;
  if (!RequestFileNames("jpeg", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  m_SystemConf.LoadWwwServer();
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, files.log, www.JpegTabAddress, www.JpegTabDnsUse, files.res, hWnd, UM_HTTP_PROGRESS, TRUE);
  // The satellite server is named in a Host header of its own, whichever
  // server JpegTabAddress points the request at.
  http.SetHeader("HTTP/1.0\r\nHost: " + CSystemConf::GetJpegHostHeader() + "\r\n");

  if (const char* error = FetchPicture(http, "/himawari/gms.jpg", files.res, ModulePath("00Latest.jpg"),
                                       ModulePath("00Latest.bmp"), m_SystemConf.GetModuleDir(), nMode == 1)) {
    m_strErrorMsg = error;
    return FALSE;
  }
  StoreKey("JPEG_TAB", "LastUpdate", m_SystemConf.m_JpegTab.LastUpdate, CSystemConf::GetNowStamp());
  return TRUE;
}

BOOL CCommProc::GetAmedas(HWND hWnd) { return GetAmedasEx(hWnd, 0); }

BOOL CCommProc::GetAmedasEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  RequestFiles files;
  if (!RequestFileNames("amedas", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  m_SystemConf.LoadAmedasTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::AmedasTab& conf = m_SystemConf.m_AmedasTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;
  // The region indexes the region words: one outside them asks for nothing.
  if (conf.ComboIndex < 0 || conf.ComboIndex >= kAmedasRegionCount) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  CCommHttp http;
  PrepareHttp(http, files.log, www.AmedasTabAddress, www.AmedasTabDnsUse, files.res, hWnd, UM_HTTP_PROGRESS,
              FALSE);
  const CString path = CString("/item-pc/0001/kisyou/") + kAmedasRegions[conf.ComboIndex] + "_rain.gif";
  if (const char* error = FetchPicture(http, path, files.res, ModulePath("Amedas.gif"), ModulePath("Amedas.bmp"),
                                       m_SystemConf.GetModuleDir(), nMode == 1)) {
    m_strErrorMsg = error;
    return FALSE;
  }
  StoreKey("AMEDAS_TAB", "LastUpdate", conf.LastUpdate, CSystemConf::GetNowStamp());
  return TRUE;
}
