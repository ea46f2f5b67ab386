// The pages of the typhoon information, read line by line as received.
//  - The index page: the options of the typhoon selection box (after the line
//    with "台風選択", up to "</select>"), each a page name and a display text;
//    option 0 is the overview, every further one a typhoon. The first line
//    with the information block (class="typhoonInfo") becomes the overview's
//    information file, without the selection box and the buttons of the page.
//  - A typhoon's page: every line with the information block, without the
//    buttons in front of its text.
// The information files are small HTML files for the page's browser view: a
// fixed style sheet and the cleaned lines exactly as the server wrote them
// otherwise (the view runs no script and fetches nothing, so the block is
// not rewritten). Texts use "\n" for the line ends that the text-mode cache
// writer turns into CR LF.
#pragma once
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CTyphoonPage {
 public:
  struct Entry {
    CString value;  // page name of the entry
    CString text;   // text shown in the entry list
  };
  struct Index {
    std::vector<Entry> entries;
    BOOL hasInfo = FALSE;  // the page has an information block
    CString info;          // its line, cleaned
  };

  // Read the page at `path`: FALSE when it cannot be opened. A read error
  // throws CFileException.
  static BOOL ScanIndex(const CString& path, Index* index);
  // The information lines of a typhoon's page, each cleaned.
  static BOOL ScanTyphoon(const CString& path, std::vector<CString>* lines);

  // The text of typhoon.cache: "value,text" per entry, or the single line
  // "index,発表無し" when the index has no entry.
  static CString CacheText(const Index& index);
  // The text of the overview's information file (typhoon.0.html).
  static CString OverviewFile(const Index& index);
  // The text of a typhoon's information file (typhoon.N.html).
  static CString TyphoonFile(const std::vector<CString>& lines);

  // The cleaning of the information lines:
  // the overview line loses every selection box up to "</select><br>" and
  // every "<input ...>" (an unclosed one to the end of the line); a typhoon's
  // line loses the text from "<input type=" through the first "<br>" after it.
  static CString CleanOverviewLine(CString line);
  static CString CleanTyphoonLine(const CString& line);
};
