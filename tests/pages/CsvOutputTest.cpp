// The CSV output dialog on its own: the proposed target, the copy in text
// mode, the refusals and the file errors, and a target that is the source
// file under another name.
#include <gtest/gtest.h>

#include <unistd.h>

#include "CButton.h"
#include "CCsvOutputDlg.h"
#include "PagesTestUtil.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using pagestest::ReadBytes;
using pagestest::WriteBytes;

const std::string kSource = "a,b\r\n　　　　波,06時～12時  10％\r\n\r\n概況\r\r\n";

struct CsvOutputTest : ::testing::Test {
  pagestest::ProgramFolder folder;
  std::string source = folder / "Kumovar1.csv";
  void SetUp() override { WriteBytes(source, kSource); }

  struct Outcome {
    std::vector<pagestest::ModalRecorder::Seen> boxes;
    bool ended = false;
    int result = 0;
  };
  // Runs the dialog: the user puts `target` into the path (nullptr: leaves
  // the proposal) and presses OK; a dialog left open is then cancelled.
  Outcome Run(const char* target) {
    Outcome out;
    pagestest::ModalRecorder modal([&](ModalRequest& r) {
      if (r.kind != ModalKind::Dialog) {
        r.result = IDOK;
        return;
      }
      CString proposed;
      r.dialog->GetDlgItemText(CCsvOutputDlg::IDC_TARGET_PATH, proposed);
      EXPECT_EQ(proposed, CString(source.c_str()));
      if (target) r.dialog->SetDlgItemText(CCsvOutputDlg::IDC_TARGET_PATH, target);
      static_cast<CButton*>(r.dialog->GetDlgItem(IDOK))->Click();
      out.ended = r.dialog->IsModalEnded();
      if (!out.ended) r.dialog->EndDialog(IDCANCEL);
    });
    CCsvOutputDlg dlg;
    dlg.m_strSourcePath = source.c_str();
    out.result = (int)dlg.DoModal();
    for (const auto& s : modal.requests)
      if (s.kind == ModalKind::MessageBox) out.boxes.push_back(s);
    return out;
  }
};

void ExpectSuccess(const CsvOutputTest::Outcome& out) {
  EXPECT_TRUE(out.ended);
  EXPECT_EQ(out.result, IDOK);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].text, CString("CSVファイルを出力しました"));
  EXPECT_EQ(out.boxes[0].caption, CString("CSV-File Output"));
  EXPECT_EQ(out.boxes[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
}

void ExpectError(const CsvOutputTest::Outcome& out, const char* text) {
  EXPECT_FALSE(out.ended);
  EXPECT_EQ(out.result, IDCANCEL);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].caption, CString("CSV-File Output Err"));
  EXPECT_EQ(out.boxes[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  if (text)
    EXPECT_EQ(out.boxes[0].text, CString(text));
  else
    EXPECT_FALSE(out.boxes[0].text.IsEmpty());
}

TEST_F(CsvOutputTest, TheProposedPathLeavesTheDataWhereItIs) {
  ExpectSuccess(Run(nullptr));
  EXPECT_EQ(ReadBytes(source), kSource);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Kumovar1.csv"}));
}

TEST_F(CsvOutputTest, CopiesLineByLineAndReplacesAnExistingFile) {
  const std::string target = folder / "out.csv";
  WriteBytes(target, "old content that is longer than the new one................................\r\n");
  ExpectSuccess(Run(target.c_str()));
  EXPECT_EQ(ReadBytes(target), kSource);
  // A last line without its line end gets one.
  WriteBytes(source, "a,b\r\nc,d");
  ExpectSuccess(Run(target.c_str()));
  EXPECT_EQ(ReadBytes(target), "a,b\r\nc,d\r\n");
}

TEST_F(CsvOutputTest, RefusalsAndFileErrorsKeepTheDialogOpen) {
  ExpectError(Run(""), "出力するファイル名がありません");
  ExpectError(Run((folder / "missing/out.csv").c_str()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  // The source gone: the target was made before the source was opened and
  // stays as written so far.
  std::filesystem::remove(source);
  const std::string target = folder / "out.csv";
  ExpectError(Run(target.c_str()), nullptr);
  EXPECT_EQ(ReadBytes(target), "");
}

// Creating the target anew would empty the very file about to be read; a
// target that is the source by identity leaves it whole.
TEST_F(CsvOutputTest, TheSourceUnderAnotherNameIsNotEmptied) {
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_symlink(source, folder / "link.csv");
  std::filesystem::create_hard_link(source, folder / "hard.csv");
  std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  const std::string spellings[] = {
      folder.Path() + "/Kumovar1.csv",   // a doubled slash
      folder.Path() + "sub/../Kumovar1.csv",
      folder.Path() + "./Kumovar1.csv",
      "Kumovar1.csv",                    // relative to the current folder
      folder / "link.csv",
      folder / "hard.csv",
  };
  for (const std::string& s : spellings) {
    SCOPED_TRACE(s);
    ExpectSuccess(Run(s.c_str()));
    EXPECT_EQ(ReadBytes(source), kSource);
  }
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_TRUE(CCsvOutputDlg::IsSameFile(source.c_str(), (folder / "hard.csv").c_str()));
  EXPECT_FALSE(CCsvOutputDlg::IsSameFile(source.c_str(), (folder / "none.csv").c_str()));
}

}  // namespace
