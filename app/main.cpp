#include "app/app_settings.h"
#include "runtime/zbx.h"

namespace {

// The system function pyrolan declares; nothing calls it, and the slot stays
// null where the system lacks it.
zbx::DeclareFunction enable_mouse_in_pointer;
const int declared =
    zbx::register_declare_entry("User32.dll", "EnableMouseInPointer", &enable_mouse_in_pointer);

// pyrolan defines no routine callable by name: only the end of the table.
constexpr zbx::RoutineEntry kRoutines[] = {{nullptr, nullptr}};

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {zbx::app::init_app_settings, zbx::app::app_main, kRoutines});
}
