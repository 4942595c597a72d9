#!/bin/bash
# Checks that every tracked C++ file is laid out as .clang-format says.
# Tables whose columns carry meaning are fenced with "// clang-format off/on".
# With --fix, rewrites the files instead.
set -u -o pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files"; exit 1; }
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/zbx-format.$$"; then
  rm -f "${TMPDIR:-/tmp}/zbx-format.$$"
  echo "format: ${#files[@]} files as .clang-format says"
  exit 0
fi
grep -E '^[^ ]+:[0-9]+:[0-9]+: ' "${TMPDIR:-/tmp}/zbx-format.$$" | cut -d: -f1 | sort | uniq -c
rm -f "${TMPDIR:-/tmp}/zbx-format.$$"
echo "format: the files above differ from .clang-format; run scripts/check_format.sh --fix"
exit 1
