// Helpers of the page tests: a private program folder with its settings,
// whole-file reads and writes, a host window for a page, a recorder of modal
// requests and pixel reads of a screenshot.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "AfxCommCtrl.h"
#include "AfxModal.h"
#include "CDialog.h"
#include "Clock.h"
#include "Files.h"
#include "PacedClock.h"
#include "Profile.h"
#include "ProgramFolder.h"
#include "Wait.h"

namespace pagestest {

using kvtest::Exists;
using kvtest::FixtureDir;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

inline std::string WeeklyExpected(const std::string& name) { return ReadBytes(FixtureDir("weekly") + "expected/" + name); }
inline std::string DataFile(const std::string& name) {
  return ReadBytes(std::string(KV_SOURCE_DIR) + "/tests/pages/data/" + name);
}

// A fresh program folder under the test root for the life of the object.
class ProgramFolder {
 public:
  ProgramFolder() {
    static int n = 0;
    m_path = std::string(std::getenv("KV_TEST_ROOT")) + "/prog" + std::to_string(++n) + "/";
    std::filesystem::create_directories(m_path);
    kv::SetProgramFolderForTest(m_path.c_str(), "Kumovar");
  }
  ~ProgramFolder() { kv::SetProgramFolderForTest(nullptr); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + name; }
  void Ini(const char* section, const char* key, const std::string& value) const {
    WritePrivateProfileString(section, key, value.c_str(), (m_path + "Kumovar.ini").c_str());
  }
  std::string ReadIni(const char* section, const char* key) const {
    char buf[1024];
    GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, (m_path + "Kumovar.ini").c_str());
    return buf;
  }

 private:
  std::string m_path;
};

// Every modal request while the object lives; `answer` works each one.
class ModalRecorder {
 public:
  explicit ModalRecorder(std::function<void(kv::afx::ModalRequest&)> answer = nullptr)
      : m_answer(std::move(answer)), m_hook([this](kv::afx::ModalRequest& r) {
          requests.push_back({r.kind, r.text, r.caption, r.type});
          if (m_answer) {
            m_answer(r);
          } else {
            if (r.dialog) r.dialog->EndDialog(IDCANCEL);
            r.result = IDOK;
          }
        }) {}
  struct Seen {
    kv::afx::ModalKind kind;
    CString text;
    CString caption;
    UINT type;
  };
  std::vector<Seen> requests;

 private:
  std::function<void(kv::afx::ModalRequest&)> m_answer;
  kv::afx::ScopedModalHook m_hook;
};

// A top-level window that holds a page as the main window's tab control does.
class Host {
 public:
  enum { IDD = 960 };
  Host() : m_dlg(IDD) {
    m_dlg.Create(IDD);
    m_dlg.ShowWindow(SW_SHOW);
  }
  CDialog& Dialog() { return m_dlg; }

 private:
  CDialog m_dlg;
};

// The colour of a pixel of a widget's screenshot.
inline COLORREF PixelOf(const QImage& image, int x, int y) {
  QRgb p = image.pixel(x, y);
  return RGB((BYTE)qRed(p), (BYTE)qGreen(p), (BYTE)qBlue(p));
}

inline QImage Shot(QWidget* w) { return w->grab().toImage(); }

// Where `page`'s screenshot shows each control of `ids`, something is drawn:
// the control is shown and its area (for a list or a browser, the area of
// its rows or text) holds more than one colour, so a page that lost a
// control, fills no list or paints nothing fails.
inline void ExpectDrawn(const QImage& shot, CWnd& page, std::initializer_list<int> ids) {
  for (int id : ids) {
    CWnd* control = page.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    QWidget* w = control->GetWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    EXPECT_TRUE(w->isVisible()) << "control " << id << " is hidden";
    QRect r(w->mapTo(page.GetWidget(), QPoint(0, 0)), w->size());
    r &= shot.rect();
    QRgb first = r.isEmpty() ? 0 : shot.pixel(r.topLeft());
    bool drawn = false;
    for (int y = r.top(); y <= r.bottom() && !drawn; ++y)
      for (int x = r.left(); x <= r.right() && !drawn; ++x) drawn = shot.pixel(x, y) != first;
    EXPECT_TRUE(drawn) << "nothing drawn where control " << id << " lies";
  }
}

// Saves a screenshot as PNG where the environment variable names a file.
inline void SaveShotWhenAsked(const QImage& shot, const char* variable) {
  const char* path = std::getenv(variable);
  if (path && *path) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path), "PNG")) << path;
  }
}

}  // namespace pagestest
