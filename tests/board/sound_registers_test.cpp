// The sound chip's registers through the board's bus: number, control and
// status, with the device's clock moved by the test.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "sound_fixture.h"

namespace {

constexpr uint32_t kNumber = 0x480081;
constexpr uint32_t kControl = 0x480083;
constexpr uint32_t kStatus = 0x480085;

class SoundRegisterTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    RestoreBoardStartState();
  }
  // Bank 0: samples 0-3; bank 1: samples 0-3 (global indices 5-8).
  void LoadTwoBanks() {
    for (int k = 0; k < 8; ++k) samples.push_back(MakeSample(600 + 100 * k, {}, k));
    const std::vector<uint8_t> rom = BuildSoundRom(
        {MakeBank({samples.begin(), samples.begin() + 4}), MakeBank({samples.begin() + 4, samples.end()})});
    ASSERT_EQ(LoadSoundRomImage(rom, "REG.SND"), "");
  }
  static int64_t Duration(int32_t index) { return SampleBuffers[index]->DurationMicros(); }
  static void Advance(int64_t micros) { SoundDevice->AdvanceClock(micros); }

  std::vector<TTestSample> samples;
};

}  // namespace

TEST_F(SoundRegisterTest, BeforeALoadNumbersShowButPlayNothing) {
  BoardWriteByte(kControl, 0x01);
  BoardWriteByte(kNumber, 0x2A);
  EXPECT_EQ(SoundIndicators.SampNum, 0x2A);
  EXPECT_EQ(LastSampleNo, 0x2A);
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(BoardReadByte(kStatus), 1u);
}

TEST_F(SoundRegisterTest, ANumberPlaysUntilItsEndAndIsIgnoredMeanwhile) {
  LoadTwoBanks();
  BoardWriteByte(kControl, 0x01);  // run, bank 0
  BoardWriteByte(kNumber, 0x02);
  EXPECT_EQ(CurrentSample, 3);
  EXPECT_EQ(BoardReadByte(kStatus), 0u);
  EXPECT_EQ(Duration(3), 100000);  // 800 nibbles: 800 frames at 8000 Hz

  BoardWriteByte(kNumber, 0x01);  // busy: no change at all
  EXPECT_EQ(CurrentSample, 3);
  EXPECT_EQ(SoundIndicators.SampNum, 2);
  EXPECT_EQ(LastSampleNo, 2);

  Advance(Duration(3) - 1);
  EXPECT_EQ(BoardReadByte(kStatus), 0u);
  Advance(1);
  EXPECT_EQ(BoardReadByte(kStatus), 1u);  // ended by itself
  BoardWriteByte(kNumber, 0x01);
  EXPECT_EQ(CurrentSample, 2);
  EXPECT_EQ(SoundIndicators.SampNum, 1);
  EXPECT_EQ(BoardReadByte(kStatus), 0u);
}

TEST_F(SoundRegisterTest, ControlSelectsTheBankAndStopsOnBitZeroClear) {
  LoadTwoBanks();
  BoardWriteByte(kControl, 0x03);  // bank 1
  BoardWriteByte(kNumber, 0x03);
  EXPECT_EQ(CurrentSample, SampleMap[131]);
  EXPECT_EQ(CurrentSample, 8);

  BoardWriteByte(kControl, 0x05);  // bank 2, run: the sample plays on
  EXPECT_EQ(CurrentBank, 2);
  EXPECT_EQ(SoundIndicators.BankNum, 2);
  EXPECT_EQ(BoardReadByte(kStatus), 0u);

  BoardWriteByte(kControl, 0x04);  // bank 2, stop
  EXPECT_EQ(CurrentBank, 2);
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(BoardReadByte(kStatus), 1u);
  EXPECT_EQ(SoundIndicators.SampNum, 0);
  EXPECT_EQ(SoundIndicators.BankNum, 0);
  EXPECT_FALSE(SoundDevice->IsPlaying(SampleBuffers[8]));
}

TEST_F(SoundRegisterTest, PlayingAgainStartsFromTheBeginning) {
  LoadTwoBanks();
  BoardWriteByte(kControl, 0x01);
  BoardWriteByte(kNumber, 0x00);
  std::vector<uint8_t> first(64);
  SoundDevice->Mix(first.data(), first.size());
  Advance(Duration(1) / 2);
  BoardWriteByte(kControl, 0x00);
  BoardWriteByte(kControl, 0x01);
  BoardWriteByte(kNumber, 0x00);
  std::vector<uint8_t> again(64);
  SoundDevice->Mix(again.data(), again.size());
  EXPECT_EQ(again, first);
  EXPECT_EQ(std::vector<uint8_t>(SampleBuffers[1]->Data(), SampleBuffers[1]->Data() + 64), first);
  Advance(Duration(1) - 1);  // the whole length again from the second start
  EXPECT_EQ(BoardReadByte(kStatus), 0u);
}

// Numbers that reach no buffer play nothing and leave the chip ready, and a
// playing sample is stopped by them as by any new play.
TEST_F(SoundRegisterTest, NumbersThatMapToNoBufferPlayNothing) {
  LoadTwoBanks();
  struct Case {
    const char* name;
    uint32_t control;
    uint32_t number;
  };
  const Case cases[] = {
      {"unmapped number in a loaded bank", 0x01, 0x04},
      {"bank that was not loaded", 0x05, 0x00},
      {"bank 4 lies just past the map", 0x09, 0x00},
      {"bank 15", 0x1F, 0x00},
      {"number not below TotalSamples", 0x01, 0x09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardWriteByte(kControl, 0x01);
    BoardWriteByte(kNumber, 0x00);  // something playing first
    ASSERT_EQ(BoardReadByte(kStatus), 0u);
    BoardWriteByte(kControl, 0x00);
    BoardWriteByte(kControl, c.control);
    BoardWriteByte(kNumber, c.number);
    EXPECT_EQ(CurrentSample, 0);
    EXPECT_EQ(BoardReadByte(kStatus), 1u);
    EXPECT_EQ(SoundIndicators.SampNum, static_cast<int32_t>(c.number));
  }
  // A sample whose buffer could not be made is mapped but silent.
  SoundDevice->ReleaseBuffer(SampleBuffers[2]);
  SampleBuffers[2] = nullptr;
  BoardWriteByte(kControl, 0x01);
  BoardWriteByte(kNumber, 0x01);
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(BoardReadByte(kStatus), 1u);
  PlaySampleIndex(2);
  EXPECT_EQ(CurrentSample, 0);
  PlaySampleIndex(256);
  EXPECT_EQ(CurrentSample, 0);
  PlaySample(3, 200);  // bank 3 with a number of 128 or more
  EXPECT_EQ(CurrentSample, 0);
}

// A smaller second load leaves the first load's later map entries and
// buffers in place; the number register reaches them no more, because it
// ignores every number at or above TotalSamples, in any bank.
TEST_F(SoundRegisterTest, NumbersFromTotalSamplesOnArePassedOver) {
  for (int k = 0; k < 6; ++k) samples.push_back(MakeSample(600 + 100 * k, {}, k));
  ASSERT_EQ(LoadSoundRomImage(BuildSoundRom({MakeBank(samples)}), "BIG.SND"), "");
  const TTestSample a = MakeSample(700, {}, 7), b = MakeSample(800, {}, 8);
  ASSERT_EQ(LoadSoundRomImage(BuildSoundRom({MakeBank({a}), MakeBank({b})}), "SMALL.SND"), "");
  ASSERT_EQ(TotalSamples, 3);
  ASSERT_EQ(SampleMap[3], 4);  // left by the first load, with its buffer
  ASSERT_NE(SampleBuffers[4], nullptr);

  struct Case {
    uint32_t control, number;
    int32_t plays;  // global index, 0 for none
  };
  const Case cases[] = {
      {0x01, 0x00, 1}, {0x01, 0x02, 3},  // below TotalSamples: played from the map as it stands
      {0x01, 0x03, 0}, {0x01, 0x05, 0},
      {0x01, 0x80, 0},  // 128 would reach bank 1's sample 0
      {0x03, 0x00, 2},
  };
  for (const Case& c : cases) {
    BoardWriteByte(kControl, 0x00);
    BoardWriteByte(kControl, c.control);
    BoardWriteByte(kNumber, c.number);
    EXPECT_EQ(CurrentSample, c.plays) << "bank " << (c.control >> 1) << " number " << c.number;
    EXPECT_EQ(SoundIndicators.SampNum, static_cast<int32_t>(c.number));
  }
}

TEST_F(SoundRegisterTest, TheSamplePlayerPlaysAndStopsByIndex) {
  LoadTwoBanks();
  PlaySampleIndex(6);
  EXPECT_EQ(CurrentSample, 6);
  EXPECT_EQ(BoardReadByte(kStatus), 0u);
  PlaySampleIndex(7);  // the previous one falls silent
  EXPECT_FALSE(SoundDevice->IsPlaying(SampleBuffers[6]));
  EXPECT_TRUE(SoundDevice->IsPlaying(SampleBuffers[7]));
  StopSampleIndex();
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(BoardReadByte(kStatus), 1u);
}
