// Loads one sound ROM on a silent device and says what the load kept, for
// measuring the loader's time and peak memory from outside:
//   korv_sound_load FILE
//   korv_sound_load --one-stream=SPACING   a malformed 512 KB file (tools/sndrom.h)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exceptions.h"
#include "snd7759.h"
#include "sndrom.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE | --one-stream=SPACING\n", argv[0]);
    return 2;
  }
  const std::string arg = argv[1];
  const std::string oneStream = "--one-stream=";
  SoundInit(TAudioDevice::OpenSilent());
  std::string why;
  try {
    if (arg.rfind(oneStream, 0) == 0)
      why = LoadSoundRomImage(BuildOneStreamSoundRom(std::strtoul(arg.c_str() + oneStream.size(), nullptr, 10)), "ONESTREAM.SND");
    else
      why = LoadSoundRom(arg);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s %s\n", e.ClassName(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("%d samples, %zu bytes of sample buffers%s%s\n", TotalSamples - 1, LoadedSampleBufferBytes(),
              why.empty() ? "" : "; ", why.c_str());
  return 0;
}
