// The web browser control on local files: the text of a Shift_JIS page (or
// one that declares UTF-8), no script, nothing fetched from the network
// (the fixture server sees no request), local style sheets, and a link
// that leads nowhere.
#include <QTextBrowser>
#include <QTest>

#include "CTyphoonTabDlg.h"
#include "Encoding.h"
#include "PicturePagesTestUtil.h"

namespace {

using pagestest::WriteBytes;
using pictpages::Recording;

struct WebBrowserTest : pictpages::PicturePagesTest {
  std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(server.Port()) + path; }
};

TEST_F(WebBrowserTest, ShowsLocalFilesOnly) {
  Recording<CTyphoonTabDlg> page;
  Open(page);
  CWebBrowser2& b = page.Browser();
  auto* view = qobject_cast<QTextBrowser*>(b.GetWidget());
  ASSERT_NE(view, nullptr);

  // A saved page: Shift_JIS without a charset line, a script, remote
  // pictures and style sheet, a link.
  const std::string remote = Url("/remote.png");
  WriteBytes(*folder / "info.html",
             std::string("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"") + Url("/remote.css") +
                             "\"></head><div>中心気圧９９０ｈＰａ"
                             "<script>document.write('スクリプト')</script>"
                             "<img src=\"" + remote + "\"><a href=\"" + Url("/next.html") + "\">次へ</a></div></html>");
  b.Navigate((*folder / "info.html").c_str());
  EXPECT_EQ(b.GetLocationURL(), CString((*folder / "info.html").c_str()));
  CString text = b.GetDocumentText();
  EXPECT_GE(text.Find("中心気圧９９０ｈＰａ"), 0) << text.GetString();
  EXPECT_LT(text.Find("スクリプト"), 0);
  EXPECT_LT(text.Find("document.write"), 0);
  view->resize(400, 300);
  pagestest::Shot(view);
  // A click on the link stays on the page.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cursorRect(view->textCursor()).center());
  view->setSource(QUrl());  // nothing pending
  EXPECT_EQ(b.GetLocationURL(), CString((*folder / "info.html").c_str()));
  EXPECT_TRUE(server.Requests().empty());

  // A local style sheet beside the file is read.
  WriteBytes(*folder / "local.css", "div { color: #ff0000; }");
  WriteBytes(*folder / "styled.html", "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"local.css\"></head><div>red</div></html>");
  b.Navigate((*folder / "styled.html").c_str());
  QString html = view->document()->toHtml();
  EXPECT_TRUE(html.contains("#ff0000")) << kv::Utf8ToCp932(html.toStdString());

  // A page that declares UTF-8 is read as UTF-8.
  WriteBytes(*folder / "utf8.html", u8"<html><head><meta charset=\"utf-8\"></head><p>暴風域</p></html>");
  b.Navigate((*folder / "utf8.html").c_str());
  EXPECT_EQ(b.GetDocumentText(), CString("暴風域"));

  // A network address or a missing file shows an empty page.
  b.Navigate(Url("/page.html").c_str());
  EXPECT_EQ(b.GetDocumentText(), CString(""));
  b.Navigate((*folder / "missing.html").c_str());
  EXPECT_EQ(b.GetDocumentText(), CString(""));
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
