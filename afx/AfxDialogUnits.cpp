#include "AfxDialogUnits.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstring>

#include "Encoding.h"

int AfxMulDiv(int a, int b, int c) {
  long long p = (long long)a * b;
  if (c == 0) return -1;
  bool neg = (p < 0) != (c < 0);
  long long ap = p < 0 ? -p : p, ac = c < 0 ? -c : c;
  long long q = (ap + ac / 2) / ac;
  return (int)(neg ? -q : q);
}

int AfxDluToPxX(int dlu) { return AfxMulDiv(dlu, kv::afx::kBaseUnitX, 4); }
int AfxDluToPxY(int dlu) { return AfxMulDiv(dlu, kv::afx::kBaseUnitY, 8); }

QString AfxDialogFontFamily(const char* faceName) {
  QString face = faceName ? QString::fromUtf8(kv::Cp932ToUtf8(faceName)) : QString();
  const QStringList families = QFontDatabase::families();
  if (!face.isEmpty() && face != QString::fromUtf8(u8"ＭＳ Ｐゴシック") && families.contains(face)) return face;
  // The templates are sized for a face whose half-width glyphs are half and
  // whose full-width glyphs are the whole pixel size (6 and 12 px at 9 pt):
  // the fixed-pitch gothic faces first, the proportional ones only when none
  // of those is installed.
  for (const char* candidate : {"IPAGothic", "Noto Sans Mono CJK JP", "IPAPGothic", "Noto Sans CJK JP"})
    if (families.contains(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
  return QStringLiteral("IPAGothic");
}

QFont AfxDialogFont(const char* faceName, int pointSize) {
  QFont f(AfxDialogFontFamily(faceName));
  f.setPixelSize(AfxMulDiv(pointSize > 0 ? pointSize : 9, 96, 72));
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

int AfxGridTextWidth(const char* cp932) { return cp932 ? (int)std::strlen(cp932) * kv::afx::kBaseUnitX : 0; }
