// The INI lookups and changes as they were before the index: every lookup a
// linear search from the start, the first match found. The differential test
// and fuzzer run the same operations on both and want the same sections,
// entries, answers and changed flag.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zbx::test {

struct ReferenceIni {
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  std::vector<Section> sections;
  bool changed = false;

  // _stricmp as C texts: A-Z as a-z, bytes from 128 up by value.
  static bool same(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    for (;; ++i) {
      unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
      unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
      if (x >= 'A' && x <= 'Z') x += 32;
      if (y >= 'A' && y <= 'Z') y += 32;
      if (x != y) return false;
      if (x == 0) return true;
    }
  }

  Section* find_section(const std::string& name) {
    for (Section& s : sections)
      if (same(s.name, name)) return &s;
    return nullptr;
  }
  static Entry* find_entry(Section& section, const std::string& key) {
    for (Entry& e : section.entries)
      if (same(e.key, key)) return &e;
    return nullptr;
  }
  template <typename T>
  static void remove_by_moving_last(std::vector<T>& items, std::size_t i) {
    if (i + 1 != items.size()) items[i] = std::move(items.back());
    items.pop_back();
  }

  std::string get(const std::string& section, const std::string& key, const std::string& fallback) {
    Section* s = find_section(section);
    Entry* e = s != nullptr ? find_entry(*s, key) : nullptr;
    return e != nullptr ? e->value : fallback;
  }

  // The texts hold no zero byte, CR or LF (those are refused before any lookup).
  void put(const std::string& section, const std::string& key, const std::string& value) {
    Section* s = find_section(section);
    if (key.empty()) {
      if (s == nullptr) return;
      remove_by_moving_last(sections, static_cast<std::size_t>(s - sections.data()));
      changed = true;
      return;
    }
    if (s == nullptr) {
      sections.push_back(Section{section, {}});
      s = &sections.back();
    }
    Entry* e = find_entry(*s, key);
    if (e != nullptr) {
      if (value.empty()) {
        remove_by_moving_last(s->entries, static_cast<std::size_t>(e - s->entries.data()));
      } else {
        e->value = value;
      }
      changed = true;
    } else if (!value.empty()) {
      s->entries.push_back(Entry{key, value});
      changed = true;
    }
  }
};

}  // namespace zbx::test

#include <cstdint>
#include <vector>

#include "runtime/files/ini_file.h"
#include "runtime/files/mem_file.h"

namespace zbx::test {

// Names that fold together (a, A) and bytes from 128 up that do not (C4, E4).
inline const char* ini_script_name(std::uint8_t b) {
  static const char* const names[] = {"",   "a",    "A",    "b",     "B",     "ab",
                                      "aB", "\xC4", "\xE4", "video", "VIDEO", "k"};
  return names[b % (sizeof names / sizeof names[0])];
}
inline const char* ini_script_value(std::uint8_t b) {
  static const char* const values[] = {"", "1", "x", "Value", "2"};
  return values[b % (sizeof values / sizeof values[0])];
}

// Reads bytes as a script: first a file of header and key lines (names
// repeat, so the file holds repeated sections and keys), loaded by ini_open;
// then puts and gets on the runtime's INI object and on the reference. False
// at the first difference in the sections and entries, an answer or changed.
inline bool ini_agrees_with_reference(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  std::string file;
  for (int lines = next() % 24; lines > 0; --lines) {
    std::uint8_t b = next();
    if (b & 1) {
      file += std::string("[") + ini_script_name(b >> 1) + "]\n";
    } else {
      file += std::string(ini_script_name(b >> 1)) + "=" + ini_script_value(next()) +
              "v\n";  // "=1v": the empty key
    }
  }
  auto block = MemBlock::make(std::vector<unsigned char>(file.begin(), file.end()));
  if (block == nullptr) return false;
  char name[kMemFileNameSize];
  mem_file_name(*block, name);
  ini_open(RtString(name));

  ReferenceIni ref;
  for (const IniSection& s : ini_file().sections) {
    ReferenceIni::Section copy{s.name.c_str(), {}};
    for (const IniEntry& e : s.entries) copy.entries.push_back({e.key.c_str(), e.value.c_str()});
    ref.sections.push_back(std::move(copy));
  }
  auto same_state = [&] {
    const IniFile& ini = ini_file();
    if (ini.changed != ref.changed || ini.sections.size() != ref.sections.size()) return false;
    for (std::size_t i = 0; i < ref.sections.size(); ++i) {
      const IniSection& s = ini.sections[i];
      if (ref.sections[i].name != s.name.c_str() || s.entries.size() != ref.sections[i].entries.size())
        return false;
      for (std::size_t k = 0; k < s.entries.size(); ++k) {
        if (ref.sections[i].entries[k].key != s.entries[k].key.c_str() ||
            ref.sections[i].entries[k].value != s.entries[k].value.c_str())
          return false;
      }
    }
    return true;
  };
  bool agree = same_state();
  while (agree && at < size) {
    std::uint8_t op = next();
    std::string section = ini_script_name(next());
    std::string key = ini_script_name(next());
    if (op % 3 == 0) {
      RtString out;
      ini_get(out, RtString(section.c_str()), RtString(key.c_str()), RtString("-"));
      agree = ref.get(section, key, "-") == out.c_str();
    } else {
      std::string value = ini_script_value(next());
      ini_put(RtString(section.c_str()), RtString(key.c_str()), RtString(value.c_str()));
      ref.put(section, key, value);
      agree = same_state();
    }
  }
  ini_file().changed = false;  // a memory file is never written; leave nothing to save
  ini_open(RtString());
  return agree;
}

}  // namespace zbx::test
