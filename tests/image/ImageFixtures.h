// Tiny writers of picture files for the decoder tests: each takes the fields of its format as
// they appear in the file, so that tests can build both good files and precisely broken ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t v);
void Put32(Bytes& out, std::uint32_t v);
void PutBe32(Bytes& out, std::uint32_t v);

// ---------------------------------------------------------------------------------------------
// Windows bitmap
// ---------------------------------------------------------------------------------------------

struct BmpSpec {
  std::uint32_t headerSize = 40;  // 12, 40, 52, 56, 108 or 124
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows from the top
  std::uint32_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB; 3 bytes each with the 12-byte header
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;  // after a 40-byte header, or inside a longer one
  Bytes pixels;                      // the pixel data exactly as stored
  std::int64_t pixelOffset = -1;     // -1: right after the palette
};

Bytes WriteBmp(const BmpSpec& spec);

// Packs rows of values (from the top) of `bits` bits each into bitmap rows padded to 32 bits,
// stored bottom-up unless topDown.
Bytes PackBmpRows(const std::vector<std::vector<std::uint32_t>>& rows, int bits, bool topDown);

// ---------------------------------------------------------------------------------------------
// PNG (written by hand with zlib, so that tests control every chunk)
// ---------------------------------------------------------------------------------------------

struct PngSpec {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 8;
  int colourType = 2;
  bool interlaced = false;
  Bytes palette;                       // PLTE: R, G, B triples
  Bytes transparency;                  // tRNS exactly as stored
  std::vector<std::uint16_t> samples;  // width x height x channels, rows from the top
};

// The PNG file; `rawImage` replaces the filtered image data when given (for broken files).
Bytes WritePng(const PngSpec& spec, const Bytes* rawImage = nullptr);

// A chunk with its length and CRC.
Bytes PngChunk(const char* type, const Bytes& data);

// ---------------------------------------------------------------------------------------------
// JPEG (through libjpeg), TGA, DDS and BGRA
// ---------------------------------------------------------------------------------------------

// Encodes pixels (0x00RRGGBB, rows from the top) at quality 100 without chroma subsampling.
Bytes WriteJpeg(int width, int height, const std::vector<std::uint32_t>& pixels, bool grey,
                bool progressive);

struct TgaSpec {
  std::uint8_t imageType = 2;
  std::uint8_t mapType = 0;
  std::uint16_t mapFirst = 0;
  std::uint16_t mapLength = 0;
  std::uint8_t mapEntryBits = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t pixelBits = 24;
  std::uint8_t descriptor = 0;  // alpha bits, 0x10 right to left, 0x20 top-down
  std::string id{};
  Bytes map{};
  Bytes pixels{};  // exactly as stored (RLE packets for types 9 to 11)
};

Bytes WriteTga(const TgaSpec& spec);

struct DdsSpec {
  std::uint32_t headerSize = 124;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t formatFlags = 0;  // 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB
  std::string fourCc{};           // "DXT1", "DXT3", "DXT5"
  std::uint32_t bitCount = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  Bytes data{};
};

Bytes WriteDds(const DdsSpec& spec);

// The raw layout: "BGRA", width, height, then B, G, R, A per pixel (given as 0xAARRGGBB).
Bytes WriteBgra(std::uint32_t width, std::uint32_t height,
                const std::vector<std::uint32_t>& pixels);

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// Makes a fresh folder under the system's temporary folder and works inside it; on destruction
// returns to the previous working directory and removes the folder.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
