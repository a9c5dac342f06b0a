// The menu of picture views and the six views.
#include "Loaders.h"

bool LoadSceneViewMenu(NameBuffer&) { return true; }
bool LoadSceneView(int, NameBuffer&) { return true; }
void ClickViewMenu(int, int) {}
void ClickView(int, int, int) {}
