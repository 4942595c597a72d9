// fetch: download one web resource with the Zembrix runtime.
//
//   fetch http://host[:port]/path FILE   store the body in FILE
//   fetch http://host[:port]/path        print the body
//
// Prints the number of bytes on success and the socket error's text on a
// failure; the exit status is 0 on success, 1 when the download failed and 2
// for a wrong command line. Plain HTTP only; the body is stored as the server
// sends it (an error page as well, a chunked body with its size lines).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/zbx.h"

namespace {

constexpr int kTimeoutMs = 10000;         // connect, and every wait for more bytes
constexpr int kLongestPrinted = 1 << 24;  // the text form holds the body up to its first zero byte

struct Url {
  std::string host;
  int port = 80;
  std::string path = "/";
};

bool starts_with_no_case(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  }
  return true;
}

// "http://host[:port][/path]" as users write it; "[::1]" for an IPv6 host.
bool parse_url(const char* text, Url* url) {
  if (!starts_with_no_case(text, "http://")) return false;
  std::string rest(text + 7);
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos) url->path = rest.substr(slash);
  std::size_t colon = authority.rfind(':');
  if (!authority.empty() && authority[0] == '[') {  // [v6 address][:port]
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    url->host = authority.substr(1, close - 1);
    colon = authority.size() > close + 1 && authority[close + 1] == ':' ? close + 1 : std::string::npos;
    if (close + 1 != authority.size() && colon == std::string::npos) return false;
  } else {
    url->host = authority.substr(0, colon);
  }
  if (colon != std::string::npos) {
    const std::string digits = authority.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    url->port = std::atoi(digits.c_str());
    if (url->port < 1 || url->port > 65535) return false;
  }
  return !url->host.empty();
}

long long file_size_of(const char* name) {
  zbx::RtFile file;
  return file.open_read(name) ? static_cast<long long>(file.size) : -1;
}

int report_failure() {
  zbx::RtString why;
  zbx::net_error_text(why);
  std::fprintf(stderr, "fetch: download failed: %s\n", why.empty() ? "(no socket error)" : why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Url url;
  if (argc < 2 || argc > 3 || !parse_url(argv[1], &url)) {
    std::fprintf(stderr, "usage: fetch http://host[:port]/path [FILE]\n");
    return 2;
  }
  if (url.host.find(':') != std::string::npos) zbx::set_ip_version(6);  // a bracketed IPv6 address
  if (argc == 3) {
    if (zbx::http_download_file(url.host.c_str(), url.path.c_str(), url.port, argv[2], kTimeoutMs) == 0) {
      return report_failure();
    }
    std::printf("%lld bytes stored in %s\n", file_size_of(argv[2]), argv[2]);
    return 0;
  }
  zbx::RtString body;
  zbx::http_download_text(body, url.host.c_str(), url.path.c_str(), url.port, kLongestPrinted, kTimeoutMs);
  // The text form has no result of its own: a failure leaves its code behind,
  // a download that ended well leaves 0.
  if (zbx::last_socket_error() != 0) return report_failure();
  std::fwrite(body.c_str(), 1, static_cast<std::size_t>(body.length()), stdout);
  const bool ends_line = !body.empty() && body[body.length() - 1] == '\n';
  std::printf("%s%d bytes\n", ends_line ? "" : "\n", body.length());
  return 0;
}
