// Any bytes as an INI file: loading must stay inside its buffers and keep only
// what the line rules allow; lookups and changes on the result must work, and
// a file read from memory is never written anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/files/ini_file.h"
#include "runtime/files/mem_file.h"

namespace {

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// What the loader may keep: entries in every section, keys without '=' or
// blanks, values that neither start with a blank nor end in a control byte.
void check_loaded(const zbx::IniFile& ini) {
  for (const zbx::IniSection& section : ini.sections) {
    if (section.entries.empty()) std::abort();
    for (const zbx::IniEntry& entry : section.entries) {
      const char* key = entry.key.c_str();
      for (const char* p = key; *p != 0; ++p) {
        if (*p == '=' || is_blank(*p)) std::abort();
      }
      std::int32_t n = entry.value.length();
      if (n == 0 || is_blank(entry.value[0]) || static_cast<unsigned char>(entry.value[n - 1]) < 32)
        std::abort();
      if (entry.value.capacity() != static_cast<std::uint32_t>(n) + 1) std::abort();  // stored exactly
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto block = zbx::MemBlock::make(std::vector<unsigned char>(data, data + size));
  if (block == nullptr) return 0;
  char name[zbx::kMemFileNameSize];
  zbx::mem_file_name(*block, name);
  zbx::ini_open(zbx::RtString(name));
  const zbx::IniFile& ini = zbx::ini_file();
  check_loaded(ini);
  if (!ini.sections.empty()) {
    // The first key of the first section is found by its own name, in either case.
    const zbx::IniSection& first = ini.sections[0];
    zbx::RtString section(first.name);
    zbx::RtString key(first.entries[0].key);
    zbx::RtString value;
    zbx::ini_get(value, section, key, "");  // a stored value is never empty
    if (value.empty()) std::abort();
    zbx::ini_put(section, key, "changed");
    zbx::ini_put(section, "", "");
  }
  zbx::ini_put("fuzz", "key", "value");
  zbx::ini_open(zbx::RtString());  // a memory file: the save writes nothing
  if (!zbx::ini_file().sections.empty() || zbx::ini_file().changed) std::abort();
  return 0;
}
