#include "CWebBrowser2.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "Encoding.h"

const char CWebBrowser2::kClassId[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

namespace {

// A text browser that takes resources from local files only.
class LocalTextBrowser : public QTextBrowser {
 public:
  explicit LocalTextBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
  }
  QVariant loadResource(int type, const QUrl& name) override {
    QUrl url = document()->baseUrl().resolved(name);
    if (!url.isLocalFile()) return QVariant();
    QFile f(url.toLocalFile());
    if (!f.open(QIODevice::ReadOnly)) return QVariant();
    QByteArray data = f.readAll();
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(kv::Cp932ToUtf8(data.toStdString()));
    return data;
  }
};

// Whether the page declares UTF-8 ("charset=utf-8" in its first kilobytes).
bool DeclaresUtf8(const QByteArray& data) {
  QByteArray head = data.left(1024).toLower();
  int at = head.indexOf("charset=");
  if (at < 0) return false;
  at += 8;
  while (at < head.size() && (head[at] == '"' || head[at] == '\'' || head[at] == ' ')) ++at;
  return head.mid(at, 5) == "utf-8" || head.mid(at, 4) == "utf8";
}

// Closes every <link> tag: the rich-text parser takes an unclosed link that
// stands outside a head as a container, so the content after it (saved
// pages put their style-sheet links right before the body's blocks) would
// vanish into the hidden link.
QString CloseLinkTags(const QString& html) {
  static const QRegularExpression link(QStringLiteral("<link\\b([^>]*?)\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString out = html;
  out.replace(link, QStringLiteral("<link\\1/>"));
  return out;
}

}  // namespace

QWidget* CWebBrowser2::CreateWidget(const kv::afx::DlgItemTemplate&, QWidget* parent) {
  auto* b = new LocalTextBrowser(parent);
  b->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  return b;
}

void CWebBrowser2::Navigate(LPCTSTR url) {
  m_strLocation = url ? url : "";
  auto* b = dynamic_cast<LocalTextBrowser*>(GetWidget());
  if (!b) return;
  QString address = QString::fromUtf8(kv::Cp932ToUtf8(m_strLocation.GetString()));
  QUrl u = address.startsWith("file:", Qt::CaseInsensitive) ? QUrl(address) : QUrl::fromLocalFile(address);
  QByteArray data;
  if (u.isLocalFile() && !address.isEmpty()) {
    QFile f(u.toLocalFile());
    if (f.open(QIODevice::ReadOnly)) data = f.readAll();
  }
  QString html = DeclaresUtf8(data) ? QString::fromUtf8(data) : QString::fromUtf8(kv::Cp932ToUtf8(data.toStdString()));
  b->document()->setBaseUrl(u.isLocalFile() ? u : QUrl());
  b->setHtml(CloseLinkTags(html));
}

CString CWebBrowser2::GetDocumentText() const {
  auto* b = dynamic_cast<QTextBrowser*>(GetWidget());
  return b ? AfxFromQt(b->toPlainText()) : CString();
}
