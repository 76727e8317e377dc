// Shared set-up for the sound tests: a fresh sound state on a device whose
// clock only the test moves, and a few PCM shapes for the encoder.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "snd7759.h"
#include "sndrom.h"

// A wave of n values mixing two tones, loud enough to move the step size.
inline std::vector<int16_t> TestWave(size_t n, double phase = 0) {
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) + phase;
    pcm[i] = static_cast<int16_t>(12000 * std::sin(t * 0.07) + 5000 * std::sin(t * 0.31));
  }
  return pcm;
}

// Each sample's stream and the PCM a load must give for it (left, right).
struct TTestSample {
  std::vector<uint8_t> Stream;
  std::vector<int16_t> Pcm;
};

inline TTestSample MakeSample(size_t nibbles, const TAdpcmStreamLayout& layout = {}, double phase = 0) {
  const TEncodedSample e = EncodeAdpcm(TestWave(nibbles, phase), layout);
  TTestSample s{e.Stream, {}};
  for (int16_t v : e.Decoded) s.Pcm.insert(s.Pcm.end(), {v, v});
  return s;
}

inline TSoundRomBank MakeBank(const std::vector<TTestSample>& samples, bool marked = true) {
  TSoundRomBank bank{marked, {}};
  for (const TTestSample& s : samples) bank.Streams.push_back(s.Stream);
  return bank;
}

// The buffer's bytes as 16-bit values.
inline std::vector<int16_t> BufferValues(const TSoundBuffer* buffer) {
  std::vector<int16_t> values(buffer->Size() / 2);
  std::memcpy(values.data(), buffer->Data(), buffer->Size());
  return values;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { SoundInit(TAudioDevice::OpenFakeClock()); }
  void TearDown() override { SoundInit(TAudioDevice::OpenFakeClock()); }  // drops this test's buffers
};
