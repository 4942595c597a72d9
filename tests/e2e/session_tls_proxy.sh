#!/bin/bash
# End to end: a page on an HTTPS site joins a native session host through a
# standard TLS proxy, all on 127.0.0.1. The test makes a certificate
# (openssl) for two names; nginx serves the chat's web form (examples/chat/web,
# built with scripts/build_html5.sh) over https:// under both and forwards
# /session to a native `chat host` that allows the first name's origin.
# Headless Chromium, which maps both names to 127.0.0.1 and accepts the
# test's certificate, loads the page with its session-url setting, joins and
# talks both ways with a native `chat join`; the same page without the
# setting says in its status line why it cannot join; the page under the
# other name is refused (tests/e2e/lib/session_tls_proxy.py).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

for tool in nginx openssl chromium; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || {
    echo "e2e: $tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
nginx=$(command -v nginx || echo /usr/sbin/nginx)

E2E_SCRATCH=$(mktemp -d)
nginx_pid=""
stop_all() {
  if [ -n "$nginx_pid" ]; then
    kill "$nginx_pid" 2>/dev/null
    wait "$nginx_pid" 2>/dev/null
  fi
  e2e_cleanup
}
trap stop_all EXIT
mkdir -p "$E2E_SCRATCH/home" "$E2E_SCRATCH/data" "$E2E_SCRATCH/tmp" "$E2E_SCRATCH/projects"
cp -R "$repo/examples/chat/web" "$E2E_SCRATCH/projects/chat"
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
unset EMSDK EM_CONFIG

port=$(e2e_free_port)
proxy_port=$(e2e_free_port)
site="https://zembrix.test:$proxy_port"
other_site="https://other.test:$proxy_port"
project="$E2E_SCRATCH/projects/chat"
# Without the setting the page connects to the name its Media folder gives,
# as ws://; a browser lets an https:// page do that only to the loopback.
printf 'zembrix.test %s\n' "$port" >"$project/chat.app/Media/session.txt"
bash "$repo/scripts/build_html5.sh" "$project" chat >"$E2E_SCRATCH/build.log" 2>&1 || {
  echo "e2e: build_html5.sh failed for the chat page:" >&2; tail -n 40 "$E2E_SCRATCH/build.log" >&2; exit 1; }
build=${ZBX_BUILD_DIR:-$repo/build}
cmake --build "$build/native" --target chat >"$E2E_SCRATCH/chat-build.log" 2>&1 || {
  echo "e2e: the native chat did not build:" >&2; tail -n 40 "$E2E_SCRATCH/chat-build.log" >&2; exit 1; }
chat="$build/native/bin/chat"

# The site: the built page with its one setting, and a copy without it.
proxy="$E2E_SCRATCH/proxy"
mkdir -p "$proxy/www" "$proxy/temp"
cp "$project/distribute/HTML5/"* "$proxy/www/"
mv "$proxy/www/chat.html" "$proxy/www/plain.html"
setting='<meta name="zembrix-session-url" content="">'
grep -qF "$setting" "$proxy/www/plain.html" || { echo "e2e: the built page has no session-url setting" >&2; exit 1; }
sed "s|$setting|<meta name=\"zembrix-session-url\" content=\"wss://zembrix.test:$proxy_port/session\">|" \
  "$proxy/www/plain.html" >"$proxy/www/chat.html"

# The certificate, for both names, and what Chromium is told to accept.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=zembrix.test \
  -addext "subjectAltName=DNS:zembrix.test,DNS:other.test" \
  -keyout "$proxy/key.pem" -out "$proxy/cert.pem" >"$E2E_SCRATCH/openssl.log" 2>&1 || {
  echo "e2e: openssl could not make the certificate:" >&2; cat "$E2E_SCRATCH/openssl.log" >&2; exit 1; }
spki=$(openssl x509 -in "$proxy/cert.pem" -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)

# nginx in the foreground of its own, every file in the scratch folder. Its
# configuration is the one docs/web_platform.md shows, on a test port.
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root;"  # workers would read the 0700 scratch folder as nobody
cat >"$proxy/nginx.conf" <<EOF
$user_line
daemon off;
worker_processes 1;
pid $proxy/nginx.pid;
error_log $proxy/error.log info;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  access_log $proxy/access.log;
  client_body_temp_path $proxy/temp/body;
  proxy_temp_path $proxy/temp/proxy;
  fastcgi_temp_path $proxy/temp/fastcgi;
  uwsgi_temp_path $proxy/temp/uwsgi;
  scgi_temp_path $proxy/temp/scgi;
  server {
    listen 127.0.0.1:$proxy_port ssl;
    server_name zembrix.test other.test;
    ssl_certificate $proxy/cert.pem;
    ssl_certificate_key $proxy/key.pem;
    root $proxy/www;
    location /session {
      proxy_pass http://127.0.0.1:$port;
      proxy_http_version 1.1;
      proxy_set_header Upgrade \$http_upgrade;
      proxy_set_header Connection "upgrade";
      proxy_set_header Host \$host;
      proxy_read_timeout 1h;
      proxy_send_timeout 1h;
    }
  }
}
EOF
"$nginx" -p "$proxy" -c "$proxy/nginx.conf" -e "$proxy/error.log" &
nginx_pid=$!
for _ in $(seq 1 50); do  # until it answers, at most 5 seconds
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $proxy_port), 0.2)" 2>/dev/null && break
  sleep 0.1
done
kill -0 "$nginx_pid" 2>/dev/null || { echo "e2e: nginx did not start:" >&2; cat "$proxy/error.log" >&2; exit 1; }

logs=$(e2e_logs)
mkdir -p "$E2E_SCRATCH/profile"
python3 "$here/lib/session_tls_proxy.py" "$chat" "$port" "$site" "$other_site" "$spki" "$E2E_SCRATCH/profile" \
  "$logs/session_tls_proxy-report.json" || {
  for log in "$E2E_SCRATCH/profile/"*/chromium.log; do
    echo "e2e: $log:" >&2; grep -v -e dbus -e vaapi "$log" | tail -n 10 >&2
  done
  echo "e2e: nginx's error log:" >&2; tail -n 20 "$proxy/error.log" >&2
  exit 1; }

echo "session_tls_proxy: ok (ids: $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ids"])' \
  "$logs/session_tls_proxy-report.json"))"
