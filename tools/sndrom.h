// Writes sound ROMs for tests: PCM to ADPCM streams, streams to banks.
//
// The encoder runs the board's own decoder: for every PCM value it tries the
// sixteen nibbles from the decoder's current state and keeps the one whose
// output comes nearest, so what it predicts is exactly what a load decodes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How the stream is laid out; every layout decodes to the same values.
struct TAdpcmStreamLayout {
  int LeadingBytes = 0;               // filler bytes below 0x40 before the first header
  int BlockNibbles = 256;             // nibbles per block, 1-256 (the last may be shorter)
  bool ShortFullBlockHeader = true;   // a 256-nibble block opens with the single byte 0x40
  bool FillerBetweenBlocks = false;   // one byte below 0x40 before every later header
};

struct TEncodedSample {
  std::vector<uint8_t> Stream;   // ends with 00 00
  std::vector<int16_t> Decoded;  // one output value per nibble, as the decoder gives it
};

// Throws std::invalid_argument for empty PCM or a block size outside 1-256.
TEncodedSample EncodeAdpcm(const std::vector<int16_t>& pcm, const TAdpcmStreamLayout& layout = {});

struct TSoundRomBank {
  bool Marked = true;                         // false writes a bank without the marker
  std::vector<std::vector<uint8_t>> Streams;  // samples 0 to N, 1-128 of them
};

// Banks of 0x20000 bytes, the last one cut after its data. Throws
// std::invalid_argument for more than four banks, a bank without samples or
// with more than 128, and std::length_error when a bank's data overflows it.
std::vector<uint8_t> BuildSoundRom(const std::vector<TSoundRomBank>& banks);

// A malformed 512 KB sound ROM: bank 0 declares 128 samples inside one
// stream of 256-nibble blocks that runs to the end of the file, sample k
// starting spacing * k bytes after the first (0: all at one start). Its
// bytes are 0x40-0x7F, so a stream entered anywhere reads on block by block,
// and no bank after the first has the marker. Throws std::invalid_argument
// for an odd spacing or one that reaches past bank 0's offsets.
std::vector<uint8_t> BuildOneStreamSoundRom(size_t spacing);

// The bytes of the loaded samples' buffers, a buffer that samples share
// counted once.
size_t LoadedSampleBufferBytes();
