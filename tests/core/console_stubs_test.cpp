// The windowed commands on the console: every stub of each behaviour group,
// called with arguments it must ignore, answers with its group's result and
// touches the error state only as its group says. The group sizes are the
// ones the console runtime promises.
#include "runtime/core/console_stubs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_state.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// One table row: a command's name, shown when a check fails, and a call with fixed arguments. The
// commands take different parameters, so each is wrapped in a lambda without captures, which
// converts to the plain function pointer held here. Result is the type the group answers with.
template <class Result>
struct Stub {
  const char* name;
  Result (*call)();
};

using Action = Stub<void>;

// Commands without a result, which must neither print nor touch error_code. A new row also needs
// the count in TheGroupsHoldTheirNumberOfCommands raised.
const std::vector<Action> kDoNothing = {
    {"draw_rect", [] { draw_rect(7, 8, 9, 10, 11); }},
    {"draw_oval", [] { draw_oval(7, 8, 9, 10, 11); }},
    {"draw_line", [] { draw_line(7, 8, 9, 10); }},
    {"draw_pixel", [] { draw_pixel(7, 8); }},
    {"draw_text", [] { draw_text(7, 8, RtString("x")); }},
    {"draw_image", [] { draw_image(7, 8, 9); }},
    {"draw_image_rect", [] { draw_image_rect(7, 8, 9, 10, 11, 12, 13); }},
    {"draw_image_scaled", [] { draw_image_scaled(7, 8, 9, 4.5, 5.5); }},
    {"draw_image_rotated", [] { draw_image_rotated(7, 8, 9, 4.5); }},
    {"set_color", [] { set_color(7, 8, 9); }},
    {"set_alpha", [] { set_alpha(1.5); }},
    {"set_blend_mode", [] { set_blend_mode(7); }},
    {"set_clear_color", [] { set_clear_color(7, 8, 9); }},
    {"clear_graphics", [] { clear_graphics(); }},
    {"show_screen", [] { show_screen(); }},
    {"set_origin", [] { set_origin(7, 8); }},
    {"set_viewport", [] { set_viewport(7, 8, 9, 10); }},
    {"set_line_width", [] { set_line_width(1.5); }},
    {"set_font", [] { set_font(7); }},
    {"free_image", [] { free_image(7); }},
    {"grab_image", [] { grab_image(7, 8, 9, 10, 11); }},
    {"set_image_handle", [] { set_image_handle(7, 8, 9); }},
    {"mask_image", [] { mask_image(7, 8, 9, 10); }},
    {"lock_buffer", [] { lock_buffer(); }},
    {"unlock_buffer", [] { unlock_buffer(); }},
    {"write_pixel", [] { write_pixel(7, 8, 9); }},
    {"set_vsync", [] { set_vsync(7); }},
    {"wait_vblank", [] { wait_vblank(); }},
    {"play_sound", [] { play_sound(7); }},
    {"stop_sound", [] { stop_sound(7); }},
    {"set_sound_volume", [] { set_sound_volume(7, 2.5); }},
    {"set_sound_pan", [] { set_sound_pan(7, 2.5); }},
    {"set_sound_pitch", [] { set_sound_pitch(7, 2.5); }},
    {"free_sound", [] { free_sound(7); }},
    {"play_music", [] { play_music(RtString("x")); }},
    {"stop_music", [] { stop_music(); }},
    {"pause_music", [] { pause_music(); }},
    {"resume_music", [] { resume_music(); }},
    {"set_music_volume", [] { set_music_volume(1.5); }},
    {"show_sprite", [] { show_sprite(7); }},
    {"hide_sprite", [] { hide_sprite(7); }},
    {"move_sprite", [] { move_sprite(7, 8, 9); }},
    {"rotate_sprite", [] { rotate_sprite(7, 2.5); }},
    {"scale_sprite", [] { scale_sprite(7, 2.5, 3.5); }},
    {"set_sprite_frame", [] { set_sprite_frame(7, 8); }},
    {"set_sprite_image", [] { set_sprite_image(7, 8); }},
    {"free_sprite", [] { free_sprite(7); }},
    {"draw_sprites", [] { draw_sprites(); }},
    {"flush_keys", [] { flush_keys(); }},
    {"flush_mouse", [] { flush_mouse(); }},
    {"move_mouse", [] { move_mouse(7, 8); }},
    {"show_mouse", [] { show_mouse(); }},
    {"hide_mouse", [] { hide_mouse(); }},
    {"set_joystick_deadzone", [] { set_joystick_deadzone(1.5); }},
    {"set_window_title", [] { set_window_title(RtString("x")); }},
    {"resize_window", [] { resize_window(7, 8); }},
    {"minimize_window", [] { minimize_window(); }},
    {"restore_window", [] { restore_window(); }},
    {"show_keyboard", [] { show_keyboard(7); }},
};

// The numeric arguments are all non-zero, so a stub that handed one of them back would not pass
// for one that answers 0.
const std::vector<Stub<int>> kReturnZero = {
    {"mouse_x", [] { return mouse_x(); }},
    {"mouse_y", [] { return mouse_y(); }},
    {"mouse_z", [] { return mouse_z(); }},
    {"mouse_down", [] { return mouse_down(7); }},
    {"mouse_hit", [] { return mouse_hit(7); }},
    {"key_down", [] { return key_down(7); }},
    {"key_hit", [] { return key_hit(7); }},
    {"joystick_down", [] { return joystick_down(7); }},
    {"joystick_count", [] { return joystick_count(); }},
    {"sprite_collision", [] { return sprite_collision(7, 8); }},
    {"images_collide", [] { return images_collide(7, 8, 9, 10, 11, 12); }},
    {"image_width", [] { return image_width(7); }},
    {"image_height", [] { return image_height(7); }},
    {"read_pixel", [] { return read_pixel(7, 8); }},
    {"text_width", [] { return text_width(RtString("x")); }},
    {"text_height", [] { return text_height(); }},
    {"sound_playing", [] { return sound_playing(7); }},
    {"music_playing", [] { return music_playing(); }},
    {"window_active", [] { return window_active(); }},
};

// Kept apart from the integer group because the function pointer's type includes the result, here
// double.
const std::vector<Stub<double>> kReturnRealZero = {
    {"joystick_x", [] { return joystick_x(); }},      {"joystick_y", [] { return joystick_y(); }},
    {"joystick_z", [] { return joystick_z(); }},      {"sprite_angle", [] { return sprite_angle(7); }},
    {"sound_volume", [] { return sound_volume(7); }}, {"music_position", [] { return music_position(); }},
};

// Loaders that answer -1 instead of a handle. They leave error_code as it was, so a caller learns
// of the failure from the result alone.
const std::vector<Stub<int>> kReturnMinusOne = {
    {"load_image", [] { return load_image(RtString("x")); }},
    {"load_sound", [] { return load_sound(RtString("x")); }},
    {"load_font", [] { return load_font(RtString("x"), 8); }},
};

// File commands without a result. Unlike the kDoNothing group they set error_code to 0, so an
// error left by an earlier command is gone after the call.
const std::vector<Action> kClearError = {
    {"save_image", [] { save_image(7, RtString("x")); }},
    {"save_screenshot", [] { save_screenshot(RtString("x")); }},
    {"load_palette", [] { load_palette(RtString("x")); }},
    {"save_palette", [] { save_palette(RtString("x")); }},
    {"load_tile_map", [] { load_tile_map(RtString("x")); }},
    {"save_tile_map", [] { save_tile_map(RtString("x")); }},
    {"load_image_strip", [] { load_image_strip(7, RtString("x"), 9, 10); }},
    {"preload_music", [] { preload_music(RtString("x")); }},
    {"load_shader", [] { load_shader(RtString("x")); }},
};

// Runs every stub with error_code set to a marker first; keeps the error state.
class ConsoleStubs : public ::testing::Test {
 protected:
  // The error state is shared by the whole process. All its fields are saved, not just error_code,
  // because the open_screen test also writes error_line and current_line.
  void SetUp() override { saved_ = runtime_state().error; }
  void TearDown() override { runtime_state().error = saved_; }
  // The marker 5 differs from both values a stub here may leave behind: 0 from the file stubs and
  // 7 from open_screen. A code that is still 5 therefore means the stub did not write another one.
  static void mark_error() { runtime_state().error.error_code = 5; }

 private:
  ErrorFields saved_;
};

// The other tests loop over the tables, so a row that was dropped would simply not be run. The
// fixed sizes make such a loss visible, and they have to change together with the tables.
TEST_F(ConsoleStubs, TheGroupsHoldTheirNumberOfCommands) {
  EXPECT_EQ(kDoNothing.size(), 59u);
  EXPECT_EQ(kReturnZero.size(), 19u);
  EXPECT_EQ(kReturnRealZero.size(), 6u);
  EXPECT_EQ(kReturnMinusOne.size(), 3u);
  EXPECT_EQ(kClearError.size(), 9u);
}

TEST_F(ConsoleStubs, DoNothingLeavesTheErrorStateAndPrintsNothing) {
  for (const Action& stub : kDoNothing) {
    // Marked again before each call, so that one stub changing the code cannot make the checks of
    // the stubs after it fail as well.
    mark_error();
    // GoogleTest allows one capture of standard output at a time, so each one is ended by
    // GetCapturedStdout before the next turn starts.
    testing::internal::CaptureStdout();
    stub.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << stub.name;
    EXPECT_EQ(error_code(), 5) << stub.name;
  }
}

TEST_F(ConsoleStubs, ValueStubsAnswerTheirGroupsValue) {
  for (const Stub<int>& stub : kReturnZero) {
    mark_error();
    EXPECT_EQ(stub.call(), 0) << stub.name;
    EXPECT_EQ(error_code(), 5) << stub.name;
  }
  for (const Stub<double>& stub : kReturnRealZero) {
    mark_error();
    // An exact comparison is fine for a double here, since the stub answers a constant and nothing
    // is computed.
    EXPECT_EQ(stub.call(), 0.0) << stub.name;
    EXPECT_EQ(error_code(), 5) << stub.name;
  }
  for (const Stub<int>& stub : kReturnMinusOne) {
    mark_error();
    EXPECT_EQ(stub.call(), -1) << stub.name;
    // The -1 comes without an error being raised: the marker is still there after the call.
    EXPECT_EQ(error_code(), 5) << stub.name;
  }
}

TEST_F(ConsoleStubs, FileStubsClearTheErrorCode) {
  for (const Action& stub : kClearError) {
    // Without the marker the code might already be 0, and a stub that did nothing would pass the
    // check below.
    mark_error();
    testing::internal::CaptureStdout();
    stub.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << stub.name;
    EXPECT_EQ(error_code(), 0) << stub.name;
  }
}

TEST_F(ConsoleStubs, OpeningAScreenRaisesErrorSevenAfterClearing) {
  mark_error();
  // The two lines start out different, 99 and 12, so the check at the end can tell whether
  // error_line was taken from current_line or just left alone.
  runtime_state().error.error_line = 99;
  runtime_state().error.current_line = 12;
  testing::internal::CaptureStdout();
  // Control comes back with -1 after the error was raised and printed, so error 7 does not end the
  // program in this setting.
  EXPECT_EQ(open_screen(800, 600, 32, 1), -1);
  // Exactly one message is expected, for error 7; the marker 5 set before the call must not be
  // reported.
  EXPECT_EQ(test::without_cr(testing::internal::GetCapturedStdout()), "error: 7\n");
  EXPECT_EQ(error_code(), 7);
  EXPECT_EQ(runtime_state().error.error_line, 12);
}

TEST_F(ConsoleStubs, ClosingTheScreenChangesNothingAndAnswersZero) {
  mark_error();
  testing::internal::CaptureStdout();
  EXPECT_EQ(close_screen(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Closing is no file command: it keeps an earlier error, where the kClearError stubs would reset
  // it to 0.
  EXPECT_EQ(error_code(), 5);
}

TEST_F(ConsoleStubs, TheScreenWindowIsNeverOpened) {
  mark_error();
  testing::internal::CaptureStdout();
  // The result is ignored, as the test above checks it. The capture only keeps the error message
  // out of the test's own output, and TearDown puts back the error state that this call changes.
  open_screen(640, 480, 32, 1);  // even after a request for a screen
  testing::internal::GetCapturedStdout();
  // The answer stays 0 after a request for a screen, so a caller cannot take a non-zero window
  // from here on the console.
  EXPECT_EQ(screen_window(), 0);
}

}  // namespace
}  // namespace zbx
