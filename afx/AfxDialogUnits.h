// Dialog units and the dialog font. Templates are laid out with fixed base
// units of 6 x 12 pixels (1 dialog unit = 1.5 px both ways), which matches
// the pixel layouts of the resize handlers and keeps geometry independent of
// the installed fonts. The template font "ＭＳ Ｐゴシック" (and any other face
// not installed) maps to IPAGothic, whose half-width glyphs are 6 px and
// full-width glyphs 12 px at 9 pt as the templates' sizes assume (else Noto
// Sans Mono CJK JP, then the proportional IPAPGothic, Noto Sans CJK JP).
#pragma once
#include <QFont>
#include <QString>

namespace kv::afx {
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 12;
}  // namespace kv::afx

// a * b / c rounded half away from zero.
int AfxMulDiv(int a, int b, int c);
int AfxDluToPxX(int dlu);
int AfxDluToPxY(int dlu);

// The installed family that stands for a template's face name (CP932).
QString AfxDialogFontFamily(const char* faceName);
// The font of a template: point size at 96 dpi as a pixel size (9 pt = 12 px).
QFont AfxDialogFont(const char* faceName, int pointSize);
// Width of a text in pixels on the base-unit grid (6 px per CP932 byte), for
// controls whose item sizes must not follow the installed font.
int AfxGridTextWidth(const char* cp932);
