// Request paths taken from the links of downloaded pages.
//
// A link's target is read as the page scanners always have (from just past
// the opening quote up to the quote and ">" that close the tag), and then
// cut at its first quote or blank: a link followed by another attribute,
// `href="/a.html" target="_top">`, names "/a.html". So a list keeps one
// entry per link whatever attributes the link carries, and a stored index
// keeps naming the same entry. Whether a path may be requested is decided
// when it is requested, not by leaving it out of a list.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CLinkPath {
 public:
  // The target from byte `start` of the line up to the next "\">", cut at
  // its first quote, blank or tab. `*close` is the position of that "\">",
  // or -1 when the line has none after `start` (the target is then empty).
  static CString Target(const CString& line, int start, int* close);
  // The target cut at its first quote, blank or tab.
  static CString CutAtAttribute(const CString& target);
  // A path that can go into the request line as it stands: it begins with
  // "/" and holds no blank or control byte. Anything else (a relative link,
  // a link to another host, a CR from the page) is not sent.
  static BOOL IsRequestPath(const CString& path);
};
