// The look of the dialog layer's widgets: Qt's Fusion style with the
// platform's metrics where the templates' sizes depend on them: a check box
// or radio button is a 13 px mark with its text 4 px after it, so their
// texts get the room the templates were made for.
// The arrow of a menu bar too narrow for its menus is the style's own, read
// from Qt's resources with the built-in PNG reader: asked of the style, every
// menu bar would have Qt load each image format plug-in to learn that a PNG
// is a PNG, at start and before the first paint.
#pragma once
#include <QProxyStyle>

class AfxStyle : public QProxyStyle {
 public:
  static constexpr int kIndicator = 13;
  static constexpr int kLabelSpacing = 4;

  AfxStyle();
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
