#include "runtime/files/ini_file.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/core/lifecycle_steps.h"
#include "runtime/files/first_match_index.h"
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

bool is_empty_text(const RtString& s) { return s.c_str()[0] == 0; }  // as a C text

// Where the first section of each name and the first entry of each key are:
// names folded as compare_ignoring_case folds them (A-Z as a-z, up to the
// first zero byte). Built on the first lookup after a load and then kept in
// step with every change ini_put makes; entries[i] belongs to sections[i].
struct IniIndex {
  bool built = false;
  FirstMatchIndex sections;
  std::vector<FirstMatchIndex> entries;
  std::string folded[2];  // reused, so a lookup allocates nothing
  // The last section looked up (a program asks for many keys of one section
  // in a row); forgotten whenever the list of sections changes.
  bool last_known = false;
  std::string last_name;
  std::size_t last_position = 0;
};

// Made on first use and never destroyed: the exit handler (ini_release)
// may run after static objects are gone.
IniIndex& index_state() {
  static IniIndex* const index = new IniIndex;
  return *index;
}

const std::string& folded(const RtString& name, int which = 0) {
  std::string& out = index_state().folded[which];
  const char* p = name.c_str();
  out.resize(std::strlen(p));  // as a C text: up to the first zero byte
  auto* d = reinterpret_cast<unsigned char*>(&out[0]);
  const auto* from = reinterpret_cast<const unsigned char*>(p);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {  // without branches, so it runs many bytes at a time
    unsigned char c = from[i];
    d[i] = static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
  }
  return out;
}

IniIndex& index_of(IniFile& ini) {
  IniIndex& index = index_state();
  if (index.built && index.entries.size() == ini.sections.size()) return index;
  index.sections.clear();
  index.entries.assign(ini.sections.size(), FirstMatchIndex{});
  for (std::size_t i = 0; i < ini.sections.size(); ++i) {
    index.sections.add(folded(ini.sections[i].name), i);
    const std::vector<IniEntry>& entries = ini.sections[i].entries;
    for (std::size_t k = 0; k < entries.size(); ++k) index.entries[i].add(folded(entries[k].key), k);
  }
  index.built = true;
  index.last_known = false;
  return index;
}

void drop_index() {
  index_state().built = false;
  index_state().last_known = false;
  index_state().sections.clear();
  index_state().entries.clear();
}

// The position of the first section named name, or npos.
std::size_t find_section(IniFile& ini, const RtString& name) {
  IniIndex& index = index_of(ini);
  const std::string& wanted = folded(name);
  if (!index.last_known || wanted != index.last_name) {
    index.last_position = index.sections.find(wanted);
    index.last_name = wanted;
    index.last_known = true;
  }
  return index.last_position;
}

// The position in sections[s] of its first entry of key, or npos.
std::size_t find_entry(IniFile& ini, std::size_t s, const RtString& key) {
  return index_of(ini).entries[s].find(folded(key));
}

// Removes element i by moving the last one into its place.
template <typename T>
void remove_by_moving_last(std::vector<T>& items, std::size_t i) {
  if (i + 1 != items.size()) items[i] = std::move(items.back());
  items.pop_back();
}

void clear(IniFile& ini) {
  drop_index();
  ini.changed = false;
  ini.file_name.release();
  ini.sections.clear();
  ini.sections.shrink_to_fit();
}

// text = value in a block of exactly its length + 1: the block it has when
// that is its size already (setting a key again and again allocates nothing).
void assign_exact(RtString& text, const RtString& value) {
  const std::int32_t n = value.length();  // no zero byte inside: ini_put refuses those
  if (n > 0 && text.capacity() == static_cast<std::uint32_t>(n) + 1) {
    std::memcpy(text.data(), value.data(), static_cast<std::size_t>(n) + 1);
    text.set_length(n);
  } else {
    text.assign_text_exact(value.c_str());
  }
}

// Removes sections[s] (the first of its name) by moving the last one into its place.
void remove_section(IniFile& ini, std::size_t s) {
  IniIndex& index = index_of(ini);
  index.last_known = false;
  std::size_t last = ini.sections.size() - 1;
  bool kept =
      index.sections.remove(folded(ini.sections[s].name, 0), s, folded(ini.sections[last].name, 1), last);
  if (s != last) index.entries[s] = std::move(index.entries[last]);
  index.entries.pop_back();
  remove_by_moving_last(ini.sections, s);
  if (!kept) drop_index();
}

// Removes entry e (the first of its key) of sections[s] the same way.
void remove_entry(IniFile& ini, std::size_t s, std::size_t e) {
  std::vector<IniEntry>& entries = ini.sections[s].entries;
  std::size_t last = entries.size() - 1;
  bool kept =
      index_of(ini).entries[s].remove(folded(entries[e].key, 0), e, folded(entries[last].key, 1), last);
  remove_by_moving_last(entries, e);
  if (!kept) drop_index();
}

// --- what ini_put accepts ------------------------------------------------------------

// The longest line the reader takes in one piece, its CR included (the LF
// may then start the next piece, which reads as an empty line).
constexpr std::int32_t kWholeLine = 1024;

bool holds_line_break_or_zero(const RtString& text) {
  // Eight bytes at a time: a word holds a zero byte when (w - 1s) & ~w & 80s
  // is not 0, and a CR or LF when w xor that byte in every place does.
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto holds_zero = [](std::uint64_t w) { return ((w - ones) & ~w & highs) != 0; };
  const char* p = text.data();
  const std::size_t n = static_cast<std::size_t>(text.length());
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    if (holds_zero(w) || holds_zero(w ^ (ones * '\r')) || holds_zero(w ^ (ones * '\n'))) return true;
  }
  for (; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n' || p[i] == 0) return true;
  }
  return false;
}

// False for texts that would come back from the file as other lines: a line
// break or a zero byte in any of them, a header "[section]" or an entry line
// "key=value" longer than one piece of the reader. Only what a save would
// write is measured: the header when the put may create the section, the
// entry line when it sets a value.
bool can_be_saved(const RtString& section, const RtString& key, const RtString& value) {
  if (holds_line_break_or_zero(section) || holds_line_break_or_zero(key) || holds_line_break_or_zero(value))
    return false;
  if (key.empty()) return true;                                    // deletes a section: writes nothing new
  const std::int64_t header = std::int64_t{section.length()} + 3;  // '[', ']' and CR
  const std::int64_t entry = std::int64_t{key.length()} + value.length() + 2;  // '=' and CR
  return header <= kWholeLine && (value.empty() || entry <= kWholeLine);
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
  drop_index();  // built again by the first lookup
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
  IniFile& ini = ini_file();
  std::size_t s = find_section(ini, section);
  std::size_t e = s != FirstMatchIndex::npos ? find_entry(ini, s, key) : FirstMatchIndex::npos;
  out.assign(e != FirstMatchIndex::npos ? ini.sections[s].entries[e].value : default_value);
  return out;
}

void ini_put(const RtString& section, const RtString& key, const RtString& value) {
  if (!can_be_saved(section, key, value)) {
    raise_error(kErrorInvalidArgument);  // nothing changes
    return;
  }
  IniFile& ini = ini_file();
  std::size_t s = find_section(ini, section);
  if (is_empty_text(key)) {
    if (s == FirstMatchIndex::npos) return;
    remove_section(ini, s);
    ini.changed = true;
    return;
  }
  if (s == FirstMatchIndex::npos) {
    IniIndex& index = index_of(ini);  // in step with the sections before this one comes
    ini.sections.push_back(IniSection{});
    s = ini.sections.size() - 1;
    ini.sections[s].name.assign_text_exact(section.c_str());  // a new empty section is no change yet
    index.sections.add(folded(ini.sections[s].name), s);
    index.entries.emplace_back();
    index.last_known = false;
  }
  IniSection& found = ini.sections[s];
  std::size_t e = find_entry(ini, s, key);
  bool empty_value = is_empty_text(value);
  if (e != FirstMatchIndex::npos) {
    if (empty_value) {
      remove_entry(ini, s, e);
    } else {
      assign_exact(found.entries[e].value, value);
    }
    ini.changed = true;
  } else if (!empty_value) {
    IniEntry added;
    added.key.assign_text_exact(key.c_str());
    added.value.assign_text_exact(value.c_str());
    found.entries.push_back(std::move(added));
    index_of(ini).entries[s].add(folded(found.entries.back().key), found.entries.size() - 1);
    ini.changed = true;
  }
}

}  // namespace zbx
