// The sound output: one buffer of 16-bit stereo PCM per sample, played once
// from the start, one at a time per call to Play.
//
// Whether a buffer is playing is answered from a clock, not from the output:
// Play stamps the moment its last frame is due (the SDL callback moves the
// stamp to when the first frame actually went out), and IsPlaying compares
// that stamp with the clock. That is one atomic load and one clock read, so the
// board may ask during a run slice, and the answer is the same whether the
// frames go to speakers (Sdl), nowhere (Silent) or nowhere under a clock the
// caller advances (FakeClock, for tests).
//
// Threads: every operation runs on one thread (the GUI thread); only the SDL
// audio callback runs elsewhere. Play and Stop hand the voice to the callback
// through atomics and never wait for it; creating and releasing buffers take
// the SDL device lock, which the callback holds only while it mixes one period.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TAudioDevice;

class TSoundBuffer {
 public:
  uint32_t Rate() const { return rate_; }
  size_t Size() const { return bytes_.size(); }
  const uint8_t* Data() const { return bytes_.data(); }
  // Play time of the whole buffer, in microseconds.
  int64_t DurationMicros() const { return durationMicros_; }

 private:
  friend class TAudioDevice;
  TSoundBuffer(uint32_t rate, size_t size);

  uint32_t rate_;
  int64_t durationMicros_;
  std::vector<uint8_t> bytes_;             // frames of left, right (16-bit little-endian)
  std::atomic<int64_t> endMicros_{0};      // clock time of the end of the play; 0 when stopped
};

class TAudioDevice {
 public:
  enum class TKind { Sdl, Silent, FakeClock };

  static constexpr int kBytesPerFrame = 4;  // 16-bit stereo
  // Largest buffer CreateBuffer hands out; a sample ROM decodes to far less.
  static constexpr size_t kMaxBufferSize = size_t{64} << 20;

  // The default output through SDL's audio subsystem; a silent device with
  // the same timing when SDL cannot open one.
  static std::unique_ptr<TAudioDevice> Open();
  static std::unique_ptr<TAudioDevice> OpenSilent();
  // A silent device whose clock starts at 1 s and moves only by AdvanceClock.
  static std::unique_ptr<TAudioDevice> OpenFakeClock();

  ~TAudioDevice();
  TAudioDevice(const TAudioDevice&) = delete;
  TAudioDevice& operator=(const TAudioDevice&) = delete;

  TKind Kind() const { return kind_; }

  // A zeroed (silent) buffer of size bytes at rate frames per second; null
  // when the size is 0, not whole frames or above kMaxBufferSize, or the rate
  // is 0. The device owns it until ReleaseBuffer or the device's end.
  TSoundBuffer* CreateBuffer(uint32_t rate, size_t size);
  // Stops the buffer when it plays and frees it.
  void ReleaseBuffer(TSoundBuffer* buffer);
  // Copies count bytes to the buffer at offset; false, copying nothing, when
  // the region does not lie inside the buffer.
  bool Fill(TSoundBuffer* buffer, size_t offset, const void* source, size_t count);

  // Plays the buffer once from its first frame; the previous voice falls silent.
  void Play(TSoundBuffer* buffer);
  void Stop(TSoundBuffer* buffer);
  bool IsPlaying(const TSoundBuffer* buffer) const {
    const int64_t end = buffer->endMicros_.load(std::memory_order_relaxed);
    return end != 0 && NowMicros() < end;
  }

  int64_t NowMicros() const;
  void AdvanceClock(int64_t micros);  // FakeClock only; ignored otherwise

  // Writes len bytes of output frames (16-bit stereo at the buffers' rate):
  // the voice's next frames, then silence. The SDL callback calls it.
  void Mix(uint8_t* out, size_t len);

  // Output frame rate of the SDL device (buffers should use it).
  static constexpr int kOutputRate = 8000;

 private:
  explicit TAudioDevice(TKind kind);
  static void SdlCallback(void* self, uint8_t* out, int len);
  void Lock();
  void Unlock();

  TKind kind_;
  uint32_t sdlDevice_ = 0;
  std::atomic<int64_t> fakeNow_{1000000};
  std::vector<std::unique_ptr<TSoundBuffer>> buffers_;

  // The voice the callback should sound, handed over without a lock: Play
  // stores the buffer, then bumps the serial; the callback restarts its read
  // position whenever it sees a new serial.
  std::atomic<TSoundBuffer*> voice_{nullptr};
  std::atomic<uint32_t> voiceSerial_{0};
  // Callback side only.
  uint32_t mixSerial_ = 0;
  TSoundBuffer* mixBuffer_ = nullptr;
  size_t mixPosition_ = 0;
};
