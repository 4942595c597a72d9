#!/bin/bash
# The reference of the runtime's calls (scripts/build_reference.sh): it builds
# from the headers without a warning, every public call in it has its
# header's description, and a header with a call that has none fails the
# build, naming the call.
#   reference.sh [OUT_FOLDER]   (default: build/reference)
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=${1:-$repo/build/reference}
probe=
fail() {
  echo "reference: $*" >&2
  [ -n "$probe" ] && kill "$probe" 2>/dev/null
  exit 1
}

# The same headers with one call left without a description, built beside
# the real reference (Doxygen takes one core).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$repo/runtime" "$scratch/runtime"
printf '\nnamespace zbx {\nint undocumented_probe(int x);\n}  // namespace zbx\n' >>"$scratch/runtime/core/timer.h"
ZBX_REFERENCE_HEADERS="$scratch/runtime" bash "$repo/scripts/build_reference.sh" "$scratch/out" >"$scratch/log" 2>&1 &
probe=$!

bash "$repo/scripts/build_reference.sh" "$out" || fail "the reference does not build without warnings"
html=$out/html
grep -qF "The bytes, followed by a zero byte" "$html/classzbx_1_1RtString.html" || fail "RtString::c_str has no description"
grep -qF "Copy the command-line string into out and return it." "$html/program__entry_8h.html" ||
  fail "get_command_line has not its header's description"
grep -qF "Drawing." "$html/console__stubs_8h.html" || fail "the console stubs lack their group's description"

status=0
wait "$probe" || status=$?
[ "$status" -ne 0 ] || fail "a call without a description did not fail the build"
grep -q "undocumented_probe.*is not documented" "$scratch/log" || { cat "$scratch/log" >&2; fail "the failure does not name the call"; }
echo "reference: ok ($(ls "$html" | grep -c '\.html$') pages; a call without a description fails the build)"
