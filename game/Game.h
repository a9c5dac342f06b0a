// All the game's state and the functions that share it. The game is plain functions over these
// globals and fixed tables: no classes, no heap, no exceptions. Every variable starts at zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform.h"

// ---------------------------------------------------------------------------------------------
// Sprite records
// ---------------------------------------------------------------------------------------------

// One picture on the screen. Field order matters to nobody but is kept as designed.
struct SpriteSlot {
  std::int32_t Handle;       // picture; -1 after a failed load; a deleted one draws nothing
  std::int32_t X;            // left edge (centre when drawn rotated)
  std::int32_t Y;            // top edge (centre when drawn rotated)
  std::int32_t Height;       // height of the drawn rectangle and of the part of the picture
  std::int32_t Width;        // width of the drawn rectangle and of the part of the picture
  std::int32_t DrawState;    // 0 or below hidden, 1 drawn, 2 and above blended at 255 - DrawState
  std::int32_t ExtraWidth;   // added width of a stretched draw
  std::int32_t ExtraHeight;  // added height of a stretched draw
  std::int32_t SrcX;         // column of the part inside the picture (frame of a strip)
  std::int32_t SrcY;         // row of the part inside the picture (frame of a strip)
  std::int32_t Angle;        // whole degrees clockwise; read for minigame slots only
  std::int32_t Transparent;  // non-zero: pure black pixels are not drawn
};

// The full-screen picture drawn first, only while DrawState is 1.
struct BackdropRecord {
  std::int32_t Handle;
  std::int32_t Height;
  std::int32_t Width;
  std::int32_t DrawState;
};

constexpr int MinigameSlotCount = 30;
constexpr int SceneSlotCount = 18;

// ---------------------------------------------------------------------------------------------
// Game states, scenes and minigames
// ---------------------------------------------------------------------------------------------

constexpr int StateBoot = 0;
constexpr int StateTitle = 1;
constexpr int StateStory = 2;
constexpr int StateGameIntro = 3;
constexpr int StateCurtain = 4;
constexpr int StateMinigame1 = 5;  // minigame n plays in state n + 4
constexpr int StateMinigame2 = 6;
constexpr int StateMinigame3 = 7;
constexpr int StateMinigame4 = 8;
constexpr int StateMinigame5 = 9;
constexpr int StateMinigame6 = 10;
constexpr int StateMinigame7 = 11;
constexpr int StateMinigame8 = 12;
constexpr int StateGameSelect = 20;
constexpr int StateGallery = 30;
constexpr int StateViewMenu = 40;
constexpr int StateView2 = 41;
constexpr int StateView3 = 42;
constexpr int StateView4 = 43;
constexpr int StateView5 = 44;
constexpr int StateView6 = 45;
constexpr int StateView8 = 46;
constexpr int StateResults = 100;
constexpr int StateTotalResults = 101;
constexpr int StateEpilogue = 102;
constexpr int StateEndPicture = 200;

constexpr int SceneTitle = 1;
constexpr int SceneStory = 2;
constexpr int SceneGameIntro = 3;
constexpr int SceneTotalResults = 4;
constexpr int SceneEpilogue = 5;
constexpr int SceneEndPicture = 6;
constexpr int SceneGameSelect = 7;
constexpr int SceneGallery = 8;
constexpr int SceneViewMenu = 9;
constexpr int SceneView2 = 10;
constexpr int SceneView3 = 11;
constexpr int SceneView4 = 12;
constexpr int SceneView5 = 13;
constexpr int SceneView6 = 14;
constexpr int SceneView8 = 15;

constexpr int Minigame1 = 1;
constexpr int Minigame2 = 2;
constexpr int Minigame3 = 3;
constexpr int Minigame4 = 4;
constexpr int Minigame5 = 5;
constexpr int Minigame6 = 6;
constexpr int Minigame7 = 7;
constexpr int Minigame8 = 8;

// Minigame slots of the common tail that ends every complete set.
constexpr int TailClock = 25;            // the clock icon during play
constexpr int TailResultsBackdrop = 26;  // the backdrop of the results screen
constexpr int TailDigit0 = 27;  // 27, 28, 29: the timer's tens and units, then the result's digits

constexpr int ScoreEntryCount = 9;       // entry n for minigame n (1 to 8), and entry 0
constexpr int GalleryPictureCount = 30;  // gallery pictures 1 to 30, at entries 0 to 29
constexpr int CardBoardSize = 9;         // memory deal: cells 1 to 8 and its drawn face in entry 0
constexpr int FramesPerSecond = 55;      // frames of one second of a minigame's timer

constexpr int ButtonLitFrame = 39;   // SrcY of a button's lit frame; 0 is the plain one
constexpr int FinishButtonSlot = 6;  // scene slot of a minigame's finish button (the results' next)
constexpr int DigitWidth = 21;       // one digit of the digit strip ".\GDF\1-07.GD"
constexpr int DigitHeight = 33;

// ---------------------------------------------------------------------------------------------
// The minigame table
// ---------------------------------------------------------------------------------------------

// The number on the results digits: base + sign × ResultValue, on two or three digits.
struct ResultRule {
  int base;
  int sign;
  int digits;
};

// One minigame: what the loader, the curtains, the results and the intro know of it. The table
// is beside the minigame loader.
struct MinigameRow {
  int minigame;                // 1 to 8
  bool (*loadSet)();           // loads its own pictures; false when a Quit load failed
  int clockX, clockY;          // the clock icon during play
  int timerX[3], timerY;       // the timer's digit slots during play
  std::uint32_t shownAtStart;  // minigame slots shown when play starts, besides clock and timer
  int timerTens;               // the play time, in tens of seconds
  ResultRule result;           // the number its results screen shows
  int panelFrame;              // SrcX of the results panel frame that suits its kind of result
  bool hidesCursor;            // the intro's start button hides the cursor
};

// The row of minigame n, or nullptr when n is not 1 to 8.
const MinigameRow* FindMinigameRow(int minigame);

// ---------------------------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------------------------

// The current game state: selects the click and per-frame behaviour.
extern std::int32_t GameState;
// The step within the current state.
extern std::int32_t SubState;
// A second step or frame counter within a state.
extern std::int32_t PhaseStep;
// 1 when the left or right button was down in the previous frame.
extern std::int32_t ButtonLatch;
// 1 once the program is to end after the current frame; never cleared.
extern std::int32_t QuitRequested;
// The name of the picture whose failed load ended the game and the kit's reason for it, kept for
// GameMain's message; empty while no such load has failed.
constexpr int FailedLoadTextSize = 256;
extern char FailedLoadName[FailedLoadTextSize];
extern char FailedLoadReason[FailedLoadTextSize];

// ---------------------------------------------------------------------------------------------
// The sprite tables
// ---------------------------------------------------------------------------------------------

// The full-screen background, drawn first.
extern BackdropRecord Backdrop;
// The current minigame's pictures, drawn after the backdrop.
extern SpriteSlot MinigameSprites[MinigameSlotCount];
// The current screen's pictures, drawn last.
extern SpriteSlot SceneSprites[SceneSlotCount];

// ---------------------------------------------------------------------------------------------
// Scores and progress
// ---------------------------------------------------------------------------------------------

// The score of the last attempt at each minigame (entries 1 to 8; entry 0 is written by resets).
extern std::int32_t Scores[ScoreEntryCount];
// The best score of each minigame; 60 at start-up.
extern std::int32_t BestScores[ScoreEntryCount];
// 1 when the attempt just finished beat the best score.
extern std::int32_t NewRecordFlag;
// Added to the score of the minigame whose set sets it.
extern std::int32_t ScoreBonus;
// 0 on the road of this edition; 1 would be the single-game mode.
extern std::int32_t PlayMode;
// The minigame the intro and the curtains prepare, 1 to 8.
extern std::int32_t CurrentMinigame;
// The number of times the end picture has run to its end.
extern std::int32_t EndingCount;
// Gallery pictures unlocked (1) or locked (0).
extern std::int32_t UnlockTable[GalleryPictureCount];
// 1 once the gallery has opened a picture full screen.
extern std::int32_t PictureViewOpen;

// ---------------------------------------------------------------------------------------------
// One attempt at a minigame
// ---------------------------------------------------------------------------------------------

// The time left as shown: tens and units of whole seconds.
extern std::int32_t TimerTens;
extern std::int32_t TimerSeconds;
// Frames counted in the current displayed second, 0 to FramesPerSecond - 1.
extern std::int32_t TimerFrames;
// Frame counter of a minigame's animations.
extern std::int32_t AnimFrame;
// The number a minigame leaves for its results screen.
extern std::int32_t ResultValue;
// 1 once the countdown has run out.
extern std::int32_t TimeUpFlag;
// Mistakes counted against the score of the picture-matching minigame.
extern std::int32_t PenaltyCount;
// The card deals' board, shared by both deals.
extern std::int32_t CardBoard[CardBoardSize];

// ---------------------------------------------------------------------------------------------
// All the globals above, as one list
// ---------------------------------------------------------------------------------------------

// One global as memory.
struct GameDataBlock {
  const char* Name;
  void* Address;
  std::size_t Size;
};

// Every global of the game, once, in the order of their definitions in GameData.cpp.
extern const std::span<const GameDataBlock> GameDataBlocks;
// Returns every global to its program-start value (all zero); the tests start from it.
void ResetGameData();

// ---------------------------------------------------------------------------------------------
// Entry, frame loop and dispatch
// ---------------------------------------------------------------------------------------------

// The program: starts the kit, runs the frame loop, shuts the kit down. The exit code: -1 when
// the kit cannot start, 1 after a failed load ended the game (with one line on stderr), else 0.
int GameMain();
// One frame: clear, mouse buttons, per-frame work, drawing, present.
void RunFrame();
// Every frame the left button is down; acts only on a new press.
void OnLeftClick();
// Every frame the right button is down and the left one is not; acts only on a new press.
void OnRightClick();
// The per-frame handler of the current state.
void UpdateState();

// ---------------------------------------------------------------------------------------------
// Sprites and drawing
// ---------------------------------------------------------------------------------------------

// Draws the backdrop, then the minigame slots, then the scene slots.
void DrawSprites();
// The strict-inside test: X < x < X + Width and Y < y < Y + Height.
bool IsInsideSlot(const SpriteSlot& slot, int x, int y);
// A button's hover frame: SrcY 39 while (x, y) is strictly inside it, else 0.
void SetHoverFrame(SpriteSlot& button, int x, int y);
// Whether the finish button shows its lit frame.
bool FinishButtonLit();
// Whether a button or thumbnail is chosen: its frame moved one slot width into its picture.
bool ChosenBySrcX(const SpriteSlot& slot);
// Shows digit d on a digit slot: SrcX = d times the slot's Width.
void ShowDigit(SpriteSlot& slot, int digit);
// Shows v on three digit slots: hundreds, tens, units.
void ShowThreeDigits(SpriteSlot& hundreds, SpriteSlot& tens, SpriteSlot& units, int value);

// ---------------------------------------------------------------------------------------------
// Loading pictures
// ---------------------------------------------------------------------------------------------

// Loads a header-blanked bitmap: writes "BM" into the file, loads it, blanks it again.
ImageHandle LoadGdImage(const char* path);
// A load that ends the game has failed: sets QuitRequested and keeps the name and the kit's
// reason of the first such failure.
void QuitOnFailedLoad(const char* name);
// Sets up the pictures of scene n (1 to 15).
void LoadScene(int scene);
// Prepares the minigame slots for minigame n (1 to 8), as its row of the minigame table says.
void LoadMinigame(int minigame);

// ---------------------------------------------------------------------------------------------
// Boot, title, story and intro
// ---------------------------------------------------------------------------------------------

void ResetProgress();
void FrameBoot();
void FrameTitle();
void FrameGameIntro();
void ClickTitle(int x, int y);
void RightClickTitle();
void ClickStory(int x, int y);
void ClickGameIntro(int x, int y);

// ---------------------------------------------------------------------------------------------
// Curtains, minigames and results
// ---------------------------------------------------------------------------------------------

void FrameCurtain();
// The common end of an attempt at minigame n.
void FinishMinigame(int minigame);
// The results screen of minigame n, set up beneath the closed curtains.
void SetUpResults(int minigame);

void FrameMinigame3();
void ClickMinigame1(int x, int y);
void ClickMinigame2(int x, int y);
void ClickMinigame3(int x, int y);
void ClickMinigame4(int x, int y);
void ClickMinigame5(int x, int y);
void ClickMinigame6(int x, int y);
void ClickMinigame7(int x, int y);
void ClickMinigame8(int x, int y);
void RightClickMinigame8();
void DealMemoryCards();
void DealMatchCards();

void FrameResults();
void FrameEndPicture();
void ClickResults(int x, int y);
void ClickEpilogue(int x, int y);
void ClickEndPicture(int x, int y);

void FrameTotalResults();
void ClickTotalResults(int x, int y);

// ---------------------------------------------------------------------------------------------
// Menus and picture views
// ---------------------------------------------------------------------------------------------

void ClickGameSelect(int x, int y);
void ClickGallery(int x, int y);
void ClickViewMenu(int x, int y);
// The click of a picture view, state StateView2 to StateView8.
void ClickView(int state, int x, int y);
