#!/bin/bash
# The reference of the runtime's calls, made by Doxygen from the public
# headers' own comments:
#   bash scripts/build_reference.sh [OUT_FOLDER]   (default: build/reference)
# The pages go to OUT_FOLDER/html (start with index.html). Fails, listing
# them, on any warning: a public call without a description among them.
# ZBX_REFERENCE_HEADERS: another folder of headers than runtime/ (the test's).
set -u -o pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$repo/build/reference}
command -v doxygen >/dev/null 2>&1 || { echo "build_reference: doxygen is not installed (Debian: sudo apt-get install doxygen)" >&2; exit 1; }
rm -rf "$out/html"
mkdir -p "$out"
out=$(cd "$out" && pwd)
warnings=$out/warnings.txt
: >"$warnings"
status=0
ZBX_REFERENCE_OUT=$out/html ZBX_REFERENCE_INPUT=${ZBX_REFERENCE_HEADERS:-$repo/runtime} ZBX_REFERENCE_FILTER=$repo/docs/reference/doc_comments.py \
  ZBX_REFERENCE_STRIP=$(dirname "${ZBX_REFERENCE_HEADERS:-$repo/runtime}") ZBX_REFERENCE_WARNINGS=$warnings doxygen "$repo/docs/reference/Doxyfile" || status=$?
if [ "$status" -ne 0 ] || [ -s "$warnings" ]; then
  cat "$warnings" >&2
  echo "build_reference: $(grep -c . "$warnings") warning(s); every public call needs its comment" >&2
  exit 1
fi
[ -f "$out/html/index.html" ] || { echo "build_reference: doxygen wrote no index.html" >&2; exit 1; }
echo "build_reference: $out/html/index.html ($(ls "$out/html" | grep -c '\.html$') pages)"
