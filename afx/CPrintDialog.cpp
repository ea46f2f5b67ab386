#include "CPrintDialog.h"

#include <QPrintDialog>
#include <QWidget>

#include "AfxModal.h"
#include "CPrinterDC.h"
#include "CWnd.h"

namespace {
void SyncDevMode(const QPrinter& p, DEVMODE& dm) {
  dm.dmDeviceName = AfxFromQt(p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : p.printerName());
  dm.dmOrientation = p.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmCopies = (short)p.copyCount();
}
}  // namespace

CPrintDialog::CPrintDialog(BOOL, DWORD, CWnd* parent)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_pParent(parent) {
  SyncDevMode(*m_printer, m_devMode);
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
  kv::afx::ModalRequest request;
  request.kind = kv::afx::ModalKind::PrintDialog;
  request.owner = m_pParent;
  request.detail = this;
  request.result = IDCANCEL;
  INT_PTR rc = kv::afx::RunModal(request, [&]() -> INT_PTR {
    QWidget* parent = m_pParent && m_pParent->GetWidget() ? m_pParent->GetWidget()->window() : nullptr;
    QPrintDialog dlg(m_printer.get(), parent);
    return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  });
  m_chosen = rc == IDOK;
  if (m_chosen) SyncDevMode(*m_printer, m_devMode);
  return rc;
}

std::unique_ptr<CPrinterDC> CPrintDialog::CreatePrinterDC() const {
  if (!m_chosen) return nullptr;
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (m_printer->outputFormat() == QPrinter::PdfFormat) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(m_printer->outputFileName());
  } else {
    p->setPrinterName(m_printer->printerName());
  }
  p->setPageLayout(m_printer->pageLayout());
  p->setResolution(m_printer->resolution());
  auto dc = std::make_unique<CPrinterDC>(std::move(p));
  dc->ResetDC(&m_devMode);
  return dc;
}
