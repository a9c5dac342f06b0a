// Minigames 1, 2 and 4.
#include "Loaders.h"

bool LoadMinigameSet1(NameBuffer&) { return true; }
bool LoadMinigameSet2(NameBuffer&) { return true; }
bool LoadMinigameSet4(NameBuffer&) { return true; }
void DealMemoryCards() {}
void ClickMinigame1(int, int) {}
void ClickMinigame2(int, int) {}
void ClickMinigame4(int, int) {}
