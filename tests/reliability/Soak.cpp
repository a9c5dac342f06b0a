// The soak (see Soak.h).

#include "Soak.h"

#include <chrono>
#include <string>

#include "Game.h"
#include "Headless.h"
#include "WholeRun.h"

namespace {

// Notes a fault; past the first fifty only their number is kept.
void AddFault(SoakReport& report, const std::string& what) {
  if (report.faults.size() < 50) {
    AddFault(report, what);
  } else {
    ++report.moreFaults;
  }
}

// What endings have unlocked, as designed: entries 0 to 19 by endings 1 to 20, entry 20 by the
// 30th, nothing else on this road.
bool UnlockedAsDesigned(int endings, int entry) {
  // Entry n opens with ending n + 1: after 3 endings entries 0, 1 and 2 are open and entry 3 is
  // not. From ending 20 on, all of these stay open.
  if (entry < 20) return entry < endings;
  if (entry == 20) return endings >= 30;
  return false;
}

// The title menu's variant for the endings completed so far.
int MenuVariant(int endings) {
  // No endings give 0, endings 1 to 14 give 240, and 15 or more give 480; the result is compared
  // with the SrcX of scene slot 0.
  return endings == 0 ? 0 : endings < 15 ? 240 : 480;
}

void CheckRoad(int road, SoakReport& report) {
  auto fault = [&](const std::string& what) {
    AddFault(report, "road " + std::to_string(road) + ": " + what);
  };
  if (GameState != StateTitle) fault("not back on the title");
  if (EndingCount != road) {
    fault("EndingCount " + std::to_string(EndingCount) + " after " + std::to_string(road) +
          " completed endings");
  }
  for (int entry = 0; entry < 30; ++entry) {
    // Judged by EndingCount rather than by road, so a miscount is reported once above and does not
    // bring a fault for each entry with it. A value other than 1 counts as locked.
    if ((UnlockTable[entry] == 1) != UnlockedAsDesigned(EndingCount, entry)) {
      fault("UnlockTable[" + std::to_string(entry) + "] is " + std::to_string(UnlockTable[entry]));
    }
  }
  if (SceneSprites[0].SrcX != MenuVariant(EndingCount)) {
    fault("title menu variant " + std::to_string(SceneSprites[0].SrcX));
  }
}

}  // namespace

SoakReport RunSoak(int roads) {
  SoakReport report;
  const auto start = std::chrono::steady_clock::now();
  // A soak of 4 roads settles at road 4, which is also its last, so its memory growth comes out as
  // 0.
  const int settledRoad = roads >= 10 ? 10 : roads;
  int lastEndings = 0;

  RunPlan plan;
  plan.roads = roads;
  plan.frameLimit = roads * 2000;
  // A finished road shows as a change of EndingCount; frames without one return at once. The
  // changes are counted here separately, so an ending counted twice in one road leaves EndingCount
  // ahead of road and CheckRoad reports it.
  plan.beforeFrame = [&](int) {
    if (EndingCount == lastEndings) return;
    lastEndings = EndingCount;
    const int road = ++report.roadsPlayed;
    CheckRoad(road, report);
    const SoakFigures figures{road, LivePictureCount(), ResidentKiB()};
    if (road == 1) report.first = figures;
    if (road == settledRoad) report.settled = figures;
    report.last = figures;
    // Road 1 has just been stored as the first figures, so it is compared with itself and passes;
    // later roads must match it exactly, fewer pictures being a fault as well.
    if (figures.livePictures != report.first.livePictures) {
      AddFault(report, "road " + std::to_string(road) + ": " +
                           std::to_string(figures.livePictures) + " live pictures, " +
                           std::to_string(report.first.livePictures) + " after road 1");
    }
    // The kit's record of calls is the test's, not the game's: keep it from growing.
    ClearKitCalls();
  };
  const RunLog log = PlayWholeRun(plan);
  report.exitCode = log.exitCode;
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (log.exitCode != 0) {
    AddFault(report, "GameMain returned " + std::to_string(log.exitCode));
  }
  if (QuitRequested != 0) AddFault(report, "a load failed: QuitRequested is set");
  if (log.hitFrameLimit) AddFault(report, "the frame limit ran out");
  if (report.roadsPlayed != roads) {
    AddFault(report,
             std::to_string(report.roadsPlayed) + " roads played of " + std::to_string(roads));
  }
  // Only growth counts: a shrinking process gives a negative difference. From 50000 KiB, 52048
  // still passes and 52049 is a fault.
  if (!UnderAddressSanitizer() &&
      report.last.residentKiB - report.settled.residentKiB > SoakMemoryNoiseKiB) {
    AddFault(report, "resident memory grew from " + std::to_string(report.settled.residentKiB) +
                         " KiB after road " + std::to_string(report.settled.road) + " to " +
                         std::to_string(report.last.residentKiB) + " KiB after road " +
                         std::to_string(report.last.road));
  }
  return report;
}
