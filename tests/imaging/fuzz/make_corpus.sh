#!/usr/bin/env bash
# Makes a seed corpus of small pictures for imaging_fuzz in folder $1.
# Run: tests/imaging/fuzz/make_corpus.sh /tmp/imgcorpus
#      build/fuzz/tests/imaging/fuzz/imaging_fuzz -max_total_time=120 /tmp/imgcorpus
set -euo pipefail
out=${1:?folder}
mkdir -p "$out"
convert -size 9x7 gradient:red-blue "PNG24:$out/rgb.png"
convert -size 9x7 gradient:red-blue -alpha set -channel A -evaluate set 50% "PNG32:$out/rgba.png"
convert -size 9x7 gradient:red-blue +dither -colors 8 "PNG8:$out/pal.png"
convert -size 9x7 gradient:black-white -define png:color-type=0 "$out/grey.png"
convert -size 9x7 gradient:red-blue -interlace PNG "$out/interlaced.png"
convert -size 9x7 gradient:red-blue +dither "$out/one.gif"
convert -delay 10 -size 9x7 xc:red xc:blue "$out/anim.gif"
convert -size 17x9 gradient:red-blue -quality 80 "$out/base.jpg"
convert -size 17x9 gradient:red-blue -interlace JPEG "$out/prog.jpg"
convert -size 17x9 gradient:black-white -colorspace Gray "$out/grey.jpg"
# The pictures the fixture server sends for the picture pages.
/usr/bin/python3 "$(dirname "$0")/../../../tools/fuzz/fixture_seeds.py" --pictures pictures --max 100000 "$out"
