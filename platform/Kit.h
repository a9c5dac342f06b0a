// The kit's internals shared by both backends and the tests: the picture store, the back screen,
// the decoder interface and the name resolver. The game never includes this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform.h"

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

// Largest side of a picture the kit accepts; anything larger is refused before allocating.
constexpr int MaxPictureSide = 16384;

// A decoded picture: pixels row by row from the top, each 0xAARRGGBB. Without an alpha channel
// every pixel has alpha 0xFF and transparency means pure black (RGB 0).
struct Picture {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<std::uint32_t> pixels;
};

// True when both sides are from 1 to MaxPictureSide. Every decoder checks the sides its header
// gives through it; a side over MaxPictureSide is counted, so that LoadImageFile can tell a
// picture too large from a damaged one.
bool PictureSideFits(std::int64_t width, std::int64_t height);

// The number of pictures refused so far for a side over MaxPictureSide.
int OversizedPictureCount();

// Counts oversized pictures from 0 again (ResetKit).
void ResetOversizedPictureCount();

// Allocates width x height pixels after checking the size; false when it is 0, over
// MaxPictureSide on a side, or otherwise unreasonable.
bool AllocatePicture(Picture& picture, std::int64_t width, std::int64_t height);

// What AllocatePicture leaves in the pixels: opaque black, or whatever the buffer held before
// (for decoders that write every pixel or fail; a recycled buffer holds an earlier picture).
enum class PictureFill { OpaqueBlack, Unwritten };

// AllocatePicture with the choice of fill; the two-argument form fills with opaque black.
bool AllocatePicture(Picture& picture, std::int64_t width, std::int64_t height, PictureFill fill);

// Gives the picture's pixel buffer back to the store for later pictures and empties it.
void RecyclePicture(Picture& picture);

// Frees the pixel buffers kept for later pictures (ShutdownPlatform; tests of memory use).
void ReleasePictureBuffers();

// The number of pixel buffers kept for later pictures and their bytes (for tests).
int KeptPictureBuffers(std::size_t* bytes);

// Whether freed pixel buffers are kept for later pictures: on unless a benchmark or a test turns
// it off to measure the store without it. Turning it off frees the buffers kept so far.
void SetPictureBufferReuse(bool on);

// One picture format: recognises its own content and decodes it. Decoders never throw and never
// read outside data; on any fault they return false.
struct PictureDecoder {
  const char* name;
  bool (*recognises)(std::span<const std::uint8_t> data);
  bool (*decode)(std::span<const std::uint8_t> data, Picture& out);
};

// The decoders in the order LoadImageFile tries them (TGA, which has no signature, last).
std::span<const PictureDecoder> PictureDecoders();

// Decodes a whole file's bytes with the first decoder that recognises them.
bool DecodePicture(std::span<const std::uint8_t> data, Picture& out);

// The picture behind a handle, or nullptr for -1, a deleted or an unknown handle.
const Picture* FindPicture(ImageHandle handle);

// Adds a decoded picture to the store and returns its new handle.
ImageHandle StorePicture(Picture&& picture);

// The number of pictures currently loaded (for tests and the soak).
int LivePictureCount();

// The store as a program starts: no pictures, no spare buffers, buffer reuse on and handles
// counted from 1 again, so that a handle kept from before may name a later picture (ResetKit).
void ResetPictureStore();

// ---------------------------------------------------------------------------------------------
// Back screen
// ---------------------------------------------------------------------------------------------

// The 640x480 back screen, 0x00RRGGBB per pixel, row by row from the top.
std::uint32_t* BackScreenPixels();

// Resets the draw state (blend mode opaque, target the back screen, screen black).
void ResetDrawState();

// The blend mode and parameter that SelectBlendMode last chose (for tests).
void ReadBlendState(int* mode, int* param);

// How many pixels the draws' row loops take at a time; the kit picks the widest it can run.
enum class DrawWidth { Automatic, Scalar, Sse2, Avx2 };

// Makes every draw use this width (tests run each in turn; Automatic goes back to the kit's
// choice). False, and nothing changed, when this processor or build cannot run it.
bool ForceDrawWidth(DrawWidth width);

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

// Resolves a game name (".\GDF\1-01.GD", backslashes, any case) to a host path inside the working
// directory. Components that do not exist as written are matched case-insensitively. Returns
// nothing for absolute names, ".." components or names that would leave the working directory;
// the last component need not exist (the path it would have is returned).
std::optional<std::filesystem::path> ResolveDataPath(const char* name);

// Why a name that ResolveDataPath refuses cannot be loaded or opened.
constexpr const char* UnresolvedNameReason = "the name leaves the game's folder";

// Whether the resolver keeps folder listings between lookups: on unless a benchmark or a test
// turns it off, so that every lookup reads its folder again.
void SetFolderListingCache(bool on);

// Reads a whole file, refusing files over limit bytes. Returns false when it cannot, and then
// puts the reason in why, where given.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::uintmax_t limit, std::string* why = nullptr);

// Notes why a load or an open failed: LastLoadError gives it from then on.
void NoteLoadError(std::string reason);

// Why opening the resolved file failed, from the errno of the failed call: missing (naming the
// folder and the component that is not there), a folder, or not readable or writable.
std::string FileErrorReason(const std::filesystem::path& path, int error, bool writing);

// ---------------------------------------------------------------------------------------------
// Chance
// ---------------------------------------------------------------------------------------------

// Reseeds RandomUpTo's generator and drops any scripted sequence (tests use fixed seeds).
void SeedRandom(std::uint64_t seed);

// Makes RandomUpTo return these values in turn, starting again after the last, whatever its
// argument (tests script the card deals with it). An empty list returns to the generator.
void SetRandomSequence(std::vector<int> values);

// ---------------------------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------------------------

// Brings kit_core back to how a program starts, for test programs that run their tests one after
// another in one process: the picture store afresh (ResetPictureStore), no oversized picture
// counted, no folder listings and their cache on, no load error, the draw state reset, the kit's
// own draw width and no scripted random sequence. The generator's state stays (SeedRandom sets
// it), and so does a backend's own state (ResetHeadless for the headless one).
void ResetKit();
