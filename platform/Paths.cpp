// The name resolver shared by the game's own file opening and the kit's loads. The game names
// files the Windows way (".\GDF\1-01.GD"); data copied from Windows often differs in case, so a
// component that does not exist as written is looked up case-insensitively in its folder.
// Names never reach outside the working directory (a symbolic link inside it is followed, so
// that a user can point a folder at data kept elsewhere).
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "Kit.h"

namespace fs = std::filesystem;

namespace {

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

// ---------------------------------------------------------------------------------------------
// Folder listings
// ---------------------------------------------------------------------------------------------

// A folder's entries by their case-folded names, each the first spelling of that name in byte
// order, as last read. Every picture looks for its "_a" companion, which usually does not exist,
// so without this each load would read its whole folder.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};  // the folder's mtime and ctime when it was read
  timespec changed{};
  bool trusted = false;  // read long enough after its last change to be reused
  std::unordered_map<std::string, std::string> byFoldedName;
};

// Few folders ever hold data; beyond this many the listings are all read again.
constexpr std::size_t MostListings = 16;

// A listing read within this many seconds of its folder's last change might have missed a
// change made in the same tick of the file system's clock, so it is read again next time. The
// tick is at most 10 ms where times carry fractions of a second, and two seconds (FAT) where
// they are whole seconds.
constexpr double SettledSeconds = 0.05;
constexpr double SettledWholeSeconds = 2.5;

bool KeepListings = true;  // SetFolderListingCache

std::vector<Listing>& Listings() {
  static std::vector<Listing> listings;
  return listings;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

double Seconds(const timespec& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

// Reads the folder's entries into the listing; false when it cannot be read.
bool ReadListing(const fs::path& folder, Listing& listing) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::unordered_map<std::string, std::string> entries;
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    auto [slot, added] = entries.try_emplace(Folded(entry), entry);
    if (!added && entry < slot->second) slot->second = std::move(entry);
  }
  if (error) return false;
  listing.byFoldedName = std::move(entries);
  return true;
}

// The listing of the folder, read again when the folder has changed since it was read or was
// read too soon after a change; nullptr when the folder cannot be read.
const Listing* ListingOf(const fs::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  std::vector<Listing>& listings = Listings();
  if (!KeepListings) listings.clear();
  Listing* listing = nullptr;
  for (Listing& l : listings) {
    if (l.device == info.st_dev && l.inode == info.st_ino) listing = &l;
  }
  if (listing != nullptr && listing->trusted && SameTime(listing->modified, info.st_mtim) &&
      SameTime(listing->changed, info.st_ctim)) {
    return listing;
  }
  if (listing == nullptr) {
    if (listings.size() >= MostListings) listings.clear();
    listing = &listings.emplace_back();
    listing->device = info.st_dev;
    listing->inode = info.st_ino;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (!ReadListing(folder, *listing)) {
    listing->trusted = false;
    return nullptr;
  }
  listing->modified = info.st_mtim;
  listing->changed = info.st_ctim;
  const double lastChange = std::max(Seconds(info.st_mtim), Seconds(info.st_ctim));
  const bool wholeSeconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
  listing->trusted =
      Seconds(now) - lastChange >= (wholeSeconds ? SettledWholeSeconds : SettledSeconds);
  return listing;
}

// The entry of folder spelled `part` in any case: the exact spelling when it exists, otherwise
// the first case-insensitive match in byte order (so that the choice does not depend on the
// order the file system lists entries in), otherwise `part` itself.
std::string MatchEntry(const fs::path& folder, const std::string& part) {
  std::error_code error;
  if (fs::exists(folder / part, error)) return part;
  const Listing* listing = ListingOf(folder.empty() ? fs::path(".") : folder);
  if (listing == nullptr) return part;
  const auto found = listing->byFoldedName.find(Folded(part));
  return found == listing->byFoldedName.end() ? part : found->second;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void SetFolderListingCache(bool on) {
  KeepListings = on;
  Listings().clear();
}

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
  if (!resolved) {
    NoteLoadError(UnresolvedNameReason);
    return nullptr;
  }
  std::FILE* file = std::fopen(resolved->c_str(), mode);
  if (file == nullptr) {
    int error = errno;
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    // An update ("r+", "w+", "a+") needs reading too: when permission was refused and the file
    // cannot be read (with the ids open uses), reading is what it lacks, as a plain read says.
    if (std::strchr(mode, '+') != nullptr && (error == EACCES || error == EPERM) &&
        faccessat(AT_FDCWD, resolved->c_str(), R_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
      error = errno;
      writing = false;
    }
    NoteLoadError(FileErrorReason(*resolved, error, writing));
  }
  return file;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::uintmax_t limit,
                   std::string* why) {
  auto fail = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
  };
  bytes.clear();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return fail(FileErrorReason(path, errno, false));
  if (S_ISDIR(info.st_mode)) return fail(FileErrorReason(path, EISDIR, false));
  if (!S_ISREG(info.st_mode)) return fail("is not a regular file");  // never a pipe or a device
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail(FileErrorReason(path, errno, false));
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    return fail("is not a regular file");
  }
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > limit) {
    return fail("larger than the kit accepts (" + std::to_string(size) + " bytes, at most " +
                std::to_string(limit) + ")");
  }
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (...) {
    return fail("larger than the kit accepts (out of memory for " + std::to_string(size) +
                " bytes)");
  }
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    bytes.clear();
    return fail(FileErrorReason(path, std::ferror(file.get()) ? errno : EIO, false));
  }
  return true;
}
