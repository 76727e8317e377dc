// The sound output: buffers, play, stop and the playing answer on a clock
// the test moves; the mixer's frames; and the real SDL path on its dummy
// driver, which must keep the same timing as the silent device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "audiodevice.h"

namespace {

std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i + 1);
  return v;
}

// Polls until the buffer stops playing; false after a generous limit.
bool EndsWithin(TAudioDevice& device, const TSoundBuffer* b, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (device.IsPlaying(b)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(AudioDevice, RefusesBuffersItCannotMake) {
  auto device = TAudioDevice::OpenFakeClock();
  struct Case {
    uint32_t rate;
    size_t size;
  };
  for (const Case& c : {Case{8000, 0}, Case{8000, 6}, Case{0, 64}, Case{8000, TAudioDevice::kMaxBufferSize + 4}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(device->CreateBuffer(c.rate, c.size), nullptr);
  }
  TSoundBuffer* b = device->CreateBuffer(8000, 16);
  ASSERT_NE(b, nullptr);
  const std::vector<uint8_t> src = Ramp(16);
  EXPECT_TRUE(device->Fill(b, 0, src.data(), 16));
  EXPECT_TRUE(device->Fill(b, 12, src.data(), 4));
  EXPECT_FALSE(device->Fill(b, 12, src.data(), 5));
  EXPECT_FALSE(device->Fill(b, 17, src.data(), 0));
  EXPECT_FALSE(device->Fill(b, SIZE_MAX, src.data(), 2));  // no wrap-around
  EXPECT_FALSE(device->Fill(nullptr, 0, src.data(), 2));
  EXPECT_EQ(b->Data()[12], 1);
}

TEST(AudioDevice, PlaysForTheBufferLengthOnTheClock) {
  auto device = TAudioDevice::OpenFakeClock();
  TSoundBuffer* a = device->CreateBuffer(8000, 4 * 800);  // 100 ms
  TSoundBuffer* b = device->CreateBuffer(8000, 4 * 80);   // 10 ms
  ASSERT_EQ(a->DurationMicros(), 100000);
  EXPECT_FALSE(device->IsPlaying(a));
  device->Play(a);
  device->AdvanceClock(99999);
  EXPECT_TRUE(device->IsPlaying(a));
  device->AdvanceClock(1);
  EXPECT_FALSE(device->IsPlaying(a));

  device->Play(a);
  device->Play(b);  // one voice: a falls silent
  EXPECT_FALSE(device->IsPlaying(a));
  EXPECT_TRUE(device->IsPlaying(b));
  device->Stop(b);
  EXPECT_FALSE(device->IsPlaying(b));
  device->Stop(b);  // stopping a stopped buffer is harmless
  device->Play(a);
  device->ReleaseBuffer(a);  // releasing the voice silences it
  uint8_t out[16];
  device->Mix(out, sizeof out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(16, 0));
}

TEST(AudioDevice, MixSoundsTheVoiceOnceFromItsStart) {
  auto device = TAudioDevice::OpenFakeClock();
  TSoundBuffer* b = device->CreateBuffer(8000, 24);
  const std::vector<uint8_t> src = Ramp(24);
  device->Fill(b, 0, src.data(), src.size());

  std::vector<uint8_t> out(16, 0xEE);
  device->Mix(out.data(), out.size());  // nothing plays yet
  EXPECT_EQ(out, std::vector<uint8_t>(16, 0));

  device->Play(b);
  device->Mix(out.data(), out.size());
  EXPECT_EQ(out, std::vector<uint8_t>(src.begin(), src.begin() + 16));
  device->Mix(out.data(), out.size());  // the last 8 bytes, then silence, no loop
  std::vector<uint8_t> tail(src.begin() + 16, src.end());
  tail.resize(16, 0);
  EXPECT_EQ(out, tail);

  device->Play(b);
  device->Mix(out.data(), 8);
  device->Play(b);  // a new play rewinds
  device->Mix(out.data(), 8);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(src.begin(), src.begin() + 8));
  device->Stop(b);
  device->Mix(out.data(), 8);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(8, 0));
}

// The real output path (SDL with the dummy driver that CI uses) and the
// silent device answer alike: playing at once, ended after the length.
TEST(AudioDevice, SdlAndSilentDevicesKeepTheSameTiming) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::unique_ptr<TAudioDevice> devices[] = {TAudioDevice::Open(), TAudioDevice::OpenSilent()};
  EXPECT_EQ(devices[0]->Kind(), TAudioDevice::TKind::Sdl);
  EXPECT_EQ(devices[1]->Kind(), TAudioDevice::TKind::Silent);
  for (auto& device : devices) {
    SCOPED_TRACE(static_cast<int>(device->Kind()));
    TSoundBuffer* b = device->CreateBuffer(8000, 4 * 160);  // 20 ms
    const std::vector<uint8_t> src = Ramp(4 * 160);
    ASSERT_TRUE(device->Fill(b, 0, src.data(), src.size()));
    const auto start = std::chrono::steady_clock::now();
    device->Play(b);
    EXPECT_TRUE(device->IsPlaying(b));
    EXPECT_TRUE(EndsWithin(*device, b, std::chrono::seconds(10)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    // Buffers come and go while the output runs.
    device->Play(b);
    TSoundBuffer* more = device->CreateBuffer(8000, 4 * 8000);
    device->ReleaseBuffer(b);
    device->Play(more);
    device->ReleaseBuffer(more);
  }
}

// With no sound device to open, the output falls silent and says nothing
// itself: the sound library's own complaints (ALSA's, for one) stay off the
// terminal, while what the program writes there still arrives. The error
// output is caught in a file around the open.
TEST(AudioDevice, NoDeviceFallsSilentWithoutATerminalMessage) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string previousDriver = driver ? driver : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "korv_no_such_device", 1);

  std::FILE* caught = std::tmpfile();
  ASSERT_NE(caught, nullptr);
  std::fflush(stderr);
  const int terminal = dup(STDERR_FILENO);
  dup2(fileno(caught), STDERR_FILENO);
  std::unique_ptr<TAudioDevice> device = TAudioDevice::Open();
  std::fprintf(stderr, "kind %d\n", static_cast<int>(device->Kind()));
  std::fflush(stderr);
  device.reset();
  dup2(terminal, STDERR_FILENO);
  close(terminal);

  unsetenv("AUDIODEV");
  if (driver) setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  std::rewind(caught);
  std::string text;
  for (int c; (c = std::fgetc(caught)) != EOF;) text += static_cast<char>(c);
  std::fclose(caught);
  EXPECT_EQ(text, "kind 1\n");
}
