#!/bin/sh
# Draws TyphoonLegend.bmp (bitmap 258 of the typhoon page) with ImageMagick:
# 480 x 64, 24-bit, the four symbols of the typhoon maps with their labels,
# in two rows of two. The drawing keeps to the left 400 pixels, the part of
# the picture the page's layout leaves uncovered beside the browser view.
# Run it by hand after a change; the BMP is kept in git.
set -eu
cd "$(dirname "$0")"
FONT=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
convert -size 480x64 xc:'#f0f0f0' \
  -stroke '#808080' -strokewidth 1 -fill none -draw 'rectangle 0,0 399,63' \
  -stroke none -fill '#e02020' -draw 'circle 20,16 20,6' \
  -stroke none -fill '#f0e040' -draw 'circle 216,16 216,6' \
  -stroke '#c00000' -strokewidth 3 -fill '#f8c8c8' -draw 'ellipse 20,47 11,9 0,360' \
  -stroke '#ffffff' -strokewidth 2 -fill none -draw 'stroke-dasharray 3 3 circle 216,47 216,37' \
  -stroke '#404040' -strokewidth 1 -fill none -draw 'stroke-dasharray 3 3 circle 216,47 216,36' \
  -stroke none -fill black -font "$FONT" -pointsize 12 \
  -draw 'text 38,21 "25m/s以上の暴風域"' \
  -draw 'text 234,21 "15m/s以上の強風域"' \
  -draw 'text 38,52 "暴風警戒域"' \
  -draw 'text 234,52 "予報円"' \
  -strip -type TrueColor BMP3:TyphoonLegend.bmp
