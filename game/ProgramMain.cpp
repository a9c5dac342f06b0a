// The program's entry: the game's own entry point gives the exit code.
#include "Game.h"

int main() {
  return GameMain();
}
