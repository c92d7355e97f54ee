#!/bin/bash
# Prepares Debian's MuPDF source (run in it) for a static Windows build:
# applies our patch, makes the base-14 fonts from fonts-urw-base35 with
# afdko's tx (as Debian's own build does) and dumps the CMaps as C headers.
# Usage: mupdf-prepare.sh PATCH
set -euo pipefail
patch_file=$1
if [ ! -f .korvelin-patched ]; then
  patch -p1 --forward < "$patch_file"
  touch .korvelin-patched
fi
if [ ! -f resources/fonts/urw/Dingbats.cff ]; then
  urw=/usr/share/fonts/type1/urw-base35
  [ -d "$urw" ] || { echo "mupdf-prepare: $urw missing (install fonts-urw-base35)" >&2; exit 1; }
  (
    cd resources/fonts/urw
    rm -rf input && mkdir input
    for f in "$urw"/*; do ln -s "$f" "input/$(basename "$f")"; done
    mv input/D050000L.afm input/Dingbats.afm
    mv input/D050000L.t1 input/Dingbats.t1
    PATH="$PATH:/usr/libexec/afdko" bash tocff.sh > /dev/null
    if [ -f D050000L.cff ]; then mv D050000L.cff Dingbats.cff; fi
  )
fi
if [ ! -f source/pdf/cmaps/.complete ]; then
  mkdir -p source/pdf/cmaps
  sh scripts/runcmapdump.sh > /dev/null
  touch source/pdf/cmaps/.complete
fi
