// Hooks and call-by-name: the routine table, calling hooks, running a routine
// as the program's loop with requests from inside it, pause and resume.
#include "runtime/core/hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/debugger_capture.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// What the routines of the test tables did, in order.
std::vector<std::string> g_calls;

// Starts with no routine running, pausing enabled and not paused, a debugger
// listening; puts the routine table back afterwards.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_table_ = routine_table();
    reset();
    g_calls.clear();
  }
  void TearDown() override {
    set_routine_table(saved_table_);
    reset();
  }
  static void reset() {
    empty_routine_names();
    set_pausing_enabled(1);
    clear_paused();
  }
  static std::vector<std::string> debug_lines() { return test::DebuggerCapture::lines(); }

  test::DebuggerCapture debugger_;

 private:
  const RoutineEntry* saved_table_ = nullptr;
};

std::string current_name() { return test::text_of(current_routine_name()); }
std::string pending_name() { return test::text_of(pending_routine_name()); }

// --- find_routine ----------------------------------------------------------------

void alpha() { g_calls.push_back("alpha"); }
void alphabet() { g_calls.push_back("alphabet"); }

constexpr RoutineEntry kTwoRoutines[] = {{alpha, "ALPHA"}, {alphabet, "ALPHABET"}, {nullptr, nullptr}};
constexpr RoutineEntry kOnlyTheEnd[] = {{nullptr, nullptr}};

TEST_F(Hooks, FindRoutineMatchesExactLengthAndBytes) {
  set_routine_table(kTwoRoutines);
  struct Case {
    RtString name;
    Routine expected;
  };
  const Case cases[] = {
      {RtString("ALPHA"), alpha},        {RtString("ALPHABET"), alphabet},
      {RtString("alpha"), nullptr},       // case-sensitive
      {RtString("ALPH"), nullptr},        // a prefix of a table name
      {RtString("ALPHAB"), nullptr},      // between the two lengths
      {RtString("ALPHA\0", 6), nullptr},  // a zero byte counts as a byte
      {RtString(""), nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_routine(c.name), c.expected) << c.name.c_str() << " of length " << c.name.length();
  }
}

TEST_F(Hooks, AnEmptyTableOrNoTableFindsNothing) {
  set_routine_table(kOnlyTheEnd);
  EXPECT_EQ(find_routine("ALPHA"), nullptr);
  set_routine_table(nullptr);
  EXPECT_EQ(find_routine("ALPHA"), nullptr);
}

// --- call_hook ---------------------------------------------------------------------

TEST_F(Hooks, CallHookCallsAFoundRoutineOnceWithoutNotice) {
  set_routine_table(kTwoRoutines);
  EXPECT_EQ(call_hook("ALPHA"), 1);
  EXPECT_EQ(g_calls, std::vector<std::string>{"alpha"});
  EXPECT_TRUE(debug_lines().empty());
}

TEST_F(Hooks, AMissingHookSendsExactlyOneFailureLine) {
  set_routine_table(kOnlyTheEnd);
  EXPECT_EQ(call_hook("ZBX_ON_PAUSE"), 0);
  EXPECT_EQ(debug_lines(), std::vector<std::string>{"TXCALLBYNAME \"ZBX_ON_PAUSE\" *** failed ***\n"});
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Hooks, TheThreeExemptNamesAreSilentWhenMissing) {
  set_routine_table(nullptr);
  for (const char* name : {"ZBX_ON_QUIT", "ZBX_ON_HIDE", "ZBX_WIN32_MSG"}) {
    EXPECT_EQ(call_hook(name), 0) << name;
  }
  EXPECT_TRUE(debug_lines().empty());
  // Exempt means these exact names: another case or length is noticed.
  EXPECT_EQ(call_hook("zbx_on_quit"), 0);
  EXPECT_EQ(call_hook("ZBX_ON_QUIT2"), 0);
  EXPECT_EQ(debug_lines(), (std::vector<std::string>{"TXCALLBYNAME \"zbx_on_quit\" *** failed ***\n",
                                                     "TXCALLBYNAME \"ZBX_ON_QUIT2\" *** failed ***\n"}));
}

TEST_F(Hooks, NoDebuggerNoNotice) {
  test::DebuggerCapture absent(false);
  set_routine_table(nullptr);
  EXPECT_EQ(call_hook("ZBX_ON_LOOP"), 0);
  EXPECT_TRUE(debug_lines().empty());
}

// --- run_routine_by_name -------------------------------------------------------------

int g_loop_turns = 0;  // turns a loop takes before it makes its request
const char* g_request = "";

// Runs g_loop_turns times, then asks for g_request; "after" shows that the
// rest of the call still runs after the request.
void loop_a() {
  g_calls.push_back("A");
  if (static_cast<int>(g_calls.size()) == g_loop_turns) {
    run_routine_by_name(g_request);
    g_calls.push_back("A after request");
  }
}

int g_b_turns = 0;
void loop_b() {
  g_calls.push_back("B");
  if (++g_b_turns == 3) run_routine_by_name("");
}

constexpr RoutineEntry kLoops[] = {{loop_a, "LOOP_A"}, {loop_b, "LOOP_B"}, {nullptr, nullptr}};

TEST_F(Hooks, ALoopRunsUntilItAsksForTheEmptyName) {
  set_routine_table(kLoops);
  g_loop_turns = 4;
  g_request = "";
  run_routine_by_name("LOOP_A");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "A", "A", "A", "A after request"}));
  EXPECT_EQ(current_name(), "");
}

TEST_F(Hooks, ARequestedRoutineTakesOverAfterTheCurrentCallReturns) {
  set_routine_table(kLoops);
  g_loop_turns = 2;
  g_request = "LOOP_B";
  g_b_turns = 0;
  run_routine_by_name("LOOP_A");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "A", "A after request", "B", "B", "B"}));
  EXPECT_EQ(current_name(), "");
}

TEST_F(Hooks, ARequestForAnUnknownNameEndsTheLoop) {
  set_routine_table(kLoops);
  g_loop_turns = 1;
  g_request = "NO_SUCH_LOOP";
  run_routine_by_name("LOOP_A");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "A after request"}));
  // The unknown name was looked up as the new current routine and stays there.
  EXPECT_EQ(current_name(), "NO_SUCH_LOOP");
}

TEST_F(Hooks, AnUnknownNameFromOutsideMakesTheNextCallOnlyARequest) {
  set_routine_table(kLoops);
  g_loop_turns = 3;
  g_request = "";
  run_routine_by_name("MISSING");
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(current_name(), "MISSING");

  run_routine_by_name("LOOP_A");  // taken as a request from inside: runs nothing
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(current_name(), "");
  EXPECT_EQ(pending_name(), "LOOP_A");

  run_routine_by_name("LOOP_A");  // now it works normally
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "A", "A", "A after request"}));
  EXPECT_EQ(pending_name(), "");
}

TEST_F(Hooks, TheNameMayBeOneOfTheFieldsItChanges) {
  set_routine_table(kLoops);
  g_loop_turns = 1;
  g_request = "";
  run_routine_by_name("MISSING");
  run_routine_by_name("LOOP_A");  // only recorded as pending
  ASSERT_EQ(pending_name(), "LOOP_A");
  run_routine_by_name(pending_routine_name());  // the field is emptied on the way in
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "A after request"}));
}

TEST_F(Hooks, TheEmptyNameFromOutsideRunsNothing) {
  set_routine_table(kLoops);
  run_routine_by_name("");
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(current_name(), "");
}

// --- pause and resume -------------------------------------------------------------

void on_pause() { g_calls.push_back("pause"); }
void on_resume() { g_calls.push_back("resume"); }
void pausing_resume() {  // a resume hook that pauses again: resuming still wins
  g_calls.push_back("resume");
  set_paused(1);
}

constexpr RoutineEntry kPauseHooks[] = {
    {on_pause, "ZBX_ON_PAUSE"}, {on_resume, "ZBX_ON_RESUME"}, {nullptr, nullptr}};

TEST_F(Hooks, PauseTwiceCallsThePauseHookOnceAndResumeOnce) {
  set_routine_table(kPauseHooks);
  EXPECT_EQ(set_paused(1), 1);
  EXPECT_EQ(set_paused(5), 1);
  EXPECT_EQ(paused(), 1);
  EXPECT_EQ(set_paused(0), 0);
  EXPECT_EQ(set_paused(0), 0);
  EXPECT_EQ(paused(), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(Hooks, WithPausingDisabledNothingPausesButAPausedProgramResumes) {
  set_routine_table(kPauseHooks);
  set_pausing_enabled(0);
  EXPECT_EQ(set_paused(1), 0);
  EXPECT_TRUE(g_calls.empty());

  set_pausing_enabled(1);
  EXPECT_EQ(set_paused(1), 1);
  set_pausing_enabled(0);  // disabling resumes
  EXPECT_EQ(paused(), 0);
  EXPECT_EQ(pausing_enabled(), 0);
  EXPECT_EQ(set_paused(0), 0);  // already resumed: no second notice
  EXPECT_EQ(g_calls, (std::vector<std::string>{"pause", "resume"}));
  set_pausing_enabled(7);
  EXPECT_EQ(pausing_enabled(), 1);
}

TEST_F(Hooks, ResumingEndsUnpausedWhateverTheHookDid) {
  static constexpr RoutineEntry table[] = {
      {on_pause, "ZBX_ON_PAUSE"}, {pausing_resume, "ZBX_ON_RESUME"}, {nullptr, nullptr}};
  set_routine_table(table);
  set_paused(1);
  EXPECT_EQ(set_paused(0), 0);
  EXPECT_EQ(paused(), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"pause", "resume", "pause"}));
}

TEST_F(Hooks, PauseWithoutHooksSendsTheirFailureLines) {
  set_routine_table(nullptr);
  set_paused(1);
  set_paused(0);
  EXPECT_EQ(debug_lines(), (std::vector<std::string>{"TXCALLBYNAME \"ZBX_ON_PAUSE\" *** failed ***\n",
                                                     "TXCALLBYNAME \"ZBX_ON_RESUME\" *** failed ***\n"}));
}

// --- the window-message hook ----------------------------------------------------

void window_message() { g_calls.push_back("message"); }
constexpr RoutineEntry kMessageHook[] = {{window_message, "ZBX_WIN32_MSG"}, {nullptr, nullptr}};

TEST_F(Hooks, TheWindowMessageHookIsLookedUpOnce) {
  // The only test that calls it: its first call fixes the routine for the process.
  set_routine_table(kMessageHook);
  EXPECT_NE(call_window_message_hook(), 0);
  set_routine_table(nullptr);
  EXPECT_NE(call_window_message_hook(), 0);  // still the routine found the first time
  EXPECT_EQ(g_calls, (std::vector<std::string>{"message", "message"}));
  EXPECT_TRUE(debug_lines().empty());
}

}  // namespace
}  // namespace zbx
