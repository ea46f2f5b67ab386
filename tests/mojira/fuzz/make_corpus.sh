#!/usr/bin/env bash
# Seeds of mojira_fuzz_readconf in folder $1: key=value files with comments,
# blanks and Japanese keys and values, in Shift_JIS, EUC-JP and JIS, each
# behind the settings byte that names the reader's codes.
set -euo pipefail
out=${1:?usage: make_corpus.sh FOLDER}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '# 設定\r\n地域=東京都 23区\r\nname = ソフト表示\r\n　全角　=　値\t# 注釈\r\nkey=value' > "$tmp/conf.txt"
printf 'a=1\nｶﾅ=ﾃｽﾄ\n#\n\nb=２\n' > "$tmp/kana.txt"
# settings byte: output code = byte % 3, input code = byte / 3 % 4, with the
# codes 0 EUC-JP, 1 Shift_JIS, 2 JIS, 3 detected (input only)
for name in conf kana; do
  { printf '\x04'; iconv -f UTF-8 -t CP932 "$tmp/$name.txt"; } > "$out/$name.sjis"
  { printf '\x01'; iconv -f UTF-8 -t EUC-JP-MS "$tmp/$name.txt"; } > "$out/$name.euc"
  { printf '\x07'; iconv -f UTF-8 -t ISO-2022-JP-3 "$tmp/$name.txt"; } > "$out/$name.jis"
  { printf '\x0a'; iconv -f UTF-8 -t CP932 "$tmp/$name.txt"; } > "$out/$name.sjis-detected"
done
