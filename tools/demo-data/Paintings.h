// The drawings of the stand-in pictures. Each painter fills a canvas that already has the file's
// full size (every frame of a strip) and is pure black, the colour the game skips when it draws
// with transparency. number is the number in a numbered file name (5-07 gives 7), or a variant.
#pragma once

#include "Canvas.h"

using Painter = void (*)(Canvas& canvas, int number);

// Title, story and menus.
void PaintTitleBackground(Canvas& c, int);
void PaintMenu(Canvas& c, int);
void PaintMenuHighlight(Canvas& c, int item);  // 1 to 4
void PaintDigits(Canvas& c, int);
void PaintResultsPanel(Canvas& c, int);
void PaintCommonBackdrop(Canvas& c, int);
void PaintClock(Canvas& c, int);
void PaintSidePicture(Canvas& c, int);
void PaintNewRecord(Canvas& c, int);
void PaintQuitOverlay(Canvas& c, int);
void PaintMessages(Canvas& c, int);
void PaintStoryBackground(Canvas& c, int);
void PaintStoryPanel(Canvas& c, int);
void PaintCurtain(Canvas& c, int right);  // 0 left, 1 right
void PaintCountdown(Canvas& c, int);
void PaintIntroButton(Canvas& c, int start);  // 0 rules, 1 start
void PaintTitleStrip(Canvas& c, int);
void PaintButtonStrip(Canvas& c, int);
void PaintTotalPanel(Canvas& c, int);
void PaintPageArrow(Canvas& c, int);
void PaintLockedThumbnail(Canvas& c, int picture);
void PaintUnlockedThumbnail(Canvas& c, int picture);
void PaintGalleryPicture(Canvas& c, int picture);
void PaintEndPicture(Canvas& c, int);
void PaintBackButton(Canvas& c, int);
void PaintGameThumbnail(Canvas& c, int minigame);
void PaintIntro(Canvas& c, int minigame);

// The minigames' own pictures.
void PaintCardTable(Canvas& c, int);
void PaintCard(Canvas& c, int face);
void PaintSweepBand(Canvas& c, int file);  // G1-01 to G1-04: bands 4 down to 1
void PaintSweepSuccess(Canvas& c, int);
void PaintGaugeFrame(Canvas& c, int);
void PaintGaugeBar(Canvas& c, int);
void PaintSuccessStrip(Canvas& c, int);
void PaintFailureStrip(Canvas& c, int);
void PaintFlashBackground(Canvas& c, int);
void PaintFlashPhoto(Canvas& c, int file);
void PaintUprightGaugeFrame(Canvas& c, int);
void PaintUprightGaugeBar(Canvas& c, int);
void PaintFlashSmall(Canvas& c, int file);
void PaintFadeBackground(Canvas& c, int);
void PaintFadePicture(Canvas& c, int file);
void PaintTowerBackground(Canvas& c, int);
void PaintTowerSquare(Canvas& c, int file);
void PaintTowerLadder(Canvas& c, int);
void PaintTowerBell(Canvas& c, int);
void PaintLiftBackground(Canvas& c, int);
void PaintLiftPanel(Canvas& c, int);
void PaintLiftCabin(Canvas& c, int);
void PaintMatchBackground(Canvas& c, int);
void PaintMatchCorners(Canvas& c, int);
void PaintMatchTargets(Canvas& c, int);
void PaintMatchCovers(Canvas& c, int);
void PaintMatchFull(Canvas& c, int file);  // G6-05 to G6-09: pictures 0 to 4
void PaintWalk(Canvas& c, int file);       // G7-01 to G7-08

// Alpha companions: brightness is the alpha of the picture beside it.
void PaintFeatheredAlpha(const Canvas& picture, Canvas& alpha, int radius);
void PaintVignetteAlpha(const Canvas& picture, Canvas& alpha);
