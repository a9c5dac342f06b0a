// The road's sounds, damaged as in the whole-run table, given to the real sound kit (on SDL's
// disk audio driver, which mixes faster than real time into a file that nobody reads, so a file
// cut in half is decoded up to its cut within the test's waits): the headless kit only notes
// which sound the game asks for, so this is where the decoders meet the damage. A missing file,
// garbage and a picture are silence; a file cut in half may play what it has; nothing crashes,
// and the intact file plays again afterwards.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv

#include <string>

#include "DemoFolder.h"
#include "RoadFiles.h"
#include "WholeRun.h"
#include "sdl/audio/Audio.h"

namespace {

TEST(DamagedRoadSounds, AreSilenceOrPlayWhatTheyHold) {
  DemoFolder folder;
  const FolderFiles set = ReadFolderFiles(folder.path());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  ASSERT_TRUE(OpenAudio()) << "the disk audio driver opens";
  int sounds = 0;
  for (const RoadLoad& load : RoadLoads()) {
    if (load.kind != FileKind::Sound) continue;
    ++sounds;
    const std::string name = GameName(load.file);
    for (Damage damage : {Damage::Missing, Damage::Garbage, Damage::Truncated, Damage::Empty,
                          Damage::OtherFormat}) {
      const auto bytes = DamagedBytes(load, damage, set);
      if (bytes) {
        ASSERT_TRUE(folder.Overwrite(load.file, *bytes));
      } else {
        ASSERT_TRUE(folder.Remove(load.file));
      }
      const int result = PlayAudio(name.c_str());
      if (damage != Damage::Truncated) {
        EXPECT_EQ(result, -1) << load.file << " " << DamageName(damage) << " is silence";
      }
      SDL_Delay(100);  // the mixer decodes what started, some seconds of sound
    }
    ASSERT_TRUE(folder.Overwrite(load.file, set.at(load.file)));
    EXPECT_EQ(PlayAudio(name.c_str()), 0) << load.file << " intact plays again";
  }
  CloseAudio();
  EXPECT_EQ(sounds, 10) << "the road's sounds";
}

}  // namespace
