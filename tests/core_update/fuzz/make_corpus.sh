#!/usr/bin/env bash
# Makes a seed corpus for unzip_fuzz in folder $1: each seed is a name-length
# byte, that many bytes of an entry name, then a zip archive.
# Run: tests/core_update/fuzz/make_corpus.sh /tmp/zipcorpus
#      build/fuzz/tests/core_update/fuzz/unzip_fuzz -max_total_time=120 /tmp/zipcorpus
set -euo pipefail
out=${1:?folder}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seed() {  # seed NAME ENTRY-NAME make_zip-arguments...
  local file=$1 name=$2
  shift 2
  /usr/bin/python3 "$here/make_zip.py" "$tmp/z.zip" "$@"
  { printf "\\x$(printf %02x ${#name})%s" "$name"; cat "$tmp/z.zip"; } > "$out/$file"
}
seed plain a.txt a.txt=hello
seed folders 'sub\b.txt' sub/ sub/b.txt=bee 'win\d.txt=dee'
seed stored ../x --stored a.bin=0123456789abcdef
seed exec Kumovar --unix-exec Kumovar=elf --windows Updater=elf
seed cp932 'C:\x' --cp932 'ソ.txt=so'
seed corrupt sub/../a --corrupt c.txt c.txt=cccccccccccccccccccc
