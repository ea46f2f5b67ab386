#!/usr/bin/env bash
# Seeds of the mail targets in folder $2: mime (mail files), pop3 or smtp
# (a settings byte and the server's replies, each part ended by 0x1E; smtp
# has the message first). The mails are as the mail dialog sends them and as
# a POP3 server hands them out: ISO-2022-JP text, base64 and quoted-printable
# parts, encoded words in the headers, lines starting with a dot.
set -euo pipefail
kind=${1:?usage: make_corpus.sh mime|pop3|smtp FOLDER}
out=${2:?usage: make_corpus.sh mime|pop3|smtp FOLDER}
mkdir -p "$out"
jis() { printf '%s' "$1" | iconv -f UTF-8 -t ISO-2022-JP; }
b64() { printf '%s' "$1" | iconv -f UTF-8 -t ISO-2022-JP | base64 -w0; }
crlf() { sed 's/$/\r/'; }

plain=$( { printf 'From: kumovar@example.jp\nTo: user@example.jp\n'
  printf 'Subject: =?ISO-2022-JP?B?%s?=\n' "$(b64 '週間天気予報 東京')"
  printf 'MIME-Version: 1.0\nContent-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n'
  jis $'8日(金) 晴れ 18℃/9℃\n.ドットで始まる行\n..\n最終行'; printf '\n'; } | crlf)
multi=$( { printf 'From: =?ISO-2022-JP?B?%s?= <a@example.jp>\nTo: b@example.jp\n' "$(b64 '気象')"
  printf 'Subject: =?ISO-2022-JP?B?%s?=\n =?ISO-2022-JP?B?%s?=\n' "$(b64 '潮汐表')" "$(b64 'ソ表')"
  printf 'MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary="=_kv_0001"\n\nThis is a multi-part message.\n'
  printf -- '--=_kv_0001\nContent-Type: text/plain; charset="ISO-2022-JP"\nContent-Transfer-Encoding: 7bit\n\n'
  jis '本文です。'; printf '\n'
  printf -- '--=_kv_0001\nContent-Type: text/plain; charset=Shift_JIS\nContent-Transfer-Encoding: quoted-printable\n\n'
  printf '=83=5C=95=5C =\nsoft\n'
  printf -- '--=_kv_0001\nContent-Type: application/octet-stream; name="=?ISO-2022-JP?B?%s?="\n' "$(b64 '潮位.csv')"
  printf 'Content-Transfer-Encoding: base64\nContent-Disposition: attachment; filename="tide.csv"\n\n'
  printf '2011/04/08,05:12,120\r\n' | base64 -w 20; printf -- '--=_kv_0001--\n'; } | crlf)

rs=$'\x1e'
nl=$'\r\n'
case $kind in
  mime)
    printf '%s' "$plain" > "$out/plain.eml"
    printf '%s' "$multi" > "$out/multipart.eml"
    ;;
  pop3)
    # Greeting, USER, PASS, STAT, RETR 1, DELE 1, RETR 2, DELE 2, QUIT.
    stuffed=$(printf '%s' "$plain" | sed 's/^\./../')
    replies="+OK dovecot ready.$nl$rs+OK$nl$rs+OK Logged in.$nl$rs+OK 2 1600$nl$rs"
    replies+="+OK 800 octets$nl$stuffed$nl.$nl$rs+OK Marked to be deleted.$nl$rs"
    replies+="+OK 800 octets$nl$multi$nl.$nl$rs+OK Marked to be deleted.$nl$rs+OK Logging out.$nl"
    for settings in 0f 0d 3f 57 6f 81 80; do
      { printf "\\x$settings"; printf '%s' "$replies"; } > "$out/exchange-$settings"
    done
    ;;
  smtp)
    # Greeting, HELO, MAIL, RCPT, DATA, the end of the data, QUIT; the
    # settings bytes with more recipients get one more RCPT reply each.
    replies="220 mail.example.jp ESMTP ready$nl${rs}250-mail.example.jp${nl}250-SIZE 10240000${nl}250 8BITMIME$nl"
    replies+="${rs}250 OK$nl"
    rcpt="${rs}250 OK$nl"
    tail="${rs}354 End data with <CR><LF>.<CR><LF>$nl${rs}250 OK: queued$nl${rs}221 Bye$nl"
    for settings in 00 01 05 24 46 07; do
      n=$(( (0x$settings & 3) + 1 ))
      r=$replies; for _ in $(seq $n); do r+=$rcpt; done; r+=$tail
      { printf "\\x$settings"; printf '%s' "$plain$rs$r"; } > "$out/plain-$settings"
    done
    { printf '\x04'; printf '%s' "$multi$rs$replies$rcpt$tail"; } > "$out/multipart"
    ;;
  *) echo "make_corpus.sh: unknown kind $kind" >&2; exit 2 ;;
esac
