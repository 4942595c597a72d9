// pyrolan's tests run the built tool in a sandbox: a home, a temporary
// folder, a fixture SDK folder whose em++ is a stand-in (fake_emxx) that
// records what it saw and writes the files named after "-o", and a project.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "runtime/program/platform_info.h"
#include "tests/support/test_support.h"

namespace zbx::test {

inline std::string native(std::string path) {
  if (on_windows()) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return path;
}

inline std::string exe_name(const std::string& name) { return name + (on_windows() ? ".exe" : ""); }

// What the recording em++ saw, one "key=value" per line, in order.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

inline void make_executable(const std::string& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                   std::filesystem::perms::group_exec,
                               std::filesystem::perm_options::add);
}

// Write an SDK folder: the environment script and an em++ that hands over to
// the recording stand-in (or does nothing at all).
inline void write_sdk(const std::string& sdk, bool do_nothing = false) {
  std::filesystem::create_directories(sdk);
  std::string stand_in = native(bin_dir() + "/" + exe_name("fake_emxx"));
  if (on_windows()) {
    write_file(sdk + "/emsdk_env.bat", "@set FAKE_EMSDK_ENV=sourced\r\n");
    write_file(sdk + "/em++.bat",
               do_nothing ? std::string("@exit /b 0\r\n") : "@\"" + stand_in + "\" %*\r\n");
  } else {
    write_file(sdk + "/emsdk_env.sh", "FAKE_EMSDK_ENV=sourced; export FAKE_EMSDK_ENV\n");
    write_file(sdk + "/em++", do_nothing ? std::string("#!/bin/sh\nexit 0\n")
                                         : "#!/bin/sh\nexec '" + stand_in + "' \"$@\"\n");
    make_executable(sdk + "/em++");
  }
}

// One run's world: a home, a temporary folder, an SDK and a project "Game".
struct Sandbox {
  std::string root;
  std::string sdk;
  std::string data;  // the user's data folder (APPDATA base)
  std::string temp;
  std::string project;          // PROJECT_PATH
  std::string app;              // the project's Game.app folder
  std::string record;           // what em++ saw
  std::string config;           // the per-user configuration file pyrolan keeps
  std::string tool_folder;      // this sandbox's own copy of pyrolan and its template
  bool config_existed = false;  // Windows: a file found there before, put back afterwards
  std::string saved_config;
  std::vector<std::pair<std::string, std::string>> env;

  explicit Sandbox(const std::string& project_parent = "projects") {
    root = make_temp_dir("html5-build");
    sdk = root + "/sdk";
    data = root + "/data";
    temp = root + "/temp";
    project = root + "/" + project_parent + "/Game";
    app = project + "/Game.app";
    record = root + "/record.txt";
    for (const std::string& folder : {data, temp, app + "/Media", root + "/home", root + "/nobin"}) {
      std::filesystem::create_directories(folder);
    }
    write_file(app + "/Media/greeting.txt", "hello\n");
    write_file(app + "/main.cpp", "int main() {}\n");
    write_sdk(sdk);
    // A private copy: every first start opens the template beside the tool
    // for reading, shared with nobody, so two runs of one shared copy (another
    // test module, another program) could make each other's copy fail.
    tool_folder = root + "/bin";
    std::filesystem::create_directories(tool_folder);
    std::filesystem::copy_file(bin_dir() + "/" + exe_name("pyrolan"),
                               tool_folder + "/" + exe_name("pyrolan"));
    std::filesystem::copy_file(bin_dir() + "/emscripten.conf", tool_folder + "/emscripten.conf");
    env = {{"HOME", root + "/home"},
           {"XDG_DATA_HOME", data},
           {"LOCALAPPDATA", native(data)},
           {"TMPDIR", temp},
           {"TEMP", native(temp)},
           {"TMP", native(temp)},
           {"EMSDK", native(sdk)},
           {"PROJECT_PATH", project},
           {"PROJECT_NAME", "Game"},
           {"PROCESSOR_ARCHITEW6432", "AMD64"},
           {"FAKE_EMXX_RECORD", native(record)},
           {"FAKE_EMXX_EXIT", ""}};
    // Only the SDK may offer an em++ (the machine's own must not be found).
    if (!on_windows()) env.push_back({"PATH", root + "/nobin"});
    config = data + "/Zembrix/zbx_emscripten.conf";
    if (on_windows()) {
      // Wine answers the local application-data folder from its prefix and
      // ignores LOCALAPPDATA, so the file lives in the (test) prefix's profile;
      // every run starts without it, and one that was there comes back after.
      RtString folder;
      RtString key("APPDATA");
      config = std::string(platform_info(folder, key).c_str()) + "/zbx_emscripten.conf";
      config_existed = path_exists(config);
      if (config_existed) saved_config = read_file(config);
      std::error_code ignored;
      std::filesystem::remove(config, ignored);
    }
  }
  ~Sandbox() {
    if (on_windows()) {
      std::error_code ignored;
      std::filesystem::remove(config, ignored);
      if (config_existed) write_file(config, saved_config);
    }
    remove_tree(root);
  }

  void set(const std::string& name, const std::string& value) {
    for (auto& entry : env) {
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    }
    env.push_back({name, value});
  }

  // Standard output and error as texts: Windows writes each line feed of a
  // text-mode stream as CR LF, which is dropped here.
  ProgramResult run(const std::vector<std::string>& args, const std::string& tool = "") {
    ProgramOptions options;
    options.env = env;
    ProgramResult result =
        run_program(tool.empty() ? tool_folder + "/" + exe_name("pyrolan") : tool, args, options);
    result.out = without_cr(result.out);
    result.err = without_cr(result.err);
    return result;
  }

  std::string config_file() const { return config; }
  // The script in the project's own folder of temp/zembrix (the only one there).
  std::string script() const {
    std::string folder = temp + "/zembrix/(none)";
    std::error_code ignored;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(temp + "/zembrix", ignored)) {
      if (entry.is_directory()) folder = entry.path().generic_string();
    }
    return folder + "/compile_html5." + (on_windows() ? "bat" : "sh");
  }
  std::string dist() const { return project + "/distribute/HTML5"; }
  std::vector<std::string> record_lines() const { return lines_of(read_file(record)); }
  std::string trace_log() const { return temp + "/ErrorLog.txt"; }
};

}  // namespace zbx::test
