// PNG through libpng: every colour type and bit depth, transparency chunks, 16-bit samples and
// Adam7 interlacing, transformed to 8-bit B, G, R, A bytes written straight into the picture.
// libpng reports errors by longjmp, so each setjmp sits in a small function that owns nothing
// with a destructor and reads no local after the jump; the caller owns and frees the structures.
#include <png.h>
#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstring>

#include "Decoders.h"

namespace {

// A compressed stream inflates by at most about 1032 to 1; allow for filter bytes and passes.
constexpr std::uint64_t RawBytesPerFileByte = 2048;

// Largest ancillary chunk libpng may allocate (text, profiles); pictures never need more.
constexpr png_alloc_size_t MaxChunkBytes = 8u << 20;

struct PngInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// What the header and the chosen transforms tell us; plain data, filled inside the setjmp.
struct PngHeader {
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colourType;
  int passes;
  bool transparent;            // an alpha channel or a tRNS chunk
  int paletteSize;             // palette pictures are read as one index byte per pixel
  std::uint32_t palette[256];  // 0xAARRGGBB, alpha from tRNS
};

void ReadFromMemory(png_structp png, png_bytep dst, std::size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > in->size - in->position) png_error(png, "truncated");
  std::memcpy(dst, in->data + in->position, length);
  in->position += length;
}

[[noreturn]] void FailQuietly(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

// Whether every chunk before the image data fits in the file. libpng reads those chunks whole,
// and for some kinds (text, sPLT, pCAL, sCAL) allocates the declared length before it finds the
// file too short: a 2 GiB allocation for a few bytes of damage.
bool ChunksBeforeImageDataFit(std::span<const std::uint8_t> data) {
  std::size_t at = 8;  // after the signature
  while (data.size() - at >= 8) {
    if (std::memcmp(data.data() + at + 4, "IDAT", 4) == 0) return true;
    const std::uint64_t length = Be32(data.data() + at);
    if (length + 12 > data.size() - at) return false;  // length, type, data and CRC
    at += static_cast<std::size_t>(length) + 12;
  }
  return true;  // libpng meets the end of the data itself
}

// Whether the signature is followed by a whole IHDR, the chunk with the sides, whose checksum
// matches: only then do bytes 16 to 24 say how large the picture is.
bool BeginsWithHeaderChunk(std::span<const std::uint8_t> data) {
  constexpr std::size_t End = 8 + 4 + 4 + 13 + 4;  // signature, length, type, data, checksum
  if (data.size() < End || Be32(data.data() + 8) != 13) return false;
  if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return false;
  return crc32(0, data.data() + 12, 4 + 13) == Be32(data.data() + End - 4);
}

// Reads the chunks before the image data and sets up the transforms.
bool ReadHeader(png_structp png, png_infop info, PngHeader* h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &h->width, &h->height, &h->bitDepth, &h->colourType, &interlace, nullptr,
               nullptr);
  h->transparent =
      (h->colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  h->paletteSize = 0;
  if (h->colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0 || count <= 0 || count > 256) return false;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t a = alphas != nullptr && i < alphaCount ? alphas[i] : 0xFF;
      h->palette[i] = Argb(a, colours[i].red, colours[i].green, colours[i].blue);
    }
    h->paletteSize = count;
    png_set_packing(png);  // indices of 1, 2 and 4 bits become bytes, expanded by us
  } else {
    png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!h->transparent) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  h->passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t expected = h->paletteSize != 0 ? h->width : std::size_t{h->width} * 4;
  return png_get_rowbytes(png, info) == expected;
}

// Reads every pass of every row into its place; libpng merges the interlace passes.
bool ReadRows(png_structp png, std::uint8_t* pixels, std::size_t stride, png_uint_32 height,
              int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + y * stride, nullptr);
  }
  return true;
}

// Frees libpng's structures on every way out, including a thrown allocation failure.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Turns rows of palette indices (one byte each, at the start of each row) into colours, from the
// end of the row so that no index is overwritten before it is read.
bool ExpandPalette(Picture& out, const PngHeader& h) {
  auto* base = reinterpret_cast<std::uint8_t*>(out.pixels.data());
  for (int y = 0; y < out.height; ++y) {
    std::uint32_t* row = out.pixels.data() + std::size_t(y) * out.width;
    const std::uint8_t* indices = base + std::size_t(y) * out.width * 4;
    for (int x = out.width - 1; x >= 0; --x) {
      const std::uint32_t index = indices[x];
      if (index >= static_cast<std::uint32_t>(h.paletteSize)) return false;
      row[x] = h.palette[index];
    }
  }
  return true;
}

bool DecodePngBody(std::span<const std::uint8_t> data, Picture& out) {
  if (!RecognisesPng(data)) return false;
  // The sides in IHDR, checked here too so that a picture too large is told apart from a damaged
  // one (libpng refuses both alike).
  if (BeginsWithHeaderChunk(data) &&
      !PictureSideFits(Be32(data.data() + 16), Be32(data.data() + 20))) {
    return false;
  }
  if (!ChunksBeforeImageDataFit(data)) return false;
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, IgnoreWarning);
  if (reader.png == nullptr) return false;
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr) return false;

  PngInput input{data.data(), data.size(), 0};
  png_set_read_fn(reader.png, &input, ReadFromMemory);
  png_set_user_limits(reader.png, MaxPictureSide, MaxPictureSide);
  png_set_chunk_malloc_max(reader.png, MaxChunkBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Mutated inputs would almost all stop at a checksum; let the fuzzer reach the decoding.
  png_set_crc_action(reader.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(reader.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

  PngHeader header;
  if (!ReadHeader(reader.png, reader.info, &header)) return false;

  const int channels = header.colourType == PNG_COLOR_TYPE_PALETTE       ? 1
                       : (header.colourType & PNG_COLOR_MASK_COLOR) != 0 ? 3
                                                                         : 1;
  const int alphaChannels = (header.colourType & PNG_COLOR_MASK_ALPHA) != 0 ? 1 : 0;
  const std::uint64_t rawRow =
      (std::uint64_t{header.width} * (channels + alphaChannels) * header.bitDepth + 7) / 8 + 1;
  const std::uint64_t rawBytes = rawRow * header.height;
  if (rawBytes / RawBytesPerFileByte > data.size()) return false;
  if (!AllocatePicture(out, header.width, header.height, PictureFill::Unwritten)) return false;

  auto* pixels = reinterpret_cast<std::uint8_t*>(out.pixels.data());
  if (!ReadRows(reader.png, pixels, std::size_t{header.width} * 4, header.height, header.passes))
    return false;

  if (header.paletteSize != 0) {
    if (!ExpandPalette(out, header)) return false;
  } else if constexpr (std::endian::native == std::endian::big) {
    for (std::uint32_t& p : out.pixels) {
      p = p >> 24 | (p >> 8 & 0xFF00u) | (p << 8 & 0xFF0000u) | p << 24;
    }
  }
  out.hasAlpha = header.transparent;
  return true;
}

}  // namespace

bool RecognisesPng(std::span<const std::uint8_t> data) {
  return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

bool DecodePng(std::span<const std::uint8_t> data, Picture& out) {
  return DecodeWithoutThrowing<DecodePngBody>(data, out);
}
