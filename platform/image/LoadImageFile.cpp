// LoadImageFile: resolves the game's name, reads the whole file, decodes it by content, applies
// the "_a" alpha companion where there is one, and stores the picture.
#include <string>
#include <string_view>
#include <vector>

#include "Kit.h"

namespace {

// No picture the kit accepts needs a larger file (16384 x 16384 x 4 is 1 GiB, but such a file
// is no game's data); anything larger is refused unread.
constexpr std::uintmax_t MaxPictureFileBytes = std::uintmax_t{256} << 20;

// The name with "_a" before the last dot of its last component (at the end if it has none):
// ".\GDF\1-09.GD" gives ".\GDF\1-09_a.GD".
std::string CompanionName(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= start) dot = name.size();
  std::string result(name.substr(0, dot));
  result += "_a";
  result += name.substr(dot);
  return result;
}

// Reads and decodes the named file; false when it cannot, with the reason in why, where given.
bool ReadPicture(const char* name, Picture& picture, std::string* why = nullptr) {
  const auto path = ResolveDataPath(name);
  if (!path) {
    if (why != nullptr) *why = UnresolvedNameReason;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(*path, bytes, MaxPictureFileBytes, why)) return false;
  const int oversized = OversizedPictureCount();
  if (DecodePicture(bytes, picture)) return true;
  if (why != nullptr) {
    *why = OversizedPictureCount() != oversized
               ? "larger than the kit accepts (a side over " + std::to_string(MaxPictureSide) +
                     " pixels)"
               : "not a picture the kit reads (damaged, cut short or of an unknown format)";
  }
  return false;
}

// The companion's brightness, (77 R + 150 G + 29 B) / 256 (weights that sum to 256, so white
// gives 255), becomes the picture's alpha. A companion that is missing, unreadable or of another
// size leaves the picture as it is.
void ApplyAlphaCompanion(const char* name, Picture& picture) {
  Picture mask;
  const bool read = ReadPicture(CompanionName(name).c_str(), mask);
  if (read && mask.width == picture.width && mask.height == picture.height) {
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const std::uint32_t m = mask.pixels[i];
      const std::uint32_t alpha =
          ((m >> 16 & 0xFF) * 77 + (m >> 8 & 0xFF) * 150 + (m & 0xFF) * 29) >> 8;
      picture.pixels[i] = (picture.pixels[i] & 0x00FFFFFFu) | alpha << 24;
    }
    picture.hasAlpha = true;
  }
  RecyclePicture(mask);
}

}  // namespace

ImageHandle LoadImageFile(const char* path) {
  try {
    Picture picture;
    if (path == nullptr) return -1;
    std::string why;
    if (!ReadPicture(path, picture, &why)) {
      RecyclePicture(picture);
      NoteLoadError(std::move(why));
      return -1;
    }
    ApplyAlphaCompanion(path, picture);
    return StorePicture(std::move(picture));
  } catch (...) {
    NoteLoadError("larger than the kit accepts (out of memory)");
    return -1;
  }
}
