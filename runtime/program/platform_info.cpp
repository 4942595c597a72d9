#include "runtime/program/platform_info.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/core/path_separators.h"
#include "runtime/core/random.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/timer.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/calendar.h"
#include "runtime/platform/machine_info.h"
#include "runtime/platform/system_calls.h"
#include "runtime/platform/system_paths.h"
#include "runtime/platform/user_folders.h"
#include "runtime/program/runtime_lifecycle.h"
#include "runtime/text/digit_fields.h"
#include "runtime/text/string_functions.h"

namespace zbx {

namespace {

const char* const no_data = "NO_DATA";

// --- file steps -------------------------------------------------------------

// The whole content of path; false when it does not open for reading.
bool read_whole_file(const std::string& path, std::string& content) {
  RtFile file;
  if (!file.open_read(path.c_str())) return false;
  std::int64_t size = file.file_size();
  // The upper bound keeps the size within the signed 32-bit count that the read below is given.
  if (size < 0 || size > 0x7fffffff) return false;
  content.assign(static_cast<std::size_t>(size), '\0');
  // An empty file skips the read and still succeeds, with empty content.
  if (size > 0 && !file.read(&content[0], static_cast<std::int32_t>(size))) return false;
  return true;
}

bool write_new_file(const std::string& path, const std::string& content) {
  RtFile file;
  if (!file.open_write(path.c_str())) return false;
  return file.write(content.data(), static_cast<std::int32_t>(content.size()));
}

// --- answers ----------------------------------------------------------------

// Four bytes in memory order (least significant first), two upper-case hex digits each.
std::string le_hex(std::uint32_t value) {
  char text[9];
  char* p = text;
  for (int shift = 0; shift < 32; shift += 8) p = write_hex(p, (value >> shift) & 0xffu, 2, '0', true);
  *p = 0;
  return text;
}

// Strips blanks at both ends and keeps inner ones: for "  ab\r\n" first is 2 and the last
// non-blank is 3, so two characters remain. Text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Masked to 15 bits, so new_device_id can put the value in either half of a word without spilling
// into the other.
std::uint32_t random_15() { return random_next() & 0x7fffu; }

// Four words from both random generators, the calendar time and the clock.
std::string new_device_id() {
  std::uint32_t word1 = static_cast<std::uint32_t>(c_library_rand()) << 16;
  word1 |= random_15();
  std::uint32_t word2 = static_cast<std::uint32_t>(std::time(nullptr));
  std::uint32_t word3 = random_15() << 16;
  word3 |= static_cast<std::uint32_t>(c_library_rand());
  double since_start = elapsed_raw() - runtime_state().clock.start_time;
  // Converted through a signed 64-bit integer because a negative or large double has no defined
  // direct conversion to 32 unsigned bits; the second step just keeps the low 32 bits.
  std::uint32_t word4 = static_cast<std::uint32_t>(static_cast<std::int64_t>(since_start));
  word4 += random_15() * 65536u;
  return le_hex(word1) + le_hex(word2) + le_hex(word3) + le_hex(word4);
}

std::string appdata_folder();

// Tries the volume serial, then the saved file, then a new identifier. A new one is returned only
// once it has been written, since an unsaved one would differ at the next call.
std::string device_id() {
  std::uint32_t serial = platform::machine_calls().volume_serial();
  if (serial != 0) return le_hex(serial ^ device_id_mask);
  std::string folder = appdata_folder();
  if (folder == no_data) return "FA17ED";  // nowhere to keep an identifier
  std::string path = folder + "/" + device_id_file;
  std::string content;
  if (is_file(path.c_str()) && read_whole_file(path, content)) {
    std::string id = trimmed(content);
    // A file holding only blanks counts as no identifier, so a new one replaces it.
    if (!id.empty()) return id;
  }
  std::string id = new_device_id();
  return write_new_file(path, id) ? id : "FA17ED";
}

// year-mm-dd hh:mm:ss of the current calendar time.
std::string time_text(bool utc) {
  std::time_t now = std::time(nullptr);
  std::tm calendar;
  const bool known =
      utc ? platform::utc_calendar_time(now, &calendar) : platform::local_calendar_time(now, &calendar);
  if (!known) return no_data;
  const std::tm* t = &calendar;
  char text[64];
  char* p = write_decimal(text, static_cast<std::int64_t>(t->tm_year) + 1900);
  const int fields[] = {t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec};
  const char separators[] = "-- ::";
  for (int i = 0; i < 5; ++i) {
    *p++ = separators[i];
    p = write_decimal(p, fields[i], 2);
  }
  *p = 0;
  return text;
}

std::string battery_text() {
  int percent = platform::battery_percent();
  if (percent < 0 || percent > 100) return "100";  // unknown (255) or a failed query
  return std::to_string(percent);
}

std::string locale_text() {
  platform::SystemLanguage language = platform::user_interface_language();
  // A numeric id from the platform wins; the locale name is looked up only when the id is 0.
  std::uint32_t id = language.id != 0 ? language.id : language_id_for_locale(language.locale_name.c_str());
  RtString code;
  language_code(code, id);
  return code.c_str();
}

std::string documents_text() {
  std::string folder = platform::machine_calls().documents_folder(console_window());
  return folder.empty() ? no_data : with_forward_slashes(folder);
}

std::string appdata_folder() {
  std::string base = platform::machine_calls().local_appdata_folder(console_window());
  if (base.empty()) return no_data;
  std::string folder = with_forward_slashes(base) + "/Zembrix";
  if (!is_directory(folder.c_str())) make_directory(folder.c_str());
  return folder;
}

// The system's folder is used as it is; only the fallback is created here.
std::string temp_text() {
  std::string folder = platform::temp_folder();
  if (folder.empty()) {
    folder = with_forward_slashes(platform::fallback_temp_folder());
    if (folder.empty()) return no_data;  // no folder of our own: never the root or a shared one
    make_directory(folder.c_str());
    return folder;
  }
  return with_forward_slashes(folder);
}

// Exact matches over the whole key (a zero byte inside counts), except "GLEXT:".
std::string answer(const std::string& key) {
  if (key.empty()) return platform::platform_name();
  if (key == "DEVICE") return "DESKTOP";
  // Compares at most six characters, so a bare "GLEXT" does not match and ends in no_data.
  if (key.compare(0, 6, "GLEXT:") == 0) return "0";
  if (key == "ID") return device_id();
  if (key == "TIME") return time_text(false);
  if (key == "UTCTIME") return time_text(true);
  if (key == "BATTERY") return battery_text();
  // Fixed when this source is compiled, not when the query runs.
  if (key == "COMPILED") return __DATE__ "-" __TIME__;
  if (key == "HOSTID") return host_id;
  if (key == "VERSION") return application_version;
  if (key == "LOCALE") return locale_text();
  if (key == "DOCUMENTS") return documents_text();
  if (key == "APPDATA") return appdata_folder();
  if (key == "TEMP") return temp_text();
  if (key == "DPI") return "96";
  return no_data;
}

}  // namespace

// The caller's key itself is changed to upper case, which lets answer compare against upper-case
// names only. Lengths are passed both ways, so zero bytes do not cut the key or the answer short.
RtString& platform_info(RtString& out, RtString& key) {
  to_upper(key);
  std::string text = answer(std::string(key.data(), static_cast<std::size_t>(key.length())));
  out.assign_bytes(text.data(), static_cast<std::int32_t>(text.size()));
  return out;
}

}  // namespace zbx
