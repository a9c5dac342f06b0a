// Minigames 5 to 8.
#include "Loaders.h"

bool LoadMinigameSet5(NameBuffer&) { return true; }
bool LoadMinigameSet6(NameBuffer&) { return true; }
bool LoadMinigameSet7(NameBuffer&) { return true; }
bool LoadMinigameSet8(NameBuffer&) { return true; }
void DealMatchCards() {}
void ClickMinigame5(int, int) {}
void ClickMinigame6(int, int) {}
void ClickMinigame7(int, int) {}
void ClickMinigame8(int, int) {}
void RightClickMinigame8() {}
