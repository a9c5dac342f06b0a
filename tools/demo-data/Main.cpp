// demo-data: writes the stand-in pictures and sounds into the folder given as its one argument,
// as GDF/ and WAV/, ready for the game to be started there.

#include <cstdio>
#include <string>

#include "DemoData.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "demo-data");
    return 2;
  }
  std::string error;
  if (!WriteDemoData(argv[1], error)) {
    std::fprintf(stderr, "demo-data: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
