// The gauge minigame and the common finish of every minigame.
#include "Loaders.h"

bool LoadMinigameSet3(NameBuffer&) { return true; }
void FrameMinigame3() {}
void ClickMinigame3(int, int) {}
void FinishMinigame(int) {}
