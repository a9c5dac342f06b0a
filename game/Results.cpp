// Results, epilogue and end picture.
#include "Game.h"

void FrameResults() {}
void FrameEndPicture() {}
void ClickResults(int, int) {}
void ClickEpilogue(int, int) {}
void ClickEndPicture(int, int) {}
