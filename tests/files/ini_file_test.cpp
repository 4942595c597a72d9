/*
 * Drives the INI reader and writer through real files in a temporary folder. A test writes raw
 * bytes, opens them, checks the sections in memory or asks for a key, changes something, then
 * compares the bytes on disk. The open file is one shared state reached through ini_file(), with a
 * changed flag that decides whether it gets written. Opening any name, even an empty one, first
 * saves pending changes of the previous file, so ini_open(RtString()) serves the tests as "save
 * and close". The last tests cover failing saves, the replace helper underneath and files that
 * come from the media archive.
 */
#include "runtime/files/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/files/native_path.h"
#include "runtime/files/write_beside_and_replace.h"
#include "tests/files/channel_archive_fixture.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::text_of;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The INI state outlives a single test, so entries left by an earlier one must go before this
    // one starts.
    forget_ini();
    temp_ = test::make_temp_dir("ini");
  }
  void TearDown() override {
    forget_ini();
    test::remove_tree(temp_);
  }
  // Leaves no change behind for the exit handler to write.
  static void forget_ini() {
    // The flag has to be cleared before the open: ini_open would otherwise save the pending
    // changes to the old file name.
    ini_file().changed = false;
    ini_open(RtString());
  }

  std::string path(const std::string& name) const { return temp_ + "/" + name; }
  void open(const std::string& name) { ini_open(RtString(path(name).c_str())); }

  // The default fallback "-" makes a missing key visible in a comparison. The result is copied
  // into a std::string before the local out goes away.
  static std::string get(const char* section, const char* key, const char* fallback = "-") {
    RtString out;
    return text_of(ini_get(out, section, key, fallback));
  }

  // "name: key=value, ..." per section, in order.
  static std::string layout() {
    // Walks the stored vectors directly instead of calling ini_get, so repeated names, empty
    // sections and the order after a deletion show up, which a lookup would hide.
    std::string text;
    for (const IniSection& section : ini_file().sections) {
      text += "[" + text_of(section.name) + "]";
      for (const IniEntry& entry : section.entries)
        text += " " + text_of(entry.key) + "=" + text_of(entry.value);
      text += ";";
    }
    return text;
  }

  std::string temp_;
};

// --- loading --------------------------------------------------------------------------

TEST_F(IniFileTest, SectionWithoutEntriesIsNotKept) {
  test::write_file(path("a.ini"), "[a]\r\nx=1\r\n[b]\r\n[c]\r\ny = 2\r\n");
  open("a.ini");
  // [b] is dropped because the next header arrives before any entry. The spaces around the equals
  // sign of "y = 2" belong to neither key nor value.
  EXPECT_EQ(layout(), "[a] x=1;[c] y=2;");
  EXPECT_EQ(get("b", "x"), "-");
}

TEST_F(IniFileTest, LineRules) {
  test::write_file(path("rules.ini"),
                   "  ; a comment\n"
                   ";x=1\n"
                   "\n"
                   "   \t\n"
                   "[ Spaced ]\n"
                   "key = value\n"
                   "tight=value2\n"
                   "k=  a b  \n"
                   "tab=x\t\n"
                   "cr=y\r\r\n"
                   "#x=1\n"
                   "empty=\n"
                   "blank=   \n"
                   "novalue\n"
                   "nokey more\n"
                   "=first\n"
                   "quote=\"a;b\" ; c\n"
                   "ctl=\x01\n"
                   "[two words]\n"
                   "w=1\n"
                   "[x=y]\n"
                   "v=2\n");
  open("rules.ini");
  // Spaces after the equals sign go but those at the end of a value stay: k holds "a b" and two
  // spaces, and the third space before "tab" is the separator of layout(). A trailing tab and both
  // CRs are dropped. Entries whose value is empty, blank or only a control byte vanish, as do
  // lines without an equals sign, while an empty key is kept. A semicolon starts a comment only at
  // the start of a line, and a header name ends at a space or an equals sign.
  EXPECT_EQ(layout(),
            "[Spaced] key=value tight=value2 k=a b   tab=x cr=y #x=1 =first quote=\"a;b\" ; c;"
            "[two] w=1;[x] v=2;");
}

TEST_F(IniFileTest, EntriesBeforeTheFirstHeaderFormTheUnnamedSection) {
  test::write_file(path("top.ini"), "a=1\n[s]\nb=2\n");
  open("top.ini");
  EXPECT_EQ(layout(), "[] a=1;[s] b=2;");
  EXPECT_EQ(get("", "a"), "1");
  ini_put("s", "b", "3");
  open("other.ini");  // writes top.ini back
  // The unnamed section is saved under "[]". Loading ignores that header, so a=1 again stands
  // before the first real header and returns to the unnamed section.
  EXPECT_EQ(test::read_file(path("top.ini")), "[]\r\na=1\r\n[s]\r\nb=3\r\n");
  open("top.ini");
  EXPECT_EQ(layout(), "[] a=1;[s] b=3;");
}

// "[]" names nothing: the lines after it stay in the section before it.
TEST_F(IniFileTest, EmptyHeaderIsIgnored) {
  test::write_file(path("e.ini"), "[a]\nx=1\n[]\ny=2\n[ ]\nz=3\n");
  open("e.ini");
  // "[ ]" counts as empty too, since the blank inside it is trimmed away.
  EXPECT_EQ(layout(), "[a] x=1 y=2 z=3;");
}

TEST_F(IniFileTest, ClosingBracketIsOptionalAndOnlyOneIsDropped) {
  test::write_file(path("b.ini"), "[open\na=1\n[two]]\nb=2\n");
  open("b.ini");
  // layout() adds a closing bracket of its own, so the names stored here are "open" and "two]".
  EXPECT_EQ(layout(), "[open] a=1;[two]] b=2;");
}

// Loaded texts get blocks of exactly their length plus one.
TEST_F(IniFileTest, LoadedTextsAreStoredExactly) {
  test::write_file(path("x.ini"), "[Section]\nkey=a longer value\n");
  open("x.ini");
  const IniSection& section = ini_file().sections.at(0);
  // "Section" has 7 characters and needs 8 bytes, "key" needs 4, and the 14 characters of "a
  // longer value" need 15.
  EXPECT_EQ(section.name.capacity(), 8u);
  EXPECT_EQ(section.entries.at(0).key.capacity(), 4u);
  EXPECT_EQ(section.entries.at(0).value.capacity(), 15u);
}

TEST_F(IniFileTest, LongLinesArriveInPieces) {
  std::string value(1500, 'v');
  test::write_file(path("long.ini"), "[s]\nk=" + value + "\nafter=1\n");
  open("long.ini");
  // The key and equals sign take 2 of the 1024 bytes, which leaves 1022 for the value.
  EXPECT_EQ(get("s", "k"), value.substr(0, 1022));  // the first 1024 bytes of the line
  EXPECT_EQ(get("s", "after"), "1");                // the rest, 478 bytes without '=', is skipped
  EXPECT_EQ(ini_file().sections.at(0).entries.size(), 2u);
}

TEST_F(IniFileTest, MissingFileLoadsEmptyAndASaveCreatesIt) {
  open("new.ini");
  EXPECT_TRUE(ini_file().sections.empty());
  // The name is kept although nothing could be loaded; the later save needs it to create the file.
  EXPECT_EQ(text_of(ini_file().file_name), path("new.ini"));
  ini_put("s", "k", "v");
  ini_open(RtString());
  EXPECT_EQ(test::read_file(path("new.ini")), "[s]\r\nk=v\r\n");
}

// --- lookups ----------------------------------------------------------------------------

TEST_F(IniFileTest, NamesAndKeysIgnoreAsciiCaseValuesKeepTheirs) {
  test::write_file(path("c.ini"), "[a]\nx=Value\n[\xc4]\ny=1\n");
  open("c.ini");
  EXPECT_EQ(get("A", "X"), "Value");
  EXPECT_EQ(get("\xc4", "Y"), "1");
  // In Latin-1 these two bytes are the upper and lower case of one letter, so a locale-aware
  // comparison would wrongly match them.
  EXPECT_EQ(get("\xe4", "y"), "-");  // bytes from 128 up compare by value
  EXPECT_EQ(get("a", "missing", "default"), "default");
}

TEST_F(IniFileTest, FirstMatchCountsButDuplicatesAreWrittenBack) {
  test::write_file(path("d.ini"), "[s]\nk=1\nK=2\n[S]\nk=3\n");
  open("d.ini");
  EXPECT_EQ(get("s", "k"), "1");
  ini_put("s", "k", "9");
  ini_open(RtString());
  // Only the first k changed. K=2 survives as an entry of its own, and [S] is not merged into [s]
  // although lookups treat the names as equal.
  EXPECT_EQ(test::read_file(path("d.ini")), "[s]\r\nk=9\r\nK=2\r\n[S]\r\nk=3\r\n");
}

// --- changes ------------------------------------------------------------------------------

TEST_F(IniFileTest, PutSetsAddsAndDeletes) {
  test::write_file(path("p.ini"), "[s]\na=1\nb=2\nc=3\n");
  open("p.ini");
  ini_put("s", "a", "");  // the last entry moves into the gap
  EXPECT_EQ(layout(), "[s] c=3 b=2;");
  EXPECT_TRUE(ini_file().changed);
  // The put finds the existing b regardless of case and replaces only its value; the key keeps the
  // spelling from the file.
  ini_put("S", "B", "two");
  ini_put("s", "d", "4");
  EXPECT_EQ(layout(), "[s] c=3 b=two d=4;");
}

TEST_F(IniFileTest, EmptyValueForAMissingKeyChangesNothing) {
  test::write_file(path("n.ini"), "[s]\na=1\n");
  open("n.ini");
  ini_put("s", "zz", "");
  EXPECT_FALSE(ini_file().changed);
  ini_put("new", "zz", "");  // the section is made, but that alone is no change
  EXPECT_FALSE(ini_file().changed);
  EXPECT_EQ(layout(), "[s] a=1;[new];");
  // The bare LF line ends are the proof here: a save would have turned them into CR LF.
  ini_open(RtString());
  EXPECT_EQ(test::read_file(path("n.ini")), "[s]\na=1\n");  // not rewritten
}

TEST_F(IniFileTest, EmptyKeyDeletesTheWholeSection) {
  test::write_file(path("s.ini"), "[a]\nx=1\n[b]\ny=2\n[c]\nz=3\n");
  open("s.ini");
  // With an empty key an unknown section is not created, unlike a put with a key and an empty
  // value. The layout below shows no [nothing].
  ini_put("nothing", "", "");
  EXPECT_FALSE(ini_file().changed);
  ini_put("A", "", "ignored");  // the last section moves into the gap
  EXPECT_TRUE(ini_file().changed);
  EXPECT_EQ(layout(), "[c] z=3;[b] y=2;");
}

TEST_F(IniFileTest, WithoutAnOpenFileNothingIsWritten) {
  ini_put("s", "k", "v");
  EXPECT_EQ(get("s", "k"), "v");
  EXPECT_TRUE(ini_file().changed);
  ini_save();  // no file name: nothing to write
  // The pending entry belongs to no file. It must neither be written to the newly opened name nor
  // remain visible after the load.
  open("after.ini");
  EXPECT_FALSE(test::path_exists(path("after.ini")));
  EXPECT_EQ(get("s", "k"), "-");
}

// --- saving -------------------------------------------------------------------------------

TEST_F(IniFileTest, OpeningAnotherFileWritesTheFirstInTheSavedFormat) {
  test::write_file(path("first.ini"),
                   "; comment\n[Video]\n  width = 640 \nheight=480\n\n[Audio]\nvolume=7\n");
  open("first.ini");
  ini_put("video", "width", "1024");
  ini_put("Net", "port", "27910");
  open("second.ini");
  // A save writes the parsed data, not the original text: the comment, blank line and indentation
  // are gone. [Video] keeps its spelling although the put said "video", and the new section goes
  // last.
  EXPECT_EQ(test::read_file(path("first.ini")),
            "[Video]\r\nwidth=1024\r\nheight=480\r\n[Audio]\r\nvolume=7\r\n[Net]\r\nport=27910\r\n");
  EXPECT_FALSE(test::path_exists(path("first.ini.zbx-new")));
}

TEST_F(IniFileTest, ReopeningTheSameFileSavesItFirst) {
  test::write_file(path("same.ini"), "[s]\nk=old\n");
  open("same.ini");
  ini_put("s", "k", "new");
  // Saving has to come before loading. The other way round, the old value on disk would replace
  // the pending one.
  open("same.ini");
  EXPECT_EQ(get("s", "k"), "new");
  EXPECT_FALSE(ini_file().changed);
}

// A zero byte would end the text in the file: such a value is refused
// (ini_put_refusal_test.cpp), so nothing is written.
TEST_F(IniFileTest, ZeroBytesAreNotStored) {
  open("z.ini");
  // The explicit length of 5 is needed, as a plain C string would end at the zero byte and "ab"
  // would be accepted.
  ini_put("s", "k", RtString("ab\0cd", 5));
  ini_open(RtString());
  EXPECT_FALSE(test::path_exists(path("z.ini")));
  // The refusal set the error code, and this fixture does not reset it between tests.
  clear_error();
}

// A file that cannot be written is left as it was, and nothing is reported.
TEST_F(IniFileTest, UnwritableFileKeepsItsOldContents) {
  test::write_file(path("keep.ini"), "[s]\nk=old\n");
  open("keep.ini");
  ini_put("s", "k", "new");
  // The temporary file cannot be made: a folder of that name with a file in it.
  ASSERT_TRUE(make_directory(path("keep.ini.zbx-new").c_str()));
  // The file inside keeps the folder from being removed like an empty one, so the save cannot
  // clear the name for its temporary file.
  test::write_file(path("keep.ini.zbx-new/blocker"), "x");
  ini_open(RtString());
  EXPECT_EQ(test::read_file(path("keep.ini")), "[s]\nk=old\n");
  EXPECT_TRUE(test::path_exists(path("keep.ini.zbx-new/blocker")));
}

TEST_F(IniFileTest, FileInAMissingFolderIsSilentlyNotWritten) {
  open("no/such/folder/x.ini");
  ini_put("s", "k", "v");
  ini_open(RtString());
  // Checks the topmost folder, which shows that a save does not create missing parents either.
  EXPECT_FALSE(test::path_exists(path("no")));
}

TEST_F(IniFileTest, ReplaceFileContentsLeavesNoTemporaryFile) {
  test::write_file(path("r.txt"), "old");
  EXPECT_TRUE(replace_file_contents(path("r.txt").c_str(), "new", 3));
  EXPECT_EQ(test::read_file(path("r.txt")), "new");
  // Zero bytes is a valid length: the file is emptied, not deleted.
  EXPECT_TRUE(replace_file_contents(path("r.txt").c_str(), "", 0));
  EXPECT_EQ(test::read_file(path("r.txt")), "");
  EXPECT_FALSE(test::path_exists(path("r.txt.zbx-new")));
  ASSERT_TRUE(make_directory(path("dir").c_str()));
  EXPECT_FALSE(replace_file_contents(path("dir").c_str(), "x", 1));  // a folder is not replaced
  // The failed replacement must not leave its temporary file behind either.
  EXPECT_FALSE(test::path_exists(path("dir.zbx-new")));
  EXPECT_FALSE(replace_file_contents("mem://       1.0000000000000001", "x", 1));
}

// --- the media archive ----------------------------------------------------------------

TEST_F(IniFileTest, FileFromTheMediaArchiveIsNeverWrittenBack) {
  // The entry is stored as plain "game.ini", yet it is opened below as "Media/game.ini"; no such
  // folder exists on disk.
  test::write_file(path("game.exe"), test::archive_file_bytes({{"game.ini", "[s]\r\nk=packed\r\n"}}));
  test::ArchiveScope archive(path("game.exe"));
  open("Media/game.ini");
  EXPECT_EQ(get("s", "k"), "packed");
  // The open stored a memory path in place of the requested name, so the state no longer names a
  // file on disk.
  EXPECT_TRUE(is_memory_path(ini_file().file_name.c_str()));
  ini_put("s", "k", "changed");
  ini_open(RtString());
  EXPECT_FALSE(test::path_exists(path("Media")));
  EXPECT_FALSE(test::path_exists(path("Media/game.ini")));
  // Loads the entry afresh from the archive: the put changed only the copy in memory and was
  // dropped by the open before.
  open("Media/game.ini");
  EXPECT_EQ(get("s", "k"), "packed");
}

}  // namespace
}  // namespace zbx
