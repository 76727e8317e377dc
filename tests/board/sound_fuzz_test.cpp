// Feeds the sound ROM loader random and mutated images: it must end every
// load with consistent tables and never touch memory outside the image (the
// test build runs under ASan and UBSan).
#include <gtest/gtest.h>

#include <random>

#include "sound_fixture.h"

namespace {

void ExpectConsistentTables(const std::vector<uint8_t>& image) {
  ASSERT_GE(TotalSamples, 1);
  ASSERT_LE(TotalSamples, kSampleSlots);
  for (int slot = 0; slot < kSampleMapSize; ++slot) {
    ASSERT_GE(SampleMap[slot], 0);
    ASSERT_LT(SampleMap[slot], TotalSamples) << slot;
  }
  for (int i = 1; i < TotalSamples; ++i) {
    // Every nibble came from a byte of the image.
    ASSERT_GT(SampleLength[i], 0);
    ASSERT_LE(static_cast<size_t>(SampleLength[i]), 4 * image.size());
    ASSERT_NE(SampleBuffers[i], nullptr);
  }
}

}  // namespace

TEST_F(SoundTest, FuzzLoaderWithRandomAndMutatedImages) {
  std::mt19937 rng(0x7759);
  std::vector<std::vector<uint8_t>> seeds;
  seeds.push_back(BuildSoundRom({MakeBank({MakeSample(300), MakeSample(20, {2, 7, true, true})}),
                                 MakeBank({MakeSample(600, {0, 256, false, false}, 1)})}));
  seeds.push_back(BuildSoundRom({MakeBank({MakeSample(5)}), MakeBank({MakeSample(9)}),
                                 MakeBank({MakeSample(700, {}, 2)}), MakeBank({MakeSample(3), MakeSample(256)})}));

  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> image;
    if (round % 4 == 0) {
      // Pure noise, with markers planted so the banks are read.
      image.resize(rng() % (4 * kSoundBankSize + 64));
      for (auto& b : image) b = static_cast<uint8_t>(rng());
      for (size_t bank = 0; bank + 5 <= image.size(); bank += kSoundBankSize)
        if (rng() % 4) std::copy(std::begin(kSoundBankMarker), std::end(kSoundBankMarker), image.begin() + bank + 1);
    } else {
      image = seeds[rng() % seeds.size()];
      const int edits = 1 + rng() % 8;
      for (int e = 0; e < edits; ++e) {
        switch (rng() % 4) {
          case 0:  // a byte of the headers and offset tables
            if (const size_t bank = (rng() % 4) * kSoundBankSize; bank + 16 < image.size())
              image[bank + rng() % 16] = static_cast<uint8_t>(rng());
            break;
          case 1:  // a byte anywhere
            if (!image.empty()) image[rng() % image.size()] = static_cast<uint8_t>(rng());
            break;
          case 2:  // cut the file
            image.resize(rng() % (image.size() + 1));
            break;
          default:  // an end or filler byte planted in a stream
            if (!image.empty()) image[rng() % image.size()] = (rng() % 2) ? 0xFF : 0x00;
            break;
        }
      }
    }
    SCOPED_TRACE(round);
    SoundInit(TAudioDevice::OpenFakeClock());
    LoadSoundRomImage(image, "FUZZ.SND");
    ExpectConsistentTables(image);
    if (HasFatalFailure()) return;
  }
}
