#!/bin/bash
# Page sizes: examples/hello built for the browser with pyrolan (as
# scripts/build_example.sh builds it) beside the same job written with the C
# library's stdio (bench/page_size/hello_stdio.cpp), linked with the same
# flags and page template. Prints the html, js and wasm sizes of both and the
# ratios, and writes the functions Asyncify instruments in hello to
# BUILD/asyncify.txt (less those the flags' remove list keeps out).
#   bash bench/page_size.sh [BUILD]     (default BUILD: build/page_size)
# ZBX_BUILD_DIR, when set, is where pyrolan and the web runtime are built (as
# for scripts/build_example.sh); by default BUILD/builds.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo/build/page_size}
mkdir -p "$out"
out=$(cd "$out" && pwd)
export HOME="$out/home" TMPDIR="$out/tmp"
mkdir -p "$HOME" "$TMPDIR"
unset EMSDK EM_CONFIG

# 1. hello, the way a user builds it.
rm -rf "$out/hello"
cp -R "$repo/examples/hello" "$out/hello"
rm -rf "$out/hello/distribute"
builds=${ZBX_BUILD_DIR:-$out/builds}
mkdir -p "$builds"
builds=$(cd "$builds" && pwd)
ZBX_BUILD_DIR="$builds" ZBX_EXAMPLE_DIR="$out/hello" bash "$repo/scripts/build_example.sh" >"$out/hello.log" 2>&1 || {
  tail -n 30 "$out/hello.log" >&2
  exit 1
}
dist="$out/hello/distribute/HTML5"

# 2. The stdio job with the same flags and page, and hello once more with
# Asyncify's report of what it instruments.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CONFIG="$repo/app/templates/posix/emscripten.conf"
install="$builds/web/install"
page="$install/share/zbx/zembrix_page.html"
# The flags every page is linked with (words, never expanded as file names).
set -f
# shellcheck disable=SC2207
flags=($(sed -n 's/^flags=//p' "$install/share/zbx/html5_flags.txt") --shell-file "$page")
set +f
rm -rf "$out/stdio" && mkdir -p "$out/stdio/Media"
cp "$out/hello/hello.app/Media/"* "$out/stdio/Media/"
cp "$repo/bench/page_size/hello_stdio.cpp" "$out/stdio/"
(cd "$out/stdio" && em++ "${flags[@]}" -o hello.html hello_stdio.cpp --preload-file Media) >"$out/stdio.log" 2>&1
mkdir -p "$out/advise"
cp -R "$out/hello/hello.app/"* "$out/advise/"
(cd "$out/advise" && em++ "${flags[@]}" -sASYNCIFY_ADVISE -I"$install/include" -o hello.html main.cpp \
  "$(find "$install" -name libzbx.a | head -n 1)" --preload-file Media) >"$out/advise.log" 2>&1
# (wasm-opt's report lines can come interleaved: cut at every "[asyncify] ".)
sed 's/\[asyncify\] /\n/g' "$out/advise.log" | sed -n 's/ \(can change the state\|is an import\).*//p' |
  sed 's/\\28/(/g; s/\\29/)/g; s/\\2c/,/g; s/\\20/ /g; s/\\5b/[/g; s/\\5d/]/g' | grep . | sort -u >"$out/asyncify.txt"
# The report names what the flags' remove list keeps out too: take those away.
remove=$(printf '%s\n' "${flags[@]}" | sed -n 's/^-sASYNCIFY_REMOVE=//p')
python3 - "$out/asyncify.txt" "$remove" <<'PY'
import fnmatch, sys
path, patterns = sys.argv[1], [p for p in sys.argv[2].split(",") if p]
names = [n for n in open(path).read().splitlines() if not any(fnmatch.fnmatchcase(n, p) for p in patterns)]
open(path, "w").write("".join(n + "\n" for n in names))
PY

size() { wc -c <"$1"; }
printf '%-6s %10s %10s %7s\n' file hello stdio ratio
for kind in html js wasm; do
  a=$(size "$dist/hello.$kind")
  b=$(size "$out/stdio/hello.$kind")
  printf '%-6s %10d %10d %7s\n' "$kind" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
done
echo "functions Asyncify instruments in hello: $(grep -c . "$out/asyncify.txt") (list: $out/asyncify.txt)"
