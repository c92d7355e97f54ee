#!/bin/sh
# ICU's install puts the real static data library into bin/ on Windows and a
# stub into lib/; the program links the real one.
# Usage: icu-place-data.sh PREFIX
set -eu
prefix=$1
if [ -f "$prefix/bin/sicudt.a" ]; then
  mv "$prefix/bin/sicudt.a" "$prefix/lib/libsicudt.a"
fi
for l in sicuuc sicuin; do
  [ -f "$prefix/lib/lib$l.a" ] || { [ -f "$prefix/lib/$l.a" ] && mv "$prefix/lib/$l.a" "$prefix/lib/lib$l.a"; }
done
ls "$prefix"/lib/libsicu*.a
