#include "snd7759.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <map>

#include "exceptions.h"
#include "qor.h"
#include "stream.h"

static_assert(std::endian::native == std::endian::little, "PCM buffers hold little-endian values");

int32_t SampleMap[kSampleMapSize];
int32_t SampleLength[kSampleSlots];
TSoundBuffer* SampleBuffers[kSampleSlots];
int32_t TotalSamples = -1;
std::string SoundFileName;

std::unique_ptr<TAudioDevice> SoundDevice;
int32_t CurrentSample = 0;
int32_t CurrentBank = 0;
int32_t LastSampleNo = 0;
TSoundIndicators SoundIndicators;

// ---- ADPCM decoder --------------------------------------------------------------

#define KORV_STEP_ROW(a, b, c, d, e, f, g, h) {a, b, c, d, e, f, g, h, -a, -b, -c, -d, -e, -f, -g, -h}
const int32_t StepTable[16][16] = {
    KORV_STEP_ROW(0, 0, 1, 2, 3, 5, 7, 10),          KORV_STEP_ROW(0, 1, 2, 3, 4, 6, 8, 13),
    KORV_STEP_ROW(0, 1, 2, 4, 5, 7, 10, 15),         KORV_STEP_ROW(0, 1, 3, 4, 6, 9, 13, 19),
    KORV_STEP_ROW(0, 2, 3, 5, 8, 11, 15, 23),        KORV_STEP_ROW(0, 2, 4, 7, 10, 14, 19, 29),
    KORV_STEP_ROW(0, 3, 5, 8, 12, 16, 22, 33),       KORV_STEP_ROW(1, 4, 7, 10, 15, 20, 29, 43),
    KORV_STEP_ROW(1, 4, 8, 13, 18, 25, 35, 53),      KORV_STEP_ROW(1, 6, 10, 16, 22, 31, 43, 64),
    KORV_STEP_ROW(2, 7, 12, 19, 27, 37, 51, 76),     KORV_STEP_ROW(2, 9, 16, 24, 34, 46, 64, 96),
    KORV_STEP_ROW(3, 11, 19, 29, 41, 57, 79, 117),   KORV_STEP_ROW(4, 13, 24, 36, 50, 69, 96, 143),
    KORV_STEP_ROW(4, 16, 29, 44, 62, 85, 118, 175),  KORV_STEP_ROW(6, 20, 36, 54, 76, 104, 144, 214),
};
#undef KORV_STEP_ROW

const int32_t StateTable[16] = {-1, -1, 0, 0, 1, 2, 2, 3, -1, -1, 0, 0, 1, 2, 2, 3};

void AdpcmDecode(uint32_t nibble, TAdpcmState& state) {
  nibble &= 0xF;
  const int32_t delta = StepTable[state.Step][nibble];
  state.Step = std::clamp(state.Step + StateTable[nibble], 0, 15);
  state.Signal = std::clamp(state.Signal + delta, -255, 255);
  state.Output = state.Signal * 128;
}

bool DecodeSampleStream(const uint8_t* data, size_t size, size_t start, std::vector<int16_t>& pcm) {
  size_t at = start;
  auto next = [&](uint32_t& byte) {
    if (at >= size) return false;
    byte = data[at++];
    return true;
  };
  TAdpcmState state;
  auto put = [&](uint32_t nibble) {
    AdpcmDecode(nibble, state);
    const auto value = static_cast<int16_t>(state.Output);
    pcm.push_back(value);
    pcm.push_back(value);
  };

  // Filler bytes below 0x40 come before the first block header.
  uint32_t header = 0;
  do {
    if (!next(header)) return false;
  } while (header < 0x40);

  for (;;) {
    uint32_t nibbles;
    if (header >= 0x80) {  // a count byte follows: 1-256 nibbles
      uint32_t count;
      if (!next(count)) return false;
      nibbles = count + 1;
    } else if (header >= 0x40) {
      nibbles = 256;
    } else {
      return true;
    }
    // High nibble first; an odd count leaves the last low nibble unused.
    if ((nibbles + 1) / 2 > size - at) return false;
    for (uint32_t i = 0; i < nibbles; i += 2) {
      const uint32_t byte = data[at++];
      put(byte >> 4);
      if (i + 1 < nibbles) put(byte & 0xF);
    }
    // One filler byte below 0x40 may sit between blocks; 0x00 and 0xFF end.
    if (!next(header)) return false;
    if (header < 0x40 && !next(header)) return false;
    if (header == 0x00 || header == 0xFF) return true;
  }
}

// ---- loader ----------------------------------------------------------------------

namespace {

// Drops the buffer at a global index (a new load replaces it). Samples that
// name the same stream share one buffer; it goes back to the device when
// its last index lets go of it.
void ReleaseSampleBuffer(int32_t index) {
  TSoundBuffer* buffer = SampleBuffers[index];
  if (buffer == nullptr) return;
  if (CurrentSample == index) CurrentSample = 0;
  SampleBuffers[index] = nullptr;
  if (std::find(std::begin(SampleBuffers), std::end(SampleBuffers), buffer) != std::end(SampleBuffers)) return;
  if (SoundDevice) SoundDevice->ReleaseBuffer(buffer);
}

std::string BrokenRom(const std::string& fileName, const std::string& what) {
  return "Sound ROM " + fileName + ": " + what + "; the samples before it are loaded";
}

}  // namespace

std::string LoadSoundRomImage(const std::vector<uint8_t>& image, const std::string& fileName,
                              const TSoundLoadProgress& progress) {
  const uint8_t* data = image.data();
  const size_t size = image.size();
  std::vector<int16_t> pcm;
  int32_t index = 1;
  std::string stopped;
  // Each stream is decoded once: a later sample that starts at the same byte
  // gets the first one's length and buffer.
  std::map<size_t, int32_t> decodedAt;  // start in the file -> global index
  // Streams that share no bytes decode to fewer than four PCM values per
  // byte of the file (two nibbles, each a left and a right value). Streams
  // beyond that overlap one another; the load ends there, so a malformed
  // file cannot make the load take many times its size.
  const size_t pcmBudget = 4 * size;
  size_t pcmDecoded = 0;

  for (int n = 0; n < kSoundBanks && stopped.empty(); ++n) {
    const size_t bank = static_cast<size_t>(n) * kSoundBankSize;
    if (bank >= size) break;  // the file holds no more banks
    if (size - bank < 5) {
      stopped = BrokenRom(fileName, "bank " + std::to_string(n) + " is cut off by the end of the file");
      break;
    }
    if (std::memcmp(data + bank + 1, kSoundBankMarker, sizeof kSoundBankMarker) != 0) break;
    const int32_t last = data[bank];

    for (int32_t k = 0; k <= last; ++k) {
      const std::string sample = "sample " + std::to_string(k) + " of bank " + std::to_string(n);
      if (k >= kBankSamples) {
        stopped = BrokenRom(fileName, "bank " + std::to_string(n) + " declares more than 128 samples");
        break;
      }
      if (index >= kSampleSlots) {
        stopped = BrokenRom(fileName, "the file declares more than 255 samples");
        break;
      }
      if (progress) progress(last == 0 ? n * 25 : k * 25 / last + n * 25);

      const size_t entry = bank + 5 + 2 * static_cast<size_t>(k);
      if (entry + 2 > size) {
        stopped = BrokenRom(fileName, "the offset of " + sample + " lies past the end of the file");
        break;
      }
      const size_t start = bank + 2 * ((static_cast<size_t>(data[entry]) << 8) | data[entry + 1]);
      if (const auto same = decodedAt.find(start); same != decodedAt.end()) {
        ReleaseSampleBuffer(index);
        SampleLength[index] = SampleLength[same->second];
        SampleBuffers[index] = SampleBuffers[same->second];
      } else {
        pcm.clear();
        if (!DecodeSampleStream(data, size, start, pcm)) {
          stopped = BrokenRom(fileName, sample + " runs past the end of the file");
          break;
        }
        pcmDecoded += pcm.size();
        if (pcmDecoded > pcmBudget) {
          stopped = BrokenRom(fileName, sample + " overlaps the data of the samples before it");
          break;
        }

        const size_t values = pcm.size();
        SampleLength[index] = static_cast<int32_t>(std::min<size_t>(values, INT32_MAX));
        ReleaseSampleBuffer(index);
        if (values > 0) {
          const size_t bytes = values * sizeof(int16_t);
          const size_t bufferSize = values > kShortSampleValues ? bytes : 2 * bytes;
          if (CreateSampleBuffer(SampleBuffers[index], kSampleRate, bufferSize))
            FillSampleBuffer(SampleBuffers[index], 0, pcm.data(), bytes);
        }
        decodedAt.emplace(start, index);
      }
      SampleMap[n * kBankSamples + k] = index;
      ++index;
    }
  }

  SoundFileName = fileName;
  TotalSamples = index;
  return stopped;
}

std::string LoadSoundRom(const std::string& fileName, const TSoundLoadProgress& progress) {
  TMemoryStream file;
  try {
    file.LoadFromFile(QString::fromLocal8Bit(fileName.c_str()), kMaxSoundRomSize, "Sound ROM");
  } catch (const EFileTooLarge& e) {
    return e.Message().toStdString();
  }
  return LoadSoundRomImage(file.Data(), fileName, progress);
}

// ---- playback ----------------------------------------------------------------------

void SoundInit(std::unique_ptr<TAudioDevice> device) {
  // Buffers belong to the device they were made on.
  std::fill(std::begin(SampleBuffers), std::end(SampleBuffers), nullptr);
  SoundDevice = device ? std::move(device) : TAudioDevice::Open();
  std::fill(std::begin(SampleMap), std::end(SampleMap), 0);
  std::fill(std::begin(SampleLength), std::end(SampleLength), 0);
  TotalSamples = -1;
  SoundFileName.clear();
  CurrentSample = 0;
  CurrentBank = 0;
  LastSampleNo = 0;
  SoundIndicators = {};
}

bool CreateSampleBuffer(TSoundBuffer*& place, uint32_t rate, size_t size) {
  place = SoundDevice ? SoundDevice->CreateBuffer(rate, size) : nullptr;
  return place != nullptr;
}

bool FillSampleBuffer(TSoundBuffer* buffer, size_t offset, const void* source, size_t count) {
  return SoundDevice && SoundDevice->Fill(buffer, offset, source, count);
}

// CurrentSample is only ever set to an index that has a buffer; the checks
// keep that promise local (and let the optimiser see it).
int32_t SoundReady() {
  if (CurrentSample <= 0) return 1;
  const TSoundBuffer* buffer = SampleBuffers[CurrentSample];
  return buffer && SoundDevice->IsPlaying(buffer) ? 0 : 1;
}

void StopSample() {
  if (CurrentSample > 0 && SampleBuffers[CurrentSample]) SoundDevice->Stop(SampleBuffers[CurrentSample]);
  CurrentSample = 0;
}

void StopSampleIndex() { StopSample(); }

void PlaySampleIndex(int32_t index) {
  StopSampleIndex();
  if (index <= 0 || index >= kSampleSlots || SampleBuffers[index] == nullptr) return;
  CurrentSample = index;
  SoundDevice->Play(SampleBuffers[index]);
}

void PlaySample(int32_t bank, int32_t number) {
  // One flat map: a number of 128 or more reaches the next bank's entries.
  const int32_t slot = bank * kBankSamples + number;
  if (slot < 0 || slot >= kSampleMapSize) {
    StopSample();
    return;
  }
  PlaySampleIndex(SampleMap[slot]);
}

// ---- registers ----------------------------------------------------------------------

int32_t SampleNumberWritten = 0;
int32_t SoundControlWritten = 0;

void SampleNumberWrite(uint32_t value) {
  SampleNumberWritten = static_cast<int32_t>(value);
  if (SoundReady() == 0) return;  // busy: the chip ignores the number
  const auto number = static_cast<int32_t>(value & 0xFF);
  LastSampleNo = number;
  SoundIndicators.SampNum = number;
  if (number < TotalSamples) PlaySample(CurrentBank, number);
}

void SoundControlWrite(uint32_t value) {
  SoundControlWritten = static_cast<int32_t>(value);
  CurrentBank = static_cast<int32_t>((value & 0x1E) >> 1);
  SoundIndicators.BankNum = CurrentBank;
  if ((value & 1) == 0) {
    StopSample();
    SoundIndicators = {0, 0};
  }
}
