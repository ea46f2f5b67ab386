// The hard copy of the shown page: its picture goes to the clipboard and,
// after the printer set-up dialog, onto one printed page, scaled to fit with
// a margin: 50 printer pixels from the top in portrait, centred vertically
// in landscape.
#pragma once
#include "WinTypes.h"

class CWnd;

class CHardCopy {
 public:
  // The document name of the print job.
  static const char kDocName[];
  // Where the picture of w x h goes on a printable area of hr x vr pixels.
  struct Placement {
    int x, y, width, height;
  };
  static Placement Place(int w, int h, int hr, int vr, bool portrait);
  // Runs the command for the main window `owner` and the page `page`.
  static void Run(CWnd& owner, CWnd& page);
};
