#include "AfxStyle.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

AfxStyle::AfxStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AfxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return kIndicator;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return kLabelSpacing;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QIcon AfxStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  // A desktop icon theme may bring its own; that one is left to the style.
  if (icon != SP_ToolBarHorizontalExtensionButton || !QIcon::themeName().isEmpty())
    return QProxyStyle::standardIcon(icon, option, widget);
  bool rtl = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
  QIcon result;
  for (int size : {8, 16, 32}) {
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1%2.png")
                            .arg(rtl ? QStringLiteral("rtl-") : QString())
                            .arg(size),
                        "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) return QProxyStyle::standardIcon(icon, option, widget);
    result.addPixmap(QPixmap::fromImage(image));
  }
  return result;
}
