// The curtains, the countdown and the results set-up.
#include "Game.h"

void FrameCurtain() {}
