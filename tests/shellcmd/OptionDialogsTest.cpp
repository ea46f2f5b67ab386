// The start-up options and data server dialogs: what they show for the
// stored settings, what their controls change, what OK writes and that
// Cancel writes nothing; and the main window's commands around them.
#include <QTest>

#include "CBootOptionDlg.h"
#include "CButton.h"
#include "CServerAddressDlg.h"
#include "CTabCtrl.h"
#include "ShellTestUtil.h"

namespace {

using shelltest::ShellTest;

struct OptionDialogsTest : ShellTest {
  // Runs `dlg` modally; `work` sees it after its initialisation and ends it.
  template <class Dlg>
  INT_PTR Run(Dlg& dlg, const std::function<void(Dlg&)>& work) {
    bool ran = false;
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      if (r.dialog == &dlg) {
        ran = true;
        work(dlg);
      } else if (r.kind == kv::afx::ModalKind::MessageBox) {
        boxes.push_back({r.text.GetString(), r.caption.GetString(), r.type});
        r.result = IDOK;
      } else {
        ADD_FAILURE() << "unexpected modal request";
      }
    });
    INT_PTR rc = dlg.DoModal();
    EXPECT_TRUE(ran);
    return rc;
  }
  static std::vector<std::string> OrderLabels(CDialog& dlg) {
    std::vector<std::string> out;
    for (int id = 1077; id <= 1088; ++id) {
      CString t;
      dlg.GetDlgItemText(id, t);
      out.push_back(t.GetString());
    }
    return out;
  }
  static void Click(CDialog& dlg, int id) { static_cast<CButton*>(dlg.GetDlgItem(id))->Click(); }
};

const int kPage0[] = {1002, 1003, 1006, 1062, 1063, 1064, 1066, 1067, 1068, 1070, 1071,
                      1072, 1065, 1069, 1089, 1051, 1052, 1058, 1059, 1074, 1073};
const int kCategoryChecks[] = {1062, 1063, 1064, 1066, 1067, 1068, 1070, 1071, 1072, 1065, 1069, 1089};

TEST_F(OptionDialogsTest, StartUpOptionsShowTheDefaults) {
  DeleteFile(ini);  // a fresh settings file: every key at its default
  CBootOptionDlg dlg;
  Run<CBootOptionDlg>(dlg, [&](CBootOptionDlg& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(1002));
    EXPECT_FALSE(d.IsDlgButtonChecked(1003));
    EXPECT_TRUE(d.IsDlgButtonChecked(1006));
    for (int id : kCategoryChecks) EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
    EXPECT_TRUE(d.IsDlgButtonChecked(1051));
    EXPECT_FALSE(d.IsDlgButtonChecked(1052));
    EXPECT_TRUE(d.IsDlgButtonChecked(1058));
    EXPECT_TRUE(d.IsDlgButtonChecked(1059));
    EXPECT_EQ(OrderLabels(d), (std::vector<std::string>{"1：週間天気予報", "2：ピンポイント天気予報", "3：衛星写真",
                                                        "4：降雨アニメーション", "5：アメダス", "6：潮汐予報",
                                                        "7：天気図", "8：台風情報", "9：指数予報", "10：警報・注意報",
                                                        "11：花粉情報", "12：潮位グラフ"}));
    d.EndDialog(IDCANCEL);
  });
  EXPECT_STREQ(Get("SYSTEM", "TabOrderFuncName01"), "<none>");
}

TEST_F(OptionDialogsTest, InnerTabsShowOnePageAtATime) {
  CBootOptionDlg dlg;
  Run<CBootOptionDlg>(dlg, [&](CBootOptionDlg& d) {
    auto* tab = static_cast<CTabCtrl*>(d.GetDlgItem(1000));
    ASSERT_EQ(tab->GetItemCount(), 2);
    for (int id : kPage0) EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
    for (int id = 1077; id <= 1088; ++id) EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
    RECT r;
    tab->GetItemRect(1, &r);
    QTest::mouseClick(tab->GetWidget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
    EXPECT_EQ(tab->GetCurSel(), 1);
    for (int id : kPage0) EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
    for (int i = 0; i < 12; ++i) {
      CWnd* b = d.GetDlgItem(1077 + i);
      EXPECT_TRUE(b->IsWindowVisible()) << i;
      RECT br;
      b->GetWindowRect(&br);
      d.ScreenToClient(&br);
      EXPECT_EQ(br.left, 100) << i;
      EXPECT_EQ(br.top, 70 + 25 * i) << i;
    }
    EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowVisible());
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(OptionDialogsTest, OrderButtonsMoveACategoryUpAndOkWritesTheOrder) {
  CBootOptionDlg dlg;
  INT_PTR rc = Run<CBootOptionDlg>(dlg, [&](CBootOptionDlg& d) {
    Click(d, 1079);  // "3：衛星写真" moves up
    std::vector<std::string> l = OrderLabels(d);
    EXPECT_EQ(l[1], "2：衛星写真");
    EXPECT_EQ(l[2], "3：ピンポイント天気予報");
    Click(d, 1077);  // the first moves down
    l = OrderLabels(d);
    EXPECT_EQ(l[0], "1：衛星写真");
    EXPECT_EQ(l[1], "2：週間天気予報");
    // The satellite photograph down to the last place: its half-width colon.
    // 1077 puts it back to place 2; each later button pulls the next
    // category above it, so it goes down one place per click.
    Click(d, 1077);
    for (int id = 1079; id <= 1088; ++id) Click(d, id);
    EXPECT_EQ(d.OrderAt(12), "JpegTab");
    EXPECT_EQ(OrderLabels(d)[11], "12:衛星写真");
    Click(d, IDOK);
  });
  EXPECT_EQ(rc, IDOK);
  EXPECT_STREQ(Get("SYSTEM", "TabOrderFuncName12"), "JpegTab");
  EXPECT_STREQ(Get("SYSTEM", "TabOrderFuncName01"), "WeatherTab");
}

TEST_F(OptionDialogsTest, OkWritesEveryFlagAndAnUnknownModeStaysAsItWas) {
  Set("SYSTEM", "BootUpdateCheck", "3");
  Set("SYSTEM", "BatchLoadKafunTab", "yes");  // anything but "0" shows checked
  Set("SYSTEM", "StartUpErrStop", "0");
  CBootOptionDlg dlg;
  Run<CBootOptionDlg>(dlg, [&](CBootOptionDlg& d) {
    for (int id : {1002, 1003, 1006}) EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
    EXPECT_TRUE(d.IsDlgButtonChecked(1065));
    Click(d, 1062);  // weekly forecast on
    Click(d, 1052);  // stop on error on
    Click(d, 1059);  // multi-line tabs off
    Click(d, IDOK);
  });
  EXPECT_STREQ(Get("SYSTEM", "BootUpdateCheck"), "3");
  struct {
    const char* key;
    const char* value;
  } expect[] = {{"BatchLoadWeatherTab", "1"}, {"BatchLoadKafunTab", "1"}, {"BatchLoadPinpointTab", "0"},
                {"StartUpErrStop", "1"},      {"TabMultiLine", "0"},       {"StartUpDataRec", "0"}};
  for (auto& e : expect) EXPECT_STREQ(Get("SYSTEM", e.key), e.value) << e.key;

  // A mode chosen is written.
  CBootOptionDlg again;
  Run<CBootOptionDlg>(again, [&](CBootOptionDlg& d) {
    Click(d, 1003);
    Click(d, IDOK);
  });
  EXPECT_STREQ(Get("SYSTEM", "BootUpdateCheck"), "1");
}

TEST_F(OptionDialogsTest, CancelAfterSwapsWritesNothing) {
  Set("SYSTEM", "TabOrderFuncName01", "KafunTab");
  Set("SYSTEM", "TabOrderFuncName11", "WeatherTab");
  CBootOptionDlg dlg;
  Run<CBootOptionDlg>(dlg, [&](CBootOptionDlg& d) {
    EXPECT_EQ(OrderLabels(d)[0], "1：花粉情報");
    Click(d, 1080);
    Click(d, 1062);
    Click(d, IDCANCEL);
  });
  EXPECT_STREQ(Get("SYSTEM", "TabOrderFuncName01"), "KafunTab");
  EXPECT_STREQ(Get("SYSTEM", "TabOrderFuncName03"), "<none>");
  EXPECT_STREQ(Get("SYSTEM", "BatchLoadWeatherTab"), "<none>");
}

TEST_F(OptionDialogsTest, AHandEditedOrderIsShownAndSavedAsTheTabsShowIt) {
  // An unknown name and a repeated one: the main window fills those places
  // with the categories left out, and the dialog shows (and saves) the same.
  Set("SYSTEM", "TabOrderFuncName01", "CyouipicTab");
  Set("SYSTEM", "TabOrderFuncName02", "FooTab");
  CBootOptionDlg dlg;
  Run<CBootOptionDlg>(dlg, [&](CBootOptionDlg& d) {
    std::vector<std::string> l = OrderLabels(d);
    EXPECT_EQ(l[0], "1：潮位グラフ");
    EXPECT_EQ(l[1], "2：週間天気予報");
    EXPECT_EQ(l[11], "12：ピンポイント天気予報");
    Click(d, IDOK);
  });
  std::vector<std::string> stored;
  for (int i = 1; i <= 12; ++i) stored.push_back(Get("SYSTEM", FormatString("TabOrderFuncName%02d", i)).GetString());
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(std::unique(stored.begin(), stored.end()), stored.end());
}

TEST_F(OptionDialogsTest, StartUpOptionsCommandEndsTheProgramOnlyAfterOk) {
  for (int answer : {IDCANCEL, IDOK}) {
    boxes.clear();
    onRequest = [&](kv::afx::ModalRequest& r) {
      ASSERT_NE(dynamic_cast<CBootOptionDlg*>(r.dialog), nullptr);
      r.dialog->EndDialog(answer);
    };
    RunMain([&](CKumovarDlg& dlg) {
      Command(dlg, 134);
      EXPECT_EQ(dlg.IsModalEnded(), answer == IDOK);
      if (answer == IDOK) {
        EXPECT_EQ(dlg.GetModalResult(), IDOK);
      }
    });
    if (answer == IDCANCEL) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "設定を変更しました\r\nプログラムを終了しますので、再起動してください");
      EXPECT_EQ(boxes[0].caption, "Kumovar");
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
    }
  }
}

TEST_F(OptionDialogsTest, DataServersShowTheSectionAndOkWritesItAsTyped) {
  Set("WWWSERVER", "WeatherTabAddress", "weather.example");
  Set("WWWSERVER", "WeatherTabDnsUse", "1");
  Set("WWWSERVER", "PinpointTabDnsUse", "0");
  Set("WWWSERVER", "JpegTabDnsUse", "");
  Set("WWWSERVER", "AnimeTabDnsUse", "yes");
  CServerAddressDlg dlg;
  INT_PTR rc = Run<CServerAddressDlg>(dlg, [&](CServerAddressDlg& d) {
    CString host;
    d.GetDlgItemText(1010, host);
    EXPECT_STREQ(host, "weather.example");
    EXPECT_TRUE(d.IsDlgButtonChecked(1019));
    for (int id : {1020, 1022, 1023}) EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
    d.SetDlgItemText(1010, "");                     // cleared: stored empty
    d.SetDlgItemText(1029, "reserved.example");     // the unused row is kept too
    d.CheckDlgButton(1041, BST_CHECKED);
    d.CheckDlgButton(1019, BST_UNCHECKED);
    Click(d, IDOK);
  });
  EXPECT_EQ(rc, IDOK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "通信設定を保存しました");
  EXPECT_EQ(boxes[0].caption, "パラメータ設定");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  EXPECT_STREQ(Get("WWWSERVER", "WeatherTabAddress"), "");
  EXPECT_STREQ(Get("WWWSERVER", "SpasExTabAddress"), "reserved.example");
  EXPECT_STREQ(Get("WWWSERVER", "SpasExTabDnsUse"), "1");
  for (const char* k : {"WeatherTabDnsUse", "PinpointTabDnsUse", "JpegTabDnsUse", "AnimeTabDnsUse"})
    EXPECT_STREQ(Get("WWWSERVER", k), "0") << k;
  // Every row went: the hosts the dialog showed are stored.
  for (const auto& r : CServerAddressDlg::kRowTable) EXPECT_STRNE(Get("WWWSERVER", r.hostKey), "<none>") << r.hostKey;
}

TEST_F(OptionDialogsTest, DataServersCancelWritesNothing) {
  CServerAddressDlg dlg;
  Run<CServerAddressDlg>(dlg, [&](CServerAddressDlg& d) {
    d.SetDlgItemText(1010, "changed.example");
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_STREQ(Get("WWWSERVER", "WeatherTabAddress"), "<none>");
}

TEST_F(OptionDialogsTest, DataServersCommandOpensTheDialog) {
  bool opened = false;
  onRequest = [&](kv::afx::ModalRequest& r) {
    opened = dynamic_cast<CServerAddressDlg*>(r.dialog) != nullptr;
    r.dialog->EndDialog(IDCANCEL);
  };
  RunMain([&](CKumovarDlg& dlg) { Command(dlg, 276); });
  EXPECT_TRUE(opened);
}

}  // namespace
