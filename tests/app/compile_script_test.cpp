// The pieces of the compile script that need no process: splitting the
// command line, quoting for the interpreter, the tool folder's parent, and
// collecting a folder's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "app/build_script.h"
#include "app/compile_script.h"
#include "app/distribution.h"
#include "app/exit_status.h"
#include "app/toolchain_setup.h"
#include "runtime/platform/system_paths.h"
#include "runtime/zbx.h"
#include "tests/support/test_support.h"

namespace zbx::app {
namespace {

using test::on_windows;

// Words are read up to the count that split_arguments returns, so a wrong count shows up as a
// missing or extra word in the comparison.
std::vector<std::string> split(const std::string& line) {
  StringArray out;
  std::int32_t n = split_arguments(out, RtString(line.c_str()));
  std::vector<std::string> words;
  for (std::int32_t i = 0; i < n; ++i) words.push_back(element(out, i).c_str());
  return words;
}

using Words = std::vector<std::string>;

// A blank or tab outside quotes ends the current word even when that word is empty, while the end
// of the text adds a word only if it has characters. In x"y z"w the first quote turns splitting
// off, the blank is kept, the second quote turns it on again, and the result is the single word xy
// zw.
TEST(SplitArguments, BlanksTabsAndQuotes) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"\"C:/my tools/pyrolan.exe\" -O2", {"C:/my tools/pyrolan.exe", "-O2"}},
      {"a  b", {"a", "", "b"}},  // two blanks: an empty argument
      {"a\tb", {"a", "b"}},
      {"a ", {"a"}},  // the blank ends the word; nothing follows
      {"a b ", {"a", "b"}},
      {"x\"y z\"w", {"xy zw"}},  // quotes only switch the state
      {"\"a\tb\" c", {"a\tb", "c"}},
      {"\"unclosed words", {"unclosed words"}},
      {"\"\"", {}},  // an empty quoted word at the end is dropped
      {"\"\" x", {"", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.line), c.words) << c.line;
}

// The limit is one more than max_split_characters: "b" plus 8000 letters is 8001 characters and
// comes back whole, while "cd" at positions 8002 and 8003 is cut off without an error.
TEST(SplitArguments, OnlyTheFirst8001CharactersCount) {
  std::string first(max_split_characters, 'a');
  EXPECT_EQ(split("b" + first), Words{"b" + first});
  EXPECT_EQ(split("b" + first + "cd"), Words{"b" + first});
  std::string most(max_split_characters - 1, 'a');
  // Characters 8000 and 8001 are blanks: a word and an empty word; the c is never read.
  EXPECT_EQ(split(most + "  c"), (Words{most, ""}));
}

// Posix puts an argument in single quotes as soon as it holds a character outside the plain set,
// and an apostrophe closes the quotes, stands escaped, and reopens them. Windows uses double
// quotes for blanks and its own metacharacters only. There each percent sign becomes four, quoted
// or not, because the script reaches the driver through call, which parses the line a second time:
// four become two, then one. An empty argument stays empty text, so only its separating blank is
// left in the script line.
TEST(ScriptQuoting, EachArgumentAsTheInterpreterNeedsIt) {
  struct Case {
    const char* argument;
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {"-O2", "-O2", "-O2"},
      {"", "", ""},
      {"main.cpp", "main.cpp", "main.cpp"},
      {"-I/a/b_c-d.e=f:g,h+i@j%", "-I/a/b_c-d.e=f:g,h+i@j%", "-I/a/b_c-d.e=f:g,h+i@j%%%%"},
      {"my page.html", "'my page.html'", "\"my page.html\""},
      {"Tom&Jerry", "'Tom&Jerry'", "\"Tom&Jerry\""},
      {"a|b", "'a|b'", "\"a|b\""},
      {"<in>", "'<in>'", "\"<in>\""},
      {"x^y", "'x^y'", "\"x^y\""},
      {"f(x)", "'f(x)'", "\"f(x)\""},
      {"100% sure", "'100% sure'", "\"100%%%% sure\""},
      {"it's", "'it'\\''s'", "it's"},
      {"$HOME", "'$HOME'", "$HOME"},
      {"a;b", "'a;b'", "a;b"},
      {"*.cpp", "'*.cpp'", "*.cpp"},
      {"C:\\x", "'C:\\x'", "C:\\x"},
      // Before the closing quote backslashes are doubled, or the driver reads \" as a quote.
      {"-IC:\\my dir\\", "'-IC:\\my dir\\'", "\"-IC:\\my dir\\\\\""},
      {"a b\\\\", "'a b\\\\'", "\"a b\\\\\\\\\""},
      {"a\\b c", "'a\\b c'", "\"a\\b c\""},
  };
  for (const Case& c : cases) {
    // Only the running platform's column is checked, so a change to the other column needs a run
    // on that platform.
    EXPECT_EQ(quote_script_argument(c.argument), on_windows() ? c.windows : c.posix) << c.argument;
  }
}

// Windows: the command interpreter reads the script in the console's code
// page, pyrolan's arguments come in the ANSI one, so an argument with a byte
// beyond ASCII goes through a variable; the shell takes bytes as they are.
TEST(ScriptQuoting, ArgumentsBeyondAsciiGoThroughAVariableOnWindows) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Drachenh\xf6hle.html", "Drachenh\xf6hle.html"},
      {"-IC:\\T\xe9l\xe9"
       "chargements\\kit\\include",
       "-IC:\\T\xe9l\xe9"
       "chargements\\kit\\include"},
      {"C:\\Spiele \xc4 & Co\\", "C:\\Spiele \xc4 & Co\\\\"},  // the closing quote stays one
  };
  for (const auto& c : cases) {
    std::string value;
    std::string reference;
    bool by_variable = argument_by_variable(c.first, "ZBX_ARG_3", value, reference);
    EXPECT_EQ(by_variable, on_windows()) << c.first;
    if (on_windows()) {
      EXPECT_EQ(value, c.second);
      EXPECT_EQ(reference, "\"%ZBX_ARG_3%\"");
    }
  }
  std::string value;
  std::string reference;
  for (const char* plain : {"-O2", "C:\\games\\Dragon", "Tom & Jerry", ""}) {
    EXPECT_FALSE(argument_by_variable(plain, "ZBX_ARG_1", value, reference)) << plain;
  }
}

// The command names such an argument by its variable, which the script inherits.
TEST(ScriptQuoting, TheCommandNamesTheVariableAndTheEnvironmentHoldsIt) {
  if (!on_windows()) GTEST_SKIP() << "the shell takes every byte in the script itself";
  Project project;
  project.name.assign_text("Drachenh\xf6hle");
  project.app_folder.assign_text(test::make_temp_dir("script-variable").c_str());  // the driver's folder
  RtString before;
  current_dir(before);
  CompileRequest request;
  build_compile_request(request, project, RtString("pyrolan.exe -O2 -o output.html main.cpp"));
  change_dir(before);
  std::string command = request.command.c_str();
  EXPECT_EQ(command.rfind(std::string(compiler_call()) + "-O2 -o \"%ZBX_ARG_3%\" main.cpp ", 0), 0u)
      << command;
  for (char c : command) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << command;
  EXPECT_EQ(std::string(variable("ZBX_ARG_3").c_str()), "Drachenh\xf6hle.html");
}

// On posix the path is quoted even when it is plain, and naming /bin/sh means that the script
// needs no execute permission. With exec the script's shell replaces the one reading the command.
// Windows quotes the path only when it needs it.
TEST(ScriptQuoting, RunCommandAndNames) {
  if (on_windows()) {
    EXPECT_EQ(script_run_command("C:\\T\\compile_html5.bat"), "C:\\T\\compile_html5.bat");
    EXPECT_EQ(script_run_command("C:\\My Temp\\c.bat"), "\"C:\\My Temp\\c.bat\"");
    EXPECT_STREQ(tool_file_name(), "pyrolan.exe");
  } else {
    EXPECT_EQ(script_run_command("/tmp/x/compile_html5.sh"), "exec /bin/sh '/tmp/x/compile_html5.sh'");
    EXPECT_EQ(script_run_command("/tmp/it's/c.sh"), "exec /bin/sh '/tmp/it'\\''s/c.sh'");
    EXPECT_STREQ(tool_file_name(), "pyrolan");
  }
}

// A posix caller sees only the low byte of an exit status. 256 and 512 have a low byte of 0 and
// would read as success, so they become failure_status; 257 has a low byte of 1 and passes
// unchanged.
TEST(FailedCompileStatus, TheDriversCodeUnlessItsLowByteReadsAsSuccess) {
  EXPECT_EQ(failed_compile_status(1), 1);
  EXPECT_EQ(failed_compile_status(127), 127);
  EXPECT_EQ(failed_compile_status(257), 257);
  EXPECT_EQ(failed_compile_status(256), failure_status);
  EXPECT_EQ(failed_compile_status(512), failure_status);
  // The code is above the range of a signed 32-bit integer, so the expected value keeps its bits
  // and is negative.
  EXPECT_EQ(failed_compile_status(0xC0000005u), static_cast<int>(static_cast<std::int32_t>(0xC0000005u)));
}

// A script that is not there: Windows cannot start it at all; on posix the
// shell starts and ends with its "cannot open" code (2 for dash, 127 for
// bash). Neither reads as success.
TEST(RunCompileScript, MissingScriptIsNoSuccess) {
  std::string folder = test::make_temp_dir("no-script");
  // The folder exists but is empty, so the script itself is the only thing missing.
  std::string path = test::native_path(folder + "/" + compile_script_name());
  CompileRun run = run_compile_script(RtString(path.c_str()));
  if (on_windows()) {
    EXPECT_FALSE(run.started);
  } else {
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.status_known);
    EXPECT_NE(run.exit_code, 0u);
  }
  test::remove_tree(folder);
}

// The warning needs both conditions: a false first argument and an empty text. Either one alone
// gives no warning.
TEST(ThirtyTwoBitWarning, OnlyForA32BitProcessThatSeesNo64BitWindows) {
  EXPECT_TRUE(needs_32_bit_warning(false, RtString("")));
  EXPECT_FALSE(needs_32_bit_warning(false, RtString("AMD64")));
  EXPECT_FALSE(needs_32_bit_warning(false, RtString("x")));  // any value counts
  EXPECT_FALSE(needs_32_bit_warning(true, RtString("")));
  EXPECT_FALSE(needs_32_bit_warning(true, RtString("AMD64")));
}

TEST(ThirtyTwoBitWarning, TwoLinesOnStandardError) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  print_32_bit_warning();
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  // Windows may write each line feed as CR LF, so carriage returns are dropped to let one expected
  // text serve both platforms.
  err.erase(std::remove(err.begin(), err.end(), '\r'), err.end());
  EXPECT_EQ(err, "This Emscripten uses a 64 bit Clang version\nYou seem to have a 32 bit Windows :(\n");
  EXPECT_EQ(out, "");
}

TEST(FolderWithSlashes, BackslashesTurnedAndTrailingSlashesDropped) {
  const struct {
    const char* folder;
    const char* result;
  } cases[] = {
      {"C:\\work\\Game\\", "C:/work/Game"},
      {"/home/a/Game//", "/home/a/Game"},
      {"C:/mixed\\way/", "C:/mixed/way"},
      {"/", ""},  // the root itself: distribution then goes to "/distribute/HTML5"
      {"", ""},
  };
  for (const auto& c : cases) {
    RtString out;
    EXPECT_STREQ(folder_with_slashes(out, RtString(c.folder)).c_str(), c.result) << c.folder;
  }
}

// In C:/tools/pyrolan the last slash is at position 8, so the first 8 characters, C:/tools, are
// the parent. Without a slash after position 0 there is nothing to cut, and "/.." is appended
// instead.
TEST(ToolFolderParent, TextBeforeTheLastSlashOrUpward) {
  const struct {
    const char* folder;
    const char* parent;
  } cases[] = {
      {"C:/pyrolan", "C:"},         {"C:/tools/pyrolan", "C:/tools"},
      {"/opt/zbx/bin", "/opt/zbx"}, {"/pyrolan", "/pyrolan/.."},  // the slash at position 0 does not count
      {"tools", "tools/.."},        {"", "/.."},
  };
  for (const auto& c : cases) {
    RtString out;
    EXPECT_STREQ(tool_folder_parent(out, RtString(c.folder)).c_str(), c.parent) << c.folder;
  }
}

TEST(CollectFilesRecursive, EveryFileBelowTheFolderDepthFirst) {
  namespace fs = std::filesystem;
  std::string root = test::make_temp_dir("collect");
  fs::create_directories(root + "/b/deeper");
  fs::create_directories(root + "/a");
  // The files are created in another order than the one expected below, so creation order alone
  // cannot satisfy the check.
  for (const char* name : {"top.txt", "a/one.txt", "b/two.txt", "b/deeper/three.txt"}) {
    test::write_file(root + "/" + name, "x");
  }
  RtString before;
  // The working folder belongs to the whole process, so the walk has to leave it as it found it;
  // it is compared again afterwards.
  current_dir(before);
  StringArray list;
  collect_files_recursive(RtString(root.c_str()), list);
  std::vector<std::string> files;
  for (std::int32_t i = 0; i < list.size1; ++i) files.push_back(element(list, i).c_str());
  // Paths start with the root as it was passed in. A subfolder's files come before the files
  // beside it: three.txt in b/deeper precedes b/two.txt, and top.txt comes last.
  EXPECT_EQ(files, (std::vector<std::string>{root + "/a/one.txt", root + "/b/deeper/three.txt",
                                             root + "/b/two.txt", root + "/top.txt"}));
  RtString after;
  current_dir(after);
  EXPECT_STREQ(after.c_str(), before.c_str());
  test::remove_tree(root);
}

}  // namespace
}  // namespace zbx::app
