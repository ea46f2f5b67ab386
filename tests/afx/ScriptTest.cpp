// The script of user steps (KV_AFX_SCRIPT) played on a small program of its
// own (script_child: a main window whose menu opens a dialog with a list,
// tabs, a button that asks in a message box, and OK), which writes what its
// handlers saw into a log. The steps must reach each window only once it is
// shown and in order, save the pictures asked for, and end the program; a
// step that cannot be done ends it with exit code 3 and a picture of the
// window it waited on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>


namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ScriptRun {
  int exitCode = -1;
  std::string log, err;
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kv-afx-script-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Plays `steps` in the program of this file, from the folder `dir`.
  ScriptRun Play(const std::string& steps) {
    std::ofstream(dir / "steps.txt") << steps;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_AFX_SCRIPT", QString::fromStdString((dir / "steps.txt").string()));
    env.insert("KV_AFX_SCRIPT_TEST_LOG", QString::fromStdString((dir / "log.txt").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QString::fromStdString(dir.string()));
    child.start(KV_SCRIPT_CHILD, {});
    ScriptRun run;
    // The steps wait on windows with time-outs of their own; this only
    // keeps a broken program from holding the suite.
    if (!child.waitForFinished(120000)) {
      child.kill();
      child.waitForFinished();
      ADD_FAILURE() << "the scripted program did not end";
      return run;
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.log = ReadAll((dir / "log.txt").string());
    run.err = child.readAllStandardError().toStdString();
    return run;
  }

  std::filesystem::path dir;
};

TEST_F(ScriptTest, StepsReachEachWindowInTurnAndSavePictures) {
  // Steps files are UTF-8 (the sources' literals are CP932).
  ScriptRun run = Play(
      u8"# a comment, then the steps\n"
      "ended 500 settings-ended.png\n"
      "wait main\n"
      "command 40001\n"
      "wait 500\n"
      u8"select 1003 青\n"
      "tab 1006 1\n"
      "click 1005\n"
      "wait box\n"
      "shot box.png\n"
      "answer\n"
      "shot settings.png\n"
      "click 1\n"
      "wait main\n"
      "shot main.png\n"
      "close\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.log, "select 1\ntab 1\nbox 1\nok\nsettings 1\nend\n");
  // Each picture is the window under a caption bar of 22 pixels; the
  // dialog's as it ended is the same as the one taken just before.
  QImage settings((dir / "settings.png").c_str()), ended((dir / "settings-ended.png").c_str());
  QImage box((dir / "box.png").c_str()), main((dir / "main.png").c_str());
  EXPECT_EQ(settings.size(), QSize(300, 180 + 22));
  EXPECT_EQ(ended.size(), settings.size());
  EXPECT_EQ(main.width(), 240);
  EXPECT_GT(main.height(), 150 + 22) << "the menu bar comes with the main window";
  EXPECT_FALSE(box.isNull());
  EXPECT_NE(box.size(), settings.size());
  EXPECT_FALSE(std::filesystem::exists(dir / "script-error.png"));
}

// Items by their text; an unknown verb, control or item stops the program
// with the line at fault and a picture of the window it stood on.
TEST_F(ScriptTest, AStepThatCannotBeDoneEndsTheProgram) {
  struct Case {
    const char* step;
    const char* why;
  } cases[] = {
      {u8"select 1003 緑", "no such item"},
      {"click 1999", "no such visible control"},
      {"click 1011", "no such visible control"},  // hidden by its template
      {"press 1005", "unknown step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::filesystem::remove(dir / "log.txt");
    std::filesystem::remove(dir / "script-error.png");
    ScriptRun run = Play(std::string(u8"wait main\ncommand 40001\nwait 500\nselect 1003 赤\n") + c.step + "\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(std::string("script line 5: ") + c.step + ": " + c.why), std::string::npos) << run.err;
    EXPECT_EQ(run.log, "select 0\n");
    EXPECT_EQ(QImage((dir / "script-error.png").c_str()).size(), QSize(300, 180 + 22));
  }
}

}  // namespace
