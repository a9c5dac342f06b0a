// Picture encoders. The bitmap, TGA, DDS and BGRA writers are our own; PNG and JPEG go through
// libpng and libjpeg, whose errors arrive by longjmp, so each setjmp sits in a small function that
// owns no object with a destructor.

#include "PictureFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x123456 splits into 0x12,
// 0x34 and 0x56. Higher bits are ignored here, but KeyAlpha compares the whole value.
int Red(Colour c) {
  return (c >> 16) & 0xFF;
}
int Green(Colour c) {
  return (c >> 8) & 0xFF;
}
int Blue(Colour c) {
  return c & 0xFF;
}
// Transparency is all or nothing: only the exact key colour gets alpha 0, and a nearly black pixel
// stays opaque.
std::uint8_t KeyAlpha(Colour c) {
  return c == Clear ? 0 : 255;
}
// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure green
// gives (149685 + 500) / 1000 = 150.
int Brightness(Colour c) {
  return (Red(c) * 299 + Green(c) * 587 + Blue(c) * 114 + 500) / 1000;
}

// Low byte first, whatever the byte order of the machine. Bits above the sixteenth are dropped.
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// ---------------------------------------------------------------------------------------------
// Palettes
// ---------------------------------------------------------------------------------------------

struct Indexed {
  // Clear comes first when the picture contains it; the other colours follow in ascending order.
  std::vector<Colour> palette;
  std::vector<std::uint8_t> index;  // one per pixel, row by row from the top
};

// A weighted squared distance with green counting most. The largest result is 9 * 255 * 255 =
// 585225, well inside an int, and no root is needed because results are only compared with each
// other.
int Distance(Colour a, Colour b) {
  const int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// The picture with at most maxColours colours: exact when it has no more, otherwise the most
// frequent colours, every other one mapped to its nearest. Pure black stays pure black and no
// other colour becomes pure black, so transparency survives the reduction.
Indexed Palettize(const Canvas& picture, std::size_t maxColours) {
  std::unordered_map<Colour, std::size_t> counts;
  for (Colour c : picture.pixels()) ++counts[c];
  std::vector<std::pair<Colour, std::size_t>> byCount(counts.begin(), counts.end());
  // Equal counts are ordered by colour value, because the hash map yields its entries in no fixed
  // order and the choice of palette must not depend on that.
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  Indexed out;
  const bool hasBlack = counts.count(Clear) != 0;
  // Black is entered before the counting order applies, so it keeps a slot however rare it is and
  // has index 0.
  if (hasBlack) out.palette.push_back(Clear);
  for (const auto& [colour, count] : byCount) {
    if (out.palette.size() >= maxColours) break;
    if (colour != Clear) out.palette.push_back(colour);
  }
  // Only the part after black is sorted; moving black would break the search below, which skips
  // index 0.
  std::sort(out.palette.begin() + (hasBlack ? 1 : 0), out.palette.end());
  // Starts with the exact palette colours and then also remembers each nearest match, so a colour
  // that was left out is searched for once and not once per pixel. Indices fit a byte because
  // callers ask for at most 256 colours.
  std::unordered_map<Colour, std::uint8_t> lookup;
  for (std::size_t i = 0; i < out.palette.size(); ++i) lookup[out.palette[i]] = std::uint8_t(i);
  out.index.reserve(picture.pixels().size());
  for (Colour c : picture.pixels()) {
    auto found = lookup.find(c);
    if (found == lookup.end()) {
      // Skipping entry 0 keeps other colours from turning black. This needs maxColours to be at
      // least 2: with 2 and black present, the palette is black plus the most frequent other
      // colour, and all other pixels become index 1.
      std::size_t best = hasBlack ? 1 : 0;
      for (std::size_t i = best; i < out.palette.size(); ++i) {
        if (Distance(c, out.palette[i]) < Distance(c, out.palette[best])) best = i;
      }
      found = lookup.emplace(c, std::uint8_t(best)).first;
    }
    out.index.push_back(found->second);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Windows bitmap
// ---------------------------------------------------------------------------------------------

struct BitmapLayout {
  int bits = 24;
  std::uint32_t compression = 0;  // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
  // Sets both the row order and the sign of the height in the header. The run-length branch writes
  // its rows bottom up regardless, so keep this false with compression 1 or 2.
  bool topDown = false;
  // Written to the file only with compression 3. They describe the packing but do not drive it:
  // EncodeBitmap has the shifts built in, so a changed mask needs a matching change there.
  std::uint32_t masks[3] = {0, 0, 0};
};

// Writes one row as count and value pairs mixed with literal stretches; the caller adds the end
// marker. The row 5 5 5 7 8 9 9 9 becomes 03 05, 01 07, 01 08, 03 09.
void RleRow8(const std::uint8_t* row, int width, Bytes& out) {
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
    // The last one or two pixels of a row go out as runs even when they differ, since a literal
    // stretch needs at least three. A run stops at 255 because its count is one byte.
    if (run >= 3 || width - x < 3) {
      out.push_back(std::uint8_t(run));
      out.push_back(row[x]);
      x += run;
      continue;
    }
    // Literal stretch up to the next run of three.
    int length = 0;
    // Cannot stop at length 0: three equal pixels at x would have been taken as a run above. So x
    // moves forward on each turn of the outer loop.
    while (x + length < width && length < 255) {
      const int at = x + length;
      if (at + 2 < width && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
      ++length;
    }
    // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and a position
    // jump. A stretch of one or two pixels therefore has to be written as runs of one.
    if (length < 3) {
      for (int i = 0; i < length; ++i) {
        out.push_back(1);
        out.push_back(row[x + i]);
      }
    } else {
      out.push_back(0);
      out.push_back(std::uint8_t(length));
      out.insert(out.end(), row + x, row + x + length);
      // Literal data must end on a 16-bit boundary, so three pixels a b c are stored as 00 03 a b
      // c 00.
      if (length % 2) out.push_back(0);
    }
    x += length;
  }
}

// The same scheme with two pixels to a byte. Indices must be below 16, which the 16-colour palette
// ensures; a larger one would spill into the neighbouring pixel.
void RleRow4(const std::uint8_t* row, int width, Bytes& out) {
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 4 || width - x < 4) {
      out.push_back(std::uint8_t(run));
      // The reader alternates between the two halves of the byte, so both hold the same index: six
      // pixels of index 5 are 06 55.
      out.push_back(std::uint8_t(row[x] << 4 | row[x]));
      x += run;
      continue;
    }
    int length = 0;
    // A full stretch of 252 pixels takes 126 bytes, an even number that needs no padding.
    while (x + length < width && length < 252) {
      const int at = x + length;
      if (at + 3 < width && row[at] == row[at + 1] && row[at] == row[at + 2] &&
          row[at] == row[at + 3]) {
        break;
      }
      ++length;
    }
    if (length < 3) {
      for (int i = 0; i < length; ++i) {
        out.push_back(1);
        // A run of one uses only the upper half of the byte.
        out.push_back(std::uint8_t(row[x + i] << 4));
      }
    } else {
      out.push_back(0);
      out.push_back(std::uint8_t(length));
      // The count above is in pixels but the data is in bytes, rounded up. Five pixels take three
      // bytes, the last with an empty lower half, and then one byte of padding.
      const int bytes = (length + 1) / 2;
      for (int i = 0; i < bytes; ++i) {
        const int hi = row[x + 2 * i];
        const int lo = 2 * i + 1 < length ? row[x + 2 * i + 1] : 0;
        out.push_back(std::uint8_t(hi << 4 | lo));
      }
      if (bytes % 2) out.push_back(0);
    }
    x += length;
  }
}

// The pixel data is built first, because the header that precedes it in the file states its size.
// Depths up to 8 bits go through Palettize; deeper ones read the canvas directly and leave the
// palette empty.
Bytes EncodeBitmap(const Canvas& picture, const BitmapLayout& layout) {
  const int w = picture.width(), h = picture.height();
  Indexed indexed;
  if (layout.bits <= 8) indexed = Palettize(picture, std::size_t(1) << layout.bits);
  Bytes pixels;
  if (layout.compression == 1 || layout.compression == 2) {
    for (int y = h - 1; y >= 0; --y) {
      const std::uint8_t* row = indexed.index.data() + std::size_t(y) * w;
      if (layout.compression == 1) {
        RleRow8(row, w, pixels);
      } else {
        RleRow4(row, w, pixels);
      }
      // 0 0 ends a line and 0 1 ends the bitmap. Row 0 is written last, so it carries the final
      // marker in place of an end of line.
      pixels.push_back(0);
      pixels.push_back(y == 0 ? 1 : 0);
    }
  } else {
    // Rows are padded to a multiple of four bytes: five pixels at 24 bits are 120 bits, giving 16
    // bytes, and 33 pixels at 1 bit give 8.
    const std::size_t stride = ((std::size_t(w) * layout.bits + 31) / 32) * 4;
    // The zero fill supplies the row padding, and the 1-bit and 4-bit cases depend on it because
    // they only OR bits in.
    pixels.assign(stride * h, 0);
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = pixels.data() + stride * (layout.topDown ? y : h - 1 - y);
      for (int x = 0; x < w; ++x) {
        const Colour c = picture.At(x, y);
        const std::size_t i = std::size_t(y) * w + x;
        switch (layout.bits) {
          case 1:
            // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1.
            if (indexed.index[i]) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            break;
          case 4:
            row[x / 2] |= std::uint8_t(x % 2 ? indexed.index[i] : indexed.index[i] << 4);
            break;
          case 8:
            row[x] = indexed.index[i];
            break;
          case 16: {
            std::uint32_t v;
            // Compression 3 gives green six bits, the plain form five with the top bit unused. The
            // colour 0xFF8040 becomes 0xFC08 in the first and 0x7E08 in the second.
            if (layout.compression == 3) {
              v = (Red(c) >> 3) << 11 | (Green(c) >> 2) << 5 | (Blue(c) >> 3);
            } else {
              v = (Red(c) >> 3) << 10 | (Green(c) >> 3) << 5 | (Blue(c) >> 3);
            }
            row[2 * x] = v & 0xFF;
            row[2 * x + 1] = std::uint8_t(v >> 8);
            break;
          }
          case 24:
            row[3 * x] = std::uint8_t(Blue(c));
            row[3 * x + 1] = std::uint8_t(Green(c));
            row[3 * x + 2] = std::uint8_t(Red(c));
            break;
          case 32:
            if (layout.compression == 3) {
              // Our masks put red in the low byte: R, G, B, unused.
              row[4 * x] = std::uint8_t(Red(c));
              row[4 * x + 1] = std::uint8_t(Green(c));
              row[4 * x + 2] = std::uint8_t(Blue(c));
              row[4 * x + 3] = 0;
            } else {
              row[4 * x] = std::uint8_t(Blue(c));
              row[4 * x + 1] = std::uint8_t(Green(c));
              row[4 * x + 2] = std::uint8_t(Red(c));
              row[4 * x + 3] = KeyAlpha(c);
            }
            break;
        }
      }
    }
  }
  const std::uint32_t paletteBytes = std::uint32_t(indexed.palette.size() * 4);
  const std::uint32_t maskBytes = layout.compression == 3 ? 12 : 0;
  // The file header is 14 bytes and the information header 40, so pixels start at 1078 with a full
  // 256-colour palette and at 66 with masks and no palette.
  const std::uint32_t offset = 14 + 40 + maskBytes + paletteBytes;
  Bytes out;
  out.reserve(offset + pixels.size());
  out.push_back('B');
  out.push_back('M');
  Put32(out, std::uint32_t(offset + pixels.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, std::uint32_t(w));
  // A negative height, stored in two's complement, is how the format marks rows that run from the
  // top.
  Put32(out, layout.topDown ? std::uint32_t(-h) : std::uint32_t(h));
  Put16(out, 1);
  Put16(out, std::uint32_t(layout.bits));
  Put32(out, layout.compression);
  Put32(out, std::uint32_t(pixels.size()));
  // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
  Put32(out, 2835);
  Put32(out, 2835);
  // The real number of entries, which may be smaller than the depth allows. The pixel offset is
  // computed from the same number, so the two must stay in step.
  Put32(out, std::uint32_t(indexed.palette.size()));
  Put32(out, 0);
  // The masks belong between the header and the palette; without them maskBytes is 0 and the loop
  // does not run.
  for (int i = 0; i < 3 && maskBytes; ++i) Put32(out, layout.masks[i]);
  for (Colour c : indexed.palette) {
    out.push_back(std::uint8_t(Blue(c)));
    out.push_back(std::uint8_t(Green(c)));
    out.push_back(std::uint8_t(Red(c)));
    out.push_back(0);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------------------------

struct PngJob {
  // The job only borrows what it points to. EncodePng owns the objects and keeps them alive until
  // RunPngWrite returns.
  const Canvas* picture;
  int colourType;
  int bitDepth;
  bool interlaced;
  // Set only for the palette colour type and null otherwise.
  const Indexed* indexed;
  std::vector<std::uint8_t>* rows;  // the prepared rows, stride bytes each
  std::size_t stride;
  Bytes* out;
};

// libpng hands over the file in pieces of any size; the target is the pointer registered with
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Memory needs no flushing, but the callback must exist: given null, libpng would use its own,
// which treats the io pointer as a FILE.
void PngFlush(png_structp) {}

bool RunPngWrite(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // From here on a libpng error comes back to this point with a nonzero value. Both structures
  // were created before it and their pointers are not changed later, so they can be destroyed
  // here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const int w = job.picture->width(), h = job.picture->height();
  png_set_write_fn(png, job.out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), job.bitDepth, job.colourType,
               job.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.colourType == PNG_COLOR_TYPE_PALETTE) {
    // 256 entries are enough because Palettize was limited to 1 << bitDepth colours, with a depth
    // of at most 8.
    png_color palette[256];
    const int count = int(job.indexed->palette.size());
    for (int i = 0; i < count; ++i) {
      palette[i].red = png_byte(Red(job.indexed->palette[i]));
      palette[i].green = png_byte(Green(job.indexed->palette[i]));
      palette[i].blue = png_byte(Blue(job.indexed->palette[i]));
    }
    png_set_PLTE(png, info, palette, count);
  }
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // Seven passes for Adam7, otherwise one. libpng expects the full set of rows in each pass and
  // picks the pixels it needs, so the inner loop is the same for both.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y) png_write_row(png, job.rows->data() + job.stride * y);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodePng(const Canvas& picture, PictureFormat format, Bytes& out) {
  const int w = picture.width(), h = picture.height();
  // Eight-bit RGB is the default; the plain and interlaced RGB formats keep it and the branches
  // below change it for the others.
  PngJob job{
      &picture, PNG_COLOR_TYPE_RGB, 8, format == PictureFormat::PngInterlaced, nullptr, nullptr, 0,
      &out};
  // The palette and the rows live here and not in RunPngWrite, where a longjmp would skip their
  // destructors.
  Indexed indexed;
  std::vector<std::uint8_t> rows;
  int channels = 3;
  if (format == PictureFormat::PngPalette || format == PictureFormat::PngPalette4) {
    job.colourType = PNG_COLOR_TYPE_PALETTE;
    job.bitDepth = format == PictureFormat::PngPalette4 ? 4 : 8;
    indexed = Palettize(picture, std::size_t(1) << job.bitDepth);
    job.indexed = &indexed;
  } else if (format == PictureFormat::PngRgba) {
    job.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    channels = 4;
  } else if (format == PictureFormat::PngGray) {
    job.colourType = PNG_COLOR_TYPE_GRAY;
    channels = 1;
  }
  // PNG rows are rounded up to whole bytes only, not to four: five pixels at 4 bits take (20 + 7)
  // / 8 = 3 bytes.
  job.stride = job.colourType == PNG_COLOR_TYPE_PALETTE ? (std::size_t(w) * job.bitDepth + 7) / 8
                                                        : std::size_t(w) * channels;
  // The 4-bit case ORs two pixels into each byte and so needs zeros to start from.
  rows.assign(job.stride * h, 0);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = rows.data() + job.stride * y;
    for (int x = 0; x < w; ++x) {
      const Colour c = picture.At(x, y);
      if (job.colourType == PNG_COLOR_TYPE_PALETTE) {
        const std::uint8_t i = indexed.index[std::size_t(y) * w + x];
        if (job.bitDepth == 8) {
          row[x] = i;
        } else {
          row[x / 2] |= std::uint8_t(x % 2 ? i : i << 4);
        }
      } else if (channels == 1) {
        row[x] = std::uint8_t(Brightness(c));
      } else {
        row[x * channels] = std::uint8_t(Red(c));
        row[x * channels + 1] = std::uint8_t(Green(c));
        row[x * channels + 2] = std::uint8_t(Blue(c));
        if (channels == 4) row[x * channels + 3] = KeyAlpha(c);
      }
    }
  }
  job.rows = &rows;
  return RunPngWrite(job);
}

// ---------------------------------------------------------------------------------------------
// JPEG
// ---------------------------------------------------------------------------------------------

struct JpegFailure {
  // Must stay the first member: libjpeg knows only the address of the manager, and JpegFail casts
  // that address back to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. It must not return, as libjpeg does
// not expect to continue after a fatal error.
void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}
// Drops warnings and trace messages that would otherwise go to stderr.
void JpegQuiet(j_common_ptr, int) {}

// Fills *buffer (malloc'd by libjpeg) with the file; the caller frees it.
bool RunJpegWrite(const std::uint8_t* rgb, int w, int h, bool progressive, unsigned char** buffer,
                  unsigned long* size) {
  jpeg_compress_struct info{};
  JpegFailure failure;
  // The error table has to be in place before jpeg_create_compress, which can already report an
  // error. jpeg_std_error fills in the whole table, so the two replacements come after it.
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.emit_message = JpegQuiet;
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Derives its settings from the input colour space, which must be set by now, and would
  // overwrite the quality and progressive choices if it came after them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const, though compression only reads the samples.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(info.next_scanline) * w * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool EncodeJpeg(const Canvas& picture, bool progressive, Bytes& out) {
  const int w = picture.width(), h = picture.height();
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (std::size_t i = 0; i < picture.pixels().size(); ++i) {
    const Colour c = picture.pixels()[i];
    rgb[3 * i] = std::uint8_t(Red(c));
    rgb[3 * i + 1] = std::uint8_t(Green(c));
    rgb[3 * i + 2] = std::uint8_t(Blue(c));
  }
  // A null pointer and zero size tell jpeg_mem_dest to allocate the buffer itself.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = RunJpegWrite(rgb.data(), w, h, progressive, &buffer, &size);
  if (ok && buffer) out.assign(buffer, buffer + size);
  std::free(buffer);
  return ok && !out.empty();
}

// ---------------------------------------------------------------------------------------------
// TGA
// ---------------------------------------------------------------------------------------------

void TgaPixel(Bytes& out, Colour c, bool alpha) {
  out.push_back(std::uint8_t(Blue(c)));
  out.push_back(std::uint8_t(Green(c)));
  out.push_back(std::uint8_t(Red(c)));
  if (alpha) out.push_back(KeyAlpha(c));
}

Bytes EncodeTga(const Canvas& picture, bool rle, bool alpha, bool topDown) {
  const int w = picture.width(), h = picture.height();
  // The first 12 of the 18 header bytes: no identification text, no colour map, origin at zero.
  // Type 2 is raw true colour and 10 the same with run-length packets.
  Bytes out = {0, 0, std::uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, std::uint32_t(w));
  Put16(out, std::uint32_t(h));
  out.push_back(alpha ? 32 : 24);
  // The low four bits give the number of alpha bits per pixel, and 0x20 says that the first row is
  // the top one. It must agree with the choice of y below.
  out.push_back(std::uint8_t((alpha ? 8 : 0) | (topDown ? 0x20 : 0)));
  for (int i = 0; i < h; ++i) {
    const int y = topDown ? i : h - 1 - i;
    int x = 0;
    while (x < w) {
      if (!rle) {
        TgaPixel(out, picture.At(x++, y), alpha);
        continue;
      }
      // A packet covers at most 128 pixels, because its length less one is stored in seven bits.
      // Runs also end at the row's edge, so no packet crosses into the next row.
      int run = 1;
      while (x + run < w && run < 128 && picture.At(x + run, y) == picture.At(x, y)) ++run;
      // Two equal pixels are enough for a run. The row A A A B C becomes 0x82 A, then 0x01 B C:
      // three repeated pixels, then two literal ones.
      if (run >= 2) {
        out.push_back(std::uint8_t(0x80 | (run - 1)));
        TgaPixel(out, picture.At(x, y), alpha);
        x += run;
        continue;
      }
      int length = 1;
      // Stops before a pixel that equals its right neighbour, so that the next turn can begin a
      // run there. Starting at 1 guarantees progress.
      while (x + length < w && length < 128 &&
             !(x + length + 1 < w && picture.At(x + length, y) == picture.At(x + length + 1, y))) {
        ++length;
      }
      out.push_back(std::uint8_t(length - 1));
      for (int k = 0; k < length; ++k) TgaPixel(out, picture.At(x + k, y), alpha);
      x += length;
    }
  }
  // The 26-byte footer: two zero offsets for absent extra areas, then the signature. sizeof counts
  // the closing zero byte, which is part of the signature.
  if (rle) {
    Put32(out, 0);
    Put32(out, 0);
    const char footer[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), footer, footer + sizeof(footer));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// DDS
// ---------------------------------------------------------------------------------------------

std::uint32_t To565(int r, int g, int b) {
  return std::uint32_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
// Scales each field back to 0 to 255 so that the ends are exact: 31 gives 255, while 16 gives 4080
// / 31 = 131.
void From565(std::uint32_t v, int rgb[3]) {
  rgb[0] = int((v >> 11) & 31) * 255 / 31;
  rgb[1] = int((v >> 5) & 63) * 255 / 63;
  rgb[2] = int(v & 31) * 255 / 31;
}

// One 4x4 block of colour in four-colour mode (never the mode whose fourth colour is transparent).
void ColourBlock(const Colour block[16], Bytes& out) {
  // The endpoints are the smallest and largest value of each channel taken separately, so an
  // endpoint need not be a colour that occurs in the block.
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    const int c[3] = {Red(block[i]), Green(block[i]), Blue(block[i])};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  std::uint32_t c0 = To565(hi[0], hi[1], hi[2]);
  std::uint32_t c1 = To565(lo[0], lo[1], lo[2]);
  // A DXT1 reader picks four-colour mode only when the first endpoint is the larger number.
  if (c0 < c1) std::swap(c0, c1);
  std::uint32_t indices = 0;
  // With equal endpoints a DXT1 reader uses the other mode, where index 3 is transparent. All
  // indices then stay 0, which is the first endpoint in either mode.
  if (c0 != c1) {
    int p[4][3];
    From565(c0, p[0]);
    From565(c1, p[1]);
    for (int k = 0; k < 3; ++k) {
      // Two steps between the endpoints at one third and two thirds: 255 and 0 give 170 and 85.
      // They are computed from the 565 values the reader will see, not from the original colours.
      p[2][k] = (2 * p[0][k] + p[1][k]) / 3;
      p[3][k] = (p[0][k] + 2 * p[1][k]) / 3;
    }
    for (int i = 0; i < 16; ++i) {
      const int c[3] = {Red(block[i]), Green(block[i]), Blue(block[i])};
      int best = 0, bestError = 1 << 30;
      for (int j = 0; j < 4; ++j) {
        int e = 0;
        for (int k = 0; k < 3; ++k) e += (c[k] - p[j][k]) * (c[k] - p[j][k]);
        if (e < bestError) {
          bestError = e;
          best = j;
        }
      }
      // Two bits per pixel, with the block's top left pixel in the lowest bits.
      indices |= std::uint32_t(best) << (2 * i);
    }
  }
  Put16(out, c0);
  Put16(out, c1);
  Put32(out, indices);
}

// Writes eight bytes: the two end values and sixteen 3-bit indices. With the larger value first, a
// reader interpolates six values between them; if both are equal, index 0 serves all the pixels.
void Dxt5Alpha(const std::uint8_t alpha[16], Bytes& out) {
  const int a0 = *std::max_element(alpha, alpha + 16);
  const int a1 = *std::min_element(alpha, alpha + 16);
  out.push_back(std::uint8_t(a0));
  out.push_back(std::uint8_t(a1));
  std::uint64_t bits = 0;
  if (a0 != a1) {
    int values[8] = {a0, a1};
    // For 255 and 0, entry 2 is 6 * 255 / 7 = 218 and entry 7 is 255 / 7 = 36, so the entries
    // after the first two fall from a0 towards a1.
    for (int i = 2; i < 8; ++i) values[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
    for (int i = 0; i < 16; ++i) {
      int best = 0;
      for (int j = 1; j < 8; ++j) {
        if (std::abs(values[j] - alpha[i]) < std::abs(values[best] - alpha[i])) best = j;
      }
      bits |= std::uint64_t(best) << (3 * i);
    }
  }
  // Sixteen indices of three bits fill exactly 48 bits, stored low byte first.
  for (int i = 0; i < 6; ++i) out.push_back(std::uint8_t(bits >> (8 * i)));
}

// Writes the four-byte tag and a 124-byte header, so pixels start at byte 128. The fields have
// fixed positions, which is why unused ones are still written as zeros.
Bytes EncodeDds(const Canvas& picture, PictureFormat format) {
  const int w = picture.width(), h = picture.height();
  const bool compressed = format == PictureFormat::DdsDxt1 || format == PictureFormat::DdsDxt3 ||
                          format == PictureFormat::DdsDxt5;
  // DXT1 stores only the colour half of a block; the other two put eight bytes of alpha before it.
  const std::uint32_t blockBytes = format == PictureFormat::DdsDxt1 ? 8 : 16;
  Bytes out = {'D', 'D', 'S', ' '};
  Put32(out, 124);
  // The flags announce the caps, height, width and pixel format fields, and then say whether the
  // size field below is the total size (0x80000) or the bytes per row (0x8).
  Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (compressed ? 0x80000 : 0x8));
  Put32(out, std::uint32_t(h));
  Put32(out, std::uint32_t(w));
  // Partial blocks count as whole ones: a 5 by 5 picture in DXT1 has 2 * 2 blocks of 8 bytes, 32
  // in all.
  Put32(out, compressed ? std::uint32_t((w + 3) / 4) * ((h + 3) / 4) * blockBytes
                        : std::uint32_t(w) * 4);
  Put32(out, 0);  // depth
  Put32(out, 0);  // mipmaps
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);
  if (compressed) {
    Put32(out, 0x4);
    const char* fourCc = format == PictureFormat::DdsDxt1   ? "DXT1"
                         : format == PictureFormat::DdsDxt3 ? "DXT3"
                                                            : "DXT5";
    out.insert(out.end(), fourCc, fourCc + 4);
    // The bit count and the four channel masks, which have no meaning for block formats.
    for (int i = 0; i < 5; ++i) Put32(out, 0);
  } else {
    const bool alpha = format == PictureFormat::DdsArgb;
    // 0x40 marks uncompressed RGB and 0x1 adds a valid alpha channel. The alpha mask below is set
    // on the same condition.
    Put32(out, 0x40 | (alpha ? 0x1 : 0));
    Put32(out, 0);
    Put32(out, 32);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, alpha ? 0xFF000000 : 0);
  }
  Put32(out, 0x1000);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  if (!compressed) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Colour c = picture.At(x, y);
        out.push_back(std::uint8_t(Blue(c)));
        out.push_back(std::uint8_t(Green(c)));
        out.push_back(std::uint8_t(Red(c)));
        // Without an alpha channel the fourth byte is filler, so black pixels get 0xFF there too.
        out.push_back(format == PictureFormat::DdsArgb ? KeyAlpha(c) : 0xFF);
      }
    }
    return out;
  }
  for (int by = 0; by < h; by += 4) {
    for (int bx = 0; bx < w; bx += 4) {
      Colour block[16];
      // The ramp depends on the block's corner and not on the single pixel, so a block holds at
      // most two alpha values: 0 for the key colour and one other. In a 64 by 64 picture the block
      // at 32, 32 gets 255 - 32 = 223; the ramp never falls below 192.
      std::uint8_t alpha[16];
      for (int i = 0; i < 16; ++i) {
        // Pixels past the edge repeat the last column or row.
        const Colour c = picture.At(std::min(bx + i % 4, w - 1), std::min(by + i / 4, h - 1));
        block[i] = c;
        // A soft diagonal ramp: shows that the decoder reads the alpha, drawn opaque anyway.
        alpha[i] = std::uint8_t(c == Clear ? 0 : 255 - ((bx + by) * 64 / (w + h)));
      }
      // DXT3 keeps the top four bits of each alpha, the left pixel of a pair in the lower half of
      // the byte. DXT1 writes no alpha block, so there the array goes unused.
      if (format == PictureFormat::DdsDxt3) {
        for (int i = 0; i < 16; i += 2)
          out.push_back(std::uint8_t((alpha[i] >> 4) | (alpha[i + 1] & 0xF0)));
      } else if (format == PictureFormat::DdsDxt5) {
        Dxt5Alpha(alpha, out);
      }
      ColourBlock(block, out);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Raw BGRA
// ---------------------------------------------------------------------------------------------

Bytes EncodeBgra(const Canvas& picture) {
  // A 12-byte header of tag, width and height, followed by four bytes per pixel without row
  // padding.
  Bytes out = {'B', 'G', 'R', 'A'};
  Put32(out, std::uint32_t(picture.width()));
  Put32(out, std::uint32_t(picture.height()));
  for (Colour c : picture.pixels()) {
    out.push_back(std::uint8_t(Blue(c)));
    out.push_back(std::uint8_t(Green(c)));
    out.push_back(std::uint8_t(Red(c)));
    out.push_back(KeyAlpha(c));
  }
  return out;
}

}  // namespace

// A value outside the listed formats yields the question mark after the switch.
const char* FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::BmpRle8:
      return "bmp-rle8";
    case PictureFormat::Bmp8:
      return "bmp-8";
    case PictureFormat::Bmp8TopDown:
      return "bmp-8-top-down";
    case PictureFormat::Bmp4:
      return "bmp-4";
    case PictureFormat::BmpRle4:
      return "bmp-rle4";
    case PictureFormat::Bmp1:
      return "bmp-1";
    case PictureFormat::Bmp16:
      return "bmp-16-555";
    case PictureFormat::Bmp16Masks:
      return "bmp-16-565";
    case PictureFormat::Bmp24:
      return "bmp-24";
    case PictureFormat::Bmp24TopDown:
      return "bmp-24-top-down";
    case PictureFormat::Bmp32:
      return "bmp-32";
    case PictureFormat::Bmp32Masks:
      return "bmp-32-bitfields";
    case PictureFormat::Bmp32TopDown:
      return "bmp-32-top-down";
    case PictureFormat::PngRgb:
      return "png-rgb";
    case PictureFormat::PngPalette:
      return "png-palette";
    case PictureFormat::PngPalette4:
      return "png-palette-4";
    case PictureFormat::PngRgba:
      return "png-rgba";
    case PictureFormat::PngInterlaced:
      return "png-interlaced";
    case PictureFormat::PngGray:
      return "png-grey";
    case PictureFormat::JpegBaseline:
      return "jpeg-baseline";
    case PictureFormat::JpegProgressive:
      return "jpeg-progressive";
    case PictureFormat::TgaRaw24:
      return "tga-24";
    case PictureFormat::TgaRaw32:
      return "tga-32";
    case PictureFormat::TgaRle24:
      return "tga-rle-24";
    case PictureFormat::TgaRle32:
      return "tga-rle-32";
    case PictureFormat::DdsDxt1:
      return "dds-dxt1";
    case PictureFormat::DdsDxt3:
      return "dds-dxt3";
    case PictureFormat::DdsDxt5:
      return "dds-dxt5";
    case PictureFormat::DdsArgb:
      return "dds-argb";
    case PictureFormat::DdsXrgb:
      return "dds-xrgb";
    case PictureFormat::Bgra:
      return "bgra";
  }
  return "?";
}

// Relies on the order of the enumeration: the bitmap formats must come before all others, with
// Bmp32TopDown the last of them.
bool IsBitmapFormat(PictureFormat format) {
  return format <= PictureFormat::Bmp32TopDown;
}

bool EncodePicture(const Canvas& picture, PictureFormat format, std::vector<std::uint8_t>& out,
                   std::string& error) {
  out.clear();
  // The encoders count on at least one pixel: EncodeDds, for example, clamps to w - 1 and divides
  // by w + h.
  if (picture.width() <= 0 || picture.height() <= 0) {
    error = "empty picture";
    return false;
  }
  // The bitmap cases only fill in the layout and leave the switch for the shared EncodeBitmap call
  // at the end; the other formats return from inside it. The values are bits, compression, topDown
  // and masks.
  BitmapLayout layout;
  switch (format) {
    case PictureFormat::BmpRle8:
      layout = {8, 1, false, {}};
      break;
    case PictureFormat::Bmp8:
      layout = {8, 0, false, {}};
      break;
    case PictureFormat::Bmp8TopDown:
      layout = {8, 0, true, {}};
      break;
    case PictureFormat::Bmp4:
      layout = {4, 0, false, {}};
      break;
    case PictureFormat::BmpRle4:
      layout = {4, 2, false, {}};
      break;
    case PictureFormat::Bmp1:
      layout = {1, 0, false, {}};
      break;
    case PictureFormat::Bmp16:
      layout = {16, 0, false, {}};
      break;
    case PictureFormat::Bmp16Masks:
      // Five, six and five bits from the top, matching the shifts EncodeBitmap uses for this depth
      // with compression 3.
      layout = {16, 3, false, {0xF800, 0x07E0, 0x001F}};
      break;
    case PictureFormat::Bmp24:
      layout = {24, 0, false, {}};
      break;
    case PictureFormat::Bmp24TopDown:
      layout = {24, 0, true, {}};
      break;
    case PictureFormat::Bmp32:
      layout = {32, 0, false, {}};
      break;
    case PictureFormat::Bmp32Masks:
      // Red is in the lowest byte, the reverse of the plain 32-bit layout, and EncodeBitmap writes
      // its bytes in that order.
      layout = {32, 3, false, {0x000000FF, 0x0000FF00, 0x00FF0000}};
      break;
    case PictureFormat::Bmp32TopDown:
      layout = {32, 0, true, {}};
      break;
    case PictureFormat::PngRgb:
    case PictureFormat::PngPalette:
    case PictureFormat::PngPalette4:
    case PictureFormat::PngRgba:
    case PictureFormat::PngInterlaced:
    case PictureFormat::PngGray:
      if (!EncodePng(picture, format, out)) error = "libpng failed";
      return !out.empty();
    case PictureFormat::JpegBaseline:
    case PictureFormat::JpegProgressive:
      if (!EncodeJpeg(picture, format == PictureFormat::JpegProgressive, out)) {
        error = "libjpeg failed";
      }
      return !out.empty();
    case PictureFormat::TgaRaw24:
      out = EncodeTga(picture, false, false, false);
      return true;
    case PictureFormat::TgaRaw32:
      // The two 32-bit forms are stored from the top and the two 24-bit ones from the bottom, so
      // both row orders occur.
      out = EncodeTga(picture, false, true, true);
      return true;
    case PictureFormat::TgaRle24:
      out = EncodeTga(picture, true, false, false);
      return true;
    case PictureFormat::TgaRle32:
      out = EncodeTga(picture, true, true, true);
      return true;
    case PictureFormat::DdsDxt1:
    case PictureFormat::DdsDxt3:
    case PictureFormat::DdsDxt5:
    case PictureFormat::DdsArgb:
    case PictureFormat::DdsXrgb:
      out = EncodeDds(picture, format);
      return true;
    case PictureFormat::Bgra:
      out = EncodeBgra(picture);
      return true;
  }
  out = EncodeBitmap(picture, layout);
  return true;
}
