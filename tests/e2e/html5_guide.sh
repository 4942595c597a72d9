#!/bin/bash
# The guide docs/html5_guide.md, followed as a user does: its ```sh blocks,
# extracted as they stand, run one after the other in one shell from the
# repository root, for a user whose home folder's name holds a blank and an
# "&". The block that serves the page runs in the background (on a free port
# instead of 8000); headless Chromium then opens the page the guide names,
# which must show the story from the project's Media folder.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
trap e2e_cleanup EXIT

guide="$repo/docs/html5_guide.md"
blocks="$E2E_SCRATCH/blocks"
mkdir -p "$blocks"
# Each ```sh block into blocks/NN.sh, in order.
python3 - "$guide" "$blocks" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
n, block = 0, None
for line in lines:
    if block is None and line.strip() == "```sh":
        block = []
    elif block is not None and line.strip() == "```":
        n += 1
        open("%s/%02d.sh" % (sys.argv[2], n), "w").write("\n".join(block) + "\n")
        block = None
    elif block is not None:
        block.append(line)
if block is not None:
    sys.exit("an unclosed code block")

PY
count=$(ls "$blocks" | wc -l)
[ "$count" -ge 6 ] || { echo "e2e: the guide has only $count command blocks" >&2; exit 1; }

# The user: a fresh home (a blank and an & in its name), folders of their own.
export HOME="$E2E_SCRATCH/Tom & Jerry"
export TMPDIR="$E2E_SCRATCH/tmp"
mkdir -p "$HOME" "$TMPDIR"
unset XDG_DATA_HOME EMSDK EM_CONFIG PROJECT_PATH PROJECT_NAME NODE_PATH

serve_block=$(grep -l '^python3 -m http.server' "$blocks"/*.sh)
[ -n "$serve_block" ] && [ "$(echo "$serve_block" | wc -l)" -eq 1 ] && [ "$(grep -c . "$serve_block")" -eq 1 ] ||
  { echo "e2e: no single one-command block serves the page" >&2; exit 1; }
port=$(e2e_free_port)
sed -i "s/ 8000 / $port /" "$serve_block"

# One shell for all blocks, as in one terminal; the server goes to the background.
runner="$E2E_SCRATCH/guide.sh"
{
  echo "set -eu"
  echo "cd '$repo'"
  for block in "$blocks"/*.sh; do
    echo "echo '--- block $(basename "$block")'"
    if [ "$block" = "$serve_block" ]; then
      # A one-command block: the subshell becomes the server, so its id is the server's.
      echo "( eval \"exec \$(cat '$block')\" ) >'$E2E_SCRATCH/server.log' 2>&1 &"
      echo "echo \$! >'$E2E_SCRATCH/server.pid'"
    else
      echo ". '$block'"
    fi
  done
  echo "echo \"PROJECT_PATH=\$PROJECT_PATH\" >'$E2E_SCRATCH/project.txt'"
} >"$runner"

log="$E2E_SCRATCH/guide.log"
if ! bash "$runner" >"$log" 2>&1; then
  echo "e2e: the guide's commands failed:" >&2
  tail -n 40 "$log" >&2
  [ -f "$E2E_SCRATCH/server.pid" ] && kill "$(cat "$E2E_SCRATCH/server.pid")" 2>/dev/null
  exit 1
fi
E2E_SERVER_PID=$(cat "$E2E_SCRATCH/server.pid")
project=$(sed -n 's/^PROJECT_PATH=//p' "$E2E_SCRATCH/project.txt")
case "$project" in
  *" & "*) ;;
  *) echo "e2e: the project folder has no blank and & in its name: $project" >&2; exit 1 ;;
esac

dist="$project/distribute/HTML5"
for file in Dragon.html Dragon.js Dragon.wasm Dragon.data; do
  [ -s "$dist/$file" ] || { echo "e2e: $dist/$file is missing" >&2; exit 1; }
done
config="$HOME/.local/share/Zembrix/zbx_emscripten.conf"
[ -f "$config" ] || { echo "e2e: the configuration is not where the guide says: $config" >&2; exit 1; }

# The server started in the background: wait until it answers.
for _ in $(seq 1 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
  sleep 0.1
done
console="$E2E_SCRATCH/console.txt"
e2e_console "http://127.0.0.1:$port/Dragon.html" "$console" --page-state "$E2E_SCRATCH/page.json" \
  --screenshot "$(e2e_logs)/html5_guide-page.png" || exit 1
for line in "A dragon wakes up." "It smells a knight." "Told on: HTML5" "exit"; do
  e2e_expect_line "$console" "$line" || exit 1
done
e2e_expect_page "$E2E_SCRATCH/page.json" Dragon "A dragon wakes up." "It smells a knight." "Told on: HTML5" || exit 1
echo "html5_guide: ok ($count command blocks run in $project)"
