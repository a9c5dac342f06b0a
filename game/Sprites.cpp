// Drawing the backdrop and the two sprite tables, and the conventions the states share: the
// strict-inside test, the button hover frame, the chosen and lit buttons and the digit strip.

#include "Game.h"

namespace {

// The factor from whole degrees to radians, held in single precision as designed.
constexpr float RadiansPerDegree = 0.017453292f;

// The whole picture stretched by ExtraWidth and ExtraHeight, split around the slot.
void DrawStretched(const SpriteSlot& slot) {
  const int halfWidth = slot.ExtraWidth / 2;
  const int halfHeight = slot.ExtraHeight / 2;
  DrawImageStretched(
      slot.X - halfWidth, slot.Y - halfHeight, slot.X + slot.Width + slot.ExtraWidth - halfWidth,
      slot.Y + slot.Height + slot.ExtraHeight - halfHeight, slot.Handle, slot.Transparent);
}

void DrawRegion(const SpriteSlot& slot) {
  DrawImageRegion(slot.X, slot.Y, slot.SrcX, slot.SrcY, slot.Width, slot.Height, slot.Handle,
                  slot.Transparent, 0);
}

void DrawUnrotated(const SpriteSlot& slot) {
  if (slot.ExtraWidth != 0 || slot.ExtraHeight != 0) {
    DrawStretched(slot);
  } else {
    DrawRegion(slot);
  }
}

// One slot; rotation is read only on the minigame layer, and never for a blended slot.
void DrawSlot(const SpriteSlot& slot, bool mayRotate) {
  if (slot.DrawState <= 0) return;
  if (slot.DrawState == 1) {
    if (mayRotate && slot.Angle != 0) {
      DrawImageRotated(slot.X, slot.Y, 1.0, slot.Angle * static_cast<double>(RadiansPerDegree),
                       slot.Handle, slot.Transparent, 0);
    } else {
      DrawUnrotated(slot);
    }
    return;
  }
  SelectBlendMode(BlendAlpha, 255 - slot.DrawState);
  DrawUnrotated(slot);
  SelectBlendMode(BlendOpaque, 0);
}

}  // namespace

void DrawSprites() {
  if (Backdrop.DrawState == 1) {
    DrawImageRegion(0, 0, 0, 0, Backdrop.Width, Backdrop.Height, Backdrop.Handle, 0, 0);
  }
  for (const SpriteSlot& slot : MinigameSprites) DrawSlot(slot, true);
  for (const SpriteSlot& slot : SceneSprites) DrawSlot(slot, false);
}

bool IsInsideSlot(const SpriteSlot& slot, int x, int y) {
  // Compared in 64 bits so that no stored position or size can overflow the sums.
  const std::int64_t left = slot.X, top = slot.Y;
  return left < x && x < left + slot.Width && top < y && y < top + slot.Height;
}

void SetHoverFrame(SpriteSlot& button, int x, int y) {
  button.SrcY = IsInsideSlot(button, x, y) ? ButtonLitFrame : 0;
}

bool FinishButtonLit() {
  return SceneSprites[FinishButtonSlot].SrcY == ButtonLitFrame;
}

bool ChosenBySrcX(const SpriteSlot& slot) {
  return slot.SrcX == slot.Width;
}

void ShowDigit(SpriteSlot& slot, int digit) {
  slot.SrcX = digit * slot.Width;
}

void ShowThreeDigits(SpriteSlot& hundreds, SpriteSlot& tens, SpriteSlot& units, int value) {
  ShowDigit(hundreds, value / 100);
  ShowDigit(tens, (value % 100) / 10);
  ShowDigit(units, value % 10);
}
