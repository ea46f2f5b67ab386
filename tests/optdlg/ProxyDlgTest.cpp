// The proxy settings dialog: what it shows and writes, the port that cannot
// be left while it is invalid, and the connection test through the fixture
// data server and through tinyproxy with Basic authorization.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "CKumovarDlg.h"
#include "CMenu.h"
#include "CProxyDlg.h"
#include "CSystemConf.h"
#include "FixtureServer.h"
#include "OptDlgTestUtil.h"
#include "Peers.h"
#include "Wait.h"

using namespace optdlgtest;
using kvtest::Fault;
using kvtest::PageEncoding;

namespace {

QLineEdit* Line(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetWidget()); }

class ProxyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Ini("SYSTEM", "BootUpdateCheck", "0");
    folder.Ini("SYSTEM", "StartUpDataRec", "0");
  }
  // Stores the four texts as a user would have saved them.
  void Store(const char* flag, const char* server, const char* port, const char* user, const char* password) {
    CSystemConf conf;
    conf.WriteIni("PROXY", "UseProxyFlag", flag);
    conf.WriteIni("PROXY", "ProxyServerName", server);
    conf.WriteIni("PROXY", "ProxyServerPort", port);
    conf.WriteIni("PROXY", "ProxyUserId", user);
    conf.WriteIni("PROXY", "ProxyPasswd", password);
  }
  // Runs the dialog: checks the box when asked, enters the proxy and
  // presses the test button; gives the message box shown.
  ShownBox TestThrough(bool check, const std::string& server, int port, const char* user, const char* password) {
    CProxyDlg dlg;
    harness.boxes.clear();
    harness.Run(dlg, [&] {
      if (check) Click(dlg, CProxyDlg::IDC_USE_PROXY);
      dlg.SetDlgItemText(CProxyDlg::IDC_SERVER, server.c_str());
      dlg.SetDlgItemText(CProxyDlg::IDC_PORT, std::to_string(port).c_str());
      dlg.SetDlgItemText(CProxyDlg::IDC_USER, user);
      dlg.SetDlgItemText(CProxyDlg::IDC_PASSWORD, password);
      Click(dlg, CProxyDlg::IDC_TEST);
      EXPECT_EQ(Text(dlg, CProxyDlg::IDC_TEST), "通信テスト");
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(harness.boxes.size(), 1u);
    return harness.boxes.empty() ? ShownBox{} : harness.boxes[0];
  }

  ProgramFolder folder;
  Harness harness;
};

const int kProxyFields[] = {CProxyDlg::IDC_SERVER, CProxyDlg::IDC_PORT, CProxyDlg::IDC_USER, CProxyDlg::IDC_PASSWORD,
                            CProxyDlg::IDC_TEST};

// The stored section fills the dialog; the password only masked; the box
// enables the fields and the test; OK writes all five keys, the password in
// its protected form.
TEST_F(ProxyDlgTest, ShowsTheSectionAndOkWritesIt) {
  Store("2", "proxy.example.jp", "8080", "taro", "pw-taro");
  CProxyDlg dlg;
  INT_PTR rc = harness.Run(dlg, [&] {
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CProxyDlg::IDC_USE_PROXY)) << "any flag but 0 shows checked";
    EXPECT_EQ(Text(dlg, CProxyDlg::IDC_SERVER), "proxy.example.jp");
    EXPECT_EQ(Text(dlg, CProxyDlg::IDC_PORT), "8080");
    EXPECT_EQ(Text(dlg, CProxyDlg::IDC_USER), "taro");
    EXPECT_EQ(Text(dlg, CProxyDlg::IDC_PASSWORD), "pw-taro");
    EXPECT_EQ(Line(dlg, CProxyDlg::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Line(dlg, CProxyDlg::IDC_PORT)->maxLength(), 5);
    EXPECT_EQ(Line(dlg, CProxyDlg::IDC_USER)->maxLength(), 20);
    EXPECT_EQ(Line(dlg, CProxyDlg::IDC_PASSWORD)->maxLength(), 20);
    for (int id : kProxyFields) EXPECT_TRUE(Enabled(dlg, id)) << id;
    Click(dlg, CProxyDlg::IDC_USE_PROXY);
    for (int id : kProxyFields) EXPECT_FALSE(Enabled(dlg, id)) << id;
    dlg.SetDlgItemText(CProxyDlg::IDC_PASSWORD, "neu");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(rc, IDOK);
  ASSERT_EQ(harness.boxes.size(), 1u);
  EXPECT_EQ(harness.boxes[0].text, "Proxy設定を保存しました");
  EXPECT_EQ(harness.boxes[0].caption, "通信パラメータ設定");
  EXPECT_EQ(harness.boxes[0].type, (UINT)(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(RawIni(folder, "PROXY", "UseProxyFlag"), "0");
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyServerName"), "proxy.example.jp");
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyServerPort"), "8080");
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyUserId"), "taro");
  std::string stored = RawIni(folder, "PROXY", "ProxyPasswd");
  EXPECT_EQ(stored.rfind("{kvp1}", 0), 0u) << stored;
  EXPECT_EQ(stored.find("neu"), std::string::npos);
  CSystemConf conf;
  conf.LoadProxy();
  EXPECT_STREQ(conf.m_Proxy.ProxyPasswd, "neu");

  // Cancel writes nothing.
  CProxyDlg again;
  harness.Run(again, [&] {
    for (int id : kProxyFields) EXPECT_FALSE(Enabled(again, id)) << id;
    again.SetDlgItemText(CProxyDlg::IDC_SERVER, "other");
    Click(again, IDCANCEL);
  });
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyServerName"), "proxy.example.jp");
}

// The port field keeps the focus while it holds a number of 0 or less, or a
// text that starts with no digit; empty, 8080 and "80" with letters after it
// may be left.
TEST_F(ProxyDlgTest, InvalidPortKeepsTheFocus) {
  struct Case {
    const char* port;
    bool kept;
  } cases[] = {{"0", true}, {"abc", true}, {"-1", true}, {" 80", true}, {"00", true},
               {"8080", false}, {"", false}, {"80ab", false}, {"1", false}};
  CProxyDlg dlg;
  harness.Run(dlg, [&] {
    QWidget* window = dlg.GetWidget();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kvtest::kGuardMs));
    QLineEdit* port = Line(dlg, CProxyDlg::IDC_PORT);
    QLineEdit* user = Line(dlg, CProxyDlg::IDC_USER);
    QLineEdit* server = Line(dlg, CProxyDlg::IDC_SERVER);
    if (!dlg.IsDlgButtonChecked(CProxyDlg::IDC_USE_PROXY)) Click(dlg, CProxyDlg::IDC_USE_PROXY);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("port \"") + c.port + "\"");
      port->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), port);
      port->setText(c.port);
      // Leaving by Tab, then by a click on another field.
      QTest::keyClick(port, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget() == port, c.kept);
      port->setFocus();
      QTest::mouseClick(server, Qt::LeftButton);
      EXPECT_EQ(QApplication::focusWidget() == port, c.kept);
      user->setFocus();
      EXPECT_EQ(QApplication::focusWidget() == port, c.kept);
    }
    port->setText("");
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(harness.boxes.empty());
  EXPECT_EQ(CProxyDlg::LeadingNumber("80ab"), 80);
  EXPECT_EQ(CProxyDlg::LeadingNumber("x80"), 0);
}

// The test goes through the proxy entered (the box checked on a section
// whose flag was 0), with the credentials after the proxy's challenge;
// it saves the four texts but not the flag, and its log and reply stay in
// the program folder with the password masked.
TEST_F(ProxyDlgTest, ConnectionTestThroughTheEnteredProxy) {
  kvtest::FixtureServer server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  server.ServeText(CProxyDlg::kTestHost, "/", "<html>test page</html>", PageEncoding::Utf8);
  server.SetFault(CProxyDlg::kTestHost, "/", Fault::ProxyAuth);
  server.SetProxyCredentials("hanako", "pw-hanako");
  Store("0", "", "", "", "");
  // Started from another folder, as from a shortcut or the scheduler.
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  std::string elsewhere = folder / "elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(chdir(elsewhere.c_str()), 0);

  ShownBox box = TestThrough(true, "127.0.0.1", server.Port(), "hanako", "pw-hanako");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(box.text, "通信成功");
  EXPECT_EQ(box.caption, "通信パラメータ設定");
  EXPECT_EQ(box.type, (UINT)(MB_OK | MB_ICONINFORMATION));
  std::vector<kvtest::RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u) << "the challenge, then the request with credentials";
  EXPECT_EQ(requests[1].requestLine, "GET http://www.example.com/ HTTP/1.0");
  EXPECT_EQ(requests[1].Header("Proxy-Authorization"), "Basic aGFuYWtvOnB3LWhhbmFrbw==");

  EXPECT_EQ(RawIni(folder, "PROXY", "UseProxyFlag"), "0") << "only OK saves the flag";
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyServerName"), "127.0.0.1");
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyServerPort"), std::to_string(server.Port()));
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyUserId"), "hanako");
  EXPECT_EQ(RawIni(folder, "PROXY", "ProxyPasswd").rfind("{kvp1}", 0), 0u);

  EXPECT_EQ(ReadBytes(folder / "http.res"), "<html>test page</html>");
  std::string log = ReadBytes(folder / "ifc.log");
  EXPECT_NE(log.find("Proxy-Authorization: Basic ****"), std::string::npos) << log;
  EXPECT_EQ(log.find("pw-hanako"), std::string::npos);
  EXPECT_EQ(log.find("aGFuYWtvOnB3LWhhbmFrbw=="), std::string::npos);
  std::vector<kv::FolderEntry> written;
  ASSERT_TRUE(kv::ListFolder(elsewhere.c_str(), &written));
  EXPECT_TRUE(written.empty()) << "nothing is written where the program was started";
  server.Stop();
}

// The proxy's refusal is no success: without credentials, or with the wrong
// ones, the test says "通信エラー"; so does a proxy that is not there.
TEST_F(ProxyDlgTest, RefusedOrMissingProxyFailsTheTest) {
  kvtest::FixtureServer server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  server.ServeText(CProxyDlg::kTestHost, "/", "<html>test page</html>", PageEncoding::Utf8);
  server.SetFault(CProxyDlg::kTestHost, "/", Fault::ProxyAuth);
  server.SetProxyCredentials("hanako", "pw-hanako");
  kvtest::RefusingPort refusing;
  struct Case {
    const char* name;
    int port;
    const char* user;
    const char* password;
  } cases[] = {
      {"no credentials", server.Port(), "", ""},
      {"wrong password", server.Port(), "hanako", "wrong"},
      {"nothing listening", refusing.Port(), "hanako", "pw-hanako"},
  };
  Store("1", "", "", "", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownBox box = TestThrough(false, "127.0.0.1", c.port, c.user, c.password);
    EXPECT_EQ(box.text, "通信エラー");
    EXPECT_EQ(box.caption, "通信パラメータ設定 Err");
    EXPECT_EQ(box.type, (UINT)(MB_OK | MB_ICONERROR));
  }
  server.Stop();
}

// Through a real proxy with Basic authorization: tinyproxy passes the test
// request on with the right credentials and refuses it with wrong ones.
TEST_F(ProxyDlgTest, ConnectionTestThroughTinyproxy) {
  if (!kvtest::Tinyproxy::Installed()) GTEST_SKIP() << "tinyproxy is not installed (tools/setup.sh)";
  kvtest::FixtureServer upstream;
  ASSERT_TRUE(upstream.Start()) << upstream.LastError();
  upstream.ServeText(CProxyDlg::kTestHost, "/", "<html>test page</html>", PageEncoding::Utf8);
  // It asks for Basic credentials and hands every request on to the fixture
  // data server (itself a proxy), so no name is ever looked up.
  kvtest::Tinyproxy proxy(folder / "", "proxyuser", "s3cret", 0, upstream.Port());
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
  Store("1", "", "", "", "");

  ShownBox box = TestThrough(false, "127.0.0.1", proxy.Port(), "proxyuser", "s3cret");
  EXPECT_EQ(box.text, "通信成功");
  std::vector<kvtest::RecordedRequest> requests = upstream.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].host, CProxyDlg::kTestHost);
  EXPECT_EQ(requests[0].path, "/");
  EXPECT_EQ(ReadBytes(folder / "http.res"), "<html>test page</html>");

  box = TestThrough(false, "127.0.0.1", proxy.Port(), "proxyuser", "wrong");
  // tinyproxy answers wrong credentials with 401.
  EXPECT_EQ(box.text, "通信エラー") << ReadBytes(folder / "ifc.log");
  EXPECT_EQ(upstream.RequestCount(), 1u) << "nothing passed the proxy";
  upstream.Stop();
}

// The menu command reloads the section after the dialog, whatever it
// returned, so the proxy item follows the saved flag.
TEST_F(ProxyDlgTest, MenuCommandUpdatesTheProxyItem) {
  Store("0", "", "", "", "");
  CKumovarDlg main;
  CString item;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.kind == kv::afx::ModalKind::MessageBox) {
      r.result = IDOK;
    } else if (r.dialog == &main) {
      main.SendMessage(WM_COMMAND, MAKEWPARAM(32773, 0));
      main.GetMenu()->GetMenuString(106, item, MF_BYCOMMAND);
      main.EndDialog(IDCANCEL);
    } else if (auto* dlg = dynamic_cast<CProxyDlg*>(r.dialog)) {
      Click(*dlg, CProxyDlg::IDC_USE_PROXY);
      Click(*dlg, IDOK);
    } else {
      ADD_FAILURE() << "unexpected modal request";
      if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    }
  });
  main.DoModal();
  EXPECT_STREQ(item, "Proxy ON ");
}

}  // namespace
