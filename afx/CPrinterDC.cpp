#include "CPrinterDC.h"

#include "CBitmap.h"
#include "CPrintDialog.h"
#include "CWnd.h"

CPrinterDC::CPrinterDC(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

CPrinterDC::~CPrinterDC() {
  if (m_painter && m_painter->isActive()) m_painter->end();
}

BOOL CPrinterDC::ResetDC(const DEVMODE* dm) {
  if (!dm || m_painter) return FALSE;
  m_printer->setPageOrientation(dm->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
  m_printer->setCopyCount(dm->dmCopies > 0 ? dm->dmCopies : 1);
  return TRUE;
}

int CPrinterDC::GetDeviceCaps(int index) const {
  QRectF area = m_printer->pageRect(QPrinter::DevicePixel);
  switch (index) {
    case HORZRES: return (int)area.width();
    case VERTRES: return (int)area.height();
    case LOGPIXELSX:
    case LOGPIXELSY: return m_printer->resolution();
    default: return 0;
  }
}

int CPrinterDC::StartDoc(const DOCINFO* info) {
  if (m_painter) return SP_ERROR;
  if (info && info->lpszDocName) m_printer->setDocName(AfxToQt(info->lpszDocName));
  if (info && info->lpszOutput) m_printer->setOutputFileName(AfxToQt(info->lpszOutput));
  m_painter = std::make_unique<QPainter>();
  if (!m_painter->begin(m_printer.get())) {
    m_painter.reset();
    return SP_ERROR;
  }
  m_pages = 0;
  return 1;
}

int CPrinterDC::StartPage() {
  if (!m_painter || m_pageOpen) return SP_ERROR;
  if (m_pages > 0 && !m_printer->newPage()) return SP_ERROR;
  m_pageOpen = true;
  ++m_pages;
  return 1;
}

int CPrinterDC::EndPage() {
  if (!m_pageOpen) return SP_ERROR;
  m_pageOpen = false;
  return 1;
}

int CPrinterDC::EndDoc() {
  if (!m_painter) return SP_ERROR;
  m_pageOpen = false;
  bool ok = m_painter->end();
  m_painter.reset();
  return ok ? 1 : SP_ERROR;
}

BOOL CPrinterDC::StretchBlt(int x, int y, int w, int h, const CBitmap& source, int sx, int sy, int sw, int sh,
                            DWORD rop) {
  if (!m_pageOpen || rop != SRCCOPY || source.IsNull()) return FALSE;
  m_painter->drawPixmap(QRect(x, y, w, h), source.GetPixmap(), QRect(sx, sy, sw, sh));
  return TRUE;
}
