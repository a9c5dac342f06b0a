// ResetKit: whatever an earlier test left in kit_core, the next one finds it as a program does.
#include <gtest/gtest.h>

#include <cstddef>

#include "Kit.h"

namespace {

// Stores a picture large enough for its buffer to be kept as a spare once it is freed.
ImageHandle StoreLargePicture() {
  Picture picture;
  EXPECT_TRUE(AllocatePicture(picture, 128, 128));
  return StorePicture(std::move(picture));
}

TEST(ResetKit, EmptiesThePictureStoreAndNumbersHandlesFromOneAgain) {
  StoreLargePicture();
  StoreLargePicture();
  DeleteAllImages(0);  // both buffers kept as spares, handles go on counting
  const ImageHandle live = StoreLargePicture();
  ASSERT_GT(live, 2);
  ASSERT_EQ(KeptPictureBuffers(nullptr), 1) << "one spare left over";

  ResetKit();
  EXPECT_EQ(LivePictureCount(), 0);
  EXPECT_EQ(FindPicture(live), nullptr);
  std::size_t bytes = 1;
  EXPECT_EQ(KeptPictureBuffers(&bytes), 0) << "the spares are freed";
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(StorePicture(Picture{}), 1) << "the first handle of a program";
}

TEST(ResetKit, TurnsBufferReuseBackOn) {
  SetPictureBufferReuse(false);
  ResetKit();
  StoreLargePicture();
  DeleteAllImages(0);
  EXPECT_EQ(KeptPictureBuffers(nullptr), 1) << "the freed buffer is kept again";
}

TEST(ResetKit, ForgetsTheLastLoadErrorAndTheOversizedPictures) {
  NoteLoadError("cannot be read (Permission denied)");
  EXPECT_FALSE(PictureSideFits(MaxPictureSide + 1, 1));
  ASSERT_GT(OversizedPictureCount(), 0);

  ResetKit();
  EXPECT_STREQ(LastLoadError(), "");
  EXPECT_EQ(OversizedPictureCount(), 0);
}

TEST(ResetKit, ClearsTheDrawStateAndTheScriptedRandomSequence) {
  SelectBlendMode(BlendAlpha, 100);
  BackScreenPixels()[0] = 0x123456;
  SetRandomSequence({7});
  ASSERT_EQ(RandomUpTo(0), 7) << "the scripted value, whatever the argument";

  ResetKit();
  int mode = -1, param = -1;
  ReadBlendState(&mode, &param);
  EXPECT_EQ(mode, BlendOpaque);
  EXPECT_EQ(param, 255);
  EXPECT_EQ(BackScreenPixels()[0], 0u) << "the screen is black";
  EXPECT_EQ(RandomUpTo(0), 0) << "the generator again, whose only value up to 0 is 0";
}

}  // namespace
