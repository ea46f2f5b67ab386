#include "CPinpointPage.h"

#include <algorithm>

#include "CLineCursor.h"
#include "CLinkPath.h"
#include "CMarkerText.h"

namespace {

const char* const kSlotNames[CPinpointPage::kSlotsPerDay] = {"0時", "3時", "6時", "9時", "12時", "15時", "18時", "21時"};

// Reads `count` lines; FALSE when the file ends first.
BOOL Skip(CLineCursor& cur, int count) {
  for (int i = 0; i < count; ++i)
    if (!cur.Next()) return FALSE;
  return TRUE;
}

// The link whose target starts at byte `pathStart` of the line: the target
// runs up to the next "\">" (cut at another attribute of the tag), the name
// from there up to the next "</a>". `next` is the byte after that "</a>".
// FALSE when either end is missing.
BOOL LinkAt(const CString& line, int pathStart, CPinpointPage::Link* link, int* next) {
  int pathEnd = -1;
  const CString target = CLinkPath::Target(line, pathStart, &pathEnd);
  if (pathEnd < 0) return FALSE;
  int nameEnd = line.Find("</a>", pathEnd + 2);
  if (nameEnd < 0) return FALSE;
  link->path = target;
  link->name = line.Mid(pathEnd + 2, nameEnd - pathEnd - 2);
  *next = nameEnd + 4;
  return TRUE;
}

// The forecast path of a city link's target. The path starts at the target's
// "/weather/"; a target that holds a query names its forecast page inside
// the query ("/weather/jump?to=/weather/jp/…"), so a "/weather/" after the
// first "?" is taken first. A query after the path ("…/13101.html?m=1", or
// a further parameter after a path inside a query) is no part of it. Empty
// when the target holds no "/weather/".
CString CityPath(const CString& target) {
  const int query = target.Find('?');
  int start = query < 0 ? -1 : target.Find("/weather/", query);
  const BOOL inQuery = start >= 0;
  if (!inQuery) start = target.Find("/weather/");
  if (start < 0) return CString();
  CString path = target.Mid(start);
  int end = path.Find('?');
  if (inQuery) {
    const int amp = path.Find('&');
    if (amp >= 0 && (end < 0 || amp < end)) end = amp;
  }
  return end < 0 ? path : path.Left(end);
}

// One day block of the three-hourly forecast, from its "<h3>" line on.
void ScanSlots(CLineCursor& cur, CPinpointPage::Forecast* page) {
  using M = CMarkerText;
  const int n = CPinpointPage::kSlotsPerDay;
  if (!cur.Next()) return;
  CString date = M::Between(cur.Line(), "> - ", "</span>");
  for (int i = 0; i < n; ++i) {
    page->dates.push_back(date);
    page->slots.push_back(kSlotNames[i]);
  }

  if (!cur.NextWith("<small>天気")) return;
  for (int i = 0; i < n; ++i) {
    if (!Skip(cur, 3)) return;
    const CString& line = cur.Line();
    page->weathers.push_back(M::Has(line, "font") ? M::Between(line, "\">", "</font>")
                                                  : M::Between(line, "<small>", "</small>"));
  }

  if (!cur.NextWith("<small>気温")) return;
  for (int i = 0; i < n; ++i) {
    if (!cur.Next()) return;
    page->temperatures.push_back(M::Between(cur.Line(), "\">", "</font>"));
  }

  if (!cur.NextWith("<small>湿度")) return;
  for (int i = 0; i < n; ++i) {
    if (!cur.Next()) return;
    page->humidities.push_back(M::Between(cur.Line(), "\">", "</font>"));
  }

  if (!cur.NextWith("<small>降水量")) return;
  for (int i = 0; i < n; ++i) {
    if (!cur.Next()) return;
    const CString& line = cur.Line();
    if (M::Has(line, "font")) {
      // The amount follows the colour attribute: "999999\">".
      int grey = M::Start(line, "999999");
      page->rains.push_back(grey < 0 ? CString() : M::UpTo(line, grey + 8, "</font>"));
    } else {
      page->rains.push_back(M::Between(line, "<small>", "</small>"));
    }
  }

  if (!cur.NextWith("<small>風向")) return;
  for (int i = 0; i < n; ++i) {
    if (!Skip(cur, 2)) return;
    const BOOL coloured = M::Has(cur.Line(), "font");
    page->windDirections.push_back(coloured ? M::Between(cur.Line(), "\">", "</font>")
                                            : M::Between(cur.Line(), "<small>", "<br>"));
    if (!cur.Next()) return;
    const CString& power = cur.Line();
    page->windPowers.push_back(coloured ? M::Between(power, "\">", "</font>") : M::UpTo(power, 0, "</small>"));
  }
}

// The weekly part, from its heading line on.
void ScanWeek(CLineCursor& cur, CPinpointPage::Forecast* page) {
  using M = CMarkerText;
  const int n = CPinpointPage::kWeekDays;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (M::Has(line, "yjw_note_h2") && M::Has(line, "発表"))
      page->announce = M::UpTo(line, M::Start(line, "yjw_note_h2") + 13, "発表");
    if (M::Has(line, "<small>日付")) break;
  }
  if (cur.AtEnd() || !cur.Next()) return;
  for (int i = 0; i < n; ++i) {
    if (!cur.Next()) return;
    const CString& line = cur.Line();
    page->weekDates.push_back(M::Between(line, "<small>", "<br>") + M::Between(line, "<br>", "</small>"));
  }

  if (!cur.NextWith("<small>天気")) return;
  for (int i = 0; i < n; ++i) {
    if (!Skip(cur, 2)) return;
    page->weekWeathers.push_back(M::Between(cur.Line(), "<small>", "</small>"));
  }

  if (!cur.NextWith("<small>気温")) return;
  for (int i = 0; i < n; ++i) {
    if (!cur.Next()) return;
    page->weekMaximums.push_back(M::Between(cur.Line(), "\">", "</font>"));
    if (!cur.Next()) return;
    page->weekMinimums.push_back(M::Between(cur.Line(), "\">", "</font>"));
  }

  if (!cur.NextWith("<small>降水")) return;
  for (int i = 0; i < n; ++i) {
    if (!cur.Next()) return;
    page->weekRates.push_back(M::Between(cur.Line(), "<small>", "</small>"));
  }
}

}  // namespace

BOOL CPinpointPage::ScanPrefectures(const CString& path, std::vector<Link>* links) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (!CMarkerText::Has(line, "yjw_kakuchi") || !CMarkerText::Has(line, "yjw_main_md")) continue;
    int pos = 0;
    for (;;) {
      // One prefecture per "<dd>"; after the last one every link counts.
      int dd = line.Find("<dd>", pos);
      if (dd >= 0) pos = dd;
      int href = line.Find("href=", pos);
      if (href < 0) break;
      Link link;
      if (!LinkAt(line, href + 6, &link, &pos)) break;
      if (link.path.Left(1) != "/") link.path = "/" + link.path;
      if (link.path.Right(1) != "/") link.path += "/";
      links->push_back(link);
    }
    break;
  }
  return TRUE;
}

BOOL CPinpointPage::ScanAreas(const CString& path, std::vector<Link>* links) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  if (!cur.NextWith("Local_Link")) return TRUE;
  while (cur.Next() && !CMarkerText::Has(cur.Line(), "/Local_Link")) {
    const CString& line = cur.Line();
    if (!CMarkerText::Has(line, "href=")) continue;
    // The first line with links is the area line; it ends the page.
    int pos = 0;
    for (;;) {
      int href = line.Find("href=", pos);
      if (href < 0) break;
      Link link;
      if (!LinkAt(line, href + 6, &link, &pos)) break;
      links->push_back(link);
    }
    break;
  }
  return TRUE;
}

BOOL CPinpointPage::ScanCities(const CString& path, std::vector<Link>* links) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  if (!cur.NextWith("Local_Link")) return TRUE;
  while (cur.Next() && !CMarkerText::Has(cur.Line(), "/ピンポイント")) {
    if (!CMarkerText::Has(cur.Line(), "href=")) continue;
    const CString& line = cur.Line();
    // The city's link: the first "href=" of the line.
    Link link;
    int next = 0;
    if (LinkAt(line, CMarkerText::Start(line, "href=") + 6, &link, &next)) {
      link.path = CityPath(link.path);
    } else {
      // No whole link: the city is listed without a forecast path.
      link.path.Empty();
      link.name = CMarkerText::Between(line, "\">", "</a>");
    }
    links->push_back(link);
  }
  return TRUE;
}

BOOL CPinpointPage::ScanForecast(const CString& path, Forecast* page) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    if (CMarkerText::Has(cur.Line(), "<h3>今日の天気") || CMarkerText::Has(cur.Line(), "<h3>明日の天気"))
      ScanSlots(cur, page);
    // The weekly test applies to the line the day block stopped at.
    if (CMarkerText::Has(cur.Line(), "週間天気") && CMarkerText::Has(cur.Line(), "yjMt")) {
      ScanWeek(cur, page);
      break;
    }
  }
  return TRUE;
}

CString CPinpointPage::Forecast::MissingList() const {
  struct Need {
    const std::vector<CString>* list;
    size_t count;
    const char* name;
  } needs[] = {
      {&dates, kForecastSlots, "csDate"},          {&slots, kForecastSlots, "csTime"},
      {&weathers, kForecastSlots, "csWeather"},    {&temperatures, kForecastSlots, "csTemp"},
      {&humidities, kForecastSlots, "csWet"},      {&rains, kForecastSlots, "csRain"},
      {&windDirections, kForecastSlots, "csWind"}, {&windPowers, kForecastSlots, "csWindPower"},
      {&weekDates, kWeekDays, "csW_Date"},         {&weekWeathers, kWeekDays, "csW_Weather"},
      {&weekMaximums, kWeekDays, "csW_MaxTemp"},   {&weekMinimums, kWeekDays, "csW_MinTemp"},
      {&weekRates, kWeekDays, "csW_Rate"},
  };
  for (const Need& need : needs)
    if (need.list->size() < need.count) return CString("データがありません[") + need.name + "]";
  return CString();
}

int CPinpointPage::Forecast::SlotCount() const {
  size_t n = dates.size();
  for (const auto* list : {&slots, &weathers, &temperatures, &humidities, &rains, &windDirections, &windPowers})
    n = std::min(n, list->size());
  return (int)n;
}

CString CPinpointPage::Forecast::SlotLine(int i) const {
  return dates[i] + "," + slots[i] + "," + weathers[i] + "," + temperatures[i] + "," + humidities[i] + "," + rains[i] +
         "," + windDirections[i] + "," + windPowers[i];
}

int CPinpointPage::Forecast::DayCount() const {
  size_t n = weekDates.size();
  for (const auto* list : {&weekWeathers, &weekMaximums, &weekMinimums, &weekRates}) n = std::min(n, list->size());
  return (int)n;
}

CString CPinpointPage::Forecast::DayLine(int i) const {
  return weekDates[i] + "," + weekWeathers[i] + "," + weekMaximums[i] + "," + weekMinimums[i] + "," + weekRates[i];
}
