// fetch: download one web resource with the Zembrix runtime.
//
//   fetch [--max-bytes N] [--timeout SECONDS] URL [FILE]
//     URL        http://host[:port]/path
//     FILE       store the body in FILE; without it the body is printed
//     --max-bytes N        fail when the body is longer than N bytes
//     --timeout SECONDS    fail when the whole download takes longer
//   fetch --help         this usage
//
// Standard output gets the body alone (fetch URL > file); the number of bytes,
// or the socket error's text on a failure, goes to standard error. The exit
// status is 0 on success, 1 when the download failed and 2 for a wrong
// command line. Plain HTTP only; the body is stored as the server sends it
// (an error page as well, a chunked body with its size lines).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

const char* const kUsage =
    "usage: fetch [--max-bytes N] [--timeout SECONDS] http://host[:port]/path [FILE]\n"
    "  FILE                 store the body in FILE; without it the body is printed\n"
    "  --max-bytes N        fail when the body is longer than N bytes (kept: the first N)\n"
    "  --timeout SECONDS    fail when the whole download takes longer\n"
    "The byte count and any error go to standard error.\n";

struct Command {
  bool help = false;
  const char* url = nullptr;
  const char* file = nullptr;
  zbx::HttpLimits limits;
};

// A whole number from 1 to most; false for anything else.
bool read_count(const char* text, long long most, long long* out) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value < 1 || value > most) return false;
  *out = value;
  return true;
}

bool parse_command(int argc, char** argv, Command* command) {
  std::vector<const char*> words;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    long long value = 0;
    if (word == "--help" || word == "-h") {
      command->help = true;
    } else if (word == "--max-bytes") {
      if (!read_count(i + 1 < argc ? argv[++i] : nullptr, 1LL << 62, &value)) return false;
      command->limits.max_body_bytes = value;
    } else if (word == "--timeout") {
      if (!read_count(i + 1 < argc ? argv[++i] : nullptr, 2000000, &value)) return false;
      command->limits.total_ms = static_cast<int>(value * 1000);
    } else if (word.size() > 1 && word[0] == '-') {
      return false;
    } else {
      words.push_back(argv[i]);
    }
  }
  if (command->help) return true;
  if (words.empty() || words.size() > 2) return false;
  command->url = words[0];
  command->file = words.size() == 2 ? words[1] : nullptr;
  return true;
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
  Command command;
  Url url;
  if (!parse_command(argc, argv, &command) || (!command.help && !parse_url(command.url, &url))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (command.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (url.host.find(':') != std::string::npos) zbx::set_ip_version(6);  // a bracketed IPv6 address
  if (command.file != nullptr) {
    if (zbx::http_download_file(url.host.c_str(), url.path.c_str(), url.port, command.file, kTimeoutMs,
                                command.limits) == 0) {
      return report_failure();
    }
    std::fprintf(stderr, "%lld bytes stored in %s\n", file_size_of(command.file), command.file);
    return 0;
  }
  std::vector<char> body(static_cast<std::size_t>(kLongestPrinted) + 1);
  if (zbx::http_get(url.host.c_str(), url.path.c_str(), url.port, nullptr, body.data(),
                    static_cast<int>(body.size()), kTimeoutMs, command.limits) == 0) {
    return report_failure();
  }
  const std::size_t length = std::strlen(body.data());
  std::fwrite(body.data(), 1, length, stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "%lld bytes\n", static_cast<long long>(length));
  return 0;
}
