// The dialect's windowed commands on the console: graphics, sound, sprites,
// game input and windows need a window this runtime never has, so each one
// ignores its arguments and answers with its group's fixed result. A program
// written for the windowed runtime runs unchanged, its drawing and sound
// silently doing nothing.
//
// Groups (the number of commands in each):
//   does nothing                                        59
//   returns the int 0                                   19
//   returns the double 0.0                               6
//   returns -1                                           3
//   error_code = 0, returns nothing                      9
//   error_code = 0, raises error 7, returns -1           1
//   raises error 0: does nothing, returns 0              1
//   returns a runtime field that is always 0 here        1
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// --- does nothing (59) -------------------------------------------------------------

// Drawing.
void draw_rect(int x, int y, int width, int height, int filled);
void draw_oval(int x, int y, int width, int height, int filled);
void draw_line(int x1, int y1, int x2, int y2);
void draw_pixel(int x, int y);
void draw_text(int x, int y, const RtString& text);
void draw_image(int image, int x, int y);
void draw_image_rect(int image, int x, int y, int source_x, int source_y, int width, int height);
void draw_image_scaled(int image, int x, int y, double scale_x, double scale_y);
void draw_image_rotated(int image, int x, int y, double angle);
void set_color(int red, int green, int blue);
void set_alpha(double alpha);
void set_blend_mode(int mode);
void set_clear_color(int red, int green, int blue);
void clear_graphics();
void show_screen();
void set_origin(int x, int y);
void set_viewport(int x, int y, int width, int height);
void set_line_width(double width);
void set_font(int font);
void free_image(int image);
void grab_image(int image, int x, int y, int width, int height);
void set_image_handle(int image, int x, int y);
void mask_image(int image, int red, int green, int blue);
void lock_buffer();
void unlock_buffer();
void write_pixel(int x, int y, int argb);
void set_vsync(int enabled);
void wait_vblank();
// Sound.
void play_sound(int sound);
void stop_sound(int sound);
void set_sound_volume(int sound, double volume);
void set_sound_pan(int sound, double pan);
void set_sound_pitch(int sound, double pitch);
void free_sound(int sound);
void play_music(const RtString& file);
void stop_music();
void pause_music();
void resume_music();
void set_music_volume(double volume);
// Sprites.
void show_sprite(int sprite);
void hide_sprite(int sprite);
void move_sprite(int sprite, int x, int y);
void rotate_sprite(int sprite, double angle);
void scale_sprite(int sprite, double scale_x, double scale_y);
void set_sprite_frame(int sprite, int frame);
void set_sprite_image(int sprite, int image);
void free_sprite(int sprite);
void draw_sprites();
// Game input.
void flush_keys();
void flush_mouse();
void move_mouse(int x, int y);
void show_mouse();
void hide_mouse();
void set_joystick_deadzone(double zone);
// Windows.
void set_window_title(const RtString& title);
void resize_window(int width, int height);
void minimize_window();
void restore_window();
void show_keyboard(int shown);

// --- returns the int 0 (19) --------------------------------------------------------

int mouse_x();
int mouse_y();
int mouse_z();
int mouse_down(int button);
int mouse_hit(int button);
int key_down(int key);
int key_hit(int key);
int joystick_down(int button);
int joystick_count();
int sprite_collision(int sprite_a, int sprite_b);
int images_collide(int image_a, int x_a, int y_a, int image_b, int x_b, int y_b);
int image_width(int image);
int image_height(int image);
int read_pixel(int x, int y);
int text_width(const RtString& text);
int text_height();
int sound_playing(int sound);
int music_playing();
int window_active();

// --- returns the double 0.0 (6) ----------------------------------------------------

double joystick_x();
double joystick_y();
double joystick_z();
double sprite_angle(int sprite);
double sound_volume(int sound);
double music_position();

// --- returns -1: no handle (3) -----------------------------------------------------

int load_image(const RtString& file);
int load_sound(const RtString& file);
int load_font(const RtString& file, int size);

// --- error_code = 0, returns nothing (9) ---------------------------------------------

void save_image(int image, const RtString& file);
void save_screenshot(const RtString& file);
void load_palette(const RtString& file);
void save_palette(const RtString& file);
void load_tile_map(const RtString& file);
void save_tile_map(const RtString& file);
void load_image_strip(int image, const RtString& file, int frame_width, int frame_height);
void preload_music(const RtString& file);
void load_shader(const RtString& file);

// --- error_code = 0, raises error 7, returns -1 (1) --------------------------------

// A graphics screen is not available on the console.
int open_screen(int width, int height, int depth, int windowed);

// --- raises error 0: does nothing, returns 0 (1) ------------------------------------

int close_screen();

// --- returns a runtime field that is always 0 here (1) ------------------------------

// The graphics window; console programs never open one.
int screen_window();

}  // namespace zbx
