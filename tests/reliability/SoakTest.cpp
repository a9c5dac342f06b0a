// The soak in a reduced form: enough roads to pass the 30th ending, which unlocks the last
// picture endings unlock. The thousand roads are the `soak` program's.

#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "Soak.h"

namespace {

constexpr int Roads = 35;

TEST(Soak, ThirtyFiveRoadsUnlockAsDesignedWithoutGrowing) {
  DemoFolder folder;
  const SoakReport report = RunSoak(Roads);
  EXPECT_EQ(report.roadsPlayed, Roads) << "roads played";
  EXPECT_TRUE(report.faults.empty()) << ::testing::PrintToString(report.faults);
  EXPECT_EQ(report.moreFaults, 0) << "faults past those listed";
  EXPECT_GT(report.first.livePictures, 0) << "the title's pictures are loaded";
  EXPECT_GT(report.first.residentKiB, 0) << "VmRSS is readable";
}

}  // namespace
