// The stand-in data set: every picture and sound the game can load, written into a folder as
// GDF/ and WAV/ with the names the game forms. Used by the demo-data program (`make play`) and by
// the tests' fixtures (tests/support/DemoFolder.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the game loads a picture: header-blanked bitmaps (the first two bytes are two blanks where
// a Windows bitmap has "BM") through its own loader, plain pictures as stored.
enum class PictureKind { BlankedBitmap, Plain };

struct DemoPicture {
  const char* name;  // the file name in GDF/, as the game forms it: "1-01.GD", "G1-05.GD"
  PictureKind kind;
  int width;  // the whole file, every frame of a strip included
  int height;
  bool hasAlphaCompanion;  // a plain picture "<name>_a.GD" beside it supplies alpha
};

// Every picture the game loads, fixed names and every number of the numbered patterns.
std::span<const DemoPicture> DemoPictures();

// Every sound the game plays, as file names in WAV/: "00.wav", "G2-01.wav", ...
std::span<const char* const> DemoSounds();

// Writes folder/GDF/ and folder/WAV/ (creating the folders as needed, replacing files of the same
// names). Returns false with a reason in error.
bool WriteDemoData(const std::filesystem::path& folder, std::string& error);

// The drawing behind a picture file, before encoding: width x height pixels 0x00RRGGBB from the
// top (companions by their own "_a" name give their alpha as grey). For the preview tool and the
// tests that compare a decoded file with what was drawn. False for an unknown name.
bool DrawDemoPicture(std::string_view name, int& width, int& height,
                     std::vector<std::uint32_t>& pixels);

// The synthesised sound behind a file in WAV/ before encoding: interleaved samples from -1 to 1.
// For the tests that compare a decoded sound with what was made. False for an unknown name.
bool SynthesizeDemoSound(std::string_view name, int& rate, int& channels,
                         std::vector<float>& samples);

// The encoding of a picture file ("bmp-rle8", "png-palette", ...), or nullptr for an unknown name.
const char* DemoPictureFormat(std::string_view name);
