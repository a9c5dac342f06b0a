// The game's global state (declared and described in Game.h), defined from one list: the
// definitions, the reset and the list of blocks that tests compare all come from GAME_DATA, so a
// new global is one more line there (and its declaration in Game.h).

#include <cstring>  // std::memset

#include "Game.h"

// Every global: its type, its name and its array size (empty for a single value).
// clang-format off
#define GAME_DATA(X)                                          \
  /* The state machine. */                                    \
  X(std::int32_t,   GameState,        )                       \
  X(std::int32_t,   SubState,         )                       \
  X(std::int32_t,   PhaseStep,        )                       \
  X(std::int32_t,   ButtonLatch,      )                       \
  X(std::int32_t,   QuitRequested,    )                       \
  X(char,           FailedLoadName,   [FailedLoadTextSize])   \
  X(char,           FailedLoadReason, [FailedLoadTextSize])   \
  /* The sprite tables. */                                    \
  X(BackdropRecord, Backdrop,         )                       \
  X(SpriteSlot,     MinigameSprites,  [MinigameSlotCount])    \
  X(SpriteSlot,     SceneSprites,     [SceneSlotCount])       \
  /* Scores and progress. */                                  \
  X(std::int32_t,   Scores,           [ScoreEntryCount])      \
  X(std::int32_t,   BestScores,       [ScoreEntryCount])      \
  X(std::int32_t,   NewRecordFlag,    )                       \
  X(std::int32_t,   ScoreBonus,       )                       \
  X(std::int32_t,   PlayMode,         )                       \
  X(std::int32_t,   CurrentMinigame,  )                       \
  X(std::int32_t,   EndingCount,      )                       \
  X(std::int32_t,   UnlockTable,      [GalleryPictureCount])  \
  X(std::int32_t,   PictureViewOpen,  )                       \
  /* One attempt at a minigame. */                            \
  X(std::int32_t,   TimerTens,        )                       \
  X(std::int32_t,   TimerSeconds,     )                       \
  X(std::int32_t,   TimerFrames,      )                       \
  X(std::int32_t,   AnimFrame,        )                       \
  X(std::int32_t,   ResultValue,      )                       \
  X(std::int32_t,   TimeUpFlag,       )                       \
  X(std::int32_t,   PenaltyCount,     )                       \
  X(std::int32_t,   CardBoard,        [CardBoardSize])
// clang-format on

#define DEFINE_GLOBAL(type, name, size) type name size;
GAME_DATA(DEFINE_GLOBAL)
#undef DEFINE_GLOBAL

namespace {

#define BLOCK_OF(type, name, size) {#name, &name, sizeof name},
const GameDataBlock Blocks[] = {GAME_DATA(BLOCK_OF)};
#undef BLOCK_OF

}  // namespace

const std::span<const GameDataBlock> GameDataBlocks = Blocks;

void ResetGameData() {
  for (const GameDataBlock& block : GameDataBlocks) std::memset(block.Address, 0, block.Size);
}
