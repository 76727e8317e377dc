// The sound chip: the sample ROM, its ADPCM decoder and sample playback.
//
// The chip is not run nibble by nibble. A game load decodes every sample of
// the sound ROM once into 16-bit stereo PCM at 8000 frames per second, one
// sound buffer per sample; the program's writes to the sound registers then
// only start and stop buffers, and the status register asks the audio device
// whether the current one still plays (a clock comparison, safe in a slice).
//
// Sound ROM file: up to four banks of 0x20000 bytes. Each bank opens with N,
// the number of its last sample, the marker 5A A5 69 55, and N + 1 big-endian
// offsets (in 2-byte units from the bank start) of the samples' ADPCM streams.
// Loading ends at the first bank without the marker.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audiodevice.h"

// ---- sample tables --------------------------------------------------------------

inline constexpr int kSoundBanks = 4;
inline constexpr size_t kSoundBankSize = 0x20000;
inline constexpr int kBankSamples = 128;                           // sample numbers per bank
inline constexpr int kSampleMapSize = kSoundBanks * kBankSamples;  // 512
inline constexpr int kSampleSlots = 256;                           // global indices 1-255
inline constexpr uint32_t kSampleRate = 8000;
inline constexpr uint8_t kSoundBankMarker[4] = {0x5A, 0xA5, 0x69, 0x55};
// The largest file taken as a sound ROM: far above the four banks, so an
// image padded to the size of a larger EPROM still loads.
inline constexpr int64_t kMaxSoundRomSize = int64_t(16) << 20;
// A sample shorter than this many PCM values gets a buffer twice its length,
// the second half silent.
inline constexpr int32_t kShortSampleValues = 512;

// bank * 128 + sample number -> global index of the decoded sample, 0 for none.
extern int32_t SampleMap[kSampleMapSize];
// By global index: PCM values decoded (two per nibble, left and right).
extern int32_t SampleLength[kSampleSlots];
// By global index: the sample's buffer, or null (none could be made).
// Samples that name the same stream share one buffer.
extern TSoundBuffer* SampleBuffers[kSampleSlots];
// -1 until a sound ROM has been loaded; afterwards the last global index + 1.
extern int32_t TotalSamples;
// The sound ROM last loaded (written back to the game file as SOUND).
extern std::string SoundFileName;

// ---- ADPCM decoder --------------------------------------------------------------

// Decoder state; a sample's stream starts from the values given here.
struct TAdpcmState {
  int32_t Output = 0;  // last PCM value, Signal * 128
  int32_t Signal = 0;  // -255 to 255
  int32_t Step = 15;   // 0 to 15
};

extern const int32_t StepTable[16][16];  // delta by step and nibble
extern const int32_t StateTable[16];     // step change by nibble

// Advances the state by one nibble (0-15).
void AdpcmDecode(uint32_t nibble, TAdpcmState& state);

// Decodes the ADPCM stream that starts at data[start], appending each value
// twice (left, right) to pcm. False when the stream runs past data[size - 1]
// before it ends; nothing outside data[0, size) is ever read.
bool DecodeSampleStream(const uint8_t* data, size_t size, size_t start, std::vector<int16_t>& pcm);

// ---- loader ----------------------------------------------------------------------

inline constexpr char kSoundLoadingText[] = "Loading Sound ROM";
// Called before each sample with the load's position, 0 to 100 over the four
// banks; the game load shows it beside kSoundLoadingText.
using TSoundLoadProgress = std::function<void(int32_t position)>;

// Decodes a whole sound ROM image into the sample tables and buffers,
// starting again at global index 1. The load ends after bank 3, at a bank
// without the marker or when the file ends before the next bank; the result
// is then empty. A broken file (a bank, an offset table or a sample stream
// cut off by the end of the file, more than 128 samples in a bank or 255 in
// the file, streams that overlap so far that they decode to more than four
// PCM values per byte of the file) ends the load at the first sample that
// cannot be loaded, keeps every sample before it playable, and returns a
// message that says why. Samples whose offsets name the same stream share
// one decoded buffer. SoundFileName and TotalSamples are set in every case.
std::string LoadSoundRomImage(const std::vector<uint8_t>& image, const std::string& fileName,
                              const TSoundLoadProgress& progress = {});
// Reads the file and loads it as above. Raises EFOpenError when the file
// cannot be opened (a folder included) and EReadError when it cannot be read
// whole. A file larger than kMaxSoundRomSize is refused before anything is
// read: the tables stay as they were and the message gives its size.
std::string LoadSoundRom(const std::string& fileName, const TSoundLoadProgress& progress = {});

// ---- playback ----------------------------------------------------------------------

// The output for the whole run. SoundInit opens the default device (silent
// when none can be opened) or takes the one given, and puts the sound state
// back to its start: no samples, nothing playing, TotalSamples -1.
extern std::unique_ptr<TAudioDevice> SoundDevice;
void SoundInit(std::unique_ptr<TAudioDevice> device = nullptr);

// A silent buffer of size bytes on SoundDevice at rate frames per second;
// false with place null when none can be made.
bool CreateSampleBuffer(TSoundBuffer*& place, uint32_t rate, size_t size);
// Copies count bytes from source to the buffer at offset; false when the
// region does not fit the buffer.
bool FillSampleBuffer(TSoundBuffer* buffer, size_t offset, const void* source, size_t count);

extern int32_t CurrentSample;  // global index of the sample last started, 0 for none
extern int32_t CurrentBank;    // bank field of the last control write, 0-15
extern int32_t LastSampleNo;   // sample number of the last accepted number write

// What the I/O monitor shows of the chip ("%02x" each), kept as plain values
// while a slice runs.
struct TSoundIndicators {
  int32_t SampNum;
  int32_t BankNum;
};
extern TSoundIndicators SoundIndicators;

// Plays the sample mapped to bank * 128 + number from its start; nothing
// plays (and CurrentSample stays 0) when that lies outside the map or the
// sample has no buffer.
void PlaySample(int32_t bank, int32_t number);
void StopSample();
// The sample player's play and stop, by global index.
void PlaySampleIndex(int32_t index);
void StopSampleIndex();

// The chip's registers, decoded by the memory map (also declared in qor.h,
// with SampleNumberWritten and SoundControlWritten, the last bytes written):
// a number write starts that sample of CurrentBank unless one is playing;
// a control write selects the bank (bits 1-4) and stops the sample when
// bit 0 is clear; the status read is 1 while ready, 0 while a sample plays.
void SampleNumberWrite(uint32_t value);
void SoundControlWrite(uint32_t value);
int32_t SoundReady();
