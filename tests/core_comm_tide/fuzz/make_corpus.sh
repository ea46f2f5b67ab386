#!/bin/sh
# Seeds of tide_page_fuzz: the fixture pages of both categories.
set -e
out=${1:?usage: make_corpus.sh FOLDER}
here=$(dirname "$0")
mkdir -p "$out"
cp "$here/../../fixtures/tide/w-tide-0706.html" "$here/../../fixtures/tidegraph/pointList.js" "$out/"
