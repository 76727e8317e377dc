// Writes a small game for the program's tests and its start-up timing: a
// program image as a scrambled pair of program ROM files, a sound ROM made by
// the encoder, and a game file naming them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The bytes of a file; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The program's even bytes into evenFile and odd bytes into oddFile, each
// scrambled as program ROM files are stored.
void WriteProgramPair(const std::vector<uint8_t>& program, const std::filesystem::path& evenFile,
                      const std::filesystem::path& oddFile);

// A sound ROM of one bank holding `samples` short tones.
void WriteSoundRom(const std::filesystem::path& path, int samples = 2);

// A game file of the given KEY=value lines, ending in CR LF.
void WriteGameFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The whole game in dir: GAME.P1 and GAME.P2 (the program, named in the
// game file in the other order, PROG1=GAME.P2), SOUND.ROM, and GAME.QOR with
// the extra lines after the names. Returns the game file's path.
std::filesystem::path WriteTestGame(const std::filesystem::path& dir, const std::vector<uint8_t>& program,
                                    const std::vector<std::string>& extraLines = {});
