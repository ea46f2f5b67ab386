// The version window: the version string of the caption, the description
// with its empty lines and final line end, the contact lines, and the light
// blue colour behind the window, its labels and its read-only boxes.
#include <QImage>
#include <QWidget>

#include "CVersionDlg.h"
#include "ShellTestUtil.h"

namespace {

using shelltest::ShellTest;

std::vector<std::string> Lines(const CString& text) {
  std::vector<std::string> out;
  std::string s = text.GetString();
  size_t pos = 0, at;
  while ((at = s.find("\r\n", pos)) != std::string::npos) {
    out.push_back(s.substr(pos, at - pos));
    pos = at + 2;
  }
  out.push_back(s.substr(pos));  // after the last line end: empty
  return out;
}

TEST_F(ShellTest, VersionWindowShowsTheVersionTheDescriptionAndTheContact) {
  CString caption, version, description, contact;
  QImage picture;
  RECT contactRect{}, versionRect{};
  onRequest = [&](kv::afx::ModalRequest& r) {
    auto* dlg = dynamic_cast<CVersionDlg*>(r.dialog);
    ASSERT_NE(dlg, nullptr);
    dlg->GetWindowText(caption);
    dlg->GetDlgItemText(1011, version);
    dlg->GetDlgItemText(1010, description);
    dlg->GetDlgItemText(1012, contact);
    dlg->GetDlgItem(1012)->GetWindowRect(&contactRect);
    dlg->ScreenToClient(&contactRect);
    dlg->GetDlgItem(1011)->GetWindowRect(&versionRect);
    dlg->ScreenToClient(&versionRect);
    picture = dlg->GetClientWidget()->grab().toImage();
    dlg->EndDialog(IDOK);
  };
  CString mainCaption;
  RunMain([&](CKumovarDlg& dlg) {
    dlg.GetWindowText(mainCaption);
    Command(dlg, 200);
  });
  EXPECT_STREQ(caption, "VersionHelp");
  EXPECT_FALSE(version.IsEmpty());
  EXPECT_STREQ(mainCaption, CString("Kumovar Ver") + version);

  std::vector<std::string> lines = Lines(description);
  ASSERT_EQ(lines.size(), 23u + 2u + 1u);  // 23 lines, 2 empty ones, nothing after the last line end
  EXPECT_EQ(lines[0], "本プログラムはインターネット上のサーバーにアクセスして、天気予報が見れるソフトです");
  EXPECT_EQ(lines[2], "取得できるデータの種類は、現在１２種類です。");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[15], "【潮位グラフ】　観測地点ごとのリアルタイムな潮位グラフ、潮の干満が一目でわかる");
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[24], "本ソフトはLinux（Debian 12）で動作します");
  EXPECT_EQ(lines[25], "");
  std::vector<std::string> c = Lines(contact);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], std::string("HP:  ") + CVersionDlg::kHomePage);
  EXPECT_EQ(c[1], std::string("Mail:  ") + CVersionDlg::kMailAddress);

  // The background, behind a label and inside a read-only box (past the
  // end of its short lines).
  const QColor blue(230, 230, 255);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(3, picture.height() - 3), blue);
  EXPECT_EQ(picture.pixelColor(versionRect.right - 3, versionRect.bottom - 2), blue);
  EXPECT_EQ(picture.pixelColor(contactRect.right - 8, contactRect.bottom - 6), blue);
}

}  // namespace
