#include "audiodevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes its own complaints to stderr unless it is given a
// handler: eight lines of them when SDL tries a machine with no sound card,
// say, where the program simply goes on silent. Loaded here before SDL loads
// it, the library is the one SDL gets, and it keeps this handler for good;
// the terminal is left to the board's serial lines and our own messages.
void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return false;  // no ALSA, nothing to quiet
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    const auto setHandler = reinterpret_cast<int (*)(THandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(DropAlsaMessage);
    return true;
  }();
  (void)done;
}

}  // namespace

TSoundBuffer::TSoundBuffer(uint32_t rate, size_t size)
    : rate_(rate),
      durationMicros_(static_cast<int64_t>(size / TAudioDevice::kBytesPerFrame) * 1000000 / rate),
      bytes_(size, 0) {}

TAudioDevice::TAudioDevice(TKind kind) : kind_(kind) {}

std::unique_ptr<TAudioDevice> TAudioDevice::Open() {
  // SDL would take SIGINT and SIGTERM for an event queue nobody reads; the
  // program ends on them itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return OpenSilent();
  std::unique_ptr<TAudioDevice> device(new TAudioDevice(TKind::Sdl));
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 256;  // 32 ms periods
  want.callback = SdlCallback;
  want.userdata = device.get();
  // No changes allowed: SDL converts to whatever the hardware takes.
  device->sdlDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device->sdlDevice_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return OpenSilent();
  }
  SDL_PauseAudioDevice(device->sdlDevice_, 0);
  return device;
}

std::unique_ptr<TAudioDevice> TAudioDevice::OpenSilent() {
  return std::unique_ptr<TAudioDevice>(new TAudioDevice(TKind::Silent));
}

std::unique_ptr<TAudioDevice> TAudioDevice::OpenFakeClock() {
  return std::unique_ptr<TAudioDevice>(new TAudioDevice(TKind::FakeClock));
}

TAudioDevice::~TAudioDevice() {
  if (sdlDevice_ != 0) {
    SDL_CloseAudioDevice(sdlDevice_);  // waits for the callback to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void TAudioDevice::Lock() {
  if (sdlDevice_ != 0) SDL_LockAudioDevice(sdlDevice_);
}

void TAudioDevice::Unlock() {
  if (sdlDevice_ != 0) SDL_UnlockAudioDevice(sdlDevice_);
}

TSoundBuffer* TAudioDevice::CreateBuffer(uint32_t rate, size_t size) {
  if (rate == 0 || size == 0 || size % kBytesPerFrame != 0 || size > kMaxBufferSize) return nullptr;
  std::unique_ptr<TSoundBuffer> buffer(new TSoundBuffer(rate, size));
  TSoundBuffer* raw = buffer.get();
  Lock();
  buffers_.push_back(std::move(buffer));
  Unlock();
  return raw;
}

void TAudioDevice::ReleaseBuffer(TSoundBuffer* buffer) {
  if (buffer == nullptr) return;
  Stop(buffer);
  Lock();
  if (mixBuffer_ == buffer) mixBuffer_ = nullptr;
  TSoundBuffer* expected = buffer;
  voice_.compare_exchange_strong(expected, nullptr);
  auto it = std::find_if(buffers_.begin(), buffers_.end(), [&](const auto& b) { return b.get() == buffer; });
  std::unique_ptr<TSoundBuffer> doomed;
  if (it != buffers_.end()) {
    doomed = std::move(*it);
    buffers_.erase(it);
  }
  Unlock();
}

bool TAudioDevice::Fill(TSoundBuffer* buffer, size_t offset, const void* source, size_t count) {
  if (buffer == nullptr || offset > buffer->bytes_.size() || count > buffer->bytes_.size() - offset) return false;
  if (count != 0) std::memcpy(buffer->bytes_.data() + offset, source, count);
  return true;
}

void TAudioDevice::Play(TSoundBuffer* buffer) {
  TSoundBuffer* previous = voice_.load(std::memory_order_relaxed);
  if (previous != nullptr && previous != buffer) previous->endMicros_.store(0, std::memory_order_relaxed);
  buffer->endMicros_.store(NowMicros() + buffer->durationMicros_, std::memory_order_relaxed);
  voice_.store(buffer, std::memory_order_release);
  voiceSerial_.fetch_add(1, std::memory_order_release);
}

void TAudioDevice::Stop(TSoundBuffer* buffer) {
  buffer->endMicros_.store(0, std::memory_order_relaxed);
  TSoundBuffer* expected = buffer;
  if (voice_.compare_exchange_strong(expected, nullptr, std::memory_order_release))
    voiceSerial_.fetch_add(1, std::memory_order_release);
}

int64_t TAudioDevice::NowMicros() const {
  if (kind_ == TKind::FakeClock) return fakeNow_.load(std::memory_order_relaxed);
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TAudioDevice::AdvanceClock(int64_t micros) {
  if (kind_ == TKind::FakeClock) fakeNow_.fetch_add(micros, std::memory_order_relaxed);
}

void TAudioDevice::Mix(uint8_t* out, size_t len) {
  const uint32_t serial = voiceSerial_.load(std::memory_order_acquire);
  if (serial != mixSerial_) {
    mixSerial_ = serial;
    mixBuffer_ = voice_.load(std::memory_order_acquire);
    mixPosition_ = 0;
    // Play stamped the end from the moment it was asked; the frames start
    // sounding only now. Move the stamp so a play that follows the end does
    // not cut the last period off, unless Play or Stop has changed it since.
    if (mixBuffer_ != nullptr && kind_ == TKind::Sdl) {
      int64_t stamped = mixBuffer_->endMicros_.load(std::memory_order_relaxed);
      if (stamped != 0)
        mixBuffer_->endMicros_.compare_exchange_strong(stamped, NowMicros() + mixBuffer_->durationMicros_,
                                                       std::memory_order_relaxed);
    }
  }
  size_t done = 0;
  if (mixBuffer_ != nullptr) {
    const size_t left = mixBuffer_->bytes_.size() - mixPosition_;
    done = std::min(len, left);
    std::memcpy(out, mixBuffer_->bytes_.data() + mixPosition_, done);
    mixPosition_ += done;
    if (mixPosition_ == mixBuffer_->bytes_.size()) mixBuffer_ = nullptr;
  }
  std::memset(out + done, 0, len - done);
}

void TAudioDevice::SdlCallback(void* self, uint8_t* out, int len) {
  static_cast<TAudioDevice*>(self)->Mix(out, static_cast<size_t>(len));
}
