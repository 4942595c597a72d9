#include "runtime/core/hooks.h"

#include <cstring>
#include <string>

#include "runtime/core/debug_output.h"
#include "runtime/core/error_state.h"

namespace zbx {

namespace {

// The call-by-name state: plain main-thread fields, constant-initialised.
struct HookState {
  RtString current_routine_name;  // the routine run_routine_by_name is running
  RtString pending_routine_name;  // the name requested while it runs
  int pausing_enabled = 1;        // flag
  int paused = 0;                 // flag
};
HookState hooks;

// Hooks whose absence is normal for most programs: no failure notice.
bool exempt_from_notice(const RtString& name) {
  static const char* const kExempt[] = {"ZBX_ON_QUIT", "ZBX_ON_HIDE", "ZBX_WIN32_MSG"};
  for (const char* exempt : kExempt) {
    std::size_t length = std::strlen(exempt);
    if (static_cast<std::size_t>(name.length()) == length && std::memcmp(name.data(), exempt, length) == 0) {
      return true;
    }
  }
  return false;
}

void make_empty(RtString& text) { text.assign_text(""); }

int resume() {
  hooks.paused = 0;
  call_hook("ZBX_ON_RESUME");
  hooks.paused = 0;  // the hook may have paused again; resuming wins
  return 0;
}

}  // namespace

int call_hook(const RtString& name) {
  Routine routine = find_routine(name);
  if (routine != nullptr) {
    routine();
    return 1;
  }
  if (!exempt_from_notice(name)) {
    std::string notice = "CALLBYNAME \"";
    notice.append(name.data(), static_cast<std::size_t>(name.length()));
    notice += "\" *** failed ***\n";
    debug_output(notice.c_str());
  }
  return 0;
}

void run_routine_by_name(const RtString& name) {
  HookState& state = hooks;
  RtString requested(name);  // name may be one of the two fields changed below
  if (!state.current_routine_name.empty()) {
    // A request from inside the running routine: it takes over once that returns.
    state.pending_routine_name.swap(requested);
    make_empty(state.current_routine_name);
    return;
  }
  make_empty(state.pending_routine_name);
  state.current_routine_name.swap(requested);
  while (!state.current_routine_name.empty()) {
    Routine routine = find_routine(state.current_routine_name);
    if (routine == nullptr) return;  // the unknown name stays current
    do {
      routine();
    } while (!state.current_routine_name.empty());
    state.current_routine_name.assign(state.pending_routine_name);
  }
}

void end_program() {
  run_routine_by_name(RtString());
  end_run();
}

const RtString& current_routine_name() noexcept { return hooks.current_routine_name; }
const RtString& pending_routine_name() noexcept { return hooks.pending_routine_name; }

int set_paused(int pause) {
  HookState& state = hooks;
  if (state.pausing_enabled) {
    if ((pause != 0) == (state.paused == 1)) return state.paused;
    if (pause != 0) {
      state.paused = 1;
      call_hook("ZBX_ON_PAUSE");
      return 1;
    }
    return resume();
  }
  if (state.paused == 0) return 0;  // nothing pauses while pausing is disabled
  return resume();
}

void set_pausing_enabled(int flag) {
  HookState& state = hooks;
  if (flag != 0) {
    state.pausing_enabled = 1;
    return;
  }
  state.pausing_enabled = 0;
  if (state.paused != 0) set_paused(0);
}

int paused() noexcept { return hooks.paused; }
int pausing_enabled() noexcept { return hooks.pausing_enabled; }

void empty_routine_names() {
  make_empty(hooks.current_routine_name);
  make_empty(hooks.pending_routine_name);
}

void clear_paused() noexcept { hooks.paused = 0; }

int call_window_message_hook() {
  // Looked up once: the routine table cannot change while the program runs.
  static const Routine routine = find_routine("ZBX_WIN32_MSG");
  if (routine == nullptr) return 0;
  routine();
  return 1;
}

}  // namespace zbx
