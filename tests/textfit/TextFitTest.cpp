// The text-fit check finds the controls that cut their texts, with the
// pixels they need and have, leaves alone those that keep them (exactly
// fitting, wrapped into the lines their height holds), and accepts only the
// cuts it is told to.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CComboBox.h"
#include "CDialog.h"
#include "CListCtrl.h"
#include "TextFit.h"

namespace {

using kv::textfit::Allowance;
using kv::textfit::Checker;
using kv::textfit::Finding;

struct TextFitTest : ::testing::Test {
  CDialog dlg{700};
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(700));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1009));
    combo->AddString("08日09時 実況");
    combo->SetCurSel(0);
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(1010));
    list->InsertColumn(0, "日付", LVCFMT_CENTER, 80);
    list->InsertColumn(1, "時刻（潮高）", LVCFMT_CENTER, 60);
    list->InsertItem(0, "2011/04/08(金)");      // 84 px in an 80 px column
    list->SetItemText(0, 1, "09:01（-1）");     // 66 px in 60
    list->InsertItem(1, "2011/04/09");          // fits
    list->SetItemText(1, 1, "09:01");
  }
  void TearDown() override { dlg.DestroyWindow(); }
  // The findings by control (and column for lists), UTF-8 texts.
  std::map<std::string, Finding> Found(const Checker& c, bool accepted = false) {
    std::map<std::string, Finding> out;
    for (const Finding& f : accepted ? c.Accepted() : c.Cuts())
      out[std::to_string(f.controlId) + (f.column >= 0 ? "/" + f.detail : "")] = f;
    return out;
  }
};

TEST_F(TextFitTest, ReportsEveryCutWithWhatItNeedsAndHas) {
  Checker checker;
  checker.Check(dlg, 700);
  auto cuts = Found(checker);
  struct Case {
    const char* key;
    const char* kind;
    const char* text;
    int needed, available;  // -1: the style decides the room; it is less than needed
  } cases[] = {
      {"1001", "static", u8"潮高の基準面：平均水面下", 144, 119},  // 12 full-width in 79 dialog units
      {"1003", "static", u8"二行に折り返す長い説明の文章です", 38, 26},  // three lines in two lines' height
      {"1011", "static", "ProxyServerNameOrAddress", 144, 90},  // one word cannot wrap
      {"1005", "button", u8"最新状況 取得", 78, -1},
      {"1007", "check box", u8"ピンポイント天気予報データ", 156, -1},
      {"1008", "group box", u8"受信対象データ", 84, -1},
      {"1009", "combo box", u8"08日09時 実況", 78, -1},
      {"1010/row 0 column 0", "cell", "2011/04/08(" , 84, 78},
      {"1010/row 0 column 1", "cell", "09:01", 66, 58},
      {"1010/column 1", "header", u8"時刻（潮高）", 72, -1},
  };
  for (const Case& c : cases) {
    auto it = cuts.find(c.key);
    ASSERT_NE(it, cuts.end()) << c.key;
    const Finding& f = it->second;
    EXPECT_EQ(f.templateId, 700) << c.key;
    EXPECT_EQ(f.kind, c.kind) << c.key;
    EXPECT_EQ(f.text.rfind(c.text, 0), 0u) << c.key << ": " << f.text;
    EXPECT_EQ(f.needed, c.needed) << c.key;
    if (c.available >= 0) {
      EXPECT_EQ(f.available, c.available) << c.key;
    } else {
      EXPECT_LT(f.available, f.needed) << c.key;
      EXPECT_GT(f.available, f.needed / 2) << c.key;
    }
  }
  // Exactly fitting, wrapped within its height, a default-sized button, a
  // radio that fits and the whole second row: no cut.
  std::string all;
  for (auto& [key, f] : cuts) all += Checker::Describe(f) + "\n";
  EXPECT_EQ(cuts.size(), std::size(cases)) << all;
  for (const char* kept : {"1002", "1004", "1006", "1012", "1010/row 1 column 0", "1010/row 1 column 1", "1010/column 0"})
    EXPECT_EQ(cuts.count(kept), 0u) << kept;
  EXPECT_EQ(Checker::Describe(cuts["1001"]),
            u8"template 700 control 1001 static \"潮高の基準面：平均水面下\": needs 144 px, has 119 px");
}

TEST_F(TextFitTest, AcceptsOnlyTheCutsItIsToldTo) {
  Checker checker({
      {700, 1001, "static", -1, u8"潮高の基準面", "the template's own size"},
      {700, 1001, "static", -1, u8"別の文", "another text of the same control"},
      {700, 0, "cell", 1, nullptr, "column 1 of any list"},
      {700, 1005, "static", -1, nullptr, "another kind: no match"},
  });
  checker.Check(dlg, 700);
  auto cuts = Found(checker), accepted = Found(checker, true);
  EXPECT_EQ(accepted.size(), 2u);
  EXPECT_EQ(accepted["1001"].reason, "the template's own size");
  EXPECT_EQ(accepted["1010/row 0 column 1"].reason, "column 1 of any list");
  for (const char* still : {"1005", "1010/row 0 column 0", "1010/column 1"}) EXPECT_EQ(cuts.count(still), 1u) << still;
  EXPECT_EQ(cuts.count("1001"), 0u);
}

// A control on a tab control's page keeps some air to the page's frame,
// hidden or not (a page of buttons shows on another tab).
TEST(TextFitFrame, AControlTouchingATabPagesFrameIsReported) {
  CDialog dlg(701);
  ASSERT_TRUE(dlg.Create(701));
  Checker checker;
  checker.Check(dlg, 701);
  std::vector<Finding> cuts = checker.Cuts();
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].controlId, 1002);
  EXPECT_EQ(cuts[0].kind, "frame");
  // Its last row is pixel 92 (62 dialog units = 93 px down), the frame's
  // lines are 94 and 95: one pixel of air.
  EXPECT_EQ(cuts[0].available, 1);
  EXPECT_EQ(cuts[0].needed, 3);
  dlg.DestroyWindow();
}

}  // namespace
