// The picture writers of ImageFixtures.h.
#include "ImageFixtures.h"

#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

void Put16(Bytes& out, std::uint32_t v) {
  // Low byte first, so 0x1234 becomes 34 12. Higher bits are dropped, which lets callers pass
  // 32-bit values.
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// PNG stores its numbers high byte first. The shift has to be signed, since the loop ends when it
// reaches -8.
void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// ---------------------------------------------------------------------------------------------
// Windows bitmap
// ---------------------------------------------------------------------------------------------

Bytes WriteBmp(const BmpSpec& s) {
  const std::uint32_t entry = s.headerSize == 12 ? 3 : 4;
  // Behind a 40-byte header the masks are extra bytes and push the palette and pixels back; larger
  // headers contain them, and the 12-byte one has none. Three masks and no palette give 14 + 40 +
  // 12 = 66 as the natural start of the pixels.
  const std::uint32_t masksAfter = s.headerSize == 40 ? 4 * std::uint32_t(s.masks.size()) : 0;
  const std::uint32_t natural =
      14 + s.headerSize + masksAfter + entry * std::uint32_t(s.palette.size());
  // A negative pixelOffset asks for the natural position. Any other value is written as given,
  // even if it disagrees with the rest of the file.
  const std::uint32_t offset = s.pixelOffset < 0 ? natural : std::uint32_t(s.pixelOffset);

  Bytes out{'B', 'M'};
  Put32(out, offset + std::uint32_t(s.pixels.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, s.headerSize);
  if (s.headerSize == 12) {
    Put16(out, std::uint32_t(s.width));
    Put16(out, std::uint32_t(s.height));
    Put16(out, 1);
    Put16(out, s.bitsPerPixel);
  } else {
    Put32(out, std::uint32_t(s.width));
    // A negative height goes out in two's complement, -3 as FD FF FF FF, which is how a top-down
    // bitmap is marked.
    Put32(out, std::uint32_t(s.height));
    Put16(out, 1);
    Put16(out, s.bitsPerPixel);
    Put32(out, s.compression);
    Put32(out, std::uint32_t(s.pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, s.coloursUsed);
    Put32(out, 0);
    if (s.headerSize > 40) {
      for (std::size_t i = 0; i < 4; ++i) {
        // Writes just the masks the header has room for: three at 52 bytes, four from 56 on.
        // Missing ones become 0 to keep the later fields in place.
        if (40 + 4 * (i + 1) <= s.headerSize) Put32(out, i < s.masks.size() ? s.masks[i] : 0);
      }
      out.resize(14 + s.headerSize, 0);  // colour space and the rest stay zero
    } else {
      for (std::uint32_t m : s.masks) Put32(out, m);
    }
  }
  for (std::uint32_t c : s.palette) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    if (entry == 4) out.push_back(0);
  }
  // Together the two calls make the file exactly `offset` bytes long before the pixels follow. A
  // larger offset leaves a gap of zeros, and a smaller one cuts off the end of the palette or
  // header.
  out.resize(std::max<std::size_t>(out.size(), offset), 0);
  out.resize(offset);
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

Bytes PackBmpRows(const std::vector<std::vector<std::uint32_t>>& rows, int bits, bool topDown) {
  Bytes out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[topDown ? r : rows.size() - 1 - r];
    Bytes packed;
    if (bits < 8) {
      // Rounds up to whole bytes: nine 1-bit pixels take 2 bytes, nine 4-bit pixels 5.
      packed.assign((row.size() * bits + 7) / 8, 0);
      for (std::size_t x = 0; x < row.size(); ++x) {
        const std::size_t bit = x * bits;
        // The leftmost pixel takes the highest bits. At 4 bits pixel 0 is shifted by 4 and pixel 1
        // by 0. Values must fit the depth, or they run into their neighbours.
        packed[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bits - bit % 8));
      }
    } else {
      for (std::uint32_t v : row) {
        for (int b = 0; b < bits / 8; ++b)
          packed.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
      }
    }
    // Bitmap rows are padded to a multiple of four bytes: 9 becomes 12, and 8 stays 8.
    packed.resize((packed.size() + 3) & ~std::size_t{3}, 0);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------------------------

Bytes PngChunk(const char* type, const Bytes& data) {
  Bytes out;
  PutBe32(out, std::uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  // The checksum covers the type and the data but not the length, which is why those two are
  // gathered in `body` first. The length field counts the data alone.
  PutBe32(out, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
  return out;
}

namespace {

int PngChannels(int colourType) {
  switch (colourType) {
    case 0:
    case 3:
      return 1;
    case 4:
      return 2;
    case 2:
      return 3;
    default:
      return 4;
  }
}

// Appends one unfiltered row of the given pixel columns.
void PackPngRow(const PngSpec& s, std::uint32_t y, const std::vector<std::uint32_t>& columns,
                Bytes& out) {
  const int channels = PngChannels(s.colourType);
  out.push_back(0);  // filter: none
  if (s.bitDepth < 8) {
    Bytes packed((columns.size() * s.bitDepth + 7) / 8, 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::size_t bit = i * s.bitDepth;
      // Source and target positions differ: in an interlaced pass columns 0 and 8 end up side by
      // side. The channel count is left out because depths below 8 occur with one channel only.
      const std::uint16_t v = s.samples[y * s.width + columns[i]];
      packed[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bitDepth - bit % 8));
    }
    out.insert(out.end(), packed.begin(), packed.end());
    return;
  }
  for (std::uint32_t x : columns) {
    for (int c = 0; c < channels; ++c) {
      // Samples are interleaved by pixel: in an RGB picture of width 5, green at (2, 1) is sample
      // (5 + 2) * 3 + 1 = 22.
      const std::uint16_t v = s.samples[(y * s.width + x) * channels + c];
      if (s.bitDepth == 16) out.push_back(static_cast<std::uint8_t>(v >> 8));
      out.push_back(static_cast<std::uint8_t>(v));
    }
  }
}

}  // namespace

Bytes WritePng(const PngSpec& s, const Bytes* rawImage) {
  Bytes raw;
  // Given image data replaces the packed rows and is still compressed, so it need not agree with
  // the size and depth in the header.
  if (rawImage != nullptr) {
    raw = *rawImage;
  } else if (!s.interlaced) {
    std::vector<std::uint32_t> all(s.width);
    for (std::uint32_t x = 0; x < s.width; ++x) all[x] = x;
    for (std::uint32_t y = 0; y < s.height; ++y) PackPngRow(s, y, all, raw);
  } else {
    // Adam7: seven passes over sub-grids, each row of each pass filtered on its own.
    static const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    for (int p = 0; p < 7; ++p) {
      std::vector<std::uint32_t> columns;
      for (std::uint32_t x = start[p][0]; x < s.width; x += step[p][0]) columns.push_back(x);
      // A pass without columns adds nothing, not even filter bytes. At width 1, for instance, the
      // passes starting at columns 4, 2 and 1 are left out.
      if (columns.empty()) continue;
      for (std::uint32_t y = start[p][1]; y < s.height; y += step[p][1]) {
        PackPngRow(s, y, columns, raw);
      }
    }
  }
  // compress needs the capacity in packedSize and returns the real length in it, so the buffer
  // starts at the largest possible size and is cut afterwards.
  uLongf packedSize = compressBound(uLong(raw.size()));
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
  packed.resize(packedSize);

  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBe32(header, s.width);
  PutBe32(header, s.height);
  header.push_back(static_cast<std::uint8_t>(s.bitDepth));
  header.push_back(static_cast<std::uint8_t>(s.colourType));
  header.push_back(0);
  header.push_back(0);
  header.push_back(s.interlaced ? 1 : 0);
  auto append = [&out](const Bytes& chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
  append(PngChunk("IHDR", header));
  // Order matters: the palette has to precede tRNS, and both have to precede the image data.
  if (!s.palette.empty()) append(PngChunk("PLTE", s.palette));
  if (!s.transparency.empty()) append(PngChunk("tRNS", s.transparency));
  append(PngChunk("IDAT", packed));
  append(PngChunk("IEND", {}));
  return out;
}

// ---------------------------------------------------------------------------------------------
// JPEG, TGA, DDS, BGRA
// ---------------------------------------------------------------------------------------------

Bytes WriteJpeg(int width, int height, const std::vector<std::uint32_t>& pixels, bool grey,
                bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before the compressor is created, as creation already
  // reports through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  // This must follow jpeg_set_defaults, which halves the colour resolution of RGB input. Factors
  // of 1 keep it in full, so neighbouring blocks do not blend.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Sized for three bytes a pixel; grey uses the first third.
  Bytes row(static_cast<std::size_t>(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint32_t* src = pixels.data() + std::size_t(cinfo.next_scanline) * width;
    for (int x = 0; x < width; ++x) {
      if (grey) {
        row[x] = static_cast<std::uint8_t>(src[x]);
      } else {
        row[3 * x] = static_cast<std::uint8_t>(src[x] >> 16);
        row[3 * x + 1] = static_cast<std::uint8_t>(src[x] >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(src[x]);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Buffer and size are final only after jpeg_finish_compress. The library allocated the buffer
  // but leaves freeing it to the caller, so it is copied and then released.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Bytes WriteTga(const TgaSpec& s) {
  Bytes out;
  // The length has one byte, so an id may have at most 255 characters.
  out.push_back(static_cast<std::uint8_t>(s.id.size()));
  out.push_back(s.mapType);
  out.push_back(s.imageType);
  Put16(out, s.mapFirst);
  Put16(out, s.mapLength);
  out.push_back(s.mapEntryBits);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, s.width);
  Put16(out, s.height);
  out.push_back(s.pixelBits);
  out.push_back(s.descriptor);
  out.insert(out.end(), s.id.begin(), s.id.end());
  out.insert(out.end(), s.map.begin(), s.map.end());
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

Bytes WriteDds(const DdsSpec& s) {
  Bytes out{'D', 'D', 'S', ' '};
  Put32(out, s.headerSize);
  Put32(out, 0x1007);  // caps, height, width, pixel format
  Put32(out, s.height);
  Put32(out, s.width);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 1);
  // Skips the reserved fields: the pixel format starts at byte 76, and the padding further down
  // brings the header to 128 bytes, where the data begins.
  out.resize(76, 0);
  Put32(out, 32);
  Put32(out, s.formatFlags);
  // A short or empty code is filled up with zero bytes to the four that the field takes.
  const std::string code =
      s.fourCc + std::string(4 - std::min<std::size_t>(4, s.fourCc.size()), '\0');
  out.insert(out.end(), code.begin(), code.begin() + 4);
  Put32(out, s.bitCount);
  for (std::uint32_t m : s.masks) Put32(out, m);
  Put32(out, 0x1000);  // a texture
  out.resize(128, 0);
  out.insert(out.end(), s.data.begin(), s.data.end());
  return out;
}

Bytes WriteBgra(std::uint32_t width, std::uint32_t height,
                const std::vector<std::uint32_t>& pixels) {
  Bytes out{'B', 'G', 'R', 'A'};
  Put32(out, width);
  Put32(out, height);
  for (std::uint32_t p : pixels) Put32(out, p);  // little-endian: B, G, R, A
  return out;
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the raw bytes without skipping white space. A file that cannot be opened gives an empty
  // result.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
  std::random_device random;
  // The process id and a random number keep test processes that run at the same time out of each
  // other's folders.
  path_ = std::filesystem::temp_directory_path() /
          ("tessivane-image-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // The old folder is restored before the scratch folder is removed, so the process is not left in
  // one that is gone. Errors go into `error` because a destructor must not throw.
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}
