// What every program's text-fit check shares: the application on Qt's
// offscreen platform with private home and runtime folders, a fresh program
// folder, the pass over every dialog template of the program's resources,
// running a real dialog class modally to measure and photograph it, and the
// report (cuts, accepted cuts, exit code).
//
// Usage of a check program: <check> [--shots DIR]
//   --shots DIR  saves a screenshot of every page and dialog it opens there.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "TextFit.h"

class CDialog;
class CWinApp;
class QApplication;
class QWidget;

namespace kv::textfit {

class CheckRun {
 public:
  CheckRun(int& argc, char** argv, const char* appName, std::vector<Allowance> allowed);
  ~CheckRun();

  Checker& checker() { return m_checker; }
  // The program folder, with a trailing "/".
  const std::string& Folder() const { return m_folder; }
  void Ini(const char* section, const char* key, const std::string& value) const;
  // Copies a file of the source tree (path below it) into the program folder.
  void SourceFile(const std::string& from, const std::string& to);
  // Copies a file of tests/fixtures (path below it) into the program folder.
  void Fixture(const std::string& from, const std::string& to) { SourceFile("tests/fixtures/" + from, to); }
  // Converts a fixture picture into a BMP file of the program folder.
  void FixturePicture(const std::string& from, const std::string& to);

  // Opens every dialog template of the resource table `table` as a plain
  // dialog and measures its controls as the template gives them.
  void CheckTemplates(const char* table);
  // Runs `dialog` modally; `inspect` sees it after its initialisation (the
  // default measures it). Other modal requests on the way are answered and
  // reported.
  void RunModal(CDialog& dialog, const std::function<void(CDialog&)>& inspect = nullptr);
  // Runs `dialog` modally and measures and photographs it on each of the
  // first `tabs` inner tabs of its tab control `tabId`, chosen as the user
  // chooses them.
  void RunTabbed(CDialog& dialog, int tabId, int tabs);
  // Measures a dialog that is open now.
  void Measure(CDialog& dialog);
  // Saves the widget's picture as <shots>/<program>-<name>.png when --shots
  // was given.
  void Shot(QWidget* widget, const std::string& name);

  // Prints the findings; 0 when nothing is cut beyond the accepted list.
  int Report();

 private:
  std::unique_ptr<QApplication> m_app;
  std::unique_ptr<CWinApp> m_winApp;
  Checker m_checker;
  std::string m_base, m_folder;
  QString m_shots;
  QString m_program;  // the pictures' names start with it
  int m_templates = 0;
  int m_unexpected = 0;
};

}  // namespace kv::textfit
