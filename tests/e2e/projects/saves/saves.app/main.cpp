// saves: a save file and an INI setting in "APPDATA" (tests/e2e/player_page.sh).
// Each run reads both back, says what it found, and writes them again with
// the run's number: the INI file at the end, the save file at once.
#include <string>

#include "runtime/zbx.h"

namespace {

void say(const std::string& text) { zbx::print_text((text + "\n").c_str()); }

int saves_main() {
  zbx::RtString key("APPDATA");
  zbx::RtString folder;
  zbx::platform_info(folder, key);
  const std::string appdata = folder.c_str();
  const std::string save_file = appdata + "/savegame.txt";

  zbx::ini_open(zbx::RtString((appdata + "/saves.ini").c_str()));
  zbx::RtString runs;
  zbx::ini_get(runs, zbx::RtString("Game"), zbx::RtString("runs"), zbx::RtString("0"));
  say(std::string("ini runs: ") + runs.c_str());

  std::string saved = "none";
  if (zbx::file_exists(zbx::RtString(save_file.c_str())) && zbx::open_channel(1, save_file.c_str(), 1)) {
    zbx::RtString line;
    zbx::channel_read_line(line, 1);
    zbx::close_channel(1);
    saved = line.c_str();
  }
  say("save file: " + saved);

  const std::string run = std::to_string(std::stoi(runs.c_str()) + 1);
  if (zbx::open_channel(1, save_file.c_str(), 0)) {
    zbx::channel_write_line(1, zbx::RtString(("level " + run).c_str()));
    zbx::close_channel(1);
  }
  zbx::ini_put(zbx::RtString("Game"), zbx::RtString("runs"), zbx::RtString(run.c_str()));
  say("saved run " + run);
  return 0;
}

void init_settings() {
  zbx::RtString name("saves");
  zbx::program_name().swap(name);
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, saves_main, nullptr});
}
