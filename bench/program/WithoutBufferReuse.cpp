// The program with the picture store's buffer reuse turned off, so that run-program can show
// the peak memory of a road without it next to the program's own.
#include "Game.h"
#include "Kit.h"

int main() {
  SetPictureBufferReuse(false);
  return GameMain();
}
