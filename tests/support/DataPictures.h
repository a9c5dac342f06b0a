// The stand-in pictures as the kit decodes them from the working folder (a DemoFolder), so that a
// test can tell which file went into which slot: a loaded picture shows a file when it has the
// file's size and colours. Header-only; link `demo_folder` (for the set's table) and a kit.
//
//   EXPECT_TRUE(ShowsDataPicture(SceneSprites[3].Handle, "3-11.GD")) << "title strip";
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "DemoData.h"
#include "Kit.h"

// True when the set stores GDF/<file> header-blanked; false for plain pictures and for names
// that are not in the set (copies a test made under another name).
inline bool IsBlankedDataPicture(std::string_view file) {
  for (const DemoPicture& picture : DemoPictures()) {
    if (file == picture.name) return picture.kind == PictureKind::BlankedBitmap;
  }
  return false;
}

// The bytes of GDF/<file> in the current folder; false when it cannot be read.
inline bool ReadDataFile(std::string_view file, std::vector<std::uint8_t>& bytes) {
  return ReadWholeFile(std::filesystem::path("GDF") / std::string(file), bytes,
                       std::uintmax_t{64} << 20);
}

// Reads GDF/<file> and decodes it through the kit, putting "BM" back in memory first where the
// set stores the file blanked. The "_a" companion is not applied.
inline ::testing::AssertionResult DecodeDataPicture(std::string_view file, Picture& out) {
  std::vector<std::uint8_t> bytes;
  if (!ReadDataFile(file, bytes)) return ::testing::AssertionFailure() << "cannot read " << file;
  if (IsBlankedDataPicture(file) && bytes.size() >= 2) {
    bytes[0] = 'B';
    bytes[1] = 'M';
  }
  if (!DecodePicture(bytes, out))
    return ::testing::AssertionFailure() << file << " does not decode";
  return ::testing::AssertionSuccess();
}

// Success when the picture behind handle has the size and the colours of expected, which
// describes what (a file name) in the message. Alpha is left out of the comparison, since a
// file's "_a" companion supplies it at load time.
inline ::testing::AssertionResult ShowsPicture(ImageHandle handle, const Picture& expected,
                                               std::string_view what) {
  const Picture* loaded = FindPicture(handle);
  if (loaded == nullptr) {
    return ::testing::AssertionFailure()
           << "handle " << handle << " holds no picture, not " << what;
  }
  if (loaded->width != expected.width || loaded->height != expected.height) {
    return ::testing::AssertionFailure()
           << "the picture is " << loaded->width << "x" << loaded->height << ", " << what << " is "
           << expected.width << "x" << expected.height;
  }
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    if ((loaded->pixels[i] ^ expected.pixels[i]) & 0x00FFFFFFu) {
      return ::testing::AssertionFailure()
             << "the picture differs from " << what << " at (" << i % expected.width << ", "
             << i / expected.width << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Success when the picture behind handle shows GDF/<file> as it is in the folder now.
inline ::testing::AssertionResult ShowsDataPicture(ImageHandle handle, std::string_view file) {
  Picture expected;
  if (::testing::AssertionResult decoded = DecodeDataPicture(file, expected); !decoded) {
    return decoded;
  }
  return ShowsPicture(handle, expected, file);
}

// Success when no two of the files decode to the same size and colours, so that a test comparing
// slots with them tells every file apart.
inline ::testing::AssertionResult DistinctDataPictures(const std::vector<std::string>& files) {
  std::vector<Picture> pictures(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::testing::AssertionResult decoded = DecodeDataPicture(files[i], pictures[i]); !decoded) {
      return decoded;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (files[i] == files[j]) continue;
      const Picture& a = pictures[i];
      const Picture& b = pictures[j];
      bool same = a.width == b.width && a.height == b.height;
      for (std::size_t k = 0; same && k < a.pixels.size(); ++k) {
        same = ((a.pixels[k] ^ b.pixels[k]) & 0x00FFFFFFu) == 0;
      }
      if (same)
        return ::testing::AssertionFailure() << files[j] << " and " << files[i] << " look the same";
    }
  }
  return ::testing::AssertionSuccess();
}
