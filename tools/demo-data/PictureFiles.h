// Encoders for every picture format the kit reads: Windows bitmap in its many variants, PNG,
// baseline and progressive JPEG, TGA, DDS (uncompressed and DXT1/3/5) and the raw BGRA layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

enum class PictureFormat {
  BmpRle8,       // 8 bits, run-length encoded
  Bmp8,          // 8 bits, palette, bottom-up
  Bmp8TopDown,   // 8 bits, palette, negative height
  Bmp4,          // 4 bits, palette
  BmpRle4,       // 4 bits, run-length encoded
  Bmp1,          // 1 bit, two colours
  Bmp16,         // 16 bits, 5-5-5
  Bmp16Masks,    // 16 bits, 5-6-5 bit fields
  Bmp24,         // 24 bits, bottom-up
  Bmp24TopDown,  // 24 bits, negative height
  Bmp32,         // 32 bits, BI_RGB, fourth byte 0 where the picture is transparent
  Bmp32Masks,    // 32 bits, bit fields
  Bmp32TopDown,  // 32 bits, negative height
  PngRgb,
  PngPalette,   // 8-bit palette
  PngPalette4,  // 4-bit palette
  PngRgba,
  PngInterlaced,  // RGB, Adam7
  PngGray,        // 8-bit grey (alpha companions)
  JpegBaseline,
  JpegProgressive,
  TgaRaw24,  // uncompressed, bottom-up
  TgaRaw32,  // uncompressed, top-down, alpha
  TgaRle24,  // run-length encoded, bottom-up
  TgaRle32,  // run-length encoded, top-down, alpha
  DdsDxt1,
  DdsDxt3,
  DdsDxt5,
  DdsArgb,  // uncompressed A8R8G8B8
  DdsXrgb,  // uncompressed X8R8G8B8
  Bgra,     // "BGRA", width, height, then B, G, R, A from the top
};

// Short name of a format for messages and the preview tool.
const char* FormatName(PictureFormat format);

// True for the Windows bitmap variants (the only ones a header-blanked file can hold).
bool IsBitmapFormat(PictureFormat format);

// Encodes the picture. Formats with alpha take 0 where the picture is pure black (the colour the
// game skips) and 255 elsewhere; PngGray stores the brightness. Returns false with a reason.
bool EncodePicture(const Canvas& picture, PictureFormat format, std::vector<std::uint8_t>& out,
                   std::string& error);
