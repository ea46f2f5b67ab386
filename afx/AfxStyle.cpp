#include "AfxStyle.h"

#include <QStyleFactory>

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
