#include "CWeatherPage.h"

#include <cstdlib>

#include "CLineCursor.h"
#include "CMarkerText.h"

namespace {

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

// Reads the min or max temperature row up to its "</tr>".
void ScanTemperatures(CLineCursor& cur, const char* marker, std::vector<CString>& out) {
  while (cur.Next() && !CMarkerText::Has(cur.Line(), "</tr>")) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, ">／<")) out.push_back("--");
    else if (CMarkerText::Has(line, marker))
      out.push_back(CMarkerText::UpTo(line, CMarkerText::End(line, marker) + 2, "<br>"));
  }
}

}  // namespace

BOOL CWeatherPage::ScanAreaList(const CString& path, AreaList* list) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  if (!cur.NextWith("府県")) return TRUE;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, "option value=")) {
      // Past the opening quote: the three-character area code comes first.
      CString cut = line.Mid(CMarkerText::End(line, "option value=") + 1);
      CString code = cut.Left(3);
      if (atoi(code) < 300) continue;
      list->text.AppendFormat("%d,%s,%s.html\n", list->count, CMarkerText::Between(cut, ">", "<").GetString(),
                              code.GetString());
      ++list->count;
    }
    if (CMarkerText::Has(line, "</select>")) break;
  }
  return TRUE;
}

BOOL CWeatherPage::ScanRegional(const CString& path, Regional* page) {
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

BOOL CWeatherPage::ScanWeekly(const CString& path, Weekly* page) {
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

CString CWeatherPage::Weekly::Line(int i) const {
  // A column that gathered fewer days than seven gives the filler the page
  // itself uses for a day without a value.
  auto day = [i](const std::vector<CString>& column) { return i < (int)column.size() ? column[(size_t)i] : CString(kNoValue); };
  return day(dates) + "," + day(weathers) + "," + day(probabilities) + " ％," + day(minimums) + "," + day(maximums) +
         "," + day(reliabilities);
}
