#include "CEdit.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <QRegularExpressionValidator>
#include <QTextBlock>

#include "AfxRes.h"

QWidget* CEdit::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  bool framed = (item.style & WS_BORDER) || (item.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
  if (item.style & ES_MULTILINE) {
    auto* e = new QPlainTextEdit(parent);
    e->setReadOnly((item.style & ES_READONLY) != 0);
    e->setFrameStyle(framed ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    e->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((item.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode((item.style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(true);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
      if (CWnd* w = CWnd::FromWidget(e)) w->NotifyParentCommand(EN_CHANGE);
    });
    return e;
  }
  auto* e = new QLineEdit(parent);
  e->setFrame(framed);
  e->setReadOnly((item.style & ES_READONLY) != 0);
  if (item.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  if (item.style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  DWORD align = item.style & (ES_CENTER | ES_RIGHT);
  e->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
  QObject::connect(e, &QLineEdit::textChanged, e, [e] {
    if (CWnd* w = CWnd::FromWidget(e)) w->NotifyParentCommand(EN_CHANGE);
  });
  return e;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->setReadOnly(readOnly != FALSE);
  if (auto* e = qobject_cast<QPlainTextEdit*>(GetWidget())) e->setReadOnly(readOnly != FALSE);
  return TRUE;
}

void CEdit::LimitText(int maxBytes) {
  // The limit counts characters here; the programs use it for ASCII fields.
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->setMaxLength(maxBytes > 0 ? maxBytes : 32767);
  // A multi-line edit has no limit of its own: what the user types past the
  // limit is cut off again, the cursor kept at the end of what remains.
  if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    const bool connected = m->property("kvLimit").isValid();
    m->setProperty("kvLimit", maxBytes > 0 ? maxBytes : 32767);
    if (connected) return;
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m] {
      const int limit = m->property("kvLimit").toInt();
      const QString text = m->toPlainText();
      if (text.size() <= limit) return;
      QTextCursor c = m->textCursor();
      const int at = std::min(c.position(), limit);
      QSignalBlocker quiet(m);
      m->setPlainText(text.left(limit));
      c = m->textCursor();
      c.setPosition(at);
      m->setTextCursor(c);
    });
  }
}

void CEdit::SetSel(int start, int end, BOOL) {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
    int len = e->text().size();
    if (start < 0) {
      e->deselect();
      return;
    }
    if (end < 0 || end > len) end = len;
    e->setSelection(start, end - start);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    QTextCursor c = m->textCursor();
    int len = m->toPlainText().size();
    if (end < 0 || end > len) end = len;
    c.setPosition(std::max(0, std::min(start, len)));
    c.setPosition(end, QTextCursor::KeepAnchor);
    m->setTextCursor(c);
  }
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
  QString t = AfxToQt(text);
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
    e->insert(t);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m->insertPlainText(t);
  }
}

int CEdit::GetLineCount() const {
  if (auto* m = qobject_cast<QPlainTextEdit*>(GetWidget())) return m->document()->blockCount();
  return 1;
}
