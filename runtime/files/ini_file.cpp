#include "runtime/files/ini_file.h"

#include <cstring>
#include <string>
#include <utility>

#include "runtime/core/lifecycle_steps.h"
#include "runtime/files/media_archive.h"
#include "runtime/files/native_path.h"
#include "runtime/files/rt_file.h"
#include "runtime/files/write_beside_and_replace.h"
#include "runtime/text/compare.h"

// Sections: the object · lookups · reading a file · writing it · operations

namespace zbx {

namespace {

IniFile* the_ini = nullptr;  // created on first use; its sections are freed at exit, the object stays

const LifecycleStepEntry release_step(LifecycleStep::ini_release, ini_release);

}  // namespace

IniFile& ini_file() {
  if (the_ini == nullptr) the_ini = new IniFile;
  return *the_ini;
}

// --- lookups ------------------------------------------------------------------------

namespace {

bool same_name(const RtString& a, const RtString& b) {
  return compare_ignoring_case(a.c_str(), b.c_str()) == 0;
}
bool is_empty_text(const RtString& s) { return s.c_str()[0] == 0; }  // as a C text

IniSection* find_section(IniFile& ini, const RtString& name) {
  for (IniSection& section : ini.sections) {
    if (same_name(section.name, name)) return &section;
  }
  return nullptr;
}

IniEntry* find_entry(IniSection& section, const RtString& key) {
  for (IniEntry& entry : section.entries) {
    if (same_name(entry.key, key)) return &entry;
  }
  return nullptr;
}

// Removes element i by moving the last one into its place.
template <typename T>
void remove_by_moving_last(std::vector<T>& items, std::size_t i) {
  if (i + 1 != items.size()) items[i] = std::move(items.back());
  items.pop_back();
}

void clear(IniFile& ini) {
  ini.changed = false;
  ini.file_name.release();
  ini.sections.clear();
  ini.sections.shrink_to_fit();
}

// --- reading a file ---------------------------------------------------------------

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

// [begin, end) as a text in a block of exactly its length + 1.
RtString exact_text(const char* begin, const char* end) {
  std::string bytes(begin, end);
  RtString text;
  text.assign_text_exact(bytes.c_str());
  return text;
}

// The file's lines one at a time, into the pending section.
class IniReader {
 public:
  explicit IniReader(IniFile& ini) : ini_(ini) {}

  void line(const char* text) {
    const char* p = skip_blanks(text);
    if (*p == 0 || *p == ';') return;  // empty or a comment
    if (*p == '[') {
      header(p + 1);
    } else {
      key_line(p);
    }
  }

  // The pending section, when it holds an entry.
  void finish() { keep_pending(); }

 private:
  void header(const char* p) {
    p = skip_blanks(p);
    const char* end = p;
    while (*end != 0 && *end != '=' && !is_blank(*end)) ++end;
    if (end > p && end[-1] == ']') --end;
    if (end == p) return;  // "[]": ignored, the lines after it stay where they were
    keep_pending();
    pending_.name = exact_text(p, end);
  }

  void key_line(const char* p) {
    const char* key_end = p;
    while (*key_end != 0 && *key_end != '=' && !is_blank(*key_end)) ++key_end;
    if (*key_end == 0) return;  // no '=' and no blank after the key
    const char* q = skip_blanks(key_end);
    if (*q != '=') return;
    const char* value = skip_blanks(q + 1);
    const char* value_end = value + std::strlen(value);
    while (value_end > value && static_cast<unsigned char>(value_end[-1]) < 32)
      --value_end;                   // tabs, CR, controls
    if (value_end == value) return;  // an empty value is not stored
    pending_.entries.push_back(IniEntry{exact_text(p, key_end), exact_text(value, value_end)});
  }

  void keep_pending() {
    if (pending_.entries.empty()) return;  // a section without entries is not kept
    RtString name(pending_.name);
    ini_.sections.push_back(std::move(pending_));
    pending_ = IniSection{};
    pending_.name = std::move(name);  // a later header renames it
  }

  IniFile& ini_;
  IniSection pending_;  // starts with the empty name
};

// --- writing it ------------------------------------------------------------------

std::string saved_text(const IniFile& ini) {
  std::string text;
  for (const IniSection& section : ini.sections) {
    text += '[';
    text += section.name.c_str();  // each text as a C text: up to its first zero byte
    text += "]\r\n";
    for (const IniEntry& entry : section.entries) {
      text += entry.key.c_str();
      text += '=';
      text += entry.value.c_str();
      text += "\r\n";
    }
  }
  return text;
}

}  // namespace

// --- operations --------------------------------------------------------------------

void ini_load(const RtString& name) {
  IniFile& ini = ini_file();
  clear(ini);
  RtString resolved(name);
  resolve_media_path(resolved);  // a name found nowhere stays as it is
  ini.file_name = resolved;
  RtFile file;
  if (!file.open_read(resolved.c_str())) return;  // loads as empty; a save creates it
  IniReader reader(ini);
  char line[1040];  // the line reader needs 1025 bytes
  while (file.read_text_line(line)) reader.line(line);
  reader.finish();
}

void ini_save() {
  IniFile& ini = ini_file();
  if (!ini.changed || ini.file_name.empty() || is_memory_path(ini.file_name.c_str())) return;
  std::string text = saved_text(ini);
  replace_file_contents(ini.file_name.c_str(), text.data(), static_cast<std::int32_t>(text.size()));
}  // a file that cannot be written is silently left as it was

void ini_release() {
  if (the_ini == nullptr) return;
  ini_save();
  clear(*the_ini);
}

void ini_open(const RtString& name) {
  IniFile& ini = ini_file();
  if (ini.changed) ini_save();
  if (is_empty_text(name)) {
    clear(ini);
    return;
  }
  ini_load(name);
}

RtString& ini_get(RtString& out, const RtString& section, const RtString& key,
                  const RtString& default_value) {
  IniSection* found = find_section(ini_file(), section);
  IniEntry* entry = found != nullptr ? find_entry(*found, key) : nullptr;
  out.assign(entry != nullptr ? entry->value : default_value);
  return out;
}

void ini_put(const RtString& section, const RtString& key, const RtString& value) {
  IniFile& ini = ini_file();
  IniSection* found = find_section(ini, section);
  if (is_empty_text(key)) {
    if (found == nullptr) return;
    remove_by_moving_last(ini.sections, static_cast<std::size_t>(found - ini.sections.data()));
    ini.changed = true;
    return;
  }
  if (found == nullptr) {
    ini.sections.push_back(IniSection{});
    found = &ini.sections.back();
    found->name.assign_text_exact(section.c_str());  // a new empty section is no change yet
  }
  IniEntry* entry = find_entry(*found, key);
  bool empty_value = is_empty_text(value);
  if (entry != nullptr) {
    if (empty_value) {
      remove_by_moving_last(found->entries, static_cast<std::size_t>(entry - found->entries.data()));
    } else {
      entry->value.assign_text_exact(value.c_str());
    }
    ini.changed = true;
  } else if (!empty_value) {
    IniEntry added;
    added.key.assign_text_exact(key.c_str());
    added.value.assign_text_exact(value.c_str());
    found->entries.push_back(std::move(added));
    ini.changed = true;
  }
}

}  // namespace zbx
