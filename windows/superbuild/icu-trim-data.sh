#!/bin/sh
# Gives the Windows build of ICU (already configured in CROSS_BUILD) a data
# archive with only what the program uses: the character properties and case
# mapping (most of it is built into the code), the normalisation forms and
# the root break rules for grapheme clusters. The locales, collation,
# conversion tables and word dictionaries would be most of the executable.
# The source's full archive is left as it is (the native build uses it).
# Usage: icu-trim-data.sh NATIVE_BUILD SOURCE_DAT CROSS_BUILD
set -eu
native=$1
full=$2
cross=$3
icupkg=$native/bin/icupkg
export LD_LIBRARY_PATH="$native/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$icupkg" -l "$full" > "$work/all.txt"
grep -v -E '^(([^/]*\.(icu|nrm))|root\.res|res_index\.res|pool\.res|brkitr/(char\.brk|root\.res|res_index\.res))$' \
  "$work/all.txt" > "$work/drop.txt" || true
grep -E '^unames\.icu$' "$work/all.txt" >> "$work/drop.txt" || true
# The archive's items carry its base name: the copy keeps it.
out=$cross/data/korvelin-data/$(basename "$full")
mkdir -p "$(dirname "$out")"
cp "$full" "$out"
# brkitr/root.res names the other break rules and dictionaries; nothing of
# ours looks them up, so their absence is no error here.
"$icupkg" --ignore-deps -r "$work/drop.txt" "$out" 2>&1 | { grep -v "depends on missing item" || true; } >&2
sed -i -e "s|^ICUDATA_SOURCE_ARCHIVE = \$(wildcard .*|ICUDATA_SOURCE_ARCHIVE = $out|" \
       -e 's|\$(TOOLBINDIR)/icupkg -d |$(TOOLBINDIR)/icupkg --ignore-deps -d |' "$cross/data/Makefile"
grep -q "^ICUDATA_SOURCE_ARCHIVE = $out" "$cross/data/Makefile"
echo "icu-trim-data: $(( $(wc -l < "$work/all.txt") - $(wc -l < "$work/drop.txt") )) of $(wc -l < "$work/all.txt") data items kept"
