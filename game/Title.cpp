// Boot, title, story and intro.
#include "Game.h"

void ResetProgress() {}
void FrameBoot() {}
void FrameTitle() {}
void FrameGameIntro() {}
void ClickTitle(int, int) {}
void RightClickTitle() {}
void ClickStory(int, int) {}
void ClickGameIntro(int, int) {}
