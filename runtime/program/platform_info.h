// platform_info: fixed text keys answered with facts about the platform, the
// time, the folders a program may use and the application's own build.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/locale_codes.h"
#include "runtime/text/rt_string.h"

namespace zbx {

// --- build settings (one value in every build) ------------------------------

constexpr std::uint32_t device_id_mask = 0x6d2b79f5u;       // combined with the volume serial for "ID"
constexpr const char* host_id = "3f9c2a71";                 // answer of "HOSTID"
constexpr const char* application_version = "000.001";      // answer of "VERSION"
constexpr const char* device_id_file = "zembrix.deviceid";  // in the "APPDATA" folder

// --- the query --------------------------------------------------------------

// Answer key; out is set and returned. key is matched without regard to case:
// it is turned into upper case in place first. Keys, tried in this order:
//   ""          platform name: "WIN32" (posix: "LINUX")
//   DEVICE      "DESKTOP"
//   GLEXT:...   "0" (the only key matched by prefix)
//   ID          device identifier: 8 hex digits from the volume serial, else
//               the identifier file's content, else a new 32-digit identifier
//               written to that file ("FA17ED" when it cannot be written)
//   TIME        local time as 2024-03-05 07:04:09
//   UTCTIME     the same in Coordinated Universal Time
//   BATTERY     charge in percent; unknown or above 100 gives "100"
//   COMPILED    build date and time as "Jan 12 2019-21:17:45"
//   HOSTID      host_id
//   VERSION     application_version
//   LOCALE      two-letter language code (see language_code)
//   DOCUMENTS   documents folder with '/'; "NO_DATA" when unknown
//   APPDATA     local application-data folder + "/Zembrix", created when missing;
//               "NO_DATA" when the base is unknown
//   TEMP        temporary folder with '/', ending in '/'; when the system has
//               none, the fallback folder is created and answered (win32
//               "C:/Temp"); "NO_DATA" where there is no fallback (posix)
//   DPI         "96"
//   otherwise   "NO_DATA"
// Never fails. The volume serial and the user's folders come through
// platform::machine_calls() (system_calls.h), where tests replace them.
//   platform_info(out, key "appdata")  ->  "/home/a/.local/share/Zembrix", key now "APPDATA"
RtString& platform_info(RtString& out, RtString& key);

}  // namespace zbx
