#include "CMailSendDlgBody.h"

#include <cstdlib>
#include <functional>

#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"

namespace {

struct Category {
  int number;
  const char* caption;
  const char* heading;
  const char* picture;  // file of the program folder, or null
  const char* type;
};

const Category kCategories[] = {
    {CMailSendDlgBody::kWeekly, "メール送信（週間天気予報）", "週間天気予報\n", nullptr, nullptr},
    {CMailSendDlgBody::kPinpoint, "メール送信（ピンポイント天気予報）", "ピンポイント天気予報\n", nullptr, nullptr},
    {CMailSendDlgBody::kAmedas, "メール送信（アメダス写真）", "アメダス写真\n", "Amedas.gif", "image/gif"},
    {CMailSendDlgBody::kSatellite, "メール送信（衛星写真）", "衛星写真\n", "00Latest.jpg", "image/jpeg"},
    {CMailSendDlgBody::kTide, "メール送信（潮汐予報）", "潮汐予報\n", nullptr, nullptr},
    {CMailSendDlgBody::kWeatherMap, "メール送信（天気図）", "天気図\n", "spas/spas1.bmp", "image/bmp"},
    {CMailSendDlgBody::kTyphoon, "メール送信（台風予報）", "台風情報\n", "typhoon.png", "image/png"},
    {CMailSendDlgBody::kIndex, "メール送信（指数予報）", "指数予報\n", nullptr, nullptr},
};

const Category* Find(int category) {
  for (const Category& c : kCategories)
    if (c.number == category) return &c;
  return nullptr;
}

const char kTideHeading[] =
    "日付\t日出\t日入\t月出\t月入\t月齢\t潮名\t時刻\t潮高\t時刻\t潮高\t時刻\t潮高\t時刻\t潮高\n";

// Reads every line of a cache file that exists; a file error ends the
// reading quietly with what was read.
void ForEachLine(const CString& path, const std::function<void(const CString&)>& each) {
  if (!kv::FileExists(path)) return;
  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) each(line);
  } catch (const CFileException&) {
  }
}

CString CacheName(const CString& folder, const char* stem, int tabIndex) {
  return folder + FormatString("%s.%02d.cache", stem, tabIndex);
}

}  // namespace

const char* CMailSendDlgBody::Caption(int category) {
  const Category* c = Find(category);
  return c ? c->caption : "メール送信";
}

const char* CMailSendDlgBody::Heading(int category) {
  const Category* c = Find(category);
  return c ? c->heading : "";
}

BOOL CMailSendDlgBody::Attachment(int category, const CString& folder, CString& path, CString& type) {
  const Category* c = Find(category);
  if (!c || !c->picture) return FALSE;
  path = folder + c->picture;
  type = c->type;
  return TRUE;
}

void CMailSendDlgBody::AppendRow(const CString& line, const Step* steps, int count, CString& body) {
  int pos = 0;
  for (int i = 0; i < count; ++i) {
    CString field;
    if (steps[i].rest) {
      field = line.Mid(pos);
    } else {
      int comma = line.Find(',', pos);
      if (comma < 0) return;
      field = line.Mid(pos, comma - pos);
      pos = comma + 1;
    }
    body += steps[i].prefix;
    body += field;
    body += steps[i].suffix;
  }
}

void CMailSendDlgBody::AppendWeekly(const CString& folder, int tabIndex, CString& body) {
  auto asItStands = [&body](const CString& line) {
    if (line.IsEmpty()) return;
    body += line;
    body += "\n";
  };
  // Date, weather, rain probability, minimum, maximum; the reliability after
  // the maximum is not mailed.
  static const Step kWeek[] = {
      {" ", "　", false},         {"", "　", false},
      {"降水確率 ", " ", false},  {"最低気温 ", "℃　", false},
      {"最高気温 ", "℃\n", false},
  };
  ForEachLine(CacheName(folder, "Weather1", tabIndex), asItStands);
  ForEachLine(CacheName(folder, "Weather2", tabIndex), [&body](const CString& line) {
    if (!line.IsEmpty()) AppendRow(line, kWeek, 5, body);
  });
  ForEachLine(CacheName(folder, "Weather3", tabIndex), asItStands);
}

void CMailSendDlgBody::AppendPinpoint(const CString& folder, int tabIndex, CString& body) {
  // Date, time slot, weather, temperature, humidity, rain amount, wind
  // direction and wind power.
  static const Step kHours[] = {
      {"", "　", false},        {"", "　", false},         {"", "　", false},
      {"気温 ", "℃　", false}, {"湿度 ", "％　", false},   {"降水量 ", "mm/h　", false},
      {"", "の風 ", false},     {"", "m/s\n", true},
  };
  // Date, weather, maximum, minimum, rain probability.
  static const Step kDays[] = {
      {" ", "　", false},          {"", "　", false},          {"最高気温 ", "℃　", false},
      {"最低気温 ", "℃　", false}, {"降水確率 ", "％\n", true},
  };
  ForEachLine(CacheName(folder, "Pinpoint1", tabIndex), [&body](const CString& line) {
    if (!line.IsEmpty()) AppendRow(line, kHours, 8, body);
  });
  ForEachLine(CacheName(folder, "Pinpoint2", tabIndex), [&body](const CString& line) {
    if (!line.IsEmpty()) AppendRow(line, kDays, 5, body);
  });
}

void CMailSendDlgBody::AppendIndex(const CString& folder, int tabIndex, CString& body) {
  // Date, clothes drying, umbrella, ultraviolet, starry sky.
  static const Step kIndexRow[] = {
      {"", "　", false},           {"洗濯日和:", "％　", false},  {"傘必要:", "％　", false},
      {"紫外線:", "　", false},     {"星空見れる:", "％\n", true},
  };
  ForEachLine(CacheName(folder, "Shisu1", tabIndex), [&body](const CString& line) {
    if (!line.IsEmpty()) AppendRow(line, kIndexRow, 5, body);
  });
}

void CMailSendDlgBody::AppendTideRow(const CString& line, int datum, int datumMode, bool fillMissingPairs,
                                     CString& body) {
  auto adjusted = [datum, datumMode](const CString& height) {
    int h = atoi(height);
    return datumMode == 0 ? h - datum : h;
  };
  int pos = 0;
  // Date, sunrise, sunset, moonrise, moonset, moon age, tide name.
  for (int i = 0; i < 7; ++i) {
    int comma = line.Find(',', pos);
    if (comma < 0) return;
    body += line.Mid(pos, comma - pos);
    body += ",";
    pos = comma + 1;
  }
  static const char* const kFillers[] = {",,,,,,,\n", ",,,,,\n", ",,,\n"};
  for (int pair = 0; pair < 3; ++pair) {
    CString rest = line.Mid(pos);
    int comma = rest.Find(',');
    if (comma < 0) {
      if (fillMissingPairs) body += kFillers[pair];
      return;
    }
    if (comma == 0) {
      body += ",,";
      pos += 2;
      continue;
    }
    CString time = rest.Left(comma);
    int heightComma = rest.Find(',', comma + 1);
    if (heightComma < 0) return;
    body.AppendFormat("%s,%d,", time.GetString(), adjusted(rest.Mid(comma + 1, heightComma - comma - 1)));
    pos += heightComma + 1;
  }
  CString rest = line.Mid(pos);
  int comma = rest.Find(',');
  if (comma <= 0) {
    body += ",\n";
    return;
  }
  body.AppendFormat("%s,%d\n", rest.Left(comma).GetString(), adjusted(rest.Mid(comma + 1)));
}

BOOL CMailSendDlgBody::AppendTide(const CString& folder, int datumMode, CString& body, CString& error) {
  CString path = folder + "Kumovar.cache4";
  if (!kv::FileExists(path)) return TRUE;
  // Composed aside: a file error abandons the whole mail.
  CString part;
  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    if (!file.ReadString(line)) {
      body += part;
      return TRUE;
    }
    int datum = 0;
    if (line.Find("KIJYUN=") >= 0) {
      datum = atoi(line.Mid(7));
      part.AppendFormat("潮高の基準面：平均水面下 %d cm ", datum);
      part += datumMode != 0 ? "データをそのまま表示する\n" : "基準面との相対値で潮高を表示する\n";
      part += kTideHeading;
    } else {
      part += kTideHeading;
      AppendTideRow(line, 0, datumMode, false, part);
    }
    while (file.ReadString(line)) {
      if (line.Find(',') < 0) continue;
      AppendTideRow(line, datum, datumMode, true, part);
    }
  } catch (const CFileException& e) {
    error = e.GetErrorMessage();
    return FALSE;
  }
  body += part;
  return TRUE;
}

CString CMailSendDlgBody::ToCrLf(const CString& body) {
  CString out;
  for (int i = 0; i < body.GetLength(); ++i) {
    char c = body.GetAt(i);
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < body.GetLength() && body.GetAt(i + 1) == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

BOOL CMailSendDlgBody::Compose(int category, int tabIndex, const CString& title, const CString& folder,
                               int tideDatumMode, CString& body, CString& error) {
  body = Heading(category);
  body += title;
  switch (category) {
    case kWeekly: AppendWeekly(folder, tabIndex, body); break;
    case kPinpoint: AppendPinpoint(folder, tabIndex, body); break;
    case kIndex: AppendIndex(folder, tabIndex, body); break;
    case kTide: return AppendTide(folder, tideDatumMode, body, error);
    default: break;
  }
  return TRUE;
}
