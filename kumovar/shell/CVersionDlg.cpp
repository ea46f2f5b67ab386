#include "CVersionDlg.h"

// Contact lines of the version window.
const char CVersionDlg::kHomePage[] = "http://kumovar.example/";
const char CVersionDlg::kMailAddress[] = "author@kumovar.example";

namespace {
const char* const kDescription[] = {
    "本プログラムはインターネット上のサーバーにアクセスして、天気予報が見れるソフトです\r\n",
    "インターネットへ接続できる環境が必要です\r\n",
    "取得できるデータの種類は、現在１２種類です。\r\n\r\n",
    "【週間天気予報】　指定の県の１週間の天気予報です\r\n",
    "【ピンポイント天気予報】　市区町単位に３時間ごと、４８時間先までの天気予報です\r\n",
    "【アメダス画像】　現在のアメダス（降雨状況）を地域ごとに画像で表示します\r\n",
    "【衛星画像】　日本全体の雲の様子を、衛星画像で表示します\r\n",
    "【降雨アニメ】　過去６時間の実績とこれから６時間の予想降雨状況を、動画で表示します\r\n",
    "【潮汐情報】　４週間の潮汐情報（日出、日入、月出、月入、月齢、潮名、潮高）を表示します\r\n",
    "【天気図】　日本全体の天気図を、画像で表示します\r\n",
    "【台風情報】　台風の進路予想図を、画像で表示します\r\n",
    "【指数予報】　洗濯日和(％)、傘必要(％)、紫外線指数、星空見れる(％)の指数です\r\n",
    "【警報・注意報】　県ごとに発表されている、警報・注意報を表示します\r\n",
    "【花粉予報】　県ごとに発表されている、花粉の飛散予報を表示します\r\n",
    "【潮位グラフ】　観測地点ごとのリアルタイムな潮位グラフ、潮の干満が一目でわかる\r\n\r\n",
    "タスクトレイに常駐させ、天気予報をアイコン表示させる事が可能です。\r\n",
    "取得した天気予報を、メールで送信する事が可能です。\r\n",
    "データをCSV形式で出力し、EXCELで開く事が可能です。\r\n",
    "社内LAN環境等で良くあるProxyにも対応しています。\r\n",
    "自動受信の場合はダイヤルアップ接続を行うように設定できます。\r\n",
    "LiveUpdate機能により、ソフトウェアを常に最新のバージョンに保つ事ができます。\r\n",
    "プリンタに印刷する事が可能です。\r\n",
    "本ソフトはLinux（Debian 12）で動作します\r\n",
};
}  // namespace

CVersionDlg::CVersionDlg(CWnd* pParent) : CDialog(IDD, pParent), m_hBackground(CreateSolidBrush(kBackground)) {}

CVersionDlg::~CVersionDlg() { DeleteObject(m_hBackground); }

CString CVersionDlg::Description() {
  CString text;
  for (const char* line : kDescription) text += line;
  return text;
}

CString CVersionDlg::Contact() {
  return CString("HP:  ") + kHomePage + "\r\n" + "Mail:  " + kMailAddress;
}

BOOL CVersionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString version;
  AfxLoadString(2, version);
  SetDlgItemText(1011, version);
  SetDlgItemText(1010, Description());
  SetDlgItemText(1012, Contact());
  AfxApplyCtlColors(this);
  return TRUE;
}

HBRUSH CVersionDlg::OnCtlColor(CCtlColorDC*, CWnd*, UINT nCtlColor) {
  return nCtlColor == CTLCOLOR_DLG ? m_hBackground : nullptr;
}

LRESULT CVersionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORDLG:
      return (LRESULT)OnCtlColor(reinterpret_cast<CCtlColorDC*>(wParam), CWnd::FromHandle((HWND)lParam), CTLCOLOR_DLG);
    case WM_CTLCOLORSTATIC:
      // Static texts and the read-only boxes: text on the background colour,
      // nothing painted behind it.
      reinterpret_cast<CCtlColorDC*>(wParam)->SetBkColor(kBackground);
      return (LRESULT)GetStockObject(HOLLOW_BRUSH);
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
