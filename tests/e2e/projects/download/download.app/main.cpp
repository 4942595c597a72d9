// download: the page test's HTTP program (tests/e2e/page_http.sh). The ports
// of the page's own server and of another origin's are in Media/ports.txt.
// It downloads a text and a file from the page's own origin, an error page,
// and then asks the other origin, which the browser refuses.
#include <string>

#include "runtime/zbx.h"

namespace {

void say(const std::string& text) { zbx::print_text((text + "\n").c_str()); }

std::string error_text() {
  zbx::RtString text;
  return zbx::net_error_text(text).c_str();
}

int download_main() {
  if (!zbx::open_channel(1, "Media/ports.txt", 1)) return 1;
  const int own = zbx::channel_read_line_integer(1);
  const int other = zbx::channel_read_line_integer(1);
  zbx::close_channel(1);
  const zbx::RtString host("127.0.0.1");

  zbx::RtString text;
  zbx::http_download_text(text, host, zbx::RtString("/greeting.txt"), own, 200, 3000);
  say("text: " + std::string(text.c_str()));
  zbx::http_download_text(text, host, zbx::RtString("/greeting.txt"), own, 5, 3000);
  say("first five: " + std::string(text.c_str()));
  zbx::http_download_text(text, zbx::RtString(""), zbx::RtString("greeting.txt"), own, 200, 3000);
  say("own host: " + std::string(text.c_str()));

  const int stored =
      zbx::http_download_file(host, zbx::RtString("/level.txt"), own, zbx::RtString("level.txt"), 3000);
  say("file: " + std::to_string(stored));
  if (zbx::open_channel(1, "level.txt", 1)) {
    zbx::RtString line;
    for (int n = 1; n <= 3; ++n) say("file line: " + std::string(zbx::channel_read_line(line, 1).c_str()));
    zbx::close_channel(1);
  }

  zbx::http_download_text(text, host, zbx::RtString("/missing.txt"), own, 2000, 3000);
  say(std::string("missing: ") +
      (std::string(text.c_str()).find("404") != std::string::npos ? "the error page" : "?"));

  const int refused =
      zbx::http_download_file(host, zbx::RtString("/greeting.txt"), other, zbx::RtString("other.txt"), 3000);
  say("other origin: " + std::to_string(refused));
  say("other origin error: " + error_text());
  return 0;
}

void init_settings() {
  zbx::RtString name("download");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, download_main, nullptr});
}
