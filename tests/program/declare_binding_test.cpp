// Dynamic library binding: registration, the growth rule, one load per
// library whatever the letter case, the reports of missing libraries and
// functions, and unloading in load order. The system's calls are replaced by
// counting stand-ins, except in the tests that bind a real system library.
#include "runtime/program/declare_binding.h"
#include "runtime/platform/dynamic_library.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/program/trace_log.h"
#include "tests/support/debugger_capture.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using platform::LibraryCalls;
using platform::LibraryFunction;
using platform::LibraryHandle;
using test::ScopedCall;

// --- stand-ins for the system ------------------------------------------------------

std::vector<std::string> g_loads;    // names given to load, in order
std::vector<std::string> g_unloads;  // libraries unloaded, in order (by the name that loaded them)
std::vector<std::string> g_loaded;   // index + 1 is the fake handle

void fake_function() {}
void other_function() {}

// "missing.dll" in any case and any name starting "nope" cannot be loaded; others can.
LibraryHandle fake_load(const char* name) {
  g_loads.push_back(name);
  std::string text = name;
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "missing.dll" || text.rfind("nope", 0) == 0) return nullptr;
  g_loaded.push_back(text);
  return reinterpret_cast<LibraryHandle>(static_cast<std::uintptr_t>(g_loaded.size()));
}

// Every library exports "Fake" and "Other", nothing else.
LibraryFunction fake_find(LibraryHandle, const char* name) {
  std::string text = name;
  if (text == "Fake") return fake_function;
  if (text == "Other") return other_function;
  return nullptr;
}

void fake_unload(LibraryHandle library) {
  g_unloads.push_back(g_loaded[reinterpret_cast<std::uintptr_t>(library) - 1]);
}

// Starts and ends with no entries and no libraries; the trace log and the
// debugger output are watched.
class DeclareBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    release_declare_bindings();
    g_loads.clear();
    g_unloads.clear();
    g_loaded.clear();
    log_before_ = test::read_file(trace_log_path());
  }
  void TearDown() override { release_declare_bindings(); }

  // What the trace log gained during the test.
  std::string log_added() const {
    std::string log = test::read_file(trace_log_path());
    return log.size() >= log_before_.size() ? log.substr(log_before_.size()) : log;
  }
  test::DebuggerCapture debugger_;

 private:
  std::string log_before_;
};

class FakeLibraries : public DeclareBinding {
 private:
  ScopedCall<LibraryCalls, LibraryHandle (*)(const char*)> load_{platform::library_calls(),
                                                                 &LibraryCalls::load, fake_load};
  ScopedCall<LibraryCalls, LibraryFunction (*)(LibraryHandle, const char*)> find_{
      platform::library_calls(), &LibraryCalls::find, fake_find};
  ScopedCall<LibraryCalls, void (*)(LibraryHandle)> unload_{platform::library_calls(), &LibraryCalls::unload,
                                                            fake_unload};
};

// --- registration -----------------------------------------------------------------

TEST_F(FakeLibraries, RegistrationEmptiesTheSlotAndCountsEntries) {
  DeclareFunction first = fake_function;
  DeclareFunction second = fake_function;
  EXPECT_EQ(register_declare_entry("a.dll", "Fake", &first), 1);
  EXPECT_EQ(register_declare_entry("b.dll", "Fake", &second), 2);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(declare_entry_count(), 2);
  EXPECT_TRUE(g_loads.empty());  // nothing loads before the binding pass
}

TEST(DeclareTableCapacity, FollowsTheGrowthRule) {
  struct Case {
    std::int32_t needed, capacity, expected;
  };
  const Case cases[] = {
      {1, 0, 512},     {512, 0, 512},   {513, 512, 640}, {640, 640, 768},
      {641, 640, 768}, {767, 640, 768}, {768, 768, 896}, {1000, 0, 1024},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(declare_table_capacity(c.needed, c.capacity), c.expected) << c.needed << " in " << c.capacity;
  }
}

TEST_F(FakeLibraries, TheRegistrationTableGrowsByTheRule) {
  std::vector<DeclareFunction> slots(641);
  for (std::size_t i = 0; i < 512; ++i) register_declare_entry("a.dll", "Fake", &slots[i]);
  EXPECT_EQ(declare_entries_capacity(), 512);
  register_declare_entry("a.dll", "Fake", &slots[512]);
  EXPECT_EQ(declare_entries_capacity(), 640);
  for (std::size_t i = 513; i < 641; ++i) register_declare_entry("a.dll", "Fake", &slots[i]);
  EXPECT_EQ(declare_entries_capacity(), 768);
  EXPECT_EQ(declare_entry_count(), 641);
}

// --- binding ------------------------------------------------------------------------

TEST_F(FakeLibraries, NoEntriesNoBlockInTheTraceLog) {
  bind_declare_entries();
  EXPECT_EQ(log_added(), "");
  EXPECT_TRUE(g_loads.empty());
}

TEST_F(FakeLibraries, OneLibraryInTwoLetterCasesLoadsOnce) {
  DeclareFunction fake = nullptr;
  DeclareFunction other = nullptr;
  register_declare_entry("User32.dll", "Fake", &fake);
  register_declare_entry("USER32.DLL", "Other", &other);
  bind_declare_entries();
  EXPECT_EQ(g_loads, std::vector<std::string>{"User32.dll"});  // as declared, not lower-cased
  EXPECT_EQ(fake, fake_function);
  EXPECT_EQ(other, other_function);
  EXPECT_EQ(log_added(), "Delay load DLLs\n");
  EXPECT_EQ(debugger_.seen(), "");
}

TEST_F(FakeLibraries, AMissingLibraryGivesOneLinePerEntry) {
  DeclareFunction first = fake_function;
  DeclareFunction second = fake_function;
  register_declare_entry("Missing.DLL", "Fake", &first);
  register_declare_entry("missing.dll", "Other", &second);
  bind_declare_entries();
  // A failed load is not cached: each entry tries again under its own name.
  EXPECT_EQ(g_loads, (std::vector<std::string>{"Missing.DLL", "missing.dll"}));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(log_added(),
            "Delay load DLLs\n"
            "DECLARE module not found: missing.dll\n"
            "DECLARE module not found: missing.dll\n");
  EXPECT_EQ(debugger_.seen(),
            "TXDECLARE module not found: missing.dll\n"
            "TXDECLARE module not found: missing.dll\n");
}

TEST_F(FakeLibraries, AMissingFunctionIsReportedAndLeavesTheSlotNull) {
  DeclareFunction slot = fake_function;
  EXPECT_EQ(bind_declare_entry("a.dll", "EnableMouseInPointer", &slot), nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(log_added(), "DECLARE entry not found: EnableMouseInPointer\n");
  EXPECT_EQ(debugger_.seen(), "TXDECLARE entry not found: EnableMouseInPointer\n");
  // The library stays cached for the next entry.
  EXPECT_EQ(bind_declare_entry("A.DLL", "Fake", &slot), fake_function);
  EXPECT_EQ(g_loads, std::vector<std::string>{"a.dll"});
}

TEST_F(FakeLibraries, NamesThatCannotBeLoadedOrFoundAreReportedWithoutAsking) {
  DeclareFunction slot = fake_function;
  EXPECT_EQ(bind_declare_entry(nullptr, "Fake", &slot), nullptr);
  EXPECT_EQ(bind_declare_entry("", "Fake", &slot), nullptr);
  EXPECT_EQ(bind_declare_entry("a.dll", nullptr, &slot), nullptr);
  EXPECT_EQ(bind_declare_entry("a.dll", "Fake", nullptr), fake_function);  // no slot: only the answer
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(g_loads, std::vector<std::string>{"a.dll"});  // an empty name would mean the program itself
  EXPECT_EQ(log_added(),
            "DECLARE module not found: \n"
            "DECLARE module not found: \n"
            "DECLARE entry not found: \n");
}

TEST_F(FakeLibraries, BindingWorksWithoutADebugger) {
  test::DebuggerCapture absent(false);
  DeclareFunction slot = nullptr;
  bind_declare_entry("nope.dll", "Fake", &slot);
  EXPECT_EQ(debugger_.seen(), "");
  EXPECT_EQ(log_added(), "DECLARE module not found: nope.dll\n");  // the log has it all the same
}

TEST_F(FakeLibraries, ReleaseUnloadsEachLibraryOnceInLoadOrder) {
  DeclareFunction slots[5] = {};
  register_declare_entry("second.dll", "Fake", &slots[0]);
  register_declare_entry("first.dll", "Fake", &slots[1]);
  register_declare_entry("SECOND.dll", "Other", &slots[2]);
  register_declare_entry("nope.dll", "Fake", &slots[3]);
  register_declare_entry("third.dll", "Fake", &slots[4]);
  bind_declare_entries();
  release_declare_bindings();
  EXPECT_EQ(g_unloads, (std::vector<std::string>{"second.dll", "first.dll", "third.dll"}));
  EXPECT_EQ(declare_entry_count(), 0);
  EXPECT_EQ(declare_entries_capacity(), 0);
  release_declare_bindings();  // nothing left: nothing more is unloaded
  EXPECT_EQ(g_unloads.size(), 3u);
}

// --- a real system library --------------------------------------------------------

// A library every test machine has, in the case it is installed under, and a
// function of it taking and returning one double.
struct SystemLibrary {
  const char* name;
  const char* other_case;  // the same library in other letters
  const char* function;
};

SystemLibrary system_library() {
  if (test::on_windows()) return {"msvcrt.dll", "MSVCRT.DLL", "cos"};
  return {"libm.so.6", "LIBM.so.6", "cos"};
}

TEST_F(DeclareBinding, BindsAFunctionOfARealLibraryAndCallsIt) {
  SystemLibrary library = system_library();
  DeclareFunction slot = nullptr;
  DeclareFunction again = nullptr;
  register_declare_entry(library.name, library.function, &slot);
  // On a file system that tells case apart this name cannot be loaded by
  // itself: it binds only because the lower-case key finds the cached library.
  register_declare_entry(library.other_case, library.function, &again);
  bind_declare_entries();
  ASSERT_NE(slot, nullptr) << log_added();
  EXPECT_EQ(again, slot);
  auto cosine = reinterpret_cast<double (*)(double)>(slot);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(log_added(), "Delay load DLLs\n");
}

TEST_F(DeclareBinding, ARealMissingFunctionIsReported) {
  SystemLibrary library = system_library();
  DeclareFunction slot = fake_function;
  EXPECT_EQ(bind_declare_entry(library.name, "zbx_no_such_function", &slot), nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(log_added(), "DECLARE entry not found: zbx_no_such_function\n");
}

TEST_F(DeclareBinding, ARealMissingLibraryIsReportedInLowerCase) {
  DeclareFunction slot = fake_function;
  EXPECT_EQ(bind_declare_entry("Zbx_No_Such_Library.dll", "Fake", &slot), nullptr);
  EXPECT_EQ(log_added(), "DECLARE module not found: zbx_no_such_library.dll\n");
}

}  // namespace
}  // namespace zbx
