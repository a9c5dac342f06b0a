// Why a file of the game could not be loaded, in words a player can act on: the kit notes the
// reason of its latest failed load or open, and the game passes it on when a failed load ends it.
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "Kit.h"

namespace fs = std::filesystem;

namespace {

std::string LastError;  // the reason LastLoadError gives; empty before the first failure

// "GDF/" for a file in GDF, "./" for one in the working directory.
std::string FolderOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return (parent.empty() ? std::string(".") : parent.generic_string()) + "/";
}

// The first component of path that does not exist, named with the folder it was looked for in.
std::string MissingReason(const fs::path& path) {
  std::error_code error;
  fs::path prefix;
  for (const fs::path& part : path) {
    prefix /= part;
    if (fs::exists(prefix, error) || prefix == path) continue;
    return "no such folder " + prefix.generic_string() + "/ (looked for " + part.string() +
           " in any case)";
  }
  return "no such file in " + FolderOf(path) + " (looked for " + path.filename().string() +
         " in any case)";
}

}  // namespace

const char* LastLoadError() {
  return LastError.c_str();
}

void NoteLoadError(std::string reason) {
  LastError = std::move(reason);
}

std::string FileErrorReason(const fs::path& path, int error, bool writing) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return MissingReason(path);
    case EISDIR: return "is a folder, not a file";
    default:
      return std::string(writing ? "cannot be written (" : "cannot be read (") +
             std::strerror(error) + ")";
  }
}
