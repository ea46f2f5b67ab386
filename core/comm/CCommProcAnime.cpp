// The rain animation of the region in ANIME_TAB/ComboIndex: the newest
// observed radar frames and the forecast frames after them, downloaded as PNG
// pictures named by their time, turned into numbered BMP files of the form's
// folder (anime: normal, animes: detail) and listed in the frame list
// (AnimeCmb2.cache, AnimeCmb2s.cache) that the page's time combo shows.
//
// The frames are gathered in a work folder of the mode, which replaces the
// form's folder together with the frame list (CCacheSet) only after a good
// run: a failed request, a run without any frame or a file that cannot be
// written keeps the last good frames and list together.
// Frames are numbered in list order, 01 for the oldest observed one, so a
// list position p always shows frame p + 1, also when frames were missing.
#include <ctime>
#include <vector>

#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLineCursor.h"
#include "Clock.h"
#include "CommMessages.h"
#include "FileSys.h"
#include "ImgCtl.h"

namespace {

struct AnimeForm {
  const char* folder;        // the frames, in the program folder
  const char* list;          // the frame list
  int observed;              // observed frames wanted
  int observedStep;          // seconds between observed frames
  const char* observedPath;  // region code, frame name
  const char* forecastPath;
  const char* forecastLabel;  // the time after the newest observed frame, from the step count
};

const AnimeForm kNormal = {"anime", "AnimeCmb2.cache", 12, 1800, "/jp/radame/imgs/prec/%s/%s",
                           "/jp/radame/imgs/prec/%s/%s", "%d時間後"};
const AnimeForm kDetail = {"animes", "AnimeCmb2s.cache", 6, 600, "/jp/radnowc/imgs/radar/%s/%s",
                           "/jp/radnowc/imgs/nowcast/%s/%s", "%d0分後"};

const int kObservedAttempts = 20;
// A run without a region to name in its requests.
const char kNoRegionList[] = "地域一覧(AnimeCmb1.cache)が読めません";
const char kNoRegion[] = "選択した地域が地域一覧(AnimeCmb1.cache)にありません";
const int kForecastSteps = 6;
// A smaller answer is no frame (the servers answer a missing frame with a
// small page or picture).
const long long kMinFrameBytes = 20000;

// "%Y%m%d%H%M" of a local time.
CString Stamp(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y%m%d%H%M", &tm);
  return buf;
}

// The current local time with seconds 0 and its minute rounded down: to a
// multiple of 10 in the detail form, else to 0 (minutes 0 to 30) or 30.
time_t StartTime(bool detail) {
  time_t now = kv::Clock().Now();
  struct tm tm;
  localtime_r(&now, &tm);
  tm.tm_sec = 0;
  if (detail) tm.tm_min -= tm.tm_min % 10;
  else tm.tm_min = tm.tm_min <= 30 ? 0 : 30;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Month, day, hour and minute of a stamp as "MM/DD hh:mm".
CString StampText(const CString& stamp) {
  return FormatString("%.2s/%.2s %.2s:%.2s", stamp.GetString() + 4, stamp.GetString() + 6, stamp.GetString() + 8,
                      stamp.GetString() + 10);
}

CString FramePath(const CString& folder, int number, const char* ext) {
  return folder + FormatString("/%02d.%s", number, ext);
}

// The answer in the result file as frame `number` of the folder: TRUE when it
// was large enough, loaded as a picture and was written as the frame's BMP.
// The result file and the intermediate PNG are gone afterwards.
BOOL TakeFrame(const CString& resPath, const CString& folder, int number) {
  long long size = kv::GetFileSize(resPath);
  if (size < kMinFrameBytes) {
    DeleteFile(resPath);
    return FALSE;
  }
  const CString png = FramePath(folder, number, "png");
  DeleteFile(png);
  if (!MoveFile(resPath, png)) {
    DeleteFile(resPath);
    return FALSE;
  }
  BOOL written = FALSE;
  HIMGCTL picture = ImgCtlLoadFile(png);
  if (picture) {
    written = ImgCtlSaveBmp(FramePath(folder, number, "bmp"), picture);
    ImgCtlFree(picture);
  }
  DeleteFile(png);
  return written;
}

}  // namespace

BOOL CCommProc::GetAnime(HWND hWnd) { return GetAnimeEx(hWnd, 0); }

BOOL CCommProc::GetAnimeEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  RequestFiles files;
  if (!RequestFileNames("anime", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  m_SystemConf.LoadAnimeTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::AnimeTab& conf = m_SystemConf.m_AnimeTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;
  const bool detail = conf.Detail != 0;
  const AnimeForm& form = detail ? kDetail : kNormal;

  // The region code: everything after the second comma of the region's line.
  // It goes into the request line, so one with a blank or a control byte is
  // not used. Without a code every frame request would name no region, so
  // the run stops before the first one and says why.
  CString key, code;
  key.Format("%d,", conf.ComboIndex);
  BOOL haveList = FALSE;
  try {
    CLineCursor list;
    if (list.Open(ModulePath("AnimeCmb1.cache"))) {
      haveList = TRUE;
      while (list.Next()) {
        const CString& line = list.Line();
        int comma = line.Find(',');
        if (comma < 0 || line.Left(comma + 1) != key) continue;
        int second = line.Find(',', comma + 1);
        if (second >= 0) code = line.Mid(second + 1);
        break;
      }
    }
  } catch (CFileException&) {
    haveList = FALSE;
    code.Empty();
  }
  for (int i = 0; i < code.GetLength(); ++i)
    if ((unsigned char)code[i] <= 0x20 || (unsigned char)code[i] == 0x7F) code.Empty();
  if (!haveList) {
    m_strErrorMsg = kNoRegionList;
    return FALSE;
  }
  if (code.IsEmpty()) {
    m_strErrorMsg = kNoRegion;
    return FALSE;
  }

  CCommHttp http;
  PrepareHttp(http, files.log, www.AnimeTabAddress, www.AnimeTabDnsUse, files.res, hWnd, UM_ANIME_PROGRESS, TRUE);

  // The frames of this run, apart from the shown ones and from the other mode's.
  const CString shown = ModulePath(form.folder);
  const CString work = shown + (nMode == 1 ? ".auto.new" : ".new");
  if (kv::FolderExists(work)) CSystemConf::DeleteFolderTree(work);
  CreateDirectory(work, nullptr);
  auto fail = [&](const CString& text) {
    CSystemConf::DeleteFolderTree(work);
    m_strErrorMsg = text;
    return FALSE;
  };

  // Observed frames, newest first, stepping back past missing ones. They are
  // numbered down from the newest; a short run is renumbered from 01 below.
  const time_t start = StartTime(detail);
  time_t base = start;
  std::vector<CString> observed;  // stamps, newest first
  time_t t = start;
  for (int attempt = 0; attempt < kObservedAttempts && (int)observed.size() < form.observed; ++attempt) {
    const CString stamp = Stamp(t);
    SendStep(hWnd, UM_ANIME_STEP, observed.size() + 1, 1);
    DeleteFile(files.res);
    if (!http.SendGetRequest(FormatString(form.observedPath, code.GetString(), (stamp + "-00.png").GetString())))
      return fail("通信エラー");
    if (TakeFrame(files.res, work, form.observed - (int)observed.size())) {
      if (observed.empty()) base = t;
      observed.push_back(stamp);
    }
    t -= form.observedStep;
  }
  const int found = (int)observed.size();
  const int shift = form.observed - found;
  for (int k = shift + 1; shift > 0 && k <= form.observed; ++k)
    MoveFile(FramePath(work, k, "bmp"), FramePath(work, k - shift, "bmp"));

  // Forecast frames: the newest observed time with the step number; with no
  // observed frame the start time stands in.
  const CString baseStamp = Stamp(base);
  std::vector<int> steps;  // the steps that gave a frame
  for (int s = 1; s <= kForecastSteps; ++s) {
    const int number = found + (int)steps.size() + 1;
    SendStep(hWnd, UM_ANIME_STEP, number, 1);
    DeleteFile(files.res);
    CString name = baseStamp + FormatString("-%02d.png", s);
    if (!http.SendGetRequest(FormatString(form.forecastPath, code.GetString(), name.GetString())))
      return fail("通信エラー");
    if (TakeFrame(files.res, work, number)) steps.push_back(s);
  }
  if (found == 0 && steps.empty()) return fail("画像受信エラー");

  // The frame list: observed frames oldest first, then the forecast frames,
  // each labelled with the newest observed time and its distance from it.
  CString list;
  for (int r = 0; r < found; ++r) {
    const CString& stamp = observed[(size_t)(found - 1 - r)];
    list += FormatString("%d,%s,%s\n", r, StampText(stamp).GetString(), stamp.GetString());
  }
  for (size_t j = 0; j < steps.size(); ++j)
    list += FormatString("%d,%s ", found + (int)j, StampText(baseStamp).GetString()) +
            FormatString(form.forecastLabel, steps[j]) + "," + baseStamp + "\n";

  // The new frames replace the shown folder, and the list that names them
  // comes with them.
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  set.AddFolder(work, shown);
  set.AddText(ModulePath(form.list), list);
  if (!set.Commit()) {
    m_strErrorMsg = FormatString("Write err[%s][%d][%d]", form.list, found, (int)steps.size());
    return FALSE;
  }

  StoreKey("ANIME_TAB", "LastUpdate", conf.LastUpdate, CSystemConf::GetNowStamp());
  return TRUE;
}
