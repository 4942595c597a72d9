/*
 * Answers each windowed command with a constant, so that a program calling them links and runs
 * without a window. No argument is kept, so a setter has no effect on its matching getter: after
 * rotate_sprite(1, 90.0), sprite_angle(1) still gives 0.0. Only the commands grouped under
 * error_code = 0 and the two screen commands call into the error state; the loaders that return -1
 * leave it as it was.
 */
#include "runtime/core/console_stubs.h"

#include "runtime/core/error_state.h"

// Every stub ignores its arguments; the groups follow the header.
namespace zbx {

namespace {
// Internal linkage keeps this out of reach of other files, and nothing here writes it, so
// screen_window reads 0 on every call.
int g_screen_window = 0;  // the graphics window's number: console programs never open one
}  // namespace

// --- does nothing (59) -----------------------------------------------------

void draw_rect(int, int, int, int, int) {}
// The parameter types must match the header exactly: a differing list would define a new overload
// and leave the declared function unresolved at link time.
void draw_oval(int, int, int, int, int) {}
void draw_line(int, int, int, int) {}
void draw_pixel(int, int) {}
void draw_text(int, int, const RtString&) {}
void draw_image(int, int, int) {}
void draw_image_rect(int, int, int, int, int, int, int) {}
void draw_image_scaled(int, int, int, double, double) {}
void draw_image_rotated(int, int, int, double) {}
void set_color(int, int, int) {}
void set_alpha(double) {}
void set_blend_mode(int) {}
void set_clear_color(int, int, int) {}
void clear_graphics() {}
void show_screen() {}
void set_origin(int, int) {}
void set_viewport(int, int, int, int) {}
void set_line_width(double) {}
void set_font(int) {}
void free_image(int) {}
void grab_image(int, int, int, int, int) {}
void set_image_handle(int, int, int) {}
void mask_image(int, int, int, int) {}
void lock_buffer() {}
void unlock_buffer() {}
void write_pixel(int, int, int) {}
void set_vsync(int) {}
// Returns at once, so a loop that relies on this wait for its pace runs at full speed.
void wait_vblank() {}
void play_sound(int) {}
void stop_sound(int) {}
void set_sound_volume(int, double) {}
void set_sound_pan(int, double) {}
void set_sound_pitch(int, double) {}
void free_sound(int) {}
void play_music(const RtString&) {}
void stop_music() {}
void pause_music() {}
void resume_music() {}
void set_music_volume(double) {}
void show_sprite(int) {}
void hide_sprite(int) {}
void move_sprite(int, int, int) {}
void rotate_sprite(int, double) {}
void scale_sprite(int, double, double) {}
void set_sprite_frame(int, int) {}
void set_sprite_image(int, int) {}
void free_sprite(int) {}
void draw_sprites() {}
void flush_keys() {}
void flush_mouse() {}
void move_mouse(int, int) {}
void show_mouse() {}
void hide_mouse() {}
void set_joystick_deadzone(double) {}
void set_window_title(const RtString&) {}
void resize_window(int, int) {}
void minimize_window() {}
void restore_window() {}
void show_keyboard(int) {}

// --- returns the int 0 (19) ------------------------------------------------

int mouse_x() { return 0; }
int mouse_y() { return 0; }
int mouse_z() { return 0; }
int mouse_down(int) { return 0; }
int mouse_hit(int) { return 0; }
// A loop that waits for a key to go down never ends, while one that waits for its release ends at
// once.
int key_down(int) { return 0; }
int key_hit(int) { return 0; }
int joystick_down(int) { return 0; }
int joystick_count() { return 0; }
int sprite_collision(int, int) { return 0; }
int images_collide(int, int, int, int, int, int) { return 0; }
int image_width(int) { return 0; }
int image_height(int) { return 0; }
int read_pixel(int, int) { return 0; }
int text_width(const RtString&) { return 0; }
int text_height() { return 0; }
int sound_playing(int) { return 0; }
int music_playing() { return 0; }
int window_active() { return 0; }

// --- returns the double 0.0 (6) --------------------------------------------

double joystick_x() { return 0.0; }
double joystick_y() { return 0.0; }
double joystick_z() { return 0.0; }
double sprite_angle(int) { return 0.0; }
double sound_volume(int) { return 0.0; }
double music_position() { return 0.0; }

// --- returns -1: no handle (3) ---------------------------------------------

int load_image(const RtString&) { return -1; }
// The error code is not touched here, so the -1 is the only sign that nothing was loaded.
int load_sound(const RtString&) { return -1; }
int load_font(const RtString&, int) { return -1; }

// --- error_code = 0, returns nothing (9) -----------------------------------

void save_image(int, const RtString&) { clear_error(); }
// No file is written, yet the code reads 0 afterwards; an error raised earlier is wiped too, so a
// program has to read it before this call.
void save_screenshot(const RtString&) { clear_error(); }
void load_palette(const RtString&) { clear_error(); }
void save_palette(const RtString&) { clear_error(); }
void load_tile_map(const RtString&) { clear_error(); }
void save_tile_map(const RtString&) { clear_error(); }
void load_image_strip(int, const RtString&, int, int) { clear_error(); }
void preload_music(const RtString&) { clear_error(); }
void load_shader(const RtString&) { clear_error(); }

// --- error_code = 0, raises error 7, returns -1 (1) ------------------------

int open_screen(int, int, int, int) {
  // Clearing comes before raising; the other way round the 7 would be wiped and the program would
  // see 0.
  clear_error();
  // 7 is kErrorOutOfMemory, which also covers a console command that is not available; its text is
  // "out of memory".
  raise_error(7);
  return -1;
}

// --- raises error 0: does nothing, returns 0 (1) ---------------------------

int close_screen() { return raise_error(0); }

// --- returns a runtime field that is always 0 here (1) ---------------------

int screen_window() { return g_screen_window; }

}  // namespace zbx
