// Console-mode commands: screen size and colours, keys, the file dialog, the
// display and desktop sizes, and the small helpers. The console's system
// calls are replaced where a test must see what reaches them; the key tests
// in a real terminal are in console_terminal_test.cpp.
#include "runtime/program/console_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/hooks.h"
#include "runtime/platform/console_keys.h"
#include "runtime/platform/console_screen.h"
#include "runtime/platform/current_directory.h"
#include "runtime/platform/file_dialog.h"
#include "runtime/program/trace_log.h"
#include "tests/support/debugger_capture.h"
#include "tests/support/scoped_call.h"
#include "tests/support/scoped_end_handler.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx {
namespace {

using test::ScopedCall;
using test::text_of;

// --- boxes_overlap ------------------------------------------------------------------

TEST(BoxesOverlap, FollowsTheTable) {
  struct Case {
    int a[4];
    int b[4];
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 10, 10}, 1, "a shared edge"},
      {{0, 0, 10, 10}, {11, 0, 10, 10}, 0, "one column apart"},
      {{10, 10, -10, -10}, {0, 0, 5, 5}, 1, "negative sizes"},
      {{0, 0, 10, 10}, {0, 11, 10, 10}, 0, "apart on the y axis only"},
      {{0, 0, 10, 10}, {10, 10, 5, 5}, 1, "touching corners"},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, 1, "one inside the other"},
      {{5, 5, 0, 0}, {5, 5, 0, 0}, 1, "two equal points"},
      {{-20, -20, 5, 5}, {0, 0, 5, 5}, 0, "negative coordinates, apart"},
      {{2147483600, 0, 1000, 10}, {-2147483600, 0, 10, 10}, 0, "a far corner does not wrap around"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boxes_overlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.expected)
        << c.what;
    EXPECT_EQ(boxes_overlap(c.b[0], c.b[1], c.b[2], c.b[3], c.a[0], c.a[1], c.a[2], c.a[3]), c.expected)
        << c.what << " (swapped)";
  }
}

// --- colours and size ------------------------------------------------------------

std::vector<unsigned> g_attributes;
int record_attribute(unsigned attribute) {
  g_attributes.push_back(attribute);
  return 1;
}

TEST(ConsoleColors, AttributeIsForegroundPlusSixteenTimesBackground) {
  struct Case {
    unsigned foreground, background, expected;
  };
  const Case cases[] = {{20, 20, 15}, {7, 0, 7}, {15, 15, 255}, {16, 3, 15 + 48}, {0, 16, 0}, {4, 1, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(console_attribute(c.foreground, c.background), c.expected)
        << c.foreground << "," << c.background;
  }
}

TEST(ConsoleColors, SetConsoleColorsHandsTheAttributeToTheConsole) {
  g_attributes.clear();
  ScopedCall<platform::ScreenCalls, int (*)(unsigned)> fake(
      platform::screen_calls(), &platform::ScreenCalls::set_attribute, record_attribute);
  EXPECT_EQ(set_console_colors(20, 20), 1);
  EXPECT_EQ(set_console_colors(10, 4), 1);
  EXPECT_EQ(g_attributes, (std::vector<unsigned>{15, 10 + 64}));
}

TEST(ConsoleColors, WithoutAConsoleTheSystemAnswersZero) {
  // The test's standard output is a pipe or a file here, never a console.
  EXPECT_EQ(platform::system_screen_calls().set_attribute(console_attribute(12, 1)), 0);
}

bool no_console(int*, int*) { return false; }
bool wide_console(int* columns, int* rows) {
  *columns = 132;
  *rows = 43;
  return true;
}

TEST(ConsoleSize, AnswersTheConsoleInBothVariants) {
  ScopedCall<platform::ScreenCalls, bool (*)(int*, int*)> fake(platform::screen_calls(),
                                                               &platform::ScreenCalls::size, wide_console);
  int width = 0;
  int height = 0;
  console_size(width, height);
  EXPECT_EQ(width, 132);
  EXPECT_EQ(height, 43);
  double real_width = 0;
  double real_height = 0;
  console_size(real_width, real_height);
  EXPECT_EQ(real_width, 132.0);
  EXPECT_EQ(real_height, 43.0);
}

TEST(ConsoleSize, WithoutAConsoleItIsEightyByTwentyFive) {
  ScopedCall<platform::ScreenCalls, bool (*)(int*, int*)> fake(platform::screen_calls(),
                                                               &platform::ScreenCalls::size, no_console);
  int width = 0;
  int height = 0;
  console_size(width, height);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 25);
}

int g_clears = 0;
int fake_clear() { return ++g_clears == 1 ? 0 : 1; }

TEST(ClearScreen, ReturnsTheCommandsResult) {
  ScopedCall<platform::ScreenCalls, int (*)()> fake(platform::screen_calls(), &platform::ScreenCalls::clear,
                                                    fake_clear);
  g_clears = 0;
  EXPECT_EQ(clear_screen(), 0);
  EXPECT_EQ(clear_screen(), 1);
}

// --- display and desktop size ---------------------------------------------------

// The sizes are process-wide: the first test sees them as a program does
// before any notice; the notices of these tests are the only ones.
class ScreenSizes : public ::testing::Test {
 protected:
  void TearDown() override { set_display_size(640, 480); }
};

TEST_F(ScreenSizes, DisplaySizeBeforeAndAfterANotice) {
  int width = 0;
  int height = 0;
  display_size(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  int desktop_width = -1;
  int desktop_height = -1;
  desktop_size(desktop_width, desktop_height);
  EXPECT_EQ(desktop_width, 0);
  EXPECT_EQ(desktop_height, 0);

  std::string log_before = test::read_file(trace_log_path());
  notify_screen_size(800, 600);
  EXPECT_EQ(test::read_file(trace_log_path()), log_before + "zbx_notify_screen_size 800x600\n");
  display_size(&width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  double real_width = 0;
  double real_height = 0;
  desktop_size(real_width, real_height);
  EXPECT_EQ(real_width, 800.0);
  EXPECT_EQ(real_height, 600.0);
}

TEST_F(ScreenSizes, DisplaySizeSkipsANullPlace) {
  notify_screen_size(1024, -1);
  int height = 0;
  int width = 0;
  display_size(nullptr, &height);
  EXPECT_EQ(height, -1);
  display_size(&width, nullptr);
  EXPECT_EQ(width, 1024);
  display_size(nullptr, nullptr);
}

// --- keys ---------------------------------------------------------------------------

std::vector<int> g_keys;  // what the fake keyboard still holds
std::size_t g_next_key = 0;
bool fake_waiting() { return g_next_key < g_keys.size(); }
int fake_read() { return g_next_key < g_keys.size() ? g_keys[g_next_key++] : -1; }

// A fake keyboard, and an end handler that only counts, so that Ctrl+C
// stops the loop instead of ending the test process.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    g_keys.clear();
    g_next_key = 0;
    empty_routine_names();
  }
  void TearDown() override { empty_routine_names(); }
  void type(std::vector<int> codes) {
    g_keys = std::move(codes);
    g_next_key = 0;
  }
  static std::string next_key() {
    RtString out("left over");
    RtString& returned = read_key(out);
    EXPECT_EQ(&returned, &out);
    return text_of(out);
  }

  test::ScopedEndHandler end_;

 private:
  ScopedCall<platform::KeyCalls, bool (*)()> waiting_{platform::key_calls(), &platform::KeyCalls::waiting,
                                                      fake_waiting};
  ScopedCall<platform::KeyCalls, int (*)()> read_{platform::key_calls(), &platform::KeyCalls::read,
                                                  fake_read};
};

TEST_F(Keys, ReadKeyGivesOneCodeAsOneCharacter) {
  type({'a', 13, 255});
  EXPECT_EQ(next_key(), "a");
  EXPECT_EQ(next_key(), "\r");
  EXPECT_EQ(next_key(), "\xFF");
  EXPECT_EQ(next_key(), "");  // nothing left: empty, without waiting
  EXPECT_EQ(end_.count(), 0);
}

TEST_F(Keys, AnExtendedKeyGivesItsPrefixAndItsCode) {
  type({224, 72, 224});
  EXPECT_EQ(next_key(), "\xE0H");
  EXPECT_EQ(next_key(), "\xE0");  // the second code is not there (yet)
}

TEST_F(Keys, CodeZeroLeavesItsSecondCodeForTheNextCall) {
  type({0, 59});
  EXPECT_EQ(next_key(), "");
  EXPECT_EQ(next_key(), ";");
  EXPECT_EQ(g_next_key, 2u);
}

// A game loop that reads one key per turn; it would run forever unless
// something ends it.
std::vector<std::string> g_loop_keys;
void key_loop() {
  RtString key;
  g_loop_keys.push_back(text_of(read_key(key)));
  if (g_loop_keys.size() > 5) run_routine_by_name("");  // a safety net; Ctrl+C must come first
}
constexpr RoutineEntry kKeyLoop[] = {{key_loop, "GAME_LOOP"}, {nullptr, nullptr}};

TEST_F(Keys, CtrlCEndsTheProgramsLoopInEitherPlace) {
  const RoutineEntry* saved = set_routine_table(kKeyLoop);
  int ends = 0;
  struct Case {
    std::vector<int> keys;
    std::vector<std::string> turns;  // what each turn of the loop read
  };
  const Case cases[] = {{{'x', 3, 'y'}, {"x", ""}}, {{224, 3, 'y'}, {""}}};
  for (const Case& c : cases) {
    type(c.keys);
    g_loop_keys.clear();
    run_routine_by_name("GAME_LOOP");
    // The turn that met Ctrl+C got the empty text; end_program stopped the
    // loop and asked for the end, which only counts here.
    EXPECT_EQ(g_loop_keys, c.turns);
    EXPECT_EQ(end_.count(), ++ends);
    EXPECT_EQ(text_of(current_routine_name()), "");
  }
  set_routine_table(saved);
}

TEST_F(Keys, WaitKeyReturnsTheCodeAndCtrlCEnds) {
  type({'z', 224, 3});
  EXPECT_EQ(wait_key(), 'z');
  EXPECT_EQ(wait_key(), 224);
  EXPECT_EQ(end_.count(), 0);
  EXPECT_EQ(wait_key(), 0);
  EXPECT_EQ(end_.count(), 1);
  EXPECT_EQ(wait_key(), 0);  // the end of the input
  EXPECT_EQ(end_.count(), 1);
}

TEST(ReadKey, WithNoKeyWaitingReturnsAtOnce) {
  // The test's standard input is no console with keys in it: the system's own
  // calls answer that nothing is waiting, and read_key does not wait.
  RtString out("left over");
  read_key(out);
  EXPECT_EQ(text_of(out), "");
}

// --- file dialogs ----------------------------------------------------------------

struct SeenRequest {
  bool open = false;
  std::string filter;  // up to and including the double zero
  std::string initial_dir;
  std::size_t capacity = 0;
};
SeenRequest g_seen;
std::string g_answer;     // the path the fake user chooses; empty: cancel
bool g_chose = false;     // what the fake dialog returns
std::string g_wander_to;  // the folder the fake user moves to in the dialog

bool fake_dialog(const platform::FileDialogRequest& request) {
  g_seen.open = request.open;
  g_seen.filter.clear();
  if (request.filter != nullptr) {
    const char* p = request.filter;
    while (!(p[0] == '\0' && p[1] == '\0')) ++p;
    g_seen.filter.assign(request.filter, static_cast<std::size_t>(p - request.filter) + 2);
  }
  g_seen.initial_dir = request.initial_dir;
  g_seen.capacity = request.path_capacity;
  if (!g_wander_to.empty()) platform::set_current_directory(g_wander_to.c_str());
  std::snprintf(request.path, request.path_capacity, "%s", g_answer.c_str());
  return g_chose;
}

class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = platform::current_directory();
    elsewhere_ = test::make_temp_dir("dialog-elsewhere");
    g_seen = SeenRequest{};
  }
  void TearDown() override {
    platform::set_current_directory(start_.c_str());
    test::remove_tree(elsewhere_);
    g_wander_to.clear();
  }
  std::string start_;
  std::string elsewhere_;
};

TEST_F(FileDialog, WithoutADisplayTheAnswerIsNoFileAndTheFolderStays) {
  // posix has no dialog; a Windows test run has no display to show one on.
  RtString out("left over");
  EXPECT_EQ(text_of(file_dialog(out, 1, RtString("Text files|*.txt"))), "NO_FILE");
  EXPECT_EQ(text_of(file_dialog(out, 0, RtString(""))), "NO_FILE");
  EXPECT_EQ(platform::current_directory(), start_);
}

TEST_F(FileDialog, TheChosenPathComesBackWithSlashesAndTheFolderIsRestored) {
  ScopedCall<platform::FileDialogCalls, bool (*)(const platform::FileDialogRequest&)> fake(
      platform::file_dialog_calls(), &platform::FileDialogCalls::show, fake_dialog);
  g_answer = "C:\\games\\saves\\slot 1.sav";
  g_chose = true;
  g_wander_to = test::native_path(elsewhere_);
  RtString out;
  file_dialog(out, 0, RtString("Saves|*.sav|All files|*.*"));
  EXPECT_EQ(text_of(out), "C:/games/saves/slot 1.sav");
  EXPECT_FALSE(g_seen.open);
  const char expected_filter[] = "Saves\0*.sav\0All files\0*.*\0";  // and the zero that ends the literal
  EXPECT_EQ(g_seen.filter, std::string(expected_filter, sizeof expected_filter));
  EXPECT_EQ(g_seen.initial_dir, start_);
  EXPECT_EQ(g_seen.capacity, 1025u);  // 1024 characters and the zero
  EXPECT_EQ(platform::current_directory(), start_);
}

TEST_F(FileDialog, CancelOrAnEmptyNameIsNoFileAndTheFolderIsRestored) {
  ScopedCall<platform::FileDialogCalls, bool (*)(const platform::FileDialogRequest&)> fake(
      platform::file_dialog_calls(), &platform::FileDialogCalls::show, fake_dialog);
  g_wander_to = test::native_path(elsewhere_);
  struct Case {
    bool chose;
    const char* answer;
  };
  for (const Case& c : {Case{false, ""}, Case{false, "C:\\half typed"}, Case{true, ""}}) {
    g_chose = c.chose;
    g_answer = c.answer;
    RtString out("left over");
    file_dialog(out, 1, RtString("All|*.*"));
    EXPECT_EQ(text_of(out), "NO_FILE") << c.answer;
    EXPECT_TRUE(g_seen.open);
    EXPECT_EQ(platform::current_directory(), start_);
  }
}

// --- small helpers -----------------------------------------------------------------

TEST(DebugMarker, SendsBpAndTheValueInHexOnlyToAnAttachedDebugger) {
  {
    test::DebuggerCapture debugger;
    debug_marker(255);
    debug_marker(-1);
    debug_marker(0);
    EXPECT_EQ(test::DebuggerCapture::lines(), (std::vector<std::string>{"BPff", "BPffffffff", "BP0"}));
  }
  test::DebuggerCapture absent(false);
  debug_marker(7);
  EXPECT_TRUE(test::DebuggerCapture::lines().empty());
}

TEST(ConsoleInput, NumbersAreZeroAndTheTextIsZero) {
  double number = 3.5;
  std::int32_t integer = 9;
  EXPECT_EQ(input_number(number), 0.0);
  EXPECT_EQ(number, 0.0);
  EXPECT_EQ(input_integer(integer), 0);
  EXPECT_EQ(integer, 0);
  RtString text("long text");
  EXPECT_EQ(text_of(zero_text(text)), "0");
}

TEST(TextLength, CountsStoredBytesOrUpToTheFirstZero) {
  RtString with_zero("ab\0cd", 5);
  EXPECT_EQ(text_length(with_zero), 5);
  EXPECT_EQ(text_length(RtString()), 0);
  EXPECT_EQ(c_text_length(with_zero.c_str()), 2);
  EXPECT_EQ(c_text_length(nullptr), 0);
}

}  // namespace
}  // namespace zbx
