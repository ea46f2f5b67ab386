// The rain animation page "降雨アニメ" (template 282): the rain radar frames
// of a region, in the normal form (anime/, AnimeCmb2.cache) or the detail
// form (animes/, AnimeCmb2s.cache). The user picks a single frame from the
// time list or plays every frame once at two frames per second. The page
// lays nothing out: its controls keep the places of the template. The main
// window refreshes it after a batch retrieval by running OnInitDialog again,
// which is therefore safe to repeat.
#pragma once
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CComboBox.h"
#include "CPictureTabBitmap.h"
#include "CStatic.h"

class CAnimeTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 282 };
  enum : int {
    IDC_AREA = 1005,
    IDC_ANIME = 1006,
    IDC_ANIME_INDEX = 1008,
    IDC_TIME = 1009,
    IDC_DETAIL = 1034,
    IDC_PICTURE = 1060,
  };
  enum : UINT_PTR { kAnimeTimer = 110 };
  enum : UINT { kFrameMs = 500 };

  explicit CAnimeTabDlg(CWnd* pParent = nullptr);

  // (Re)initialises the page from the settings and the list files.
  BOOL OnInitDialog() override;
  // The frame list of the current form and the date label.
  void ShowFromCache() override;
  // Shows frame `frame` (1-based) of the current form; TRUE when its
  // picture exists.
  BOOL ShowFrame(int frame);

  BOOL IsAnimating() const { return m_nAnime != 0; }
  int ObservedFrames() const { return m_nObserved; }
  CStatic& Picture() { return m_Picture; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) override;
  void OnGetLatest();
  void OnAnimeStartStop();
  void OnTimer(UINT_PTR nIDEvent);
  void OnSelchangeTime();
  void OnDetail();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL IsDetail() const { return m_SystemConf.m_AnimeTab.Detail != 0; }
  // 12 in the detail form, 18 in the normal form.
  int FrameCount() const { return IsDetail() ? 12 : 18; }
  void LoadAreaCombo();
  BOOL LoadTimeCombo();
  void ShowLastUpdateLabel();
  void StopAnimation();

  CButton m_DetailButton, m_AnimeButton, m_GetButton;
  CComboBox m_TimeCombo, m_AreaCombo;
  CStatic m_Picture;
  CPictureTabBitmap m_Bitmap;
  int m_nAnime = 0;         // the animation flag: 0 stopped, 1 running
  int m_nAnimeCounter = 1;  // the next frame the animation shows
  int m_nObserved = 0;      // observed frames in the current frame list
};
