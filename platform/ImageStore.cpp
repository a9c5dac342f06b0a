// The picture store: decoded pictures by handle. Handles count up from 1 and are never reused, so
// a handle released by DeleteAllImages stays invalid after later loads.
//
// Each scene load frees the last scene's pictures and decodes the next, mostly of the same sizes.
// Freed pixel buffers are kept and handed to later pictures, so that a load does not take fresh
// pages from the system (and fault each one in) for every picture. The spare buffers never make
// the store hold more than it did at its fullest: a picture that finds no spare of its size
// first frees spares of at least its own size.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Kit.h"

namespace {

std::vector<Picture> Pictures;  // the live pictures, Pictures[i] has handle FirstHandle + i
ImageHandle FirstHandle = 1;    // handle of Pictures[0]

// ---------------------------------------------------------------------------------------------
// Spare pixel buffers
// ---------------------------------------------------------------------------------------------

// Smaller buffers come quickly enough from malloc's own free lists.
constexpr std::size_t SmallestSparePixels = 4096;
constexpr std::size_t MostSpareBuffers = 64;
constexpr std::size_t MostSpareBytes = std::size_t{64} << 20;

std::vector<std::vector<std::uint32_t>> Spares;
std::size_t SpareBytes = 0;
bool KeepSpares = true;  // SetPictureBufferReuse

std::size_t BytesOf(const std::vector<std::uint32_t>& buffer) {
  return buffer.capacity() * sizeof(std::uint32_t);
}

// Keeps the buffer for a later picture, or frees it when it is small or the spares are full.
void KeepSpare(std::vector<std::uint32_t>&& buffer) noexcept {
  std::vector<std::uint32_t> taken = std::move(buffer);
  const std::size_t bytes = BytesOf(taken);
  if (!KeepSpares || taken.capacity() < SmallestSparePixels || Spares.size() >= MostSpareBuffers ||
      SpareBytes + bytes > MostSpareBytes) {
    return;  // freed here
  }
  try {
    if (Spares.capacity() == 0) Spares.reserve(MostSpareBuffers);
    Spares.push_back(std::move(taken));
    SpareBytes += bytes;
  } catch (...) {
    // Out of memory for the list itself: the buffer is simply freed.
  }
}

// Removes spare i (order does not matter) and returns its buffer.
std::vector<std::uint32_t> TakeSpare(std::size_t i) {
  std::vector<std::uint32_t> buffer = std::move(Spares[i]);
  Spares[i] = std::move(Spares.back());
  Spares.pop_back();
  SpareBytes -= BytesOf(buffer);
  return buffer;
}

// Whether a spare of this capacity suits a picture of count pixels: it holds them, and no more
// than twice as many (a much larger one is kept for a picture of its own size).
bool Fits(std::size_t capacity, std::size_t count) {
  return capacity >= count && capacity / 2 <= count;
}

// The index of the smallest spare that fits count pixels, or Spares.size() when none does.
std::size_t BestFit(std::size_t count) {
  std::size_t best = Spares.size();
  for (std::size_t i = 0; i < Spares.size(); ++i) {
    const std::size_t capacity = Spares[i].capacity();
    if (Fits(capacity, count) && (best == Spares.size() || capacity < Spares[best].capacity())) {
      best = i;
    }
  }
  return best;
}

// The spare to free next to make room for a picture of count pixels that none fits. Spares too
// small to hold it go first, the largest of them first (so that the fewest go); only when none
// is left do those too large for it go, the smallest first, so that the largest stay longest.
std::size_t NextToFree(std::size_t count) {
  std::size_t largestTooSmall = Spares.size();
  std::size_t smallestTooLarge = Spares.size();
  for (std::size_t i = 0; i < Spares.size(); ++i) {
    const std::size_t capacity = Spares[i].capacity();
    if (capacity < count) {
      if (largestTooSmall == Spares.size() || capacity > Spares[largestTooSmall].capacity()) {
        largestTooSmall = i;
      }
    } else if (smallestTooLarge == Spares.size() ||
               capacity < Spares[smallestTooLarge].capacity()) {
      smallestTooLarge = i;
    }
  }
  return largestTooSmall < Spares.size() ? largestTooSmall : smallestTooLarge;
}

// A spare buffer for count pixels: the smallest that fits. When none fits, spares of at least
// count pixels in all are freed before the picture takes fresh memory, so that the store never
// holds more than it did at its fullest, and the result is empty.
std::vector<std::uint32_t> FindSpare(std::size_t count) {
  if (count < SmallestSparePixels) return {};
  const std::size_t best = BestFit(count);
  if (best < Spares.size()) return TakeSpare(best);
  std::size_t freed = 0;
  while (!Spares.empty() && freed < count) {
    freed += TakeSpare(NextToFree(count)).capacity();  // freed as it goes
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Allocation
// ---------------------------------------------------------------------------------------------

bool AllocatePicture(Picture& picture, std::int64_t width, std::int64_t height, PictureFill fill) {
  if (!PictureSideFits(width, height)) return false;
  const auto count = static_cast<std::size_t>(width * height);
  if (picture.pixels.capacity() < count) {
    KeepSpare(std::move(picture.pixels));
    picture.pixels = FindSpare(count);
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.hasAlpha = false;
  if (fill == PictureFill::OpaqueBlack) {
    picture.pixels.assign(count, 0xFF000000u);
  } else {
    picture.pixels.resize(count);  // a spare keeps its old pixels; fresh memory is zeroed
  }
  return true;
}

bool AllocatePicture(Picture& picture, std::int64_t width, std::int64_t height) {
  return AllocatePicture(picture, width, height, PictureFill::OpaqueBlack);
}

void RecyclePicture(Picture& picture) {
  KeepSpare(std::move(picture.pixels));
  picture.pixels = {};
  picture.width = 0;
  picture.height = 0;
  picture.hasAlpha = false;
}

void ReleasePictureBuffers() {
  Spares.clear();
  Spares.shrink_to_fit();
  SpareBytes = 0;
}

void SetPictureBufferReuse(bool on) {
  KeepSpares = on;
  if (!on) ReleasePictureBuffers();
}

int KeptPictureBuffers(std::size_t* bytes) {
  if (bytes != nullptr) *bytes = SpareBytes;
  return static_cast<int>(Spares.size());
}

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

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

int LivePictureCount() {
  return static_cast<int>(Pictures.size());
}

void ResetPictureStore() {
  Pictures.clear();
  Pictures.shrink_to_fit();
  FirstHandle = 1;
  ReleasePictureBuffers();
  KeepSpares = true;
}

int DeleteAllImages(int /*unused*/) {
  FirstHandle = static_cast<ImageHandle>(FirstHandle + Pictures.size());
  for (Picture& picture : Pictures) KeepSpare(std::move(picture.pixels));
  Pictures.clear();
  Pictures.shrink_to_fit();
  return 0;
}
