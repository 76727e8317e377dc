// libFuzzer entry: the sound ROM loader on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audiodevice.h"
#include "snd7759.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    SoundInit(TAudioDevice::OpenSilent());
    return true;
  }();
  (void)ready;
  LoadSoundRomImage(std::vector<uint8_t>(data, data + size), "fuzz.rom");
  return 0;
}
