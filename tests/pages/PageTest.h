// The fixture shared by the tests of a page on its host window: the
// category's routes on a fixture data server, a fresh program folder whose
// proxy settings point at that server and whose address keys name the
// category's host, the paced test clock, and the page on a host window as the
// main window's tab control holds it. Also a mixin for the pages such tests
// watch (the texts, lists and tabs a page shows) and the user's answer to
// the CSV export dialog.
#pragma once
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AfxCommCtrl.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CCsvOutputDlg.h"
#include "CFileDialog.h"
#include "CListCtrl.h"
#include "CTabCtrl.h"
#include "FixtureServer.h"
#include "PagesTestUtil.h"

namespace pagestest {

// The user clicks a button of `page`, or picks entry `index` of its
// drop-down list `id`.
inline void ClickOn(CWnd& page, int id) { static_cast<CButton*>(page.GetDlgItem(id))->Click(); }
inline void ChooseOn(CWnd& page, int id, int index) {
  auto* q = qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget());
  q->setCurrentIndex(index);
  emit q->activated(index);
}

class PageTest : public ::testing::Test {
 protected:
  // `category`: the folder tests/fixtures/<category>/ whose routes.txt the
  // server serves ("" for none); `addressKeys`: the WWWSERVER keys set to
  // `host`.
  PageTest(std::string category, std::vector<std::string> addressKeys, std::string host)
      : m_category(std::move(category)), m_addressKeys(std::move(addressKeys)), m_host(std::move(host)) {}

  void SetUp() override {
    g_bActivated = 0;
    kv::SetClock(&clock);
    folder = std::make_unique<ProgramFolder>();
    if (!m_category.empty()) {
      std::string error;
      ASSERT_TRUE(server.LoadRoutes(FixtureDir(m_category) + "routes.txt", &error)) << error;
    }
    ASSERT_TRUE(server.Start()) << server.LastError();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    for (const std::string& key : m_addressKeys) folder->Ini("WWWSERVER", key.c_str(), m_host);
  }
  void TearDown() override {
    m_page.reset();
    host.reset();
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
    g_bActivated = 0;
  }

  // A new page of type P on a new host window, shown; it lives until the
  // next OpenPage or the end of the test.
  template <class P>
  P& OpenPage() {
    m_page.reset();
    host = std::make_unique<Host>();
    auto page = std::make_unique<P>();
    P& shown = *page;
    m_page = std::move(page);
    Show(shown);
    return shown;
  }
  // Ends the page made by OpenPage and its host window, as closing the
  // program does.
  void ClosePage() {
    m_page.reset();
    host.reset();
  }
  // Shows a page the test owns on the host window (made on first use).
  template <class P>
  void Open(P& page) {
    if (!host) host = std::make_unique<Host>();
    Show(page);
  }

  static void Click(CWnd& page, int id) { ClickOn(page, id); }
  static void Choose(CWnd& page, int id, int index) { ChooseOn(page, id, index); }
  // The paths of the requests the server has seen, in order.
  std::vector<std::string> Paths() const {
    std::vector<std::string> p;
    for (const auto& r : server.Requests()) p.push_back(r.path);
    return p;
  }

  kvtest::FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;
  kvtest::PacedClock clock;
  std::unique_ptr<Host> host;

 private:
  template <class P>
  void Show(P& page) {
    ASSERT_TRUE(page.Create(P::IDD, &host->Dialog()));
    page.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Dialog().GetWidget(), kvtest::kGuardMs));
  }

  std::string m_category;
  std::vector<std::string> m_addressKeys;
  std::string m_host;
  std::unique_ptr<CDialog> m_page;
};

// The fixture for the tests of one page type P: Open() makes the page the
// test works on, and Click and Choose work its controls.
template <class P>
class PageTestOf : public PageTest {
 protected:
  using PageTest::PageTest;
  using PageTest::Choose;
  using PageTest::Click;
  P& Open() { return *(page = &OpenPage<P>()); }
  void Close() {
    ClosePage();
    page = nullptr;
  }
  void Click(int id) { Click(*page, id); }
  void Choose(int id, int index) { Choose(*page, id, index); }

  P* page = nullptr;
};

// Answers the CSV dialog by choosing `target` and OK; records the file the
// page wrote, as the dialog found it.
struct CsvAnswer {
  std::string target, written;
  explicit CsvAnswer(std::string t) : target(std::move(t)) {}
  void operator()(kv::afx::ModalRequest& r, const std::string& source) {
    if (r.kind == kv::afx::ModalKind::Dialog) {
      auto* dlg = dynamic_cast<CCsvOutputDlg*>(r.dialog);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->m_strSourcePath, CString(source.c_str()));
      written = ReadBytes(source);
      static_cast<CButton*>(dlg->GetDlgItem(CCsvOutputDlg::IDC_BROWSE))->Click();
      static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    } else if (r.kind == kv::afx::ModalKind::FileDialog) {
      static_cast<CFileDialog*>(r.detail)->SetChosenName(target.c_str());
      r.result = IDOK;
    } else {
      r.result = IDOK;
    }
  }
};

// What a page shows, for the tests that watch it.
template <class Page>
class Shows : public Page {
 public:
  CString Text(int id) const {
    CString t;
    this->GetDlgItemText(id, t);
    return t;
  }
  CComboBox& Combo(int id) { return *static_cast<CComboBox*>(this->GetDlgItem(id)); }
  bool Enabled(int id) { return this->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // The image of a list row.
  static int Image(CListCtrl& list, int row) {
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    list.GetItem(&it);
    return it.iImage;
  }
  // Columns `first` to `last` of a list row, joined by "|".
  static std::string Cells(CListCtrl& list, int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += (c > first ? "|" : "") + list.GetItemText(row, c).str();
    return s;
  }
  // The title of a tab of the page's tab control.
  std::string TabTitle(int tab) {
    char buf[256] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    static_cast<CTabCtrl*>(this->GetDlgItem(CCategoryPageDlg::IDC_PAGE_TAB))->GetItem(tab, &item);
    return buf;
  }
};

}  // namespace pagestest
