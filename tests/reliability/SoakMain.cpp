// soak: the whole road a thousand times (or the number given) in one headless run of the program
// on a fresh copy of the stand-in data, then the figures. Exit status 1 when anything was wrong.

#include <cstdio>
#include <cstdlib>

#include "DemoFolder.h"
#include "Soak.h"

int main(int argc, char** argv) {
  const int roads = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (roads < 1) {
    std::fprintf(stderr, "usage: %s [ROADS]\n", argv[0]);
    return 2;
  }
  SoakReport report;
  {
    DemoFolder folder;
    report = RunSoak(roads);
  }
  std::printf("soak: %d roads played in %.1f s\n", report.roadsPlayed, report.seconds);
  for (const SoakFigures* f : {&report.first, &report.settled, &report.last}) {
    std::printf("  after road %4d: %d live pictures, VmRSS %ld KiB\n", f->road, f->livePictures,
                f->residentKiB);
  }
  for (const std::string& fault : report.faults) std::printf("  FAULT %s\n", fault.c_str());
  if (report.moreFaults > 0) std::printf("  and %d more faults\n", report.moreFaults);
  std::printf("soak: %s\n", report.faults.empty() ? "passed" : "FAILED");
  return report.faults.empty() ? 0 : 1;
}
