// INI files: ini_get and ini_put of every key of a section of 2 000 and
// 20 000 keys, against std::unordered_map doing the same lookups (a map of
// sections holding maps of keys, the value copied out or assigned) in the
// same run. Times are per key.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_control.h"
#include "runtime/files/ini_file.h"
#include "runtime/files/native_path.h"
#include "runtime/platform/system_paths.h"

namespace {

// Builds the same n settings twice, as an INI file loaded by the runtime and as nested hash maps,
// and times one pass over all the keys per iteration. Key names are made before timing starts, so
// only lookups and assignments are measured. The INI side works on state shared by the whole
// process, so each of its benchmarks loads the file first and calls forget_ini last.
ZBX_BENCH_CONTROL(BM_ControlAtStart);

std::string key_name(int i) { return "setting_key_" + std::to_string(i); }

// A file of one section with n keys, loaded; the key names to ask for.
std::vector<zbx::RtString> load_ini(int n) {
  std::string path = zbx::platform::temp_folder();
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  // The count in the name gives each size its own file: for 2000 it holds setting_key_0=0 to
  // setting_key_1999=1999.
  path += "zbx_ini_lookup_bench_" + std::to_string(n) + ".ini";
  std::string text = "[Settings]\r\n";
  std::vector<zbx::RtString> keys;
  for (int i = 0; i < n; ++i) {
    text += key_name(i) + "=" + std::to_string(i) + "\r\n";
    keys.emplace_back(key_name(i).c_str());
  }
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  zbx::ini_open(zbx::RtString(path.c_str()));
  return keys;
}

void forget_ini() {
  // The flag is cleared before the next open, so that open does not meet a loaded file still
  // marked as changed by the puts.
  zbx::ini_file().changed = false;
  zbx::ini_open(zbx::RtString());
}

void BM_IniGetEveryKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<zbx::RtString> keys = load_ini(n);
  // The section is asked for in capitals although the file says [Settings], so the lookup has to
  // deal with a difference in case.
  zbx::RtString section("SETTINGS"), fallback("-"), out;
  for (auto _ : state) {
    for (const zbx::RtString& key : keys) zbx::ini_get(out, section, key, fallback);
    benchmark::DoNotOptimize(out.data());
  }
  forget_ini();
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_IniPutEveryKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<zbx::RtString> keys = load_ini(n);
  zbx::RtString section("Settings"), value("42");
  for (auto _ : state) {
    // Every key is already in the file, so the section does not grow. The first pass turns
    // setting_key_7 from 7 into 42; later passes store the value it already has.
    for (const zbx::RtString& key : keys) zbx::ini_put(section, key, value);
  }
  forget_ini();
  state.SetItemsProcessed(state.iterations() * n);
}

using Section = std::unordered_map<std::string, std::string>;

std::unordered_map<std::string, Section> make_map(int n) {
  std::unordered_map<std::string, Section> sections;
  // The map compares names exactly, so this spelling must match the one in both map benchmarks,
  // which use the result of find without checking it.
  Section& s = sections["settings"];
  for (int i = 0; i < n; ++i) s[key_name(i)] = std::to_string(i);
  return sections;
}

void BM_UnorderedMapGetEveryKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto sections = make_map(n);
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back(key_name(i));
  std::string out;
  for (auto _ : state) {
    for (const std::string& key : keys) {
      // The section is looked up again for each key, because ini_get is also given the section on
      // every call.
      auto s = sections.find("settings");
      auto e = s->second.find(key);
      // One branch is a string and the other a literal, so the expression makes a temporary copy
      // of the value, which is then moved into out.
      out = e != s->second.end() ? e->second : "-";
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_UnorderedMapPutEveryKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto sections = make_map(n);
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back(key_name(i));
  for (auto _ : state) {
    // make_map has stored all these keys, so the index operator only assigns and never inserts.
    for (const std::string& key : keys) sections.find("settings")->second[key] = "42";
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Each INI benchmark is followed by its map counterpart. Ten times the keys should take about ten
// times as long per pass if the cost per key does not depend on the size.
BENCHMARK(BM_IniGetEveryKey)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapGetEveryKey)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IniPutEveryKey)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapPutEveryKey)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

ZBX_BENCH_CONTROL(BM_ControlAtEnd);

}  // namespace
