// korv_sndrom_encode OUTPUT INPUT... [--bank INPUT...]...
// Each INPUT is raw PCM: signed 16-bit little-endian mono at 8000 Hz. The
// samples fill bank 0 in order; every --bank starts the next bank.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "sndrom.h"

namespace {

// Reads the whole file as bytes and rejects an odd byte count, since each value needs a pair of
// bytes.
std::vector<int16_t> ReadPcm(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + name);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() % 2) throw std::runtime_error(name + " is not whole 16-bit values");
  std::vector<int16_t> pcm(bytes.size() / 2);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return pcm;
}

}  // namespace

int main(int argc, char** argv) {
  // At least an output path and one input are needed, otherwise the usage goes to stderr and the
  // exit code is 2.
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT INPUT... [--bank INPUT...]...\n", argv[0]);
    return 2;
  }
  try {
    // Bank 0 exists before any argument is read, so inputs before the first --bank fill it; a
    // trailing --bank leaves an empty bank, which BuildSoundRom rejects.
    std::vector<TSoundRomBank> banks(1);
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--bank") banks.emplace_back();
      else banks.back().Streams.push_back(EncodeAdpcm(ReadPcm(arg)).Stream);
    }
    // The output file is opened only after every input is encoded and the ROM is built, so a
    // failure up to here creates no file and exits with code 1.
    const std::vector<uint8_t> rom = BuildSoundRom(banks);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
