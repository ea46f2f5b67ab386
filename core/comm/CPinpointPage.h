// The pages of the pinpoint (city-level) forecast, read line by line from
// their Shift_JIS files and cut into values by fixed markers.
//  - The place lists: the national page (prefecture links), a prefecture
//    page (area links) and an area page (city links).
//  - The forecast page of one city: the three-hourly forecast of today and
//    tomorrow (eight slots a day) and the six-day weekly forecast, with the
//    announcement text of the weekly part.
// Every read that expects a fixed number of lines stops at the end of the
// file, so a cut-off page gives short lists, which the caller refuses.
#pragma once
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CPinpointPage {
 public:
  enum {
    kSlotsPerDay = 8,   // three-hour slots of one day block
    kForecastSlots = 16, // today's and tomorrow's blocks
    kWeekDays = 6,      // days of the weekly part
  };

  // One link of a place list page.
  struct Link {
    CString name;
    CString path;
  };

  struct Forecast {
    // Three-hourly lists, one entry per slot.
    std::vector<CString> dates, slots, weathers, temperatures, humidities, rains, windDirections, windPowers;
    // Weekly lists, one entry per day.
    std::vector<CString> weekDates, weekWeathers, weekMaximums, weekMinimums, weekRates;
    CString announce;  // the weekly part's announcement, up to "発表"

    // The error text of the first list that holds fewer entries than the
    // caches need ("データがありません[csDate]" ...); empty when all do.
    CString MissingList() const;
    // Lines of the three-hourly cache: one per slot that every list has.
    int SlotCount() const;
    // Slot line i (date, slot, weather, temperature, humidity, rain, wind
    // direction, wind power), without its line end.
    CString SlotLine(int i) const;
    // Lines of the weekly cache: one per day that every weekly list has.
    int DayCount() const;
    // Day line i (date, weather, maximum, minimum, rain probability).
    CString DayLine(int i) const;
  };

  // Each reads the converted page at `path`: FALSE when it cannot be opened.
  // A read error throws CFileException.
  //
  // Prefectures: the links of the first line that holds both "yjw_kakuchi"
  // and "yjw_main_md", one per "<dd>"; each path gets a leading and a
  // trailing "/" when it lacks them.
  static BOOL ScanPrefectures(const CString& path, std::vector<Link>* links);
  // Areas: every link of the first line with a link after "Local_Link" and
  // before "/Local_Link"; paths as linked.
  // Every path is cut at another attribute of its link tag.
  static BOOL ScanAreas(const CString& path, std::vector<Link>* links);
  // Cities: one link per line after "Local_Link" up to "/ピンポイント"; the
  // path is taken from the target's "/weather/" (the one inside its query
  // when it has one), without a query after the path.
  static BOOL ScanCities(const CString& path, std::vector<Link>* links);
  // The forecast page of one city.
  static BOOL ScanForecast(const CString& path, Forecast* page);
};
