#include "CRetrievalRunner.h"

BOOL CRetrievalRunner::Run(CCommProc& proc, Op op, const CString& key, const CString& path) {
  switch (op) {
    case kIconCity: return proc.GetPinpointByMode(nullptr, 1);
    case kCityExport: return proc.GetPinpointEx(nullptr, 3, key, path);
    case kWeather: return proc.GetWeatherEx(nullptr, 1);
    case kPinpoint: return proc.GetPinpointByMode(nullptr, 2);
    case kAmedas: return proc.GetAmedasEx(nullptr, 1);
    case kJpeg: return proc.GetJpegEx(nullptr, 1);
    case kCyoseki: return proc.GetCyosekiEx(nullptr, 1);
    case kSpas: return proc.GetSpasEx(nullptr, 1);
    case kTyphoon: return proc.GetTyphoonEx(nullptr, 1);
    case kShisu: return proc.GetShisuEx(nullptr, 1);
    case kWarning: return proc.GetWarningEx(nullptr, 1);
    case kKafun: return proc.GetKafunEx(nullptr, 1);
    case kAnime: return proc.GetAnimeEx(nullptr, 1);
    case kCyouipic: return proc.GetCyouipicEx(nullptr, 1);
  }
  return FALSE;
}
