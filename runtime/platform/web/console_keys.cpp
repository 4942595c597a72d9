// The browser: a page has no console keyboard (reading standard input would
// open the browser's prompt box), so no key is ever waiting.
#include "runtime/platform/console_keys.h"

namespace zbx::platform {

namespace {

bool waiting() { return false; }
int read_code() { return -1; }  // the end of the input: wait_key answers 0

constexpr KeyCalls kSystemCalls = {waiting, read_code};
KeyCalls calls = kSystemCalls;

}  // namespace

KeyCalls& key_calls() noexcept { return calls; }

const KeyCalls& system_key_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
