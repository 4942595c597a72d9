// The entry: joining the arguments, and a whole program's run as a process.
#include "runtime/program/program_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program/entry_sandbox.h"

namespace zbx::test {
namespace {

struct JoinCase {
  const char* what;
  std::vector<const char*> argv;
  std::string expected;
};

TEST(JoinArguments, FollowsTheQuotingRule) {
  const JoinCase cases[] = {
      {"only the program path", {"C:/tools/pyrolan.exe"}, "\"C:/tools/pyrolan.exe\""},
      {"program path with a blank", {"C:/my tools/pyrolan.exe"}, "\"C:/my tools/pyrolan.exe\""},
      {"empty program path", {""}, "\"\""},
      {"-o and a file name with a blank",
       {"p", "-O2", "-o", "my page.html"},
       "\"p\" -O2 -o \"my page.html\""},
      {"an argument of only a tab", {"p", "\t", "x"}, "\"p\" \t x"},
      {"a tab inside", {"p", "a\tb"}, "\"p\" a\tb"},
      {"an empty argument between two", {"p", "a", "", "b"}, "\"p\" a  b"},
      {"an empty last argument", {"p", "a", ""}, "\"p\" a "},
      {"quotes and a blank", {"p", "say \"hi there\""}, "\"p\" \"say \"hi there\"\""},
      {"quotes without a blank", {"p", "a\"b\""}, "\"p\" a\"b\""},
      {"only a blank", {"p", " "}, "\"p\" \" \""},
      {"bytes above 127", {"p", "caf\xE9", "\xE9 t\xE9"}, "\"p\" caf\xE9 \"\xE9 t\xE9\""},
  };
  for (const JoinCase& c : cases) {
    RtString out;
    RtString& returned = join_arguments(out, static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(&returned, &out) << c.what;
    EXPECT_EQ(std::string(out.c_str(), static_cast<std::size_t>(out.length())), c.expected) << c.what;
  }
}

TEST(JoinArguments, NoArgumentsGiveAnEmptyText) {
  RtString out;
  join_arguments(out, 0, nullptr);
  EXPECT_EQ(out.length(), 0);
}

TEST(ProgramEntry, EndsWithTheExitLineAndCodeZero) {
  EntrySandbox sandbox("entry-exit");
  ProgramResult result = sandbox.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(without_cr(result.out), "main\nexit\n");
  std::string tail = "exit" + text_line_end();
  ASSERT_GE(result.out.size(), tail.size()) << result.out;
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail) << result.out;
  // "exit" is the last line, and it is not glued to an earlier text.
  if (result.out.size() > tail.size()) {
    EXPECT_EQ(result.out[result.out.size() - tail.size() - 1], '\n') << result.out;
  }
}

// A build tool that scripts check sets the code its run ends with; the end
// still writes its "exit" line.
TEST(ProgramEntry, EndsWithTheCodeTheProgramSet) {
  EntrySandbox sandbox("entry-code");
  for (int code : {1, 3, 127}) {
    ProgramResult result = sandbox.run({"exit", std::to_string(code)});
    EXPECT_EQ(result.exit_code, code) << result.out << result.err;
    EXPECT_EQ(without_cr(result.out), "main\nexit\n") << code;
  }
}

// A program may hand the entry no settings routine or no main routine: the
// entry skips it and the run ends as usual (it crashed on the null call).
TEST(ProgramEntry, SkipsANullRoutine) {
  EntrySandbox sandbox("entry-null-routine");
  const std::string tail = "exit" + text_line_end();
  struct Case {
    const char* mode;
    std::string expected_out;
  } const cases[] = {
      {"no_settings", "name=[]" + text_line_end() + tail},
      {"no_main", tail},
  };
  for (const Case& c : cases) {
    ProgramResult result = run_program("system_probe", {c.mode}, sandbox.options);
    EXPECT_EQ(result.exit_code, 0) << c.mode << "\n" << result.err;
    EXPECT_EQ(result.out, c.expected_out) << c.mode;
  }
}

}  // namespace
}  // namespace zbx::test
