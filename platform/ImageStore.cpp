// The picture store: decoded pictures by handle. Handles count up from 1 and are never reused, so
// a handle released by DeleteAllImages stays invalid after later loads.

#include <cstdint>
#include <limits>
#include <vector>

#include "Kit.h"

namespace {

std::vector<Picture> Pictures;      // the live pictures, Pictures[i] has handle FirstHandle + i
ImageHandle FirstHandle = 1;        // handle of Pictures[0]

}  // namespace

bool AllocatePicture(Picture& picture, std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide) return false;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.hasAlpha = false;
  picture.pixels.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
  return true;
}

const Picture* FindPicture(ImageHandle handle) {
  const std::int64_t index = static_cast<std::int64_t>(handle) - FirstHandle;
  if (index < 0 || index >= static_cast<std::int64_t>(Pictures.size())) return nullptr;
  return &Pictures[static_cast<std::size_t>(index)];
}

ImageHandle StorePicture(Picture&& picture) {
  const std::int64_t handle = static_cast<std::int64_t>(FirstHandle) + Pictures.size();
  if (handle >= std::numeric_limits<ImageHandle>::max()) return -1;
  Pictures.push_back(std::move(picture));
  return static_cast<ImageHandle>(handle);
}

int LivePictureCount() { return static_cast<int>(Pictures.size()); }

int DeleteAllImages(int /*unused*/) {
  FirstHandle = static_cast<ImageHandle>(FirstHandle + Pictures.size());
  Pictures.clear();
  Pictures.shrink_to_fit();
  return 0;
}
