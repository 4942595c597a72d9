// The terminal settings the console commands change, and putting them back.
//
// Key reading puts the terminal into non-canonical mode without echo; colour
// commands change its colours. Both are undone when the process ends: at
// exit, and on a signal that ends it (the handler restores, then lets the
// signal do its default). The first Ctrl+C while keys are being read is kept
// as the key code 3 for the program's next key read, so the program ends
// through its own end operation; a second one ends it at once.
#pragma once

namespace zbx::platform::posix {

// Put standard input, when it is a terminal, into key mode (once); the old
// settings come back at process end.
void enter_key_mode();

// Record that the colours changed: they are reset at process end.
void note_colours_changed();

// True, once, when a Ctrl+C arrived while in key mode and is not yet read.
bool take_interrupt();

// Whether a Ctrl+C is waiting to be read.
bool interrupt_pending();

}  // namespace zbx::platform::posix
