// The soak: the whole road played many times in one run of the program on the headless kit,
// checking at every return to the title what the completed endings unlock, and noting the live
// pictures and the process's memory, which must not grow from one road to the next.
#pragma once

#include <string>
#include <vector>

// The figures taken at one return to the title.
struct SoakFigures {
  int road = 0;          // roads played so far
  int livePictures = 0;  // LivePictureCount()
  long residentKiB = 0;  // VmRSS
};

struct SoakReport {
  int exitCode = 0;
  int roadsPlayed = 0;
  SoakFigures first;    // after road 1
  SoakFigures settled;  // after road 10 (or the last, in a shorter soak)
  SoakFigures last;
  double seconds = 0;
  std::vector<std::string> faults;  // one line per fault found, empty when none
  int moreFaults = 0;               // faults found past those listed
};

// Resident memory that may come and go between road 10 and the last without counting as growth:
// the allocator's own rounding and the picture files read whole.
constexpr long SoakMemoryNoiseKiB = 2048;

// Plays roads roads in the current folder, which must hold the stand-in data. Under
// AddressSanitizer the memory is noted but not judged: its quarantine holds freed memory back.
SoakReport RunSoak(int roads);
