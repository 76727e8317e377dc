/*
 * Builds a test game on disk. The program is split into even and odd bytes, each half passed
 * through Descramble and written as its own file. A one-bank sound ROM of sine tones comes from
 * the ADPCM encoder, and a CR LF game file names the files. WriteTestGame runs these three steps
 * in that order.
 */
#include "testgame.h"

#include "descramble.h"
#include "sndrom.h"

#include <cmath>
#include <fstream>
#include <iterator>

// A stream that failed to open yields no bytes, so an unreadable file gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteProgramPair(const std::vector<uint8_t>& program, const std::filesystem::path& evenFile,
                      const std::filesystem::path& oddFile) {
  std::vector<uint8_t> even, odd;
  // Byte i goes to the odd half when i is odd, so a 5-byte program gives 3 even and 2 odd bytes.
  for (size_t i = 0; i < program.size(); ++i) (i % 2 ? odd : even).push_back(program[i]);
  // A zero is padded onto the odd half so both halves are the same length, which makes 3 and 3 in
  // the 5-byte case.
  if (odd.size() < even.size()) odd.push_back(0);
  Descramble(even);
  Descramble(odd);
  WriteBytes(evenFile, even);
  WriteBytes(oddFile, odd);
}

void WriteSoundRom(const std::filesystem::path& path, int samples) {
  TSoundRomBank bank;
  for (int s = 0; s < samples; ++s) {
    std::vector<int16_t> pcm(800);
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * (0.2 + 0.1 * s)));
    bank.Streams.push_back(EncodeAdpcm(pcm).Stream);
  }
  WriteBytes(path, BuildSoundRom({bank}));
}

void WriteGameFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}

std::filesystem::path WriteTestGame(const std::filesystem::path& dir, const std::vector<uint8_t>& program,
                                    const std::vector<std::string>& extraLines) {
  WriteProgramPair(program, dir / "GAME.P1", dir / "GAME.P2");
  WriteSoundRom(dir / "SOUND.ROM");
  // PROG1 names the odd-byte file and PROG2 the even-byte file, and the letter case of each name
  // differs from the files written above.
  std::vector<std::string> lines = {"PROG1=game.p2", "PROG2=GAME.P1", "SOUND=Sound.rom"};
  lines.insert(lines.end(), extraLines.begin(), extraLines.end());
  const std::filesystem::path game = dir / "GAME.QOR";
  WriteGameFile(game, lines);
  return game;
}
