// Dialogs built from their templates: pixel geometry from dialog units, the
// mapped font, controls by id with their kinds, and text through CP932.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "AfxDialogUnits.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CStatic.h"
#include "CTabCtrl.h"
#include "WinMsg.h"

namespace {

RECT ChildRect(CWnd& dlg, int id) {
  RECT r;
  dlg.GetDlgItem(id)->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

TEST(DialogUnits, BecomePixelsAtSixByTwelveBaseUnits) {
  struct Case {
    int dlu, px;
  } cases[] = {{0, 0}, {1, 2}, {2, 3}, {4, 6}, {7, 11}, {8, 12}, {-7, -11}, {603, 905}, {443, 665}};
  for (const Case& c : cases) {
    EXPECT_EQ(AfxDluToPxX(c.dlu), c.px) << c.dlu;
    EXPECT_EQ(AfxDluToPxY(c.dlu), c.px) << c.dlu;
  }
  RECT r{7, 5, 107, 17};
  CWnd::MapDialogRect(&r);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 161);
  EXPECT_EQ(r.bottom, 26);
}

TEST(DialogTemplate, ControlsSitAtTheirTemplateRectanglesInPixels) {
  CDialog dlg(500);
  ASSERT_TRUE(dlg.Create(500));
  RECT client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.right, 300);  // 200 x 120 dialog units
  EXPECT_EQ(client.bottom, 180);

  struct Case {
    int id, left, top, right, bottom;
  } cases[] = {
      {1001, 11, 11, 86, 23},    // LTEXT 7, 7, 50, 8
      {1002, 90, 8, 240, 26},    // EDITTEXT 60, 5, 100, 12
      {1003, 90, 33, 240, 53},   // COMBOBOX: one line of 20 px, whatever the list height
      {1006, 11, 108, 290, 138}, // tab control 7, 72, 186, 20
      {IDOK, 129, 150, 204, 171},
  };
  for (const Case& c : cases) {
    RECT r = ChildRect(dlg, c.id);
    EXPECT_EQ(r.left, c.left) << c.id;
    EXPECT_EQ(r.top, c.top) << c.id;
    EXPECT_EQ(r.right, c.right) << c.id;
    EXPECT_EQ(r.bottom, c.bottom) << c.id;
  }
  dlg.DestroyWindow();
}

// The templates' sizes assume half-width glyphs of 6 px and full-width ones
// of 12 px: the dialog font keeps that for every kind of glyph a text holds.
TEST(DialogTemplate, UsesTheJapaneseDialogFontAtTwelvePixels) {
  QFont f = AfxDialogFont("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", 9);  // the template face in CP932
  EXPECT_EQ(f.pixelSize(), 12);
  QFontMetrics fm(f);
  struct Case {
    const char* text;
    int px;
  } cases[] = {
      {u8"0123456789", 60}, {u8"MWil:/.-", 48}, {u8" ", 6}, {u8"ｷｬﾝｾﾙ", 30},     // half-width
      {u8"潮高の基準面", 72}, {u8"：（）％　", 60}, {u8"データ", 36}, {u8"ＡＢ１", 36},  // full-width
      {u8"09:01（-103）", 78},
  };
  for (const Case& c : cases) EXPECT_EQ(fm.horizontalAdvance(QString::fromUtf8(c.text)), c.px) << c.text << " in " << f.family().toStdString();
  CDialog dlg(500);
  ASSERT_TRUE(dlg.Create(500));
  EXPECT_EQ(QFontInfo(dlg.GetDlgItem(1001)->GetWidget()->font()).family(), f.family());
  dlg.DestroyWindow();
}

TEST(DialogTemplate, ControlsAreObjectsOfTheirKind) {
  CDialog dlg(500);
  ASSERT_TRUE(dlg.Create(500));
  EXPECT_NE(dynamic_cast<CStatic*>(dlg.GetDlgItem(1001)), nullptr);
  EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(1002)), nullptr);
  EXPECT_NE(dynamic_cast<CComboBox*>(dlg.GetDlgItem(1003)), nullptr);
  EXPECT_NE(dynamic_cast<CButton*>(dlg.GetDlgItem(1004)), nullptr);
  EXPECT_NE(dynamic_cast<CTabCtrl*>(dlg.GetDlgItem(1006)), nullptr);
  // A kind without its class yet stands as a placeholder of its rectangle.
  ASSERT_NE(dlg.GetDlgItem(1007), nullptr);
  EXPECT_EQ(ChildRect(dlg, 1007).right, 240);
  EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
  // NOT takes a default bit away in the short statements too.
  EXPECT_TRUE(dlg.GetDlgItem(1005)->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(dlg.GetDlgItem(1011)->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(dlg.GetDlgItem(1011)->GetStyle() & WS_TABSTOP);
  // Every control has a handle that SendMessage reaches.
  EXPECT_TRUE(IsWindow(dlg.GetDlgItem(1002)->m_hWnd));
  EXPECT_EQ(CWnd::FromHandle(dlg.GetDlgItem(1002)->m_hWnd), dlg.GetDlgItem(1002));
  HWND h = dlg.GetDlgItem(1002)->m_hWnd;
  dlg.DestroyWindow();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(dlg.m_hWnd));
}

TEST(DialogTemplate, TextsCrossTheQtBorderAsCp932) {
  CDialog dlg(500);
  ASSERT_TRUE(dlg.Create(500));
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_STREQ(caption, "設定");
  EXPECT_EQ(dlg.GetWidget()->windowTitle().toStdString(), u8"設定");
  // The static shows the mnemonic without its marker but keeps the text.
  EXPECT_EQ(static_cast<QLabel*>(dlg.GetDlgItem(1001)->GetWidget())->text().toStdString(), u8"名前(N):");
  CString label;
  dlg.GetDlgItemText(1001, label);
  EXPECT_STREQ(label, "名前(&N):");
  // 0x5C as the trail byte of ソ and 表 survives both ways.
  dlg.SetDlgItemText(1002, "ソフト表示");
  EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(1002)->GetWidget())->text().toStdString(), u8"ソフト表示");
  CString back;
  dlg.GetDlgItemText(1002, back);
  EXPECT_STREQ(back, "ソフト表示");
  dlg.SetDlgItemInt(1002, (UINT)-15);
  BOOL ok = FALSE;
  EXPECT_EQ((int)dlg.GetDlgItemInt(1002, &ok), -15);
  EXPECT_TRUE(ok);
  dlg.SetDlgItemText(1002, "12x");
  dlg.GetDlgItemInt(1002, &ok);
  EXPECT_FALSE(ok);
  dlg.DestroyWindow();
}

TEST(DialogTemplate, ChildDialogLivesInItsParentsClientCoordinates) {
  CDialog host(500);
  ASSERT_TRUE(host.Create(500));
  CDialog page(501);
  ASSERT_TRUE(page.Create(501, host.GetDlgItem(1006)));
  EXPECT_EQ(page.GetParent(), host.GetDlgItem(1006));
  EXPECT_FALSE(page.GetStyle() & WS_VISIBLE);  // shown by its owner
  page.SetWindowPos(nullptr, 5, 20, 0, 0, SWP_NOSIZE);
  RECT r;
  page.GetWindowRect(&r);
  host.GetDlgItem(1006)->ScreenToClient(&r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 90);
  // Destroying the host destroys the page's window too.
  host.DestroyWindow();
  EXPECT_EQ(page.m_hWnd, nullptr);
}

TEST(DialogTemplate, MenuBarStaysOutsideTheClientArea) {
  CDialog dlg(502);
  ASSERT_TRUE(dlg.Create(502));
  ASSERT_NE(dlg.GetMenu(), nullptr);
  RECT client, window;
  dlg.GetClientRect(&client);
  dlg.GetWindowRect(&window);
  EXPECT_EQ(client.right, 240);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_GT(window.bottom - window.top, 150);
  dlg.MoveWindow(0, 0, 400, 300);
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300 - (window.bottom - window.top - 150));
  dlg.DestroyWindow();
}

TEST(DialogTemplate, MissingTemplateFails) {
  CDialog dlg(9999);
  EXPECT_FALSE(dlg.Create(9999));
  EXPECT_EQ(dlg.DoModal(), -1);
  CString s;
  EXPECT_TRUE(AfxLoadString(7, s));
  EXPECT_STREQ(s, "テスト");
  EXPECT_FALSE(AfxLoadString(8, s));
  EXPECT_STREQ(s, "");
}

// A check box or radio button keeps the platform's 13 px mark and 4 px gap
// before its text, so its text has the room the template gives it.
TEST(DialogTemplate, CheckBoxAndRadioTextsStartAfterTheMarkAndItsGap) {
  CDialog dlg(500);
  ASSERT_TRUE(dlg.Create(500));
  for (int id : {1004, 1008}) {
    auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget());
    ASSERT_NE(b, nullptr) << id;
    QStyleOptionButton o;
    o.initFrom(b);
    QStyle::SubElement part = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    int text = b->style()->subElementRect(part, &o, b).left();
    EXPECT_GE(text, 13) << id;
    EXPECT_LE(text, 13 + 4) << id;
  }
  dlg.DestroyWindow();
}

// The dialogs Qt draws (file, print) speak Japanese once the layer started.
TEST(DialogTemplate, QtDrawnDialogsSpeakJapanese) {
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList buttons;
  for (QAbstractButton* b : files.findChild<QDialogButtonBox*>()->buttons()) buttons << b->text();
  EXPECT_TRUE(buttons.contains(QString::fromUtf8(u8"開く(&O)"))) << buttons.join(",").toStdString();
  EXPECT_TRUE(buttons.contains(QString::fromUtf8(u8"キャンセル"))) << buttons.join(",").toStdString();
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8(u8"印刷"));
}

}  // namespace
