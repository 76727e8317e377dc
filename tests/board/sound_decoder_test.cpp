// The ADPCM decoder and the stream grammar, against hand-made streams and
// against streams from our encoder.
#include <gtest/gtest.h>

#include "sound_fixture.h"

// Output is the signal times 128: nibble 7 from the start state moves the signal to 214, so Output
// is 27392. Nibble 15 read next at step 15 takes the same 214 off, back to zero.
TEST(AdpcmDecode, StartStateNibbleSevenThenFifteenReturnsToZero) {
  TAdpcmState s;
  AdpcmDecode(7, s);
  EXPECT_EQ(s.Output, 214 * 128);
  EXPECT_EQ(s.Step, 15);
  AdpcmDecode(15, s);
  EXPECT_EQ(s.Signal, 0);
  EXPECT_EQ(s.Output, 0);
  EXPECT_EQ(s.Step, 15);
}

// Four 7s clamp the signal at 255 (Output 255 * 128 = 32640), four 15s clamp it at -255, and
// twenty 0s hold the step at its floor of 0 without wrapping.
TEST(AdpcmDecode, SignalAndStepStayInRange) {
  TAdpcmState s;
  for (int i = 0; i < 4; ++i) AdpcmDecode(7, s);  // 214 + 214 would pass 255
  EXPECT_EQ(s.Signal, 255);
  EXPECT_EQ(s.Output, 32640);
  for (int i = 0; i < 4; ++i) AdpcmDecode(15, s);
  EXPECT_EQ(s.Signal, -255);
  for (int i = 0; i < 20; ++i) AdpcmDecode(0, s);  // each 0 lowers the step by one
  EXPECT_EQ(s.Step, 0);
  // Step 0 uses row 0; the delta is taken before the step moves.
  const int32_t before = s.Signal;
  AdpcmDecode(7, s);
  // Row 0 gives nibble 7 a delta of 10, and that nibble then raises the step from 0 to 3.
  EXPECT_EQ(s.Signal, before + 10);
  EXPECT_EQ(s.Step, 3);
}

// `complete` is what DecodeSampleStream must return; `mono` is compared only when it is true,
// after each value is doubled into a left and right pair.
struct StreamCase {
  const char* name;
  std::vector<uint8_t> data;
  bool complete;
  std::vector<int16_t> mono;  // expected outputs, one per nibble
};

TEST(DecodeSampleStream, Grammar) {
  // 214 * 128, the value of nibble 7 decoded from the start state.
  const int16_t k7 = 27392;  // nibble 7 from the start state
  // In the worked example, 0x02 and 0x00 are fillers, 0x81 is a header, and count byte 0x01 asks
  // for 2 nibbles. 0x7F gives 7 (high half first) and then F. After one 0x00 filler, the second
  // 0x00 ends the sample.
  const std::vector<StreamCase> cases = {
      {"worked example: two fillers, 2-nibble block, one filler, end",
       {0x02, 0x00, 0x81, 0x01, 0x7F, 0x00, 0x00}, true, {k7, 0}},
      {"count byte 0 gives one nibble and skips the low half", {0x80, 0x00, 0x7F, 0x00, 0x00}, true, {k7}},
      {"FF as first header opens a block, FF after a block ends", {0xFF, 0x00, 0x70, 0xFF}, true, {k7}},
      {"a second block after exactly one filler byte",
       {0x80, 0x00, 0x70, 0x3F, 0x80, 0x00, 0xF0, 0x00, 0x00}, true, {k7, 0}},
      {"a header below 0x40 after the filler ends the sample", {0x80, 0x00, 0x70, 0x00, 0x05, 0x80}, true, {k7}},
      {"empty", {}, false, {}},
      {"fillers only", {0x01, 0x02, 0x3F}, false, {}},
      {"header without count byte", {0x80}, false, {}},
      {"block cut short", {0x80, 0x05, 0x77}, false, {}},
      {"no header after the block", {0x80, 0x00, 0x70}, false, {k7}},
      {"filler and nothing after it", {0x80, 0x00, 0x70, 0x00}, false, {k7}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm;
    EXPECT_EQ(DecodeSampleStream(c.data.data(), c.data.size(), 0, pcm), c.complete);
    // An incomplete stream is checked only for its return value, since its partial PCM is not
    // specified here.
    if (!c.complete) continue;
    std::vector<int16_t> stereo;
    for (int16_t v : c.mono) stereo.insert(stereo.end(), {v, v});
    EXPECT_EQ(pcm, stereo);
  }
}

// Header 0x40 has no count byte and opens a block of 256 nibbles, which is 128 data bytes and 512
// PCM values. The filler and end bytes follow.
TEST(DecodeSampleStream, FullBlockHeaderGives256Nibbles) {
  std::vector<uint8_t> data = {0x40};
  data.insert(data.end(), 128, 0x22);
  data.insert(data.end(), {0x00, 0x00});
  std::vector<int16_t> pcm;
  ASSERT_TRUE(DecodeSampleStream(data.data(), data.size(), 0, pcm));
  EXPECT_EQ(pcm.size(), 512u);
  // The stream ends one byte early: the block is cut.
  EXPECT_FALSE(DecodeSampleStream(data.data(), 128, 0, pcm));
}

TEST(DecodeSampleStream, StartAtOrPastTheEndReadsNothing) {
  const uint8_t data[] = {0x80, 0x00, 0x70, 0x00, 0x00};
  std::vector<int16_t> pcm;
  // A start equal to the length, or far beyond it, fails without appending anything to pcm.
  EXPECT_FALSE(DecodeSampleStream(data, sizeof data, sizeof data, pcm));
  EXPECT_FALSE(DecodeSampleStream(data, sizeof data, 0x1FFFE, pcm));
  EXPECT_TRUE(pcm.empty());
}

// Our encoder runs the decoder, so whatever the layout, the loader decodes
// exactly the values the encoder chose, and they follow the wave closely.
TEST(AdpcmEncoder, RoundTripOverLayouts) {
  struct LayoutCase {
    const char* name;
    size_t nibbles;
    TAdpcmStreamLayout layout;
  };
  const std::vector<LayoutCase> cases = {
      {"256-nibble blocks with the short header", 1024, {}},
      {"256-nibble blocks with a count byte", 600, {0, 256, false, false}},
      {"leading bytes below 0x40", 300, {5, 256, true, false}},
      {"odd nibble count", 301, {}},
      {"odd block size with fillers between", 700, {0, 255, true, true}},
      {"one nibble per block", 40, {0, 1, true, false}},
      {"a single nibble", 1, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> wave = TestWave(c.nibbles);
    const TEncodedSample e = EncodeAdpcm(wave, c.layout);
    ASSERT_EQ(e.Decoded.size(), c.nibbles);
    std::vector<int16_t> pcm;
    ASSERT_TRUE(DecodeSampleStream(e.Stream.data(), e.Stream.size(), 0, pcm));
    // Each nibble gives two equal PCM values, left and right.
    ASSERT_EQ(pcm.size(), 2 * c.nibbles);
    int maxError = 0;
    for (size_t i = 0; i < c.nibbles; ++i) {
      ASSERT_EQ(pcm[2 * i], e.Decoded[i]) << i;
      ASSERT_EQ(pcm[2 * i + 1], e.Decoded[i]) << i;
      // The first 16 nibbles are left out of the error, because the step is still growing from its
      // start value there.
      if (i >= 16) maxError = std::max(maxError, std::abs(e.Decoded[i] - wave[i]));
    }
    if (c.nibbles > 16) {
      EXPECT_LT(maxError, 3000);  // it tracks the wave once the step settles
    }
  }
}

TEST(AdpcmEncoder, RefusesWhatNoStreamCanHold) {
  EXPECT_THROW(EncodeAdpcm({}), std::invalid_argument);
  // With the short header accepted, block sizes of 1 and 256 work, while 0 and 257 throw.
  EXPECT_THROW(EncodeAdpcm({1, 2}, {0, 0, true, false}), std::invalid_argument);
  EXPECT_THROW(EncodeAdpcm({1, 2}, {0, 257, true, false}), std::invalid_argument);
}
