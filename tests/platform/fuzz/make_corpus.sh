#!/usr/bin/env bash
# Seeds of profile_fuzz in folder $1: "section \x01 key \x01 value \x01 file"
# with settings files as the programs write them (CP932, CR LF).
set -euo pipefail
out=${1:?usage: make_corpus.sh FOLDER}
mkdir -p "$out"
seed() {  # seed NAME SECTION KEY VALUE FILE-TEXT (UTF-8, written in CP932)
  printf '%s\x01%s\x01%s\x01%s' "$2" "$3" "$4" "$5" | iconv -f UTF-8 -t CP932 > "$out/$1"
}
ini=$'[WEATHER_TAB]\r\nTabCount=3\r\nTabName0=東京\r\nComboIndex0=12\r\n\r\n[PROXY]\r\nProxyUse=1\r\nProxyServer=proxy.example\r\n'
seed replace WEATHER_TAB TabName0 大阪 "$ini"
seed new-section 表示 ソ表 "値 \"引用\"" "$ini"
seed delete PROXY ProxyServer "" "$ini"
seed comments WWW_SERVER Address 'a=b' $'; comment\r\n[WWW_SERVER]\r\n  Address = host \r\nAddress=second\r\n[www_server]\r\nx=1'
seed bare-cr TIMER Time1 0730 $'[TIMER]\rTime1=0600\rTime2=1200\r'
