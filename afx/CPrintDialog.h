// The printer choice: the print dialog (here always in its printer set-up
// form) passes the modal gate as kind PrintDialog with this object as
// `detail`, so a test chooses the printer itself (a PDF file through
// Printer()) and answers IDOK or IDCANCEL. After IDOK the device mode holds
// the chosen orientation and copy count, and CreatePrinterDC gives a device
// context of the chosen printer with the device mode as it stands then.
#pragma once
#include <QPrinter>
#include <memory>

#include "AfxMsg.h"
#include "CString.h"

class CPrinterDC;
class CWnd;

enum : short { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : DWORD { PD_PRINTSETUP = 0x00000040 };

struct DEVMODE {
  CString dmDeviceName;  // the printer's name; a PDF file printer has its file's
  short dmOrientation = DMORIENT_PORTRAIT;
  short dmCopies = 1;
};

class CPrintDialog {
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD flags = 0, CWnd* parent = nullptr);
  ~CPrintDialog();
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  INT_PTR DoModal();
  DEVMODE* GetDevMode() { return &m_devMode; }
  CString GetDeviceName() const { return m_devMode.dmDeviceName; }
  // A device context of the chosen printer with the current device mode;
  // nullptr before a choice was made.
  std::unique_ptr<CPrinterDC> CreatePrinterDC() const;

  // ---- the Qt side (the dialog's printer; tests choose through it) ----
  QPrinter& Printer() { return *m_printer; }

 private:
  std::unique_ptr<QPrinter> m_printer;
  DEVMODE m_devMode;
  CWnd* m_pParent;
  bool m_chosen = false;
};
