// The total-results screen.
#include "Loaders.h"

bool LoadSceneTotalResults(NameBuffer&) { return true; }
void FrameTotalResults() {}
void ClickTotalResults(int, int) {}
