#include "app/app_settings.h"
#include "runtime/zbx.h"

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, zbx::app::init_app_settings, zbx::app::app_main);
}
