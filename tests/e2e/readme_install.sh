#!/bin/bash
# README's "Using the runtime in a program", followed as a user does: its
# ```cmake and ```cpp blocks become $HOME/game/CMakeLists.txt and main.cpp,
# its ```sh blocks run as they stand, in order, from the repository root (a
# release build without the tests, the install, the program's build and run).
# The program must print its line and end with "exit".
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export HOME="$scratch/home"
mkdir -p "$HOME/game"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-${ZBX_TEST_JOBS:-6}}

mkdir -p "$scratch/blocks"
python3 - "$repo/README.md" "$scratch/blocks" "$HOME/game" <<'PY'
import sys
text = open(sys.argv[1]).read()
start = text.index("## Using the runtime in a program")
end = text.find("\n## ", start + 1)
section = text[start:end if end >= 0 else len(text)].split("\n")
blocks, block, kind = [], None, None
for line in section:
    if block is None and line.startswith("```") and len(line) > 3:
        block, kind = [], line[3:].strip()
    elif block is not None and line.strip() == "```":
        blocks.append((kind, "\n".join(block) + "\n"))
        block = None
    elif block is not None:
        block.append(line)
kinds = [k for k, _ in blocks]
if kinds.count("cmake") != 1 or kinds.count("cpp") != 1 or kinds.count("sh") < 2:
    sys.exit("README: expected one cmake, one cpp and the sh blocks, found %s" % kinds)
n = 0
for kind, body in blocks:
    if kind == "cmake":
        open(sys.argv[3] + "/CMakeLists.txt", "w").write(body)
    elif kind == "cpp":
        open(sys.argv[3] + "/main.cpp", "w").write(body)
    else:
        n += 1
        open("%s/%02d.sh" % (sys.argv[2], n), "w").write(body)
PY
[ $? -eq 0 ] || exit 1

out="$scratch/output.txt"
{
  echo "set -eu"
  echo "cd '$repo'"
  for block in "$scratch"/blocks/*.sh; do echo ". '$block'"; done
} >"$scratch/readme.sh"
if ! bash "$scratch/readme.sh" >"$out" 2>"$scratch/errors.txt"; then
  echo "e2e: README's commands failed:" >&2
  tail -n 30 "$out" "$scratch/errors.txt" >&2
  exit 1
fi
# The platform layer stays private: only headers that installed headers include go along.
for header in "$HOME/zbx/include/runtime/platform/"*.h; do
  name="runtime/platform/$(basename "$header")"
  grep -rqF --include='*.h' "#include \"$name\"" "$HOME/zbx/include" ||
    { echo "e2e: private platform header installed: $name" >&2; exit 1; }
done
[ -f "$HOME/zbx/include/runtime/platform/native_handle.h" ] ||
  { echo "e2e: the native handle types were not installed" >&2; exit 1; }
if [ "$(tail -n 2 "$out")" != "$(printf 'Hello from a Zembrix program\nexit')" ]; then
  echo "e2e: the program printed:" >&2
  tail -n 5 "$out" >&2
  exit 1
fi
echo "readme_install: ok (the package in \$HOME/zbx, the program built and run)"
