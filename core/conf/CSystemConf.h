// The settings object: the in-memory image of Kumovar.ini, the program-folder
// paths and the helpers every program needs (number formatting, time stamps,
// path pieces, folder deletion, the installer of the Update folder).
//
// Every owner holds its own CSystemConf and loads only the sections it reads,
// when it needs them; every write goes straight to the file through WriteIni.
// Members are grouped by section (m_System, m_Proxy, ...); each field is named
// exactly as its key. A key family with a two-digit suffix ("LastUpdate%02d")
// is an array indexed by that number (LastUpdate[3] is "LastUpdate03"); the
// families numbered from 1 ("TabOrderFuncName01" to "12", "JWAdate1" to "7")
// are arrays whose index is the number minus 1. Number keys are int, all
// others CString. Numeric fields hold no defined value until their section is
// loaded.
//
// Settings that later code uses as indexes (TabCount, SelectedTabIndex, the
// tab-order names) come with checked accessors that never leave their range.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CSystemConf {
 public:
  enum {
    kTabRecords = 10,    // records of the tab sections
    kTimerRecords = 5,   // records of AUTO_REC_TAB
    kCategoryCount = 12, // categories, tabs of the main window
  };
  // The category keys in their default tab order.
  static const char* const kCategoryKeys[kCategoryCount];
  // The version that NowVersion defaults to.
  static const char kProgramVersion[];

  // Section SYSTEM.
  struct System {
    int winHandle;
    int KVtimerWinHandle;
    CString NowVersion;
    CString LastUpdateTryDateTime;
    CString BootUpdateCheck;
    CString BatchLoadWeatherTab, BatchLoadJpegTab, BatchLoadCyosekiTab, BatchLoadAmedasTab, BatchLoadPinpointTab,
        BatchLoadSpasTab, BatchLoadTyphoonTab, BatchLoadShisuTab, BatchLoadWarningTab, BatchLoadKafunTab,
        BatchLoadAnimeTab, BatchLoadCyouipicTab;
    CString StartUpDataRec;
    CString StartUpAlreadyRec;
    CString StartUpErrStop;
    CString TabMultiLine;
    CString TabOrderFuncName[kCategoryCount];  // [0] is TabOrderFuncName01
    int WindowRectcx;
    int WindowRectcy;
    int WindowRectx;
    int WindowRecty;
    int RebootFlag;
    int DpiRate;

    // The category index (into kCategoryKeys) shown at each tab position:
    // every category exactly once. Stored names that are unknown or repeated
    // give way to the categories missing from the order, in default order.
    void GetTabOrder(int order[kCategoryCount]) const;
    // The category key at tab position 0 to 11, checked as above.
    CString GetTabOrderName(int position) const;
  };

  // Section PROXY.
  struct Proxy {
    int UseProxyFlag;
    CString ProxyServerName;
    CString ProxyServerPort;
    CString ProxyUserId;
    CString ProxyPasswd;  // clear text in memory, protected in the file
  };

  // Section WWWSERVER.
  struct WwwServer {
    CString WeatherTabAddress, PinpointTabAddress, JpegTabAddress, CyosekiTabAddress, AmedasTabAddress,
        SpasTabAddress, TyphoonTabAddress, ShisuTabAddress, WarningTabAddress, KafunTabAddress, AnimeTabAddress,
        CyouipicTabAddress, SpasExTabAddress;
    CString WeatherTabDnsUse, PinpointTabDnsUse, JpegTabDnsUse, CyosekiTabDnsUse, AmedasTabDnsUse, SpasTabDnsUse,
        TyphoonTabDnsUse, ShisuTabDnsUse, WarningTabDnsUse, KafunTabDnsUse, AnimeTabDnsUse, CyouipicTabDnsUse,
        SpasExTabDnsUse;
  };

  struct WeatherTab {
    int TabCount;
    int List1ColumnWidth[3];
    int List2ColumnWidth[7];
    int ComboIndex[kTabRecords];
    CString ComboValue[kTabRecords];
    CString AnnounceDatetime[kTabRecords];
    CString LastUpdate[kTabRecords];
    int GetTabCount() const { return CheckedTabCount(TabCount); }
  };

  struct JpegTab {
    CString LastUpdate;
  };

  struct SpasTab {
    CString LastUpdate;
    CString JWAdate[7];  // [0] is JWAdate1
    int ComboIndex;
  };

  struct TyphoonTab {
    CString LastUpdate;
  };

  struct CyosekiTab {
    int ComboIndex;
    CString ComboValue;
    CString LastUpdate;
    int ComboIndex2;
    int List1ColumnWidth[11];
  };

  struct AmedasTab {
    int ComboIndex;
    CString ComboValue;
    CString LastUpdate;
  };

  struct PinpointTab {
    int TabCount;
    int List1ColumnWidth[9];
    int List2ColumnWidth[6];
    int Combo1Index[kTabRecords];
    CString Combo1Value[kTabRecords];
    int Combo2Index[kTabRecords];
    CString Combo2Value[kTabRecords];
    int Combo3Index[kTabRecords];
    CString Combo3Value[kTabRecords];
    CString AnnounceDatetime[kTabRecords];
    CString LastUpdate[kTabRecords];
    int GetTabCount() const { return CheckedTabCount(TabCount); }
  };

  struct ShisuTab {
    int TabCount;
    int List1ColumnWidth[6];
    int Combo1Index[kTabRecords];
    CString Combo1Value[kTabRecords];
    int Combo2Index[kTabRecords];
    CString Combo2Value[kTabRecords];
    CString AnnounceDatetime[kTabRecords];
    CString LastUpdate[kTabRecords];
    int GetTabCount() const { return CheckedTabCount(TabCount); }
  };

  struct WarningTab {
    int TabCount;
    int Combo1Index[kTabRecords];
    CString Combo1Value[kTabRecords];
    CString LastUpdate[kTabRecords];
    int GetTabCount() const { return CheckedTabCount(TabCount); }
  };

  struct KafunTab {
    int SelectedTabIndex;
    CString LastUpdate[kTabRecords];
    // 0 to 9.
    int GetSelectedTabIndex() const { return CheckedIndex(SelectedTabIndex, kTabRecords); }
  };

  struct AnimeTab {
    int ComboIndex;
    CString ComboValue;
    int Detail;
    CString LastUpdate;
  };

  struct CyouipicTab {
    int TabCount;
    int SelectedTabIndex;
    int Combo1Index[kTabRecords];
    CString Combo1Value[kTabRecords];
    CString LastUpdate[kTabRecords];
    int GetTabCount() const { return CheckedTabCount(TabCount); }
    // Within the ten records. The page keeps it within the tabs it shows:
    // at its start within TabCount, and after a change of TabCount (which
    // shows at the next start) within the tabs it still shows, so the graph
    // operation fetches the tab the user looks at.
    int GetSelectedTabIndex() const { return CheckedIndex(SelectedTabIndex, kTabRecords); }
  };

  // Section AUTO_REC.
  struct AutoRec {
    CString IconUseFlag;
    CString IconUseDialup;
    CString IconUseDate;
    CString IconUseTime;
    int IconUseCombo1Index;
    int IconUseCombo2Index;
    int IconUseCombo3Index;
    CString IconUseAlldata;
    CString IconUseLastUpdate;
  };

  // Section AUTO_REC_TAB, timers 00 to 04.
  struct AutoRecTab {
    CString TimerUseFlag[kTimerRecords];
    CString TimerExecTime[kTimerRecords];
    CString TimerDialup[kTimerRecords];
    CString WeekDataFlag[kTimerRecords], PinpointFlag[kTimerRecords], AmedasFlag[kTimerRecords],
        JpegFlag[kTimerRecords], CyosekiFlag[kTimerRecords], SpasFlag[kTimerRecords], TyphoonFlag[kTimerRecords],
        ShisuFlag[kTimerRecords], WarningFlag[kTimerRecords], KafunFlag[kTimerRecords], AnimeFlag[kTimerRecords],
        CyouipicFlag[kTimerRecords];
  };

  struct Dialup {
    CString DialupName;
    CString DialupId;
    CString DialupPW;  // clear text in memory, protected in the file
    CString ConnectMode;
  };

  struct MailServer {
    CString MailServerName;
    CString MailAddress;
    CString PopAfterFlag;
    CString MailUserId;
    CString MailPasswd;  // clear text in memory, protected in the file
    CString MailSubject;
  };

  // Fills the three path members; reads no file.
  CSystemConf();
  virtual ~CSystemConf() = default;

  // Runs the 19 section loaders in file order.
  void LoadAll();
  void LoadSystem();
  void LoadProxy();
  void LoadWwwServer();
  void LoadWeatherTab();
  void LoadJpegTab();
  void LoadSpasTab();
  void LoadTyphoonTab();
  void LoadCyosekiTab();
  void LoadAmedasTab();
  void LoadPinpointTab();
  void LoadShisuTab();
  void LoadWarningTab();
  void LoadKafunTab();
  void LoadAnimeTab();
  void LoadCyouipicTab();
  void LoadAutoRec();
  void LoadAutoRecTab();
  void LoadDialup();
  void LoadMailServer();

  // Writes one key to program folder + "Kumovar.ini" at once. The password
  // keys are written in their protected form (nothing is written when the
  // protection is not available). CR and LF never reach the file: each line
  // break in the value (CR LF, CR or LF) becomes one blank. The member of the
  // key is not changed.
  void WriteIni(CString section, CString key, CString value);

  // Program folder with its trailing "/".
  CString GetModuleDir() const { return m_strModuleDir; }

  // The host name the satellite request names in its Host header, whatever
  // JpegTabAddress holds: the default satellite data server.
  static CString GetJpegHostHeader();

  // Rewrites a non-negative decimal number in place with thousands
  // separators ("1005" gives "1,005"); the buffer holds at least 14 bytes.
  static void FormatThousands(char* number);
  // Local time as YYYYMMDDhhmmss.
  static CString GetNowStamp();
  // "20110408073006" gives "2011年 4月 8日　07:30"; an empty stamp an empty text.
  static CString StampToDisplay(CString stamp);
  // Text after the last "/", or the whole text.
  static CString GetFileName(CString path);
  // Name of the folder that holds the last element ("/a/b/c" gives "b"); empty
  // without "/".
  static CString GetParentFolderName(CString path);
  // Text before the last "/"; the whole text when it has none or only a
  // leading one.
  static CString GetParentPath(CString path);
  // Deletes a folder (given without a trailing "/") with its files and
  // sub-folders; sub-folders whose name begins with "." are left, so their
  // parent stays as well. FALSE at the first failure.
  static BOOL DeleteFolderTree(const char* folder);
  // Copies every plain file of program folder + "Update/" over the program
  // folder and deletes the copied sources; a file that cannot be copied stays
  // for a later run.
  void InstallUpdateFiles();

  // TabCount checked into 1 to 10.
  static int CheckedTabCount(int stored);
  // An index checked into 0 to count - 1.
  static int CheckedIndex(int stored, int count);
  // Position of a category key in kCategoryKeys, or -1.
  static int CategoryIndex(const char* key);
  // True for ProxyPasswd, DialupPW and MailPasswd (ASCII case ignored, as the
  // file's names are).
  static bool IsPasswordKey(const char* key);

  // Path members.
  CString m_strModuleDir;       // program folder with trailing "/"
  CString m_strIniPath;         // program folder + "Kumovar.ini"
  CString m_strModuleFileName;  // the executable's name without folder

  System m_System;
  Proxy m_Proxy;
  WwwServer m_WwwServer;
  WeatherTab m_WeatherTab;
  JpegTab m_JpegTab;
  SpasTab m_SpasTab;
  TyphoonTab m_TyphoonTab;
  CyosekiTab m_CyosekiTab;
  AmedasTab m_AmedasTab;
  PinpointTab m_PinpointTab;
  ShisuTab m_ShisuTab;
  WarningTab m_WarningTab;
  KafunTab m_KafunTab;
  AnimeTab m_AnimeTab;
  CyouipicTab m_CyouipicTab;
  AutoRec m_AutoRec;
  AutoRecTab m_AutoRecTab;
  Dialup m_Dialup;
  MailServer m_MailServer;

 private:
  int ReadInt(const char* section, const char* key, int def);
  CString ReadText(const char* section, const char* key, const char* def);
  CString ReadPassword(const char* section, const char* key);

  // Every text load goes through this buffer, so a value is cut to 999 bytes.
  char m_szReadBuffer[1000];
};
