// The text of a mailed page: the category's heading, the page's title line
// and the rows of the category's cache files in the mail's own line forms,
// or the picture the category attaches. Shared by the mail send dialog and
// its tests; reads the cache files of the program folder and nothing else.
#pragma once
#include "CString.h"

class CMailSendDlgBody {
 public:
  // Mail categories, as the pages number them.
  enum : int {
    kWeekly = 1,
    kPinpoint = 2,
    kAmedas = 3,
    kSatellite = 4,
    kTide = 5,
    kWeatherMap = 6,
    kTyphoon = 7,
    kIndex = 8,
  };

  // The dialog caption of a category ("メール送信" for any other number).
  static const char* Caption(int category);
  // The first body line of a category, with its line feed ("" for others).
  static const char* Heading(int category);
  // The picture a category attaches: its path under `folder` and MIME type;
  // FALSE for the categories that mail text.
  static BOOL Attachment(int category, const CString& folder, CString& path, CString& type);

  // The whole body: heading, title and the category's part. FALSE only when
  // the tide cache exists but cannot be read (error holds the file error's
  // text); a missing cache leaves its part out.
  static BOOL Compose(int category, int tabIndex, const CString& title, const CString& folder, int tideDatumMode,
                      CString& body, CString& error);

  // The body with every line break (CR LF, a lone CR or a lone LF) as CR
  // LF, the only line end a mail may carry.
  static CString ToCrLf(const CString& body);

  // The parts, each appended to body.
  static void AppendWeekly(const CString& folder, int tabIndex, CString& body);
  static void AppendPinpoint(const CString& folder, int tabIndex, CString& body);
  static void AppendIndex(const CString& folder, int tabIndex, CString& body);
  // datumMode: 0 heights relative to the datum, other heights as in the data.
  static BOOL AppendTide(const CString& folder, int datumMode, CString& body, CString& error);

  // One step of a row: prefix + the next field + suffix. `rest` marks the
  // last field, which takes the rest of the line; the others must be ended
  // by a comma.
  struct Step {
    const char* prefix;
    const char* suffix;
    bool rest;
  };
  // Appends a cache line in a row form: each step goes in whole or not at
  // all; at the first field without its comma the row stops where it is,
  // without a line end.
  static void AppendRow(const CString& line, const Step* steps, int count, CString& body);
  // One day line of the tide cache.
  static void AppendTideRow(const CString& line, int datum, int datumMode, bool fillMissingPairs, CString& body);
};
