// demo-data-preview: writes every stand-in drawing as a PNG into the folder given, to look at
// the pictures while drawing them (not built by default).

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "Canvas.h"
#include "DemoData.h"
#include "PictureFiles.h"

// Draws demo pictures by name and saves them as RGB PNG, one file per picture in a folder or all
// packed on a single sheet. Names come from the command line, or from DemoPictures() when none are
// given. Each drawing is copied into a Canvas, which is then encoded at once or blitted onto the
// shared contact canvas, saved after the loop. An unknown name ends the run with 1 but leaves
// files already written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [NAME...]\n", argc > 0 ? argv[0] : "preview");
    return 2;
  }
  // --sheet OUT.png NAME...: every named picture on one contact sheet, rows of 1300 pixels.
  const bool sheet = std::string(argv[1]) == "--sheet";
  std::vector<std::string> names;
  for (int i = sheet ? 3 : 2; i < argc; ++i) names.push_back(argv[i]);
  Canvas contact(1300, 2600, 0x808080);
  int penX = 0, penY = 0, rowHeight = 0;
  if (names.empty()) {
    for (const DemoPicture& picture : DemoPictures()) names.push_back(picture.name);
  }
  for (const std::string& name : names) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!DrawDemoPicture(name, width, height, pixels)) {
      std::fprintf(stderr, "unknown picture %s\n", name.c_str());
      return 1;
    }
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) canvas.Set(x, y, pixels[std::size_t(y) * width + x]);
    }
    if (sheet) {
      // A picture that would cross the right edge starts a new row: at penX 904 a width of 400
      // would end at 1304, so it wraps.
      if (penX + width > 1300) {
        penX = 0;
        penY += rowHeight + 4;
        rowHeight = 0;
      }
      contact.Blit(canvas, penX, penY);
      penX += width + 4;
      rowHeight = std::max(rowHeight, height);
      continue;
    }
    std::vector<std::uint8_t> png;
    std::string error;
    if (!EncodePicture(canvas, PictureFormat::PngRgb, png, error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    std::ofstream(std::string(argv[1]) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  if (sheet) {
    std::vector<std::uint8_t> png;
    std::string error;
    // rowHeight still belongs to the open last row, so penY plus rowHeight is the height in use.
    EncodePicture(contact.Crop(0, 0, 1300, std::min(2600, penY + rowHeight)), PictureFormat::PngRgb,
                  png, error);
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  return 0;
}
