// The fetch operations the scheduler runs, one call each: the icon city, one
// city of the prefecture export, and each category of a timed retrieval.
// The scheduler builds the CCommProc and stores the tab index; this class
// only picks the operation. Tests put a recording runner in its place to see
// what runs, in which order and for which tab, without a data server.
#pragma once
#include "CCommProc.h"
#include "CString.h"

class CRetrievalRunner {
 public:
  enum Op {
    kIconCity,    // pinpoint forecast, mode 1 (AUTO_REC's city)
    kCityExport,  // pinpoint forecast, mode 3 (key and path given)
    kWeather,
    kPinpoint,    // pinpoint forecast, mode 2 (tab m_nTabIndex)
    kAmedas,
    kJpeg,
    kCyoseki,
    kSpas,
    kTyphoon,
    kShisu,
    kWarning,
    kKafun,
    kAnime,
    kCyouipic,
  };
  virtual ~CRetrievalRunner() = default;
  virtual BOOL Run(CCommProc& proc, Op op, const CString& key, const CString& path);
};
