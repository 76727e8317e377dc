/*
 * Encodes PCM into ADPCM sample streams and lays them out as sound-ROM banks. EncodeAdpcm chooses
 * each nibble by trying all of them through AdpcmDecode, so Decoded holds exactly what decoding
 * the stream yields. BuildSoundRom puts each bank at its fixed offset, with a header of sample
 * count minus one, the marker and 2-byte offsets. BuildOneStreamSoundRom fills the whole ROM with
 * one long stream that all 128 offsets of bank 0 point into. LoadedSampleBufferBytes sums the
 * sizes of the distinct loaded sample buffers.
 */
#include "sndrom.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <stdexcept>

#include "snd7759.h"

namespace {

// Each nibble is decoded on a copy of state. Only a strictly smaller error replaces the best, so
// on a tie the lower nibble wins. chosen gets the state after the winning nibble.
int32_t NearestNibble(const TAdpcmState& state, int32_t target, TAdpcmState& chosen) {
  int32_t best = -1;
  int32_t bestError = 0;
  for (uint32_t nibble = 0; nibble < 16; ++nibble) {
    TAdpcmState trial = state;
    AdpcmDecode(nibble, trial);
    const int32_t error = std::abs(trial.Output - target);
    if (best < 0 || error < bestError) {
      best = static_cast<int32_t>(nibble);
      bestError = error;
      chosen = trial;
    }
  }
  return best;
}

}  // namespace

TEncodedSample EncodeAdpcm(const std::vector<int16_t>& pcm, const TAdpcmStreamLayout& layout) {
  if (pcm.empty()) throw std::invalid_argument("a sample needs at least one PCM value");
  if (layout.BlockNibbles < 1 || layout.BlockNibbles > 256)
    throw std::invalid_argument("a block holds 1 to 256 nibbles");

  TEncodedSample out;
  for (int i = 0; i < layout.LeadingBytes; ++i) out.Stream.push_back(static_cast<uint8_t>(i % 0x40));

  TAdpcmState state;
  size_t at = 0;
  bool first = true;
  while (at < pcm.size()) {
    // Blocks hold at most BlockNibbles values, so 300 values with BlockNibbles 256 make blocks of
    // 256 and 44.
    const size_t nibbles = std::min<size_t>(layout.BlockNibbles, pcm.size() - at);
    if (!first && layout.FillerBetweenBlocks) out.Stream.push_back(0x3F);
    first = false;
    // Only a full block of 256 may take the one-byte header. Any other block writes 0x80 and then
    // the count minus one, so a block of 44 writes 0x80, 0x2B.
    if (nibbles == 256 && layout.ShortFullBlockHeader) {
      out.Stream.push_back(0x40);
    } else {
      out.Stream.push_back(0x80);
      out.Stream.push_back(static_cast<uint8_t>(nibbles - 1));
    }
    for (size_t i = 0; i < nibbles; ++i) {
      TAdpcmState next;
      const int32_t nibble = NearestNibble(state, pcm[at + i], next);
      state = next;
      out.Decoded.push_back(static_cast<int16_t>(state.Output));
      // An even index starts a new byte in its high half and an odd index fills that byte's low
      // half. With an odd count, the last low half stays zero.
      if (i % 2 == 0) out.Stream.push_back(static_cast<uint8_t>(nibble << 4));
      else out.Stream.back() |= static_cast<uint8_t>(nibble);
    }
    at += nibbles;
  }
  // The first 00 is skipped as filler, the second ends the sample.
  out.Stream.push_back(0x00);
  out.Stream.push_back(0x00);
  return out;
}

std::vector<uint8_t> BuildSoundRom(const std::vector<TSoundRomBank>& banks) {
  if (banks.size() > static_cast<size_t>(kSoundBanks)) throw std::invalid_argument("a sound ROM holds at most four banks");
  std::vector<uint8_t> rom;
  for (size_t n = 0; n < banks.size(); ++n) {
    const TSoundRomBank& bank = banks[n];
    if (bank.Streams.empty() || bank.Streams.size() > static_cast<size_t>(kBankSamples))
      throw std::invalid_argument("a bank holds 1 to 128 samples");
    const size_t base = n * kSoundBankSize;
    // Each bank starts at n * kSoundBankSize, so this pads the previous bank with zeros.
    rom.resize(base, 0);
    rom.push_back(static_cast<uint8_t>(bank.Streams.size() - 1));
    for (uint8_t m : kSoundBankMarker) rom.push_back(bank.Marked ? m : 0);
    // These are zeroed offset slots. Slot k sits big-endian at base + 5 + 2k and is filled below.
    rom.resize(rom.size() + 2 * bank.Streams.size(), 0);
    for (size_t k = 0; k < bank.Streams.size(); ++k) {
      if (rom.size() % 2) rom.push_back(0);  // offsets count 2-byte units
      const size_t offset = (rom.size() - base) / 2;
      rom[base + 5 + 2 * k] = static_cast<uint8_t>(offset >> 8);
      rom[base + 6 + 2 * k] = static_cast<uint8_t>(offset);
      rom.insert(rom.end(), bank.Streams[k].begin(), bank.Streams[k].end());
      // The test runs after the stream is inserted, so a stream that ends past the bank's size
      // throws.
      if (offset > 0xFFFF || rom.size() - base > kSoundBankSize)
        throw std::length_error("bank " + std::to_string(n) + " overflows 128 KB");
    }
  }
  return rom;
}

std::vector<uint8_t> BuildOneStreamSoundRom(size_t spacing) {
  constexpr size_t kFirst = 262;  // the first even byte after 128 offsets
  // For example, spacing 1024 gives 262 + 127 * 1024 = 130310, which does not exceed 0x1FFFE.
  if (spacing % 2 || kFirst + 127 * spacing > 0x1FFFE) throw std::invalid_argument("spacing must be even and keep the starts in bank 0");
  std::vector<uint8_t> rom(kSoundBanks * kSoundBankSize);
  rom[0] = 127;
  std::copy(std::begin(kSoundBankMarker), std::end(kSoundBankMarker), rom.begin() + 1);
  for (size_t k = 0; k < 128; ++k) {
    // kFirst and spacing are both even, so halving loses nothing.
    const size_t offset = (kFirst + spacing * k) / 2;
    rom[5 + 2 * k] = static_cast<uint8_t>(offset >> 8);
    rom[6 + 2 * k] = static_cast<uint8_t>(offset);
  }
  size_t at = kFirst;
  // This writes 129-byte blocks until too few bytes remain for one more block and the two ending
  // bytes. Each block is 0x40 followed by 128 bytes of 0x40 ORed with six bits from a linear
  // congruential generator.
  for (uint32_t x = 1; at + 129 + 2 <= rom.size(); at += 129) {
    rom[at] = 0x40;
    for (size_t i = 1; i <= 128; ++i, x = x * 1103515245u + 12345u) rom[at + i] = static_cast<uint8_t>(0x40 | (x >> 24 & 0x3F));
  }
  rom[at] = rom[at + 1] = 0x00;  // a filler byte, then the end
  return rom;
}

size_t LoadedSampleBufferBytes() {
  std::vector<const TSoundBuffer*> seen;
  size_t bytes = 0;
  // Slot 0 is skipped. A buffer shared by several slots is counted once.
  for (int32_t i = 1; i < TotalSamples && i < kSampleSlots; ++i) {
    const TSoundBuffer* b = SampleBuffers[i];
    if (b == nullptr || std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
    seen.push_back(b);
    bytes += b->Size();
  }
  return bytes;
}
