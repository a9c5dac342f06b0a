// The definitions of the game's global state (declared and described in Game.h).

#include "Game.h"

// The state machine.
std::int32_t GameState;
std::int32_t SubState;
std::int32_t PhaseStep;
std::int32_t ButtonLatch;
std::int32_t QuitRequested;

// The sprite tables.
BackdropRecord Backdrop;
SpriteSlot MinigameSprites[MinigameSlotCount];
SpriteSlot SceneSprites[SceneSlotCount];

// Scores and progress.
std::int32_t Scores[ScoreEntryCount];
std::int32_t BestScores[ScoreEntryCount];
std::int32_t NewRecordFlag;
std::int32_t ScoreBonus;
std::int32_t PlayMode;
std::int32_t CurrentMinigame;
std::int32_t EndingCount;
std::int32_t UnlockTable[GalleryPictureCount];
std::int32_t PictureViewOpen;

// One attempt at a minigame.
std::int32_t TimerTens;
std::int32_t TimerSeconds;
std::int32_t TimerFrames;
std::int32_t AnimFrame;
std::int32_t ResultValue;
std::int32_t TimeUpFlag;
std::int32_t PenaltyCount;
std::int32_t CardBoard[CardBoardSize];
