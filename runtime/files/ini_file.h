// INI files: one file at a time, held in memory, written back on the next
// ini_open and when the process exits.
//
//   ini_open("settings.ini");
//   ini_get(out, "Video", "width", "640");   // "1024", or the default "640"
//   ini_put("Video", "width", "800");        // changed: written back later
//   ini_put("Video", "width", "");           // deletes the key
//   ini_put("Video", "", "");                // deletes the section
//
// Section names and keys compare like _stricmp (A-Z equal a-z; bytes from 128
// up by value) as C texts; the first match counts, though every duplicate is
// written back. Values keep their case and their inner and trailing spaces.
// A file that cannot be read loads as empty (keeping its name, so a save
// creates it), one that cannot be written is left as it was, and bad lines
// are skipped; none of that raises an error. ini_put alone refuses what the
// file could not give back (see there). Lookups go through an index of the
// first section of each name and the first entry of each key, so getting or
// putting every key of a file costs time in proportion to the keys. One
// thread only.
//
// The file read (blanks are tab, LF, CR and space; a line longer than 1024
// bytes arrives in pieces of 1024):
//   ; comment                a comment; so is an empty line
//   [ name ]                 a section header: blanks after '[' skipped, the
//                            name up to '=', a blank or the end, one closing
//                            ']' dropped. An empty name ("[]") is ignored
//                            altogether: the lines after it stay in the
//                            section before it. A section without a valid
//                            entry line is not kept.
//   key = value              the key up to '=' or a blank (blanks may follow
//                            it before the '='), the value after the blanks
//                            past '=' with trailing bytes below 32 dropped;
//                            an empty value is not stored. Lines before the
//                            first header form the section with the empty name.
// What ini_save writes: "[" name "]" and then key "=" value for each entry,
// each line ending in CR LF, no blank lines, no spaces. The file is replaced
// in one step (write_beside_and_replace.h), so a failed save loses nothing.
#pragma once

#include <vector>

#include "runtime/text/rt_string.h"

namespace zbx {

// One key and its value.
struct IniEntry {
  RtString key;    // stored in a block of exactly its length + 1
  RtString value;  // never empty
};

// One section: its name and its entries.
struct IniSection {
  RtString name;  // as written in the file; may be empty
  std::vector<IniEntry>
      entries;  // file order, then order of addition; a deletion moves the last into the gap
};

// The INI file in memory: its sections, the file it came from and whether it changed.
struct IniFile {
  std::vector<IniSection>
      sections;          // file order, then order of creation; a deletion moves the last into the gap
  RtString file_name;    // what ini_save writes; empty when no file is open
  bool changed = false;  // set by ini_put when the contents changed
};

// The one INI object, created empty on first use.
IniFile& ini_file();

// --- operations ------------------------------------------------------------------

// Save the current file if it changed; then an empty name empties the object
// (no file open), any other name is loaded with ini_load.
void ini_open(const RtString& name);

// out = the value of key in section, or a copy of default_value when either
// is missing; returns out.
RtString& ini_get(RtString& out, const RtString& section, const RtString& key, const RtString& default_value);

// Set, add or delete: an empty key deletes the whole section (when it exists);
// otherwise the section is made if missing (this alone is no change), and an
// empty value deletes the key, any other value sets or adds it.
// Refused, as a bad argument (error 4, "unknown error", raised and printed as
// "error: 4"; the sections, entries and changed stay as they were): a section,
// key or value holding CR, LF or a zero byte, which a saved file would read
// back as other lines; a section whose header "[section]" and CR, or an entry
// whose "key=value" and CR, would be longer than the 1024 bytes the reader
// takes in one piece (a header is measured when the put may create the
// section, an entry line when it sets a value). So a value a player typed
// can never write another key or section.
//   ini_put("Player", "name", "mallory\r\n[Admin]")   // error 4, nothing stored
void ini_put(const RtString& section, const RtString& key, const RtString& value);

// --- the steps behind them ---------------------------------------------------------

// Empty the object, then resolve name through the media archive (a name found
// there becomes a memory file name: such a file is never written back) and
// read it. The resolved name stays the file name even when it cannot be read.
void ini_load(const RtString& name);

// When changed is set and a file name is there: write the whole object to the
// file. changed stays set. Nothing happens for a memory path.
void ini_save();

// The process-exit step (the runtime's lifecycle runs it): ini_save, then
// every section freed. Safe to call when the object was never used.
void ini_release();

}  // namespace zbx
