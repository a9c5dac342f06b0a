// A libFuzzer target for the decoder named by FUZZ_DECODER: the decoder is called directly on
// every input, recognised or not, and a picture it accepts must be whole and within the limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Kit.h"

namespace {

const PictureDecoder& Decoder() {
  for (const PictureDecoder& d : PictureDecoders()) {
    if (std::strcmp(d.name, FUZZ_DECODER) == 0) return d;
  }
  std::abort();  // a target for a decoder that does not exist
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PictureDecoder& decoder = Decoder();
  Picture picture;
  if (decoder.decode({data, size}, picture)) {
    const bool whole =
        picture.width > 0 && picture.height > 0 && picture.width <= MaxPictureSide &&
        picture.height <= MaxPictureSide &&
        picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height);
    if (!whole) std::abort();
  }
  return 0;
}
