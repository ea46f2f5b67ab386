// The sizes the texts were fitted into stay as they are: every dialog
// template's size in pixels, the control rectangles the pages' tables give,
// and every list's default column widths as the pages and dialogs build
// them from an empty settings file.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AfxDialogUnits.h"
#include "AfxModal.h"
#include "AfxRes.h"
#include "CAddressSelectDlg.h"
#include "CBatchLoadDlg.h"
#include "CCyosekiTabDlg.h"
#include "CFishingLogDlg.h"
#include "CHeaderCtrl.h"
#include "CListCtrl.h"
#include "CMailSendDlg.h"
#include "CPinpointTabDlg.h"
#include "CShisuTabDlg.h"
#include "CWeatherTabDlg.h"
#include "ProgramFolder.h"

namespace {

using kv::afx::DlgTemplate;
using kv::afx::FindResourceTable;

const DlgTemplate* TemplateOf(const char* program, int id) {
  const kv::afx::ResourceTable* t = FindResourceTable(program);
  if (!t) return nullptr;
  for (int i = 0; i < t->dialogCount; ++i)
    if (t->dialogs[i].id == id) return &t->dialogs[i];
  return nullptr;
}

TEST(TemplateSizes, EveryTemplateKeepsItsSizeInPixels) {
  struct Size {
    const char* program;
    int id;
    int cx, cy;  // pixels of the client area
  } sizes[] = {
      {"kumovar", 102, 930, 690},  {"kumovar", 129, 609, 614},  {"kumovar", 130, 609, 563},
      {"kumovar", 131, 609, 563},  {"kumovar", 134, 420, 423},  {"kumovar", 199, 375, 225},
      {"kumovar", 200, 563, 483},  {"kumovar", 204, 375, 90},   {"kumovar", 210, 420, 333},
      {"kumovar", 221, 609, 563},  {"kumovar", 223, 627, 600},  {"kumovar", 235, 345, 195},
      {"kumovar", 236, 609, 563},  {"kumovar", 237, 405, 285},  {"kumovar", 240, 330, 345},
      {"kumovar", 245, 375, 138},  {"kumovar", 246, 375, 111},  {"kumovar", 249, 375, 138},
      {"kumovar", 250, 495, 294},  {"kumovar", 251, 495, 285},  {"kumovar", 252, 609, 563},
      {"kumovar", 254, 609, 563},  {"kumovar", 259, 375, 201},  {"kumovar", 263, 609, 563},
      {"kumovar", 264, 375, 201},  {"kumovar", 269, 645, 285},  {"kumovar", 270, 375, 165},
      {"kumovar", 272, 609, 563},  {"kumovar", 274, 375, 165},  {"kumovar", 276, 420, 369},
      {"kumovar", 277, 609, 563},  {"kumovar", 282, 609, 563},  {"kumovar", 284, 564, 456},
      {"kumovar", 285, 375, 165},  {"kvtimer", 100, 270, 83},   {"kvtimer", 102, 279, 143},
      {"kvtimer", 141, 393, 348},  {"kvtimer", 142, 348, 255},  {"kvtimer", 145, 348, 255},
      {"updater", 102, 428, 264},
  };
  int count = 0;
  for (const char* program : {"kumovar", "kvtimer", "updater"}) {
    const kv::afx::ResourceTable* t = FindResourceTable(program);
    ASSERT_NE(t, nullptr) << program;
    count += t->dialogCount;
  }
  EXPECT_EQ(count, (int)std::size(sizes));  // a new template joins the table
  for (const Size& s : sizes) {
    const DlgTemplate* t = TemplateOf(s.program, s.id);
    ASSERT_NE(t, nullptr) << s.program << " " << s.id;
    EXPECT_EQ(AfxDluToPxX(t->cx), s.cx) << s.program << " " << s.id;
    EXPECT_EQ(AfxDluToPxY(t->cy), s.cy) << s.program << " " << s.id;
  }
}

// The control rectangles (dialog units) that the pages' descriptions give.
TEST(TemplateSizes, PageControlsKeepTheirRectangles) {
  struct Rect {
    int templateId;
    int id;
    const char* text;  // UTF-8, for the controls without an id
    int x, y, cx, cy;
  } rects[] = {
      {130, 1004, nullptr, 130, 7, 67, 14},   {130, -1, u8"地域選択", 7, 9, 32, 8},
      {130, 1005, nullptr, 42, 7, 81, 229},   {130, 1006, nullptr, 349, 28, 50, 14},
      {130, 1007, nullptr, 204, 11, 126, 8},  {130, 1008, nullptr, 7, 50, 392, 318},
      {130, -1, u8"潮高の基準面：平均水面下", 7, 33, 79, 8},
      {130, 1046, nullptr, 90, 33, 23, 8},    {130, 1009, nullptr, 130, 29, 140, 48},
      {130, 1034, nullptr, 349, 7, 50, 14},
      {284, 1000, nullptr, 7, 7, 362, 290},   {284, -1, u8"地域選択", 15, 31, 33, 8},
      {284, 1005, nullptr, 51, 29, 81, 229},  {284, 1004, nullptr, 138, 29, 67, 14},
      {284, 1007, nullptr, 212, 33, 126, 8},  {284, -1, u8"表示時間", 15, 49, 33, 8},
      {284, 1078, nullptr, 51, 47, 31, 14},   {284, 1079, nullptr, 83, 47, 31, 14},
      {284, 1080, nullptr, 115, 47, 31, 14},  {284, 1081, nullptr, 147, 47, 31, 14},
      {284, 1060, nullptr, 15, 66, 13, 14},
      {131, 1004, nullptr, 7, 7, 67, 14},     {131, 1007, nullptr, 81, 11, 126, 8},
      {131, 1006, nullptr, 349, 7, 50, 14},   {131, 1060, nullptr, 7, 34, 128, 78},
      {221, 1004, nullptr, 130, 7, 67, 14},   {221, -1, u8"地域選択", 7, 9, 33, 8},
      {221, 1005, nullptr, 43, 7, 81, 229},   {221, 1007, nullptr, 204, 11, 126, 8},
      {221, 1006, nullptr, 349, 7, 50, 14},   {221, 1060, nullptr, 107, 59, 20, 20},
      {254, 1004, nullptr, 7, 7, 67, 14},     {254, 1007, nullptr, 81, 11, 126, 8},
      {254, 1006, nullptr, 349, 7, 50, 14},   {254, 1005, nullptr, 7, 30, 90, 126},
      {254, 1002, nullptr, 283, 50, 105, 289}, {254, 1060, nullptr, 7, 50, 13, 14},
      {252, 1004, nullptr, 7, 7, 67, 14},     {252, 1007, nullptr, 81, 11, 126, 8},
      {252, 1006, nullptr, 349, 7, 50, 14},   {252, 1060, nullptr, 41, 34, 13, 14},
      {252, 1005, nullptr, 289, 7, 57, 92},
  };
  for (const Rect& r : rects) {
    const DlgTemplate* t = TemplateOf("kumovar", r.templateId);
    ASSERT_NE(t, nullptr) << r.templateId;
    const kv::afx::DlgItemTemplate* found = nullptr;
    for (int i = 0; i < t->itemCount; ++i) {
      const kv::afx::DlgItemTemplate& item = t->items[i];
      if (item.id != r.id) continue;
      if (r.text && (!item.text || AfxToQt(item.text) != QString::fromUtf8(r.text))) continue;
      found = &item;
    }
    ASSERT_NE(found, nullptr) << r.templateId << " " << r.id << " " << (r.text ? r.text : "");
    EXPECT_EQ(found->x, r.x) << r.templateId << " " << r.id;
    EXPECT_EQ(found->y, r.y) << r.templateId << " " << r.id;
    EXPECT_EQ(found->cx, r.cx) << r.templateId << " " << r.id;
    EXPECT_EQ(found->cy, r.cy) << r.templateId << " " << r.id;
  }
}

using Lists = std::vector<std::vector<int>>;

// The widths of the columns of the lists `ids` of an open dialog.
Lists Widths(CDialog& dlg, const std::vector<int>& ids) {
  Lists out;
  for (int id : ids) {
    auto* list = dynamic_cast<CListCtrl*>(dlg.GetDlgItem(id));
    out.emplace_back();
    if (!list) continue;
    for (int c = 0; c < list->GetHeaderCtrl()->GetItemCount(); ++c) out.back().push_back(list->GetColumnWidth(c));
  }
  return out;
}

// The widths of list 1008 of a modal dialog as it opens.
Lists Modal(CDialog& dlg) {
  Lists got;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.dialog == &dlg) got = Widths(dlg, {1008});
    if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    r.result = IDCANCEL;
  });
  dlg.DoModal();
  return got;
}

TEST(TemplateSizes, ListsBuildTheirDefaultColumnWidths) {
  std::string folder = std::string(std::getenv("KV_TEST_ROOT")) + "/columns/";
  std::filesystem::create_directories(folder);
  kv::SetProgramFolderForTest(folder.c_str(), "Kumovar");
  struct Case {
    const char* what;
    std::function<Lists()> widths;
    Lists expect;
  } cases[] = {
      {"weekly", [] { CWeatherTabDlg d; d.Create(CWeatherTabDlg::IDD); return Widths(d, {1008, 1009}); },
       {{20, 340, 140}, {20, 60, 160, 80, 60, 60, 50}}},
      {"pinpoint", [] { CPinpointTabDlg d; d.Create(CPinpointTabDlg::IDD); return Widths(d, {1008, 1012}); },
       {{20, 80, 60, 80, 80, 80, 100, 80, 80}, {20, 80, 80, 80, 80, 80}}},
      {"tide", [] { CCyosekiTabDlg d; d.Create(CCyosekiTabDlg::IDD); return Widths(d, {1008}); },
       {{20, 95, 50, 50, 50, 50, 50, 80, 80, 80, 80}}},
      {"index", [] { CShisuTabDlg d; d.Create(CShisuTabDlg::IDD); return Widths(d, {1008}); },
       {{20, 120, 120, 120, 120, 120}}},
      {"fishing log", [] { CFishingLogDlg d; d.Create(CFishingLogDlg::IDD); return Widths(d, {1008}); },
       {{40, 95, 80, 200, 40, 200}}},
      {"batch", [] { CBatchLoadDlg d; return Modal(d); }, {{20, 200, 400}}},
      {"mail", [] { CMailSendDlg d; d.m_nCategory = 5; return Modal(d); }, {{400, 200}}},
      {"address picker", [] { CAddressSelectDlg d; return Modal(d); }, {{140, 200}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.widths(), c.expect) << c.what;
  kv::SetProgramFolderForTest(nullptr);
}

}  // namespace
