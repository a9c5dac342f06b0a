// Frame composition: ClearDrawTarget and DrawSprites on the game's own tables, against
// (a) a memcpy of the bytes the frame writes, from the same pictures (the memory-bandwidth floor)
// and (b) SDL's software blitter composing the same frame onto a 640x480 ARGB8888 surface.
//
// The frames of the game (the gauge minigame in play, its results screen, the end picture at half
// opacity) are reached by playing the game headless on the stand-in data (--data=<folder>), so
// their tables are exactly what the game draws. The worst case is made in memory: a backdrop, all
// thirty minigame slots full screen and blended, all eighteen scene slots full screen with
// transparency, every picture a quarter pure black in a scattered pattern.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "Game.h"
#include "Headless.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Frames: the game's three tables, with the pictures they need kept alive
// ---------------------------------------------------------------------------------------------

struct Frame {
  std::string name;
  std::string title;  // as the table shows it
  double floorLimit;  // the goal against the memcpy floor
  BackdropRecord backdrop{};
  SpriteSlot minigame[MinigameSlotCount]{};
  SpriteSlot scene[SceneSlotCount]{};
};

// Copies the game's tables into a frame.
void CaptureTables(Frame& frame) {
  frame.backdrop = Backdrop;
  std::memcpy(frame.minigame, MinigameSprites, sizeof MinigameSprites);
  std::memcpy(frame.scene, SceneSprites, sizeof SceneSprites);
}

void UseTables(const Frame& frame) {
  Backdrop = frame.backdrop;
  std::memcpy(MinigameSprites, frame.minigame, sizeof MinigameSprites);
  std::memcpy(SceneSprites, frame.scene, sizeof SceneSprites);
}

// Every handle a frame refers to, and a way to point them elsewhere.
template <typename Visit>
void ForEachHandle(Frame& frame, Visit visit) {
  visit(frame.backdrop.Handle);
  for (SpriteSlot& slot : frame.minigame) visit(slot.Handle);
  for (SpriteSlot& slot : frame.scene) visit(slot.Handle);
}

// LoadScene releases every picture, so each captured frame keeps copies of the pictures its
// handles refer to; once all frames are captured they go back into the store under new handles.
// A handle that was already released when its frame was captured stays invalid.
std::map<ImageHandle, Picture> KeptPictures;

void KeepPictures(Frame& frame) {
  ForEachHandle(frame, [](std::int32_t& handle) {
    const Picture* picture = FindPicture(handle);
    if (picture == nullptr) {
      handle = -1;
    } else {
      KeptPictures.emplace(handle, *picture);
    }
  });
}

void RestorePictures(std::vector<Frame>& frames) {
  DeleteAllImages(0);
  std::map<ImageHandle, ImageHandle> renamed{{-1, -1}};
  for (auto& [old, picture] : KeptPictures) renamed[old] = StorePicture(std::move(picture));
  KeptPictures.clear();
  for (Frame& frame : frames) {
    ForEachHandle(frame, [&](std::int32_t& handle) { handle = renamed.at(handle); });
  }
}

// One frame of the game with the mouse at (x, y) and the given buttons.
void PlayFrame(int x, int y, int buttons) {
  SetScriptedMouse(x, y);
  SetScriptedButtons(buttons);
  RunFrame();
}

// Plays frames with the mouse at (x, y) until the game reaches state (at most limit frames).
bool PlayUntilState(int state, int x, int y, int limit) {
  for (int i = 0; i < limit && GameState != state; ++i) PlayFrame(x, y, 0);
  return GameState == state;
}

// Hovers over the centre of a scene slot for one frame, then clicks it.
void ClickSlot(const SpriteSlot& slot) {
  const int x = slot.X + slot.Width / 2, y = slot.Y + slot.Height / 2;
  PlayFrame(x, y, 0);
  PlayFrame(x, y, ButtonLeft);
  PlayFrame(x, y, 0);
}

// Plays the gauge minigame from its intro to play and on to its results screen, capturing both.
// The game hides the backdrop when play starts; the in-play frame draws it anyway, one more full
// screen, as the heavier frame of the two.
bool CaptureGaugeFrames(std::vector<Frame>& frames, std::string& why) {
  CurrentMinigame = Minigame3;
  LoadScene(SceneGameIntro);
  if (QuitRequested != 0) {
    why = "a picture of the gauge minigame did not load";
    return false;
  }
  GameState = StateGameIntro;
  ClickSlot(SceneSprites[5]);  // the start button
  if (!PlayUntilState(StateMinigame3, 320, 240, 200)) {
    why = "the curtains did not open on the gauge minigame";
    return false;
  }
  PlayFrame(200, 240, 0);  // the mouse over the second band
  Frame play{"gauge", "gauge minigame in play", 2.0};
  CaptureTables(play);
  play.backdrop.DrawState = 1;
  KeepPictures(play);
  frames.push_back(play);

  // A click at the full gauge fails; after the failure strip the finish button ends the attempt.
  PlayFrame(200, 240, ButtonLeft);
  PlayFrame(200, 240, 0);
  for (int i = 0; i < 100 && SceneSprites[6].DrawState != 1; ++i) PlayFrame(200, 240, 0);
  ClickSlot(SceneSprites[6]);
  if (!PlayUntilState(StateResults, 0, 0, 200)) {
    why = "the gauge minigame did not reach its results screen";
    return false;
  }
  PlayFrame(0, 0, 0);
  Frame results{"results", "results screen", 2.0};
  CaptureTables(results);
  KeepPictures(results);
  frames.push_back(results);
  return true;
}

// The end picture half faded in: DrawState 128 draws it at opacity 127.
bool CaptureEndFrame(std::vector<Frame>& frames, std::string& why) {
  LoadScene(SceneEndPicture);
  if (QuitRequested != 0) {
    why = "a picture of the end scene did not load";
    return false;
  }
  GameState = StateEndPicture;
  SceneSprites[0].DrawState = 128;
  Frame end{"end", "end picture at half opacity", 2.0};
  CaptureTables(end);
  KeepPictures(end);
  frames.push_back(end);
  return true;
}

// A full-screen picture with a quarter of its pixels pure black, scattered (a hash of the
// position), so that a branch per pixel cannot be predicted.
ImageHandle MakeQuarterBlackPicture(std::uint32_t seed) {
  Picture picture;
  AllocatePicture(picture, ScreenWidth, ScreenHeight);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ seed * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const std::uint32_t colour = (h >> 8) | 0x00101010u;  // never black by itself
    picture.pixels[i] = 0xFF000000u | ((h & 3) == 0 ? 0u : colour);
  }
  return StorePicture(std::move(picture));
}

Frame MakeWorstFrame() {
  Frame worst{"worst", "worst case", 4.0};
  worst.backdrop = {MakeQuarterBlackPicture(1), ScreenHeight, ScreenWidth, 1};
  const auto fullScreen = [](ImageHandle handle, int drawState) {
    SpriteSlot slot{};
    slot.Handle = handle;
    slot.Width = ScreenWidth;
    slot.Height = ScreenHeight;
    slot.DrawState = drawState;
    slot.Transparent = 1;
    return slot;
  };
  for (int i = 0; i < MinigameSlotCount; ++i) {
    worst.minigame[i] = fullScreen(MakeQuarterBlackPicture(100 + i), 2 + 8 * i);
  }
  for (int i = 0; i < SceneSlotCount; ++i) {
    worst.scene[i] = fullScreen(MakeQuarterBlackPicture(200 + i), 1);
  }
  return worst;
}

// ---------------------------------------------------------------------------------------------
// The draws of a frame, as DrawSprites makes them
// ---------------------------------------------------------------------------------------------

// One region draw: the part of the picture and where it goes, unclipped as the game gives it.
struct RegionDraw {
  const Picture* picture;
  int x, y, srcX, srcY, width, height;
  bool transparent;
  int opacity;  // 255, or 255 - DrawState for a blended slot
};

// The draws of a frame in the order DrawSprites makes them. The frames measured here use only
// region draws; a slot drawn stretched or rotated ends the program rather than be misjudged.
std::vector<RegionDraw> RegionDraws(const Frame& frame) {
  std::vector<RegionDraw> draws;
  if (frame.backdrop.DrawState == 1) {
    const Picture* picture = FindPicture(frame.backdrop.Handle);
    if (picture != nullptr) {
      draws.push_back(
          {picture, 0, 0, 0, 0, frame.backdrop.Width, frame.backdrop.Height, false, 255});
    }
  }
  const auto add = [&](const SpriteSlot& slot, bool mayRotate) {
    const Picture* picture = FindPicture(slot.Handle);
    if (slot.DrawState <= 0 || picture == nullptr) return;
    if (slot.ExtraWidth != 0 || slot.ExtraHeight != 0 ||
        (mayRotate && slot.DrawState == 1 && slot.Angle != 0)) {
      std::fprintf(stderr, "frame %s: a stretched or rotated slot is not measured here\n",
                   frame.name.c_str());
      std::exit(1);
    }
    draws.push_back({picture, slot.X, slot.Y, slot.SrcX, slot.SrcY, slot.Width, slot.Height,
                     slot.Transparent != 0, slot.DrawState == 1 ? 255 : 255 - slot.DrawState});
  };
  for (const SpriteSlot& slot : frame.minigame) add(slot, true);
  for (const SpriteSlot& slot : frame.scene) add(slot, false);
  return draws;
}

// The part of a draw that lands on the screen, clipped to the picture and the screen.
struct Clipped {
  int x, y, srcX, srcY, width, height;
};

bool Clip(const RegionDraw& d, Clipped& c) {
  const int left = std::max({0, -d.srcX, -d.x});
  const int right = std::min({d.width, d.picture->width - d.srcX, ScreenWidth - d.x});
  const int top = std::max({0, -d.srcY, -d.y});
  const int bottom = std::min({d.height, d.picture->height - d.srcY, ScreenHeight - d.y});
  if (left >= right || top >= bottom) return false;
  c = {d.x + left, d.y + top, d.srcX + left, d.srcY + top, right - left, bottom - top};
  return true;
}

// Whether the frame's clear is left out: the kit skips it when the first draw is an opaque copy
// over the whole screen, which writes every pixel anyway.
bool ClearCovered(const std::vector<RegionDraw>& draws) {
  Clipped c;
  return !draws.empty() && !draws[0].transparent && draws[0].opacity == 255 && Clip(draws[0], c) &&
         c.width == ScreenWidth && c.height == ScreenHeight;
}

// Pixels the frame writes: the clear (unless covered) and every clipped draw.
std::int64_t PixelsWritten(const std::vector<RegionDraw>& draws) {
  std::int64_t pixels = ClearCovered(draws) ? 0 : std::int64_t{ScreenWidth} * ScreenHeight;
  for (const RegionDraw& d : draws) {
    Clipped c;
    if (Clip(d, c)) pixels += std::int64_t{c.width} * c.height;
  }
  return pixels;
}

// ---------------------------------------------------------------------------------------------
// The three ways of composing a frame
// ---------------------------------------------------------------------------------------------

// The memory-bandwidth floor: the clear where the kit makes it, then every draw's rows copied
// from its picture.
void ComposeByMemcpy(const std::vector<RegionDraw>& draws, std::uint32_t* screen) {
  if (!ClearCovered(draws))
    std::memset(screen, 0, sizeof(std::uint32_t) * ScreenWidth * ScreenHeight);
  for (const RegionDraw& d : draws) {
    Clipped c;
    if (!Clip(d, c)) continue;
    for (int row = 0; row < c.height; ++row) {
      std::memcpy(screen + (c.y + row) * ScreenWidth + c.x,
                  d.picture->pixels.data() + std::size_t(c.srcY + row) * d.picture->width + c.srcX,
                  sizeof(std::uint32_t) * c.width);
    }
  }
}

// SDL's blitter: one surface per draw over the picture's own pixels, with the colour key, the
// per-pixel alpha and the surface alpha a port would set, composed onto an ARGB8888 surface.
struct SdlFrame {
  SDL_Surface* target = nullptr;
  std::vector<SDL_Surface*> sources;
  std::vector<SDL_Rect> parts, places;
};

SdlFrame MakeSdlFrame(const std::vector<RegionDraw>& draws) {
  SdlFrame sdl;
  sdl.target =
      SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  for (const RegionDraw& d : draws) {
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(d.picture->pixels.data()), d.picture->width, d.picture->height,
        32, d.picture->width * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool perPixelAlpha = d.transparent && d.picture->hasAlpha;
    if (d.transparent && !perPixelAlpha) SDL_SetColorKey(source, SDL_TRUE, 0);
    if (perPixelAlpha || d.opacity < 255) {
      SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceAlphaMod(source, static_cast<Uint8>(d.opacity));
    } else {
      SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    }
    sdl.sources.push_back(source);
    sdl.parts.push_back({d.srcX, d.srcY, d.width, d.height});
    sdl.places.push_back({d.x, d.y, d.width, d.height});
  }
  return sdl;
}

void ComposeBySdl(SdlFrame& sdl) {
  SDL_FillRect(sdl.target, nullptr, 0);
  for (std::size_t i = 0; i < sdl.sources.size(); ++i) {
    SDL_Rect place = sdl.places[i];  // SDL writes the clipped rectangle back
    SDL_BlitSurface(sdl.sources[i], &sdl.parts[i], sdl.target, &place);
  }
}

// Pixels of ours and SDL's frame that differ by more than rounding, to show that both compose
// the same frame.
int CountDifferences(const std::uint32_t* ours, const SDL_Surface* theirs) {
  int differing = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(theirs->pixels) + y * theirs->pitch);
    for (int x = 0; x < ScreenWidth; ++x) {
      const std::uint32_t a = ours[y * ScreenWidth + x], b = row[x];
      for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 2 || d < -2) {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

// ---------------------------------------------------------------------------------------------
// The benchmarks
// ---------------------------------------------------------------------------------------------

struct Measured {
  Frame frame;
  std::vector<RegionDraw> draws;
  SdlFrame sdl;
};

void ComposeOurs(const Frame& frame) {
  UseTables(frame);
  ClearDrawTarget();
  DrawSprites();
}

void RegisterFrame(Measured& m) {
  const std::int64_t bytes = PixelsWritten(m.draws) * 4;
  benchmark::RegisterBenchmark(("frame/" + m.frame.name + "/ours").c_str(),
                               [&m, bytes](benchmark::State& state) {
                                 for (auto _ : state) {
                                   ComposeOurs(m.frame);
                                   benchmark::DoNotOptimize(BackScreenPixels());
                                   benchmark::ClobberMemory();
                                 }
                                 state.SetBytesProcessed(state.iterations() * bytes);
                               })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("frame/" + m.frame.name + "/memcpy").c_str(),
                               [&m, bytes](benchmark::State& state) {
                                 std::vector<std::uint32_t> screen(ScreenWidth * ScreenHeight);
                                 for (auto _ : state) {
                                   ComposeByMemcpy(m.draws, screen.data());
                                   benchmark::DoNotOptimize(screen.data());
                                   benchmark::ClobberMemory();
                                 }
                                 state.SetBytesProcessed(state.iterations() * bytes);
                               })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("frame/" + m.frame.name + "/sdl").c_str(),
                               [&m](benchmark::State& state) {
                                 for (auto _ : state) {
                                   ComposeBySdl(m.sdl);
                                   benchmark::DoNotOptimize(m.sdl.target->pixels);
                                   benchmark::ClobberMemory();
                                 }
                               })
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = DataFolder(argc, argv);
  std::vector<char*> args = BenchArguments(argc, argv, "20", "0.01");
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());

  ResetHeadless();
  std::vector<Frame> frames;
  std::string why = "no stand-in data (--data=<folder>)";
  bool gameFrames = false;
  if (!data.empty() && std::filesystem::is_directory(data)) {
    std::filesystem::current_path(data);
    gameFrames = CaptureGaugeFrames(frames, why) && CaptureEndFrame(frames, why);
  }
  if (!gameFrames) frames.clear();
  RestorePictures(frames);
  frames.push_back(MakeWorstFrame());

  std::vector<Measured> measured;
  measured.reserve(frames.size());
  for (Frame& frame : frames) {
    Measured m{frame, RegionDraws(frame), {}};
    m.sdl = MakeSdlFrame(m.draws);
    measured.push_back(std::move(m));
  }
  for (Measured& m : measured) {
    ComposeOurs(m.frame);
    ComposeBySdl(m.sdl);
    const int differing = CountDifferences(BackScreenPixels(), m.sdl.target);
    std::fprintf(stderr, "frame %s: %zu draws, %lld bytes written, %d pixels differ from SDL's\n",
                 m.frame.name.c_str(), m.draws.size(),
                 static_cast<long long>(PixelsWritten(m.draws) * 4), differing);
    RegisterFrame(m);
  }

  BestTimes best;
  benchmark::RunSpecifiedBenchmarks(&best);

  if (!gameFrames) {
    for (const char* title :
         {"gauge minigame in play", "results screen", "end picture at half opacity"}) {
      PrintSkippedRow(std::string("frame: ") + title + " / memcpy floor", 2.0, why);
      PrintSkippedRow(std::string("frame: ") + title + " / SDL blitter", 1.0, why);
    }
  }
  for (const Measured& m : measured) {
    const double ours = best.Seconds("frame/" + m.frame.name + "/ours");
    PrintRatioRow("frame: " + m.frame.title + " / memcpy floor", ours,
                  best.Seconds("frame/" + m.frame.name + "/memcpy"), m.frame.floorLimit);
    PrintRatioRow("frame: " + m.frame.title + " / SDL blitter", ours,
                  best.Seconds("frame/" + m.frame.name + "/sdl"), 1.0);
  }
  for (Measured& m : measured) {
    for (SDL_Surface* s : m.sdl.sources) SDL_FreeSurface(s);
    SDL_FreeSurface(m.sdl.target);
  }
  return 0;
}
