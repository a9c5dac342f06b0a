// The name resolver shared by the game's own file opening and the kit's loads. The game names
// files the Windows way (".\GDF\1-01.GD"); data copied from Windows often differs in case, so a
// component that does not exist as written is looked up case-insensitively in its folder.
// Names never reach outside the working directory (a symbolic link inside it is followed, so
// that a user can point a folder at data kept elsewhere).
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Kit.h"

namespace fs = std::filesystem;

namespace {

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// Splits the name into its components: "\" and "/" both separate, empty and "." components
// are dropped. False for anything that could leave the working directory.
bool SplitName(std::string_view name, std::vector<std::string>& parts) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return !parts.empty();
}

// The entry of folder spelled `part` in any case: the exact spelling when it exists, otherwise
// the first case-insensitive match in byte order (so that the choice does not depend on the
// order the file system lists entries in), otherwise `part` itself.
std::string MatchEntry(const fs::path& folder, const std::string& part) {
  std::error_code error;
  if (fs::exists(folder / part, error)) return part;
  std::string best;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualIgnoringCase(entry, part) && (best.empty() || entry < best)) best = entry;
  }
  return best.empty() ? part : best;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::optional<fs::path> ResolveDataPath(const char* name) {
  if (name == nullptr) return std::nullopt;
  std::vector<std::string> parts;
  try {
    if (!SplitName(name, parts)) return std::nullopt;
    fs::path path;
    for (const std::string& part : parts) path /= MatchEntry(path, part);
    return path;
  } catch (...) {
    return std::nullopt;  // out of memory
  }
}

std::FILE* OpenDataFile(const char* path, const char* mode) {
  if (mode == nullptr) return nullptr;
  const auto resolved = ResolveDataPath(path);
  return resolved ? std::fopen(resolved->c_str(), mode) : nullptr;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::uintmax_t limit) {
  bytes.clear();
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;  // never open a pipe or a device
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > limit) return false;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (...) {
    return false;
  }
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    bytes.clear();
    return false;
  }
  return true;
}
