// A printer's device context: a document of pages drawn in the printer's
// pixels, origin at the top left of the printable area. Made by
// CPrintDialog::CreatePrinterDC for the chosen printer.
#pragma once
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "AfxMsg.h"
#include "CString.h"

class CBitmap;
struct DEVMODE;

enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum : int { SP_ERROR = -1 };
enum : DWORD { SRCCOPY = 0x00CC0020 };

struct DOCINFO {
  int cbSize = sizeof(DOCINFO);
  LPCTSTR lpszDocName = nullptr;
  LPCTSTR lpszOutput = nullptr;  // nullptr: the chosen printer
};

class CPrinterDC {
 public:
  explicit CPrinterDC(std::unique_ptr<QPrinter> printer);
  ~CPrinterDC();
  CPrinterDC(const CPrinterDC&) = delete;
  CPrinterDC& operator=(const CPrinterDC&) = delete;

  // Applies a device mode (orientation, copies) before the document starts.
  BOOL ResetDC(const DEVMODE* devMode);
  // HORZRES, VERTRES: the printable area in printer pixels; LOGPIXELSX/Y.
  int GetDeviceCaps(int index) const;
  // A positive job number, or SP_ERROR when the printer cannot start (the
  // output cannot be opened); then nothing is printed.
  int StartDoc(const DOCINFO* info);
  int StartPage();
  int EndPage();
  int EndDoc();
  // Draws (sx, sy, sw, sh) of `source` into (x, y, w, h); only SRCCOPY.
  BOOL StretchBlt(int x, int y, int w, int h, const CBitmap& source, int sx, int sy, int sw, int sh, DWORD rop);

  QPrinter& Printer() { return *m_printer; }

 private:
  std::unique_ptr<QPrinter> m_printer;
  std::unique_ptr<QPainter> m_painter;
  int m_pages = 0;
  bool m_pageOpen = false;
};
