// The ports of the tide forecast, in the order of the page's port list:
// the Kuril Islands (group 0), then the prefectures with ports by their
// standard numbers. An entry's text is "group:port"; its code, which the
// tide request sends, is group number × 100 + the port's 1-based position
// within its group.
#pragma once
#include "CString.h"

class CCyosekiPorts {
 public:
  // 830 entries.
  static int Count();
  // Entry `index` (0 to Count() - 1): "千島列島:小泊"; empty outside.
  static CString Text(int index);
  // Its port code (1 for 千島列島:小泊, 1201 for 千葉県:新地(銚子)); -1 outside.
  static int Code(int index);
};
