// The weekly forecast: the area list (WeatherDlg.cache) and, per tab, the
// regional forecast page and the weekly page of the tab's area, which become
// Weather1.NN.cache (regional forecast), Weather2.NN.cache (seven days) and
// Weather3.NN.cache (overview text). Both pages arrive in UTF-8.
//
// Every cache is gathered in memory and written only when the whole
// operation has succeeded: a failed request, an error page or a page without
// the expected rows leaves the caches and stamps of the last good run.
#include <cstdlib>
#include <vector>

#include "CCacheFile.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLineCursor.h"
#include "CMarkerText.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const int kWeekDays = 7;

// Scan results of the regional page.
struct RegionalPage {
  CString announce;
  CString weather1;  // text of Weather1.NN.cache, "\n" for line ends
  CString weather3;
  BOOL hasOverview = FALSE;
};

// The forecast lines of one area block, from the line after "class=\"weather".
void ScanWeatherBlock(CLineCursor& cur, CString& out) {
  CString weather;
  if (cur.NextWith("<br>")) weather = cur.Line().Left(cur.Line().Find("<br>"));
  CString detail1, detail2;
  if (cur.NextWith("class=\"info")) {
    detail1 = CMarkerText::Between(cur.Line(), "info\">", "<br>");
    detail2 = CMarkerText::Between(cur.Line(), "<br>", "</td>");
  }
  out += weather + "：" + detail1 + ",";
  BOOL pending = TRUE;  // a line waits for its band or its end
  cur.Next();
  int band = 1;
  while (cur.Next() && !CMarkerText::Has(cur.Line(), "</table>")) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, "<br></td>")) {
      out += "--\n";
      pending = FALSE;
      break;
    }
    if (!CMarkerText::Has(line, "</td>")) continue;
    if (CMarkerText::Has(line, "%")) {
      out += " " + CMarkerText::DropLast(CMarkerText::Between(line, ">", "</td>")) + "％\n";
      ++band;
      pending = FALSE;
      continue;
    }
    if (band == 2) out += "　　　　" + detail2 + ",";
    else if (band > 2) out += ",";
    int end = line.Find("</td>");
    out += line.Mid(end - 5, 2) + "時～" + line.Mid(end - 2, 2) + "時 ";
    pending = TRUE;
  }
  // A table that ends before its first band, or a band without its
  // probability: the line is ended as one without a probability table.
  if (pending) out += "--\n";
}

// Reads the converted regional page. FALSE when it cannot be opened.
BOOL ScanRegionalPage(const CString& path, RegionalPage* page) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, "説明へ")) {
      while (cur.Next() && !CMarkerText::Has(cur.Line(), "</p>")) {
        CString text = cur.Line();
        if (CMarkerText::Has(text, "<p>")) {
          text.Replace("<p>", "");
          text.TrimLeft();
          page->announce = text;
        }
        if (CMarkerText::Has(text, "発表")) page->announce += "　" + text;
      }
    } else if (CMarkerText::Has(line, "th-area")) {
      cur.Next();
      page->weather1 += " " + CMarkerText::Between(cur.Line(), "left\">", "</div>") + ",\n";
    } else if (CMarkerText::Has(line, "class=\"weather")) {
      ScanWeatherBlock(cur, page->weather1);
    } else if (CMarkerText::Has(line, "天気概況")) {
      page->hasOverview = TRUE;
      page->weather3.Empty();
      while (cur.Next() && !CMarkerText::Has(cur.Line(), "</pre>")) {
        CString text = cur.Line();
        text.Replace("<b>", "");
        text.Replace("</b>", "");
        // Each line keeps a CR of its own before the text-mode line end.
        page->weather3 += text + "\r\n";
      }
    }
  }
  return TRUE;
}

// The six columns of the weekly page.
struct WeeklyPage {
  std::vector<CString> dates, weathers, probabilities, minimums, maximums, reliabilities;
};

// Reads the min or max temperature row up to its "</tr>".
void ScanTemperatures(CLineCursor& cur, const char* marker, std::vector<CString>& out) {
  while (cur.Next() && !CMarkerText::Has(cur.Line(), "</tr>")) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, ">／<")) out.push_back("--");
    else if (CMarkerText::Has(line, marker))
      out.push_back(CMarkerText::UpTo(line, CMarkerText::End(line, marker) + 2, "<br>"));
  }
}

BOOL ScanWeeklyPage(const CString& path, WeeklyPage* page) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    // Each test applies to the line the previous test's loop stopped at.
    if (CMarkerText::Has(cur.Line(), "日付")) {
      cur.Next();
      for (int i = 0; i < kWeekDays && cur.Next(); ++i) {
        CString day = CMarkerText::Between(cur.Line(), ">", "<br>");
        if (day.GetLength() < 2) day = "0" + day;
        page->dates.push_back(day + "(" + CMarkerText::Between(cur.Line(), "<br>", "</th>") + ")");
      }
    }
    if (CMarkerText::Has(cur.Line(), "value=\"府県天気予報へ")) {
      while (cur.Next() && !CMarkerText::Has(cur.Line(), "<tr>")) {
        if (!CMarkerText::Has(cur.Line(), "class=\"for\"")) continue;
        CString weather = CMarkerText::Between(cur.Line(), ">", "<br>");
        weather.TrimRight();
        page->weathers.push_back(weather);
      }
    }
    if (CMarkerText::Has(cur.Line(), "降水確率(%)")) {
      cur.Next();
      for (int i = 0; i < kWeekDays; ++i) {
        cur.Next();
        CString value = CMarkerText::Between(cur.Line(), "pop\">", "</font>");
        int slash = value.Find('/');
        if (slash >= 0) value = value.Left(slash);
        page->probabilities.push_back(value);
      }
    }
    if (CMarkerText::Has(cur.Line(), "最低(℃)")) ScanTemperatures(cur, "mintemp", page->minimums);
    if (CMarkerText::Has(cur.Line(), "最高(℃)")) ScanTemperatures(cur, "maxtemp", page->maximums);
    if (CMarkerText::Has(cur.Line(), "\t信頼度")) {
      while (cur.Next() && !CMarkerText::Has(cur.Line(), "</tr>")) {
        const CString& line = cur.Line();
        int pos = CMarkerText::Start(line, "topbottom-");
        if (pos >= 0) {
          page->reliabilities.push_back(CMarkerText::UpTo(line, pos + 15, "</td>"));
        } else if ((pos = CMarkerText::Start(line, "topbottom")) >= 0) {
          page->reliabilities.push_back(CMarkerText::UpTo(line, pos + 11, "</td>"));
        }
      }
    }
  }
  return TRUE;
}

BOOL HasSevenDays(const WeeklyPage& w) {
  for (const auto* column : {&w.dates, &w.weathers, &w.probabilities, &w.minimums, &w.maximums, &w.reliabilities})
    if (column->size() < (size_t)kWeekDays) return FALSE;
  return TRUE;
}

}  // namespace

BOOL CCommProc::GetWeatherAreaList(HWND hWnd) {
  m_SystemConf.LoadWwwServer();
  const CString logPath = ModulePath("Cablo.log");
  const CString rawPath = ModulePath("http.utf8");
  const CString resPath = ModulePath("http.res");
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, logPath, www.WeatherTabAddress, www.WeatherTabDnsUse, rawPath, hWnd, UM_HTTP_PROGRESS, TRUE);
  // A converted page of an earlier run is never read in place of this one.
  DeleteFile(resPath);

  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/yoho/index.html")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }
  ConvertUtf8(rawPath, resPath);

  CCacheFile cache(ModulePath("WeatherDlg.cache"));
  int count = 0;
  CLineCursor cur;
  try {
    if (cur.Open(resPath) && cur.NextWith("府県")) {
      while (cur.Next()) {
        const CString& line = cur.Line();
        if (CMarkerText::Has(line, "option value=")) {
          // Past the opening quote: the three-character area code comes first.
          CString cut = line.Mid(CMarkerText::End(line, "option value=") + 1);
          CString code = cut.Left(3);
          if (atoi(code) < 300) continue;
          CString entry;
          entry.Format("%d,%s,%s.html", count, CMarkerText::Between(cut, ">", "<").GetString(), code.GetString());
          cache.AddLine(entry);
          ++count;
        }
        if (CMarkerText::Has(line, "</select>")) break;
      }
    }
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // The list is replaced only by a complete new one.
  if (count == 0) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  if (!cache.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  return TRUE;
}

BOOL CCommProc::GetWeather(HWND hWnd) { return GetWeatherEx(hWnd, 0); }

BOOL CCommProc::GetWeatherEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  const int tab = m_nTabIndex;
  RequestFiles files;
  if (!RequestFileNames("week", nMode, ".utf8", &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // The tab indexes the per-tab settings: one outside them is refused.
  if (tab < 0 || tab >= CSystemConf::kTabRecords) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  m_SystemConf.LoadWeatherTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::WeatherTab& conf = m_SystemConf.m_WeatherTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  // The tab's area page: the third field of its line in the area list.
  CString key, pageName;
  key.Format("%d,", conf.ComboIndex[tab]);
  try {
    CLineCursor list;
    if (list.Open(ModulePath("WeatherDlg.cache"))) {
      while (list.Next()) {
        const CString& line = list.Line();
        int comma = line.Find(',');
        if (comma < 0 || line.Left(comma + 1) != key) continue;
        CString rest = line.Mid(comma + 1);
        pageName = rest.Mid(rest.Find(',') + 1);
        if (rest.Find(',') < 0) pageName.Empty();
        break;
      }
    }
  } catch (CFileException&) {
    pageName.Empty();
  }

  CCommHttp http;
  PrepareHttp(http, files.log, www.WeatherTabAddress, www.WeatherTabDnsUse, files.raw, hWnd, UM_WEATHER_PROGRESS,
              TRUE);

  // Request 1: the regional forecast page.
  DeleteFile(files.raw);
  DeleteFile(files.res);
  SendStep(hWnd, UM_WEATHER_STEP, 1, 2);
  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/yoho/" + pageName)) {
    m_strErrorMsg = "通信エラー1";
    return FALSE;
  }
  ConvertUtf8(files.raw, files.res);
  RegionalPage regional;
  try {
    if (!ScanRegionalPage(files.res, &regional)) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // An error page or a page of another form: the last good forecast stays.
  if (regional.weather1.IsEmpty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  // Request 2: the weekly page of the same area.
  DeleteFile(files.raw);
  DeleteFile(files.res);
  SendStep(hWnd, UM_WEATHER_STEP, 2, 2);
  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/week/" + pageName)) {
    m_strErrorMsg = "通信エラー2";
    return FALSE;
  }
  ConvertUtf8(files.raw, files.res);
  WeeklyPage weekly;
  try {
    BOOL read = ScanWeeklyPage(files.res, &weekly);
    DeleteFile(files.res);
    if (!read) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
  } catch (CFileException&) {
    DeleteFile(files.res);
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // Seven lines are written from each column: a shorter one means no data.
  if (weekly.dates.empty() || !HasSevenDays(weekly)) {
    m_strErrorMsg = "データがありません2";
    return FALSE;
  }

  CString suffix;
  suffix.Format("%02d.cache", tab);
  CCacheFile weather1(ModulePath("Weather1." + suffix));
  weather1.Add(regional.weather1);
  CCacheFile weather3(ModulePath("Weather3." + suffix));
  weather3.Add(regional.weather3);
  CCacheFile weather2(ModulePath("Weather2." + suffix));
  for (int i = 0; i < kWeekDays; ++i) {
    weather2.AddLine(weekly.dates[i] + "," + weekly.weathers[i] + "," + weekly.probabilities[i] + " ％," +
                     weekly.minimums[i] + "," + weekly.maximums[i] + "," + weekly.reliabilities[i]);
  }
  if (!weather1.Commit() || (regional.hasOverview && !weather3.Commit())) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if (!weather2.Commit()) {
    m_strErrorMsg = "データファイルエラー2";
    return FALSE;
  }

  CString name;
  conf.AnnounceDatetime[tab] = regional.announce;
  name.Format("AnnounceDatetime%02d", tab);
  m_SystemConf.WriteIni("WEATHER_TAB", name, regional.announce);
  conf.LastUpdate[tab] = CSystemConf::GetNowStamp();
  name.Format("LastUpdate%02d", tab);
  m_SystemConf.WriteIni("WEATHER_TAB", name, conf.LastUpdate[tab]);
  return TRUE;
}
