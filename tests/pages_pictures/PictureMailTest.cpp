// The mail buttons of the picture pages open the mail send dialog with the
// page's category and attachment line; the typhoon page first copies the
// chosen entry's map to typhoon.png, and without that map opens nothing.
#include <filesystem>

#include "CAmedasTabDlg.h"
#include "CJpegTabDlg.h"
#include "CMailSendDlg.h"
#include "CSpasTabDlg.h"
#include "CTyphoonTabDlg.h"
#include "PicturePagesTestUtil.h"

namespace {

using pagestest::ReadBytes;
using pagestest::WriteBytes;
using pictpages::MakeBmp;
using pictpages::Recording;

struct PictureMailTest : pictpages::PicturePagesTest {
  struct Opened {
    int category;
    CString title;
    std::string attachment;  // typhoon.png when the dialog opened
  };
  std::vector<Opened> opened;
  std::vector<CString> boxes;
  // Clicks the mail button of `page` and records the dialogs it opens.
  template <class Page>
  void ClickMail(Page& page, int mailId) {
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      if (r.kind == kv::afx::ModalKind::MessageBox) {
        boxes.push_back(r.text);
        r.result = IDOK;
        return;
      }
      auto* mail = dynamic_cast<CMailSendDlg*>(r.dialog);
      ASSERT_NE(mail, nullptr);
      opened.push_back({mail->m_nCategory, mail->m_strTitle, ReadBytes(*folder / "typhoon.png")});
      mail->EndDialog(IDCANCEL);
    });
    page.Click(mailId);
  }
};

TEST_F(PictureMailTest, EachPageNamesItsCategoryAndAttachment) {
  MakeBmp(*folder / "00Latest.bmp", 10, 10, Qt::red);
  MakeBmp(*folder / "Amedas.bmp", 10, 10, Qt::red);
  std::filesystem::create_directories(*folder / "spas");
  MakeBmp(*folder / "spas/spas3.bmp", 10, 10, Qt::red);
  folder->Ini("SPAS_TAB", "ComboIndex", "2");
  {
    Recording<CJpegTabDlg> page;
    Open(page);
    ClickMail(page, CJpegTabDlg::IDC_MAIL);
  }
  {
    Recording<CAmedasTabDlg> page;
    Open(page);
    ClickMail(page, CAmedasTabDlg::IDC_MAIL);
  }
  {
    // The mail carries map 1 whichever map is shown.
    Recording<CSpasTabDlg> page;
    Open(page);
    ClickMail(page, CSpasTabDlg::IDC_MAIL);
  }
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].category, 4);
  EXPECT_EQ(opened[0].title, CString("添付ファイル：00Latest.jpg\n"));
  EXPECT_EQ(opened[1].category, 3);
  EXPECT_EQ(opened[1].title, CString("添付ファイル：Amedas.gif\n"));
  EXPECT_EQ(opened[2].category, 6);
  EXPECT_EQ(opened[2].title, CString("添付ファイル：spas1.bmp\n"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictureMailTest, TyphoonCopiesTheChosenMapFirst) {
  WriteBytes(*folder / "typhoon.cache", "index,概況\r\n1101,台風第１号\r\n1102,台風第２号\r\n");
  for (int n = 0; n < 3; ++n) {
    MakeBmp(*folder / ("typhoon." + std::to_string(n) + ".bmp"), 10, 10, Qt::red);
    WriteBytes(*folder / ("typhoon." + std::to_string(n) + ".html"), "<html></html>");
    WriteBytes(*folder / ("typhoon." + std::to_string(n) + ".png"), "png of entry " + std::to_string(n));
  }
  WriteBytes(*folder / "typhoon.png", "an older map");
  Recording<CTyphoonTabDlg> page;
  Open(page);
  page.Pick(CTyphoonTabDlg::IDC_ENTRY, 2);
  ClickMail(page, CTyphoonTabDlg::IDC_MAIL);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].category, 7);
  EXPECT_EQ(opened[0].title, CString("添付ファイル：typhoon.png\n"));
  EXPECT_EQ(opened[0].attachment, "png of entry 2");

  // A copy that fails would mail the map copied before: nothing opens.
  std::filesystem::remove(*folder / "typhoon.png");
  std::filesystem::create_directory(*folder / "typhoon.png");
  page.Pick(CTyphoonTabDlg::IDC_ENTRY, 1);
  ClickMail(page, CTyphoonTabDlg::IDC_MAIL);
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], CString("データファイルエラー"));

  // Without the entry's map the button turns off and nothing opens.
  std::filesystem::remove(*folder / "typhoon.1.png");
  ClickMail(page, CTyphoonTabDlg::IDC_MAIL);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(page.Enabled(CTyphoonTabDlg::IDC_MAIL));
}

}  // namespace
