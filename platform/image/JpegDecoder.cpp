// JPEG through libjpeg: baseline and progressive, greyscale, colour and CMYK, decoded straight
// into the picture as B, G, R, A bytes. libjpeg reports errors by longjmp, so each setjmp sits in
// a small function that owns nothing with a destructor and reads no local after the jump. Its
// warnings mean corrupt or missing data, so they end the decode too.
#include <bit>
#include <csetjmp>

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "Decoders.h"

namespace {

// Even a picture of one flat colour costs about a bit per 8x8 block and component; beyond this
// many pixels per byte of file the data cannot be a real picture.
constexpr std::uint64_t PixelsPerFileByte = 1024;

// A progressive file may split its data into many scans; each costs a pass over the picture.
constexpr int MaxScans = 500;

// Working memory libjpeg may take (progressive files keep every coefficient); there is no
// backing store, so beyond it the decode fails.
constexpr long MaxWorkingMemory = 512L << 20;

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void FailQuietly(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1);
}

void FailOnWarning(j_common_ptr cinfo, int level) {
  if (level < 0) FailQuietly(cinfo);
}

void PrintNothing(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > MaxScans) FailQuietly(cinfo);
}

// Creates the decompressor; creation fails only through error_exit.
bool Create(j_decompress_ptr cinfo, JpegFailure* failure) {
  if (setjmp(failure->jump)) return false;
  jpeg_create_decompress(cinfo);
  return true;
}

// Reads the markers up to the first scan and chooses the output colour space.
bool ReadHeader(j_decompress_ptr cinfo, JpegFailure* failure, const std::uint8_t* data,
                std::size_t size) {
  if (setjmp(failure->jump)) return false;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  jpeg_calc_output_dimensions(cinfo);
  return cinfo->output_components == 4;
}

// Decodes every scanline into its row of the picture.
bool ReadRows(j_decompress_ptr cinfo, JpegFailure* failure, std::uint8_t* pixels,
              std::size_t stride) {
  if (setjmp(failure->jump)) return false;
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = pixels + std::size_t{cinfo->output_scanline} * stride;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
  }
  return true;
}

// Frees libjpeg's structures on every way out, including a thrown allocation failure.
struct JpegReader {
  jpeg_decompress_struct cinfo{};
  JpegFailure failure{};
  jpeg_progress_mgr progress{};
  ~JpegReader() { jpeg_destroy_decompress(&cinfo); }  // safe after a failed creation too
};

// CMYK as Adobe writes it stores every channel inverted; other writers store it plainly.
void CmykToArgb(Picture& out, bool inverted) {
  for (std::uint32_t& p : out.pixels) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
    std::uint32_t c = b[0], m = b[1], y = b[2], k = b[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p = Argb(0xFF, (c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
  }
}

bool DecodeJpegBody(std::span<const std::uint8_t> data, Picture& out) {
  if (!RecognisesJpeg(data)) return false;
  JpegReader reader;
  reader.cinfo.err = jpeg_std_error(&reader.failure.manager);
  reader.failure.manager.error_exit = FailQuietly;
  reader.failure.manager.emit_message = FailOnWarning;
  reader.failure.manager.output_message = PrintNothing;
  if (!Create(&reader.cinfo, &reader.failure)) return false;
  reader.cinfo.mem->max_memory_to_use = MaxWorkingMemory;
  reader.progress.progress_monitor = LimitScans;
  reader.cinfo.progress = &reader.progress;

  if (!ReadHeader(&reader.cinfo, &reader.failure, data.data(), data.size())) {
    // libjpeg refuses a side over 65500 itself; the frame's sides are read by then, and the
    // check counts them as too large.
    if (reader.failure.manager.msg_code == JERR_IMAGE_TOO_BIG) {
      PictureSideFits(reader.cinfo.image_width, reader.cinfo.image_height);
    }
    return false;
  }
  const std::int64_t width = reader.cinfo.output_width;
  const std::int64_t height = reader.cinfo.output_height;
  if (!PlausiblePictureSize(width, height, data.size(), PixelsPerFileByte)) return false;
  if (!AllocatePicture(out, width, height, PictureFill::Unwritten)) return false;

  auto* pixels = reinterpret_cast<std::uint8_t*>(out.pixels.data());
  if (!ReadRows(&reader.cinfo, &reader.failure, pixels, static_cast<std::size_t>(width) * 4))
    return false;

  if (reader.cinfo.out_color_space == JCS_CMYK) {
    CmykToArgb(out, reader.cinfo.saw_Adobe_marker != 0);
  } else if constexpr (std::endian::native == std::endian::big) {
    for (std::uint32_t& p : out.pixels) {
      p = p >> 24 | (p >> 8 & 0xFF00u) | (p << 8 & 0xFF0000u) | p << 24;
    }
  }
  out.hasAlpha = false;
  return true;
}

}  // namespace

bool RecognisesJpeg(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(std::span<const std::uint8_t> data, Picture& out) {
  return DecodeWithoutThrowing<DecodeJpegBody>(data, out);
}
