// The loading rows shared by the scene loader and the minigame sets: one row per slot, read
// against the screen it builds, loaded in order.
#pragma once

#include <span>

#include "Game.h"

// Which loader reads a file.
enum class Kind {
  Gd,     // header-blanked bitmap, through LoadGdImage
  Plain,  // plain picture, through LoadImageFile
};

// What a failed load (-1) does.
enum class OnFail {
  GoOn,  // the -1 is stored, the slot is set up and draws nothing
  Quit,  // the -1 is stored, QuitRequested is set and the loading stops at once
};

// The slot value of a row that fills the Backdrop instead of a table slot.
constexpr int BackdropRow = -1;

// One picture of a scene or a minigame set. Fields a row does not name keep the values that the
// loader's common start gives every slot (X, Y, SrcX and SrcY 0, Transparent 1).
struct SlotRow {
  int slot;          // index in the table, or BackdropRow
  const char* file;  // a name, or a pattern with one integer ("%d" or "%02d")
  int number = 0;    // the integer formatted into a pattern
  Kind kind = Kind::Gd;
  OnFail onFail = OnFail::GoOn;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int drawState = 0;
  int srcX = 0;
  int srcY = 0;
  int transparent = 1;
};

// A buffer to form one name in, local to the function that loads it.
struct NameBuffer {
  char text[64];
};

// Forms a name from a pattern with one integer, into the buffer; returns the buffer's text.
const char* FormatName(NameBuffer& buffer, const char* pattern, int number);

// Loads a file with the given loader.
ImageHandle LoadPicture(Kind kind, const char* name);

// Sets the fields of a table row (all but Handle) without loading anything: for slots whose
// picture is loaded elsewhere, such as the dealt cards.
void PlaceRow(SpriteSlot* table, const SlotRow& row);

// Loads one row into table (or the Backdrop) and sets its fields. A failed Quit row stores -1,
// sets QuitRequested and returns false without setting the other fields.
bool LoadRow(SpriteSlot* table, const SlotRow& row);

// Loads the rows in order; false at the first failed Quit row, whose later rows are not loaded.
bool LoadRows(SpriteSlot* table, std::span<const SlotRow> rows);

// Hides every minigame slot and clears its place, size, frame and angle; Handle, ExtraWidth,
// ExtraHeight and Transparent are left as they are.
void ClearMinigameSlots();

// ---------------------------------------------------------------------------------------------
// The scenes and minigame sets that live with their states. Each returns false when a Quit load
// failed, so that its caller stops too.
// ---------------------------------------------------------------------------------------------

bool LoadSceneTitle();
bool LoadSceneStory();
bool LoadSceneGameIntro();
bool LoadSceneTotalResults();
bool LoadSceneEpilogue();
bool LoadSceneEndPicture();
bool LoadSceneGameSelect();
bool LoadSceneGallery();
bool LoadSceneViewMenu();
// One of the six picture views, scene SceneView2 to SceneView8.
bool LoadSceneView(int scene);

bool LoadMinigameSet1();
bool LoadMinigameSet2();
bool LoadMinigameSet3();
bool LoadMinigameSet4();
bool LoadMinigameSet5();
bool LoadMinigameSet6();
bool LoadMinigameSet7();
bool LoadMinigameSet8();
