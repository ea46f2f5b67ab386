// The pictures the dialog layer reads with Qt's built-in readers (the
// program's icon and bitmaps, the menu bar's arrow) are those Qt's search
// through every image format gives: the same pixels at every size and mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>
#include <string>

#include "AfxImages.h"
#include "AfxRes.h"
#include "AfxStyle.h"

namespace {

QPixmap ViaQtsSearch(int id, kv::afx::BinaryTemplate::Kind kind, const char* format) {
  const kv::afx::BinaryTemplate* b = kv::afx::FindBinary(id, kind);
  QPixmap pm;
  if (b) pm.loadFromData(b->data, (uint)b->size, format);
  return pm;
}

void ExpectSameIcon(const QIcon& expected, const QIcon& actual) {
  ASSERT_FALSE(expected.isNull());
  ASSERT_EQ(expected.availableSizes(), actual.availableSizes());
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
    for (QSize size : {QSize(8, 5), QSize(16, 10), QSize(16, 16), QSize(24, 24), QSize(32, 20), QSize(48, 48)}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      EXPECT_EQ(expected.actualSize(size, mode), actual.actualSize(size, mode));
      EXPECT_TRUE(expected.pixmap(size, mode).toImage() == actual.pixmap(size, mode).toImage());
    }
}

TEST(BuiltInImages, IconAndBitmapAreThoseOfQtsSearch) {
  QPixmap icon = ViaQtsSearch(128, kv::afx::BinaryTemplate::kIcon, nullptr);
  ASSERT_FALSE(icon.isNull());
  QPixmap ours = AfxIconOf(AfxLoadIcon(128)).pixmap(icon.size());
  EXPECT_TRUE(icon.toImage() == ours.toImage());

  QPixmap bitmap = ViaQtsSearch(281, kv::afx::BinaryTemplate::kBitmap, "BMP");
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_TRUE(bitmap.toImage() == AfxLoadBitmap(281).toImage());
  EXPECT_TRUE(AfxLoadBitmap(9999).isNull());
}

TEST(BuiltInImages, MenuBarArrowIsTheStylesOwn) {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  AfxStyle afx;
  QWidget rtlWidget;
  rtlWidget.setLayoutDirection(Qt::RightToLeft);
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    QStyleOption option;
    option.direction = direction;
    ExpectSameIcon(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option),
                   afx.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option));
  }
  // As a menu bar asks: no option, a widget of either direction.
  for (QWidget* widget : {static_cast<QWidget*>(nullptr), &rtlWidget})
    ExpectSameIcon(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, widget),
                   afx.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, widget));
  // The application turned right to left.
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  ExpectSameIcon(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton),
                 afx.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  // Other icons are the style's as they were.
  ExpectSameIcon(fusion->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton),
                 afx.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
}

}  // namespace
