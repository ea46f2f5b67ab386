#include "CCommProc.h"

#include <cstdlib>

#include "CCacheSet.h"
#include "CCodeConv.h"
#include "CCommHttp.h"
#include "FileSys.h"
#include "Nkf32.h"
#include "WinMsg.h"

CCommProc::CCommProc() : m_nTabIndex(0) { Init(); }

void CCommProc::Init() {
  m_strErrorMsg.Empty();
  m_strLatestVersion.Empty();
  m_strArchiveName.Empty();
  m_strReleaseNote.Empty();
  m_SystemConf.LoadSystem();
  m_SystemConf.LoadProxy();
}

CString CCommProc::ModulePath(const char* name) const { return m_SystemConf.GetModuleDir() + name; }

BOOL CCommProc::StoreAreaList(const char* cacheName, int count, const CString& text) {
  if (count == 0) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  CCacheSet set(m_SystemConf.GetModuleDir(), FALSE);
  set.AddText(ModulePath(cacheName), text);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  return TRUE;
}

BOOL CCommProc::RequestFileNames(const char* stem, int nMode, const char* rawExt, RequestFiles* files) const {
  CString base;
  if (nMode == 0) base = stem;
  else if (nMode == 1) base = CString(stem) + ".auto";
  else {
    files->log.Empty();
    files->res.Empty();
    files->raw.Empty();
    return FALSE;
  }
  files->log = ModulePath(base + ".log");
  files->res = ModulePath(base + ".res");
  files->raw = rawExt ? ModulePath(base + rawExt) : CString();
  return TRUE;
}

BOOL CCommProc::ProgramProxyOn() const {
  const CSystemConf::Proxy& p = m_SystemConf.m_Proxy;
  return !p.ProxyServerName.IsEmpty() && p.UseProxyFlag == 1;
}

void CCommProc::PrepareHttp(CCommHttp& http, const CString& logPath, const CString& server, const CString& dnsUse,
                            const CString& resultPath, HWND hWnd, UINT progressId, BOOL bothForms) {
  http.OutputLog(3, logPath);
  DeleteFile(logPath);

  if (ProgramProxyOn()) {
    const CSystemConf::Proxy& p = m_SystemConf.m_Proxy;
    unsigned int port = p.ProxyServerPort.IsEmpty() ? 80u : (unsigned int)strtoul(p.ProxyServerPort, nullptr, 10);
    http.SetProxy(p.ProxyServerName, port);
    if (!p.ProxyUserId.IsEmpty()) http.SetProxyAuthorization(p.ProxyUserId, p.ProxyPasswd);
  }

  http.SetServer(server, 80);
  http.SetNonIP2HostSearch(dnsUse == "1" ? FALSE : TRUE);
  http.SetResFile(resultPath, 0);
  DeleteFile(resultPath);
  if (hWnd) http.SetSendMessage(hWnd, 0, progressId);
  // The absolute form is decided by the client from the proxy it really uses
  // (the program's or the system's), so the host never appears twice.
  if (bothForms) http.SetURLMode(2);
}

void CCommProc::SendStep(HWND hWnd, UINT stepId, WPARAM phase, LPARAM phases) {
  if (hWnd) SendMessage(hWnd, stepId, phase, phases);
}

void CCommProc::ConvertUtf8(const CString& rawPath, const CString& resPath) {
  // A failed conversion shows as a missing converted file, which the scan reports.
  SetNkfOption("-sW");
  NkfFileConvert2(rawPath, resPath);
}

void CCommProc::ConvertEucJp(const CString& resPath) {
  const CString euc = resPath + ".euc";
  DeleteFile(euc);
  MoveFile(resPath, euc);
  CCodeConv conv;
  conv.ConvertFile(euc, resPath);
  DeleteFile(euc);
}

void CCommProc::StoreKey(const char* section, const CString& key, CString& member, const CString& value) {
  member = value;
  m_SystemConf.WriteIni(section, key, value);
}
