// zbxpack: packs media files into the archive a runtime program finds its
// files in, appended to the program's executable or as a file of its own.
//
//   zbxpack append EXE PATH...     append an archive of the files to EXE
//   zbxpack pack OUT PATH...       write a standalone archive to OUT
//   zbxpack list FILE              name, size and packed size of every entry
//   zbxpack extract FILE NAME OUT  unpack the entry NAME into OUT
//
// A PATH that is a folder adds every file below it. Entries carry the file
// name only, and a lookup takes the first entry of a name (ignoring case), so
// two files of the same name are refused. Offsets are written from the end
// of the file (a negative directory offset), so the archive stays valid
// wherever it is appended. An executable that already carries an archive
// gets the new one after it, and only the last one is read. Output files are written beside their target
// first and then moved into place, so a failed run leaves them as they were.
// Errors go to standard error; the exit code is 0 on success, 1 on an error,
// 2 on a usage error.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/path_separators.h"
#include "runtime/files/archive_codec.h"
#include "runtime/files/archive_directory.h"

namespace fs = std::filesystem;

namespace {

// --- errors and files -----------------------------------------------------------------

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Failure("cannot read " + path.string());
  return bytes;
}

// Write prefix + bytes to a file beside target, then move it over target.
void replace_file(const fs::path& target, const std::string& prefix, const std::string& bytes) {
  fs::path temp = target;
  temp += ".zbxpack-new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw Failure("cannot write " + temp.string());
    }
  }
  std::error_code error;
  if (fs::exists(target)) fs::permissions(temp, fs::status(target).permissions(), error);
  fs::rename(temp, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw Failure("cannot replace " + target.string() + ": " + error.message());
  }
}

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// --- building an archive ------------------------------------------------------------

struct Input {
  std::string name;  // file name only
  fs::path path;
};

// The files named by the paths: files as given, folders walked recursively
// (in name order, so archives are reproducible).
std::vector<Input> collect_inputs(const std::vector<std::string>& paths) {
  std::vector<Input> inputs;
  for (const std::string& given : paths) {
    fs::path path(given);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      std::vector<fs::path> found;
      for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) found.push_back(it->path());
      }
      if (error) throw Failure("cannot list " + given + ": " + error.message());
      std::sort(found.begin(), found.end());
      for (const fs::path& file : found) inputs.push_back({file.filename().string(), file});
    } else if (fs::is_regular_file(path, error)) {
      inputs.push_back({path.filename().string(), path});
    } else {
      throw Failure("no such file or folder: " + given);
    }
  }
  std::vector<std::pair<std::string, std::size_t>> names;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = inputs[i].name;
    if (name.empty() || name.size() > 255) throw Failure("file name must have 1 to 255 bytes: " + name);
    names.emplace_back(lower_ascii(name), i);
  }
  std::sort(names.begin(), names.end());
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i].first == names[i - 1].first) {
      throw Failure("two files named " + names[i].first +
                    " (names are compared ignoring case): " + inputs[names[i - 1].second].path.string() +
                    " and " + inputs[names[i].second].path.string());
    }
  }
  if (inputs.empty()) throw Failure("no files to pack");
  return inputs;
}

// One stream for any input: the compressor needs 2 bytes, shorter ones are written as literals.
std::string stream_of(const std::string& bytes, const fs::path& path) {
  // The compressor refuses what the archive's 32-bit sizes cannot describe.
  if (bytes.size() > 0x7FFFFFFF) throw Failure(path.string() + " is larger than 2 GiB");
  if (bytes.size() < 2) {
    std::string s(1, static_cast<char>(bytes.empty() ? 0x80 : 0x40));
    return s + bytes + std::string(1, '\0');
  }
  zbx::PackCodec codec;
  zbx::pack(codec, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return std::string(codec.output.begin(), codec.output.end());
}

// The archive bytes: packed streams, directory, end entry, signature, D.
std::string build_archive(const std::vector<Input>& inputs) {
  std::string data;
  std::vector<std::pair<std::int64_t, std::int64_t>> where;
  for (const Input& input : inputs) {
    std::string stream = stream_of(read_whole(input.path), input.path);
    where.emplace_back(static_cast<std::int64_t>(data.size()), static_cast<std::int64_t>(stream.size()));
    data += stream;
  }
  std::vector<zbx::ArchiveEntry> entries(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) entries[i].name = inputs[i].name;
  const std::int64_t directory_size =
      static_cast<std::int64_t>(zbx::encoded_directory_size(entries) + zbx::kArchiveTrailerSize);
  const std::int64_t total = static_cast<std::int64_t>(data.size()) + directory_size;
  if (total > 0x7FFFFFFF) throw Failure("the archive would be larger than 2 GiB");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    entries[i].data_offset = static_cast<std::int32_t>(where[i].first - total);  // from the end of the file
    entries[i].packed_size = static_cast<std::int32_t>(where[i].second);
  }
  return data + zbx::encode_directory(entries) +
         zbx::encode_archive_trailer(
             static_cast<std::int32_t>(static_cast<std::int64_t>(data.size()) - total));
}

// --- reading an archive -----------------------------------------------------------------

struct Entry {
  std::string name;
  std::int64_t start = 0;  // absolute
  std::int64_t packed = 0;
};

// Every entry of the archive at the end of file; throws on a damaged archive.
std::vector<Entry> read_directory(const std::string& file, const std::string& label) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const std::int64_t size = static_cast<std::int64_t>(file.size());
  std::int32_t d = 0;
  if (file.size() < zbx::kArchiveTrailerSize ||
      !zbx::decode_archive_trailer(bytes + file.size() - zbx::kArchiveTrailerSize, &d))
    throw Failure(label + " holds no archive");
  const std::int64_t origin = zbx::archive_origin(d, size);
  std::int64_t at = origin + d;
  std::vector<Entry> entries;
  for (;;) {
    if (at < 0 || at >= size) throw Failure(label + ": the directory lies outside the file");
    zbx::DirectoryEntry found;
    std::size_t used = 0;
    const zbx::DirectoryStep step =
        zbx::decode_directory_entry(bytes + at, static_cast<std::size_t>(size - at), found, used);
    if (step == zbx::DirectoryStep::end) return entries;
    if (step == zbx::DirectoryStep::cut) throw Failure(label + ": the directory is cut short");
    Entry entry;
    entry.name.assign(reinterpret_cast<const char*>(found.name), found.name_length);
    entry.packed = found.packed_size;
    if (!zbx::locate_entry_data(found, origin, size, &entry.start))
      throw Failure(label + ": the entry " + entry.name + " lies outside the file");
    entries.push_back(entry);
    at += static_cast<std::int64_t>(used);
  }
}

std::string unpacked(const std::string& file, const Entry& entry) {
  zbx::PackCodec codec;
  zbx::unpack(codec, reinterpret_cast<const unsigned char*>(file.data()) + entry.start,
              static_cast<std::size_t>(entry.packed));
  return std::string(codec.output.begin(), codec.output.end());
}

// --- commands ---------------------------------------------------------------------

int command_append(const std::vector<std::string>& args) {
  const std::string archive = build_archive(collect_inputs({args.begin() + 1, args.end()}));
  const std::string executable = read_whole(args[0]);
  replace_file(args[0], executable, archive);
  return 0;
}

int command_pack(const std::vector<std::string>& args) {
  replace_file(args[0], std::string(), build_archive(collect_inputs({args.begin() + 1, args.end()})));
  return 0;
}

int command_list(const std::vector<std::string>& args) {
  const std::string file = read_whole(args[0]);
  for (const Entry& entry : read_directory(file, args[0])) {
    std::printf("%s\t%zu\t%lld\n", entry.name.c_str(), unpacked(file, entry).size(),
                static_cast<long long>(entry.packed));
  }
  return 0;
}

int command_extract(const std::vector<std::string>& args) {
  const std::string file = read_whole(args[0]);
  const std::string wanted = zbx::last_path_component(args[1].c_str());  // lookups ignore the folder part
  for (const Entry& entry : read_directory(file, args[0])) {
    if (lower_ascii(entry.name) == lower_ascii(wanted)) {
      replace_file(args[2], std::string(), unpacked(file, entry));
      return 0;
    }
  }
  throw Failure(args[0] + " has no entry " + wanted);
}

int usage() {
  std::fputs(
      "usage: zbxpack append EXE PATH...\n"
      "       zbxpack pack OUT PATH...\n"
      "       zbxpack list FILE\n"
      "       zbxpack extract FILE NAME OUT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "append" && args.size() >= 2) return command_append(args);
    if (command == "pack" && args.size() >= 2) return command_pack(args);
    if (command == "list" && args.size() == 1) return command_list(args);
    if (command == "extract" && args.size() == 3) return command_extract(args);
    return usage();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "zbxpack: %s\n", failure.what());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zbxpack: %s\n", failure.what());
  }
  return 1;
}
