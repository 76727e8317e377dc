// The sound ROM loader: banks, global indices, buffers, progress and the
// files it must refuse part-way without reading outside them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "exceptions.h"
#include "sound_fixture.h"
#include "sparse_file.h"

namespace {

// Checks that global index i holds sample s: its length and its buffer,
// doubled and silent after the PCM when the sample is short.
void ExpectLoaded(int32_t i, const TTestSample& s) {
  SCOPED_TRACE(i);
  ASSERT_EQ(SampleLength[i], static_cast<int32_t>(s.Pcm.size()));
  const TSoundBuffer* b = SampleBuffers[i];
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Rate(), 8000u);
  const size_t bytes = 2 * s.Pcm.size();
  ASSERT_EQ(b->Size(), s.Pcm.size() > 512 ? bytes : 2 * bytes);
  std::vector<int16_t> values = BufferValues(b);
  EXPECT_TRUE(std::equal(s.Pcm.begin(), s.Pcm.end(), values.begin()));
  EXPECT_TRUE(std::all_of(values.begin() + static_cast<ptrdiff_t>(s.Pcm.size()), values.end(),
                          [](int16_t v) { return v == 0; }));
}

}  // namespace

TEST_F(SoundTest, OneBankThenAnUnmarkedBank) {
  const std::vector<TTestSample> s = {MakeSample(200), MakeSample(300, {}, 1), MakeSample(256, {3, 256, true, false}, 2)};
  const std::vector<uint8_t> rom = BuildSoundRom({MakeBank(s), MakeBank({MakeSample(10)}, false)});
  EXPECT_EQ(LoadSoundRomImage(rom, "ONE.SND"), "");
  EXPECT_EQ(TotalSamples, 4);
  EXPECT_EQ(SoundFileName, "ONE.SND");
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(SampleMap[k], k + 1);
    ExpectLoaded(k + 1, s[k]);
  }
  EXPECT_EQ(SampleMap[3], 0);
  EXPECT_EQ(SampleMap[128], 0);
  // 200 nibbles: 400 values in a 1600-byte buffer; 300 nibbles: exactly 1200 bytes.
  EXPECT_EQ(SampleBuffers[1]->Size(), 1600u);
  EXPECT_EQ(SampleBuffers[2]->Size(), 1200u);
}

TEST_F(SoundTest, FourBanksStopAtTheUnmarkedOne) {
  const TTestSample a = MakeSample(40), b = MakeSample(257, {0, 256, false, true}), c = MakeSample(1000, {}, 3);
  const std::vector<uint8_t> rom =
      BuildSoundRom({MakeBank({a, b}), MakeBank({c}), MakeBank({a}, false), MakeBank({a, b, c})});
  ASSERT_GT(rom.size(), 3 * kSoundBankSize);
  EXPECT_EQ(LoadSoundRomImage(rom, "FOUR.SND"), "");
  EXPECT_EQ(TotalSamples, 4);
  EXPECT_EQ(SampleMap[0], 1);
  EXPECT_EQ(SampleMap[1], 2);
  EXPECT_EQ(SampleMap[128], 3);
  ExpectLoaded(1, a);
  ExpectLoaded(2, b);
  ExpectLoaded(3, c);
  for (int slot : {256, 384, 385, 386}) EXPECT_EQ(SampleMap[slot], 0) << slot;
}

TEST_F(SoundTest, AllFourBanksWithProgress) {
  std::vector<TTestSample> many;
  for (int k = 0; k < 5; ++k) many.push_back(MakeSample(20 + k, {}, k));
  const TTestSample one = MakeSample(33);
  // Bank 1 declares sample 0 only: its position must not divide by zero.
  const std::vector<uint8_t> rom = BuildSoundRom({MakeBank(many), MakeBank({one}), MakeBank(many), MakeBank({one, one})});
  std::vector<int32_t> seen;
  EXPECT_EQ(LoadSoundRomImage(rom, "ALL.SND", [&](int32_t p) { seen.push_back(p); }), "");
  EXPECT_EQ(TotalSamples, 14);
  EXPECT_EQ(SampleMap[128], 6);
  EXPECT_EQ(SampleMap[3 * 128 + 1], 13);
  ExpectLoaded(6, one);
  ExpectLoaded(12, one);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 6, 12, 18, 25, 25, 50, 56, 62, 68, 75, 75, 100}));
}

TEST_F(SoundTest, FirstBankWithoutMarkerLoadsNothing) {
  for (const std::vector<uint8_t>& rom :
       {BuildSoundRom({MakeBank({MakeSample(10)}, false)}), std::vector<uint8_t>{}, std::vector<uint8_t>(5, 0)}) {
    SCOPED_TRACE(rom.size());
    EXPECT_EQ(LoadSoundRomImage(rom, "NONE.SND"), "");
    EXPECT_EQ(TotalSamples, 1);
    EXPECT_EQ(SoundFileName, "NONE.SND");
    EXPECT_EQ(SampleMap[0], 0);
  }
}

// Broken files end the load at the first sample that cannot be loaded: the
// samples before it stay playable, nothing after it is mapped, and the
// caller gets a reason.
TEST_F(SoundTest, BrokenFilesStopAtTheBreak) {
  const TTestSample a = MakeSample(100), b = MakeSample(700, {}, 1);
  const std::vector<uint8_t> good = BuildSoundRom({MakeBank({a, b}), MakeBank({a, b})});
  const size_t bank1 = kSoundBankSize;
  auto offsetOf = [&](size_t bank, int k) {
    return bank + 2 * ((good[bank + 5 + 2 * k] << 8) | good[bank + 6 + 2 * k]);
  };

  struct BrokenCase {
    const char* name;
    std::vector<uint8_t> rom;
    int32_t loaded;  // samples that stay playable
  };
  std::vector<BrokenCase> cases;
  cases.push_back({"last stream cut short", {good.begin(), good.end() - 3}, 3});
  cases.push_back({"bank header cut", {good.begin(), good.begin() + bank1 + 3}, 2});
  cases.push_back({"offset table cut", {good.begin(), good.begin() + bank1 + 6}, 2});
  cases.push_back({"stream starts past the end", {good.begin(), good.begin() + offsetOf(bank1, 1)}, 3});
  std::vector<uint8_t> farOffset(good.begin(), good.begin() + bank1 / 2);
  farOffset[5] = 0xFF;  // sample 0 of bank 0 at 0x1FFxx, past the end of this file
  cases.push_back({"offset past the end of the file", farOffset, 0});
  std::vector<uint8_t> padding(good.begin(), good.begin() + bank1);
  padding[7] = 0xFF;  // sample 1 of bank 0 in the zero padding, which never opens a block
  cases.push_back({"stream in the padding up to the end", padding, 1});

  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    SoundInit(TAudioDevice::OpenFakeClock());
    const std::string why = LoadSoundRomImage(c.rom, "BROKEN.SND");
    EXPECT_NE(why, "");
    EXPECT_NE(why.find("BROKEN.SND"), std::string::npos);
    EXPECT_EQ(TotalSamples, c.loaded + 1);
    EXPECT_EQ(SoundFileName, "BROKEN.SND");
    const TTestSample* expect[] = {&a, &b, &a, &b};
    const int mapIndex[] = {0, 1, 128, 129};
    for (int i = 0; i < 4 && i < c.loaded; ++i) {
      EXPECT_EQ(SampleMap[mapIndex[i]], i + 1);
      ExpectLoaded(i + 1, *expect[i]);
    }
    for (int i = c.loaded; i < 4; ++i) EXPECT_EQ(SampleMap[mapIndex[i]], 0) << i;
  }
}

TEST_F(SoundTest, BanksStopAt128SamplesAndTheFileAt255) {
  std::vector<TTestSample> bank;
  for (int k = 0; k < 128; ++k) bank.push_back(MakeSample(4 + k % 7, {}, k));
  const std::vector<uint8_t> rom = BuildSoundRom({MakeBank(bank), MakeBank(bank)});
  // 256 samples: the last one has no global index left.
  const std::string why = LoadSoundRomImage(rom, "MANY.SND");
  EXPECT_NE(why, "");
  EXPECT_EQ(TotalSamples, 256);
  EXPECT_EQ(SampleMap[127], 128);
  EXPECT_EQ(SampleMap[128 + 126], 255);
  EXPECT_EQ(SampleMap[128 + 127], 0);
  ExpectLoaded(255, bank[126]);

  // A bank that declares 256 samples: the 128 the map can hold load.
  std::vector<uint8_t> tooMany = BuildSoundRom({MakeBank(bank)});
  tooMany[0] = 0xFF;
  SoundInit(TAudioDevice::OpenFakeClock());
  EXPECT_NE(LoadSoundRomImage(tooMany, "MANY.SND").find("more than 128"), std::string::npos);
  EXPECT_EQ(TotalSamples, 129);
  ExpectLoaded(128, bank[127]);
}

TEST_F(SoundTest, ASecondLoadReplacesTheEntriesItReaches) {
  const TTestSample a = MakeSample(100), b = MakeSample(120, {}, 1), c = MakeSample(90, {}, 2);
  ASSERT_EQ(LoadSoundRomImage(BuildSoundRom({MakeBank({a, b}), MakeBank({a})}), "FIRST.SND"), "");
  PlaySampleIndex(1);
  ASSERT_EQ(SoundReady(), 0);
  ASSERT_EQ(LoadSoundRomImage(BuildSoundRom({MakeBank({c})}), "SECOND.SND"), "");
  EXPECT_EQ(TotalSamples, 2);
  EXPECT_EQ(SoundFileName, "SECOND.SND");
  ExpectLoaded(1, c);
  // The replaced buffer was the one playing: the chip is ready again.
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(SoundReady(), 1);
  PlaySample(0, 0);
  EXPECT_EQ(SoundReady(), 0);
}

TEST_F(SoundTest, LoadsFromAFile) {
  const auto dir = std::filesystem::path(KORV_TEST_OUTPUT_DIR) / "sound";
  std::filesystem::create_directories(dir);
  const TTestSample a = MakeSample(64);
  const std::vector<uint8_t> rom = BuildSoundRom({MakeBank({a})});
  const std::string name = (dir / "GAME.SND").string();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  EXPECT_EQ(LoadSoundRom(name), "");
  ExpectLoaded(1, a);
  EXPECT_EQ(SoundFileName, name);
}

// A file that cannot be opened or read raises the stream classes' own
// errors, which the game load shows by class name and message.
TEST_F(SoundTest, FileErrorsRaiseTheStreamErrors) {
  const auto dir = std::filesystem::path(KORV_TEST_OUTPUT_DIR) / "sound";
  std::filesystem::create_directories(dir / "FOLDER.SND");
  // A sysfs file says it holds a page but reads only a few bytes.
  const std::string shortRead = "/sys/devices/system/cpu/online";
  struct Case {
    std::string name;
    const char* errorClass;
    const char* message;
  };
  std::vector<Case> cases = {
      {(dir / "MISSING.SND").string(), "EFOpenError", "Cannot open file "},
      {(dir / "FOLDER.SND").string(), "EFOpenError", "Cannot open file "},
  };
  if (std::filesystem::exists(shortRead)) cases.push_back({shortRead, "EReadError", "Stream read error"});
  else ADD_FAILURE() << shortRead << " is missing: the read error is not tried";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadSoundRom(c.name);
      ADD_FAILURE() << "no exception";
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.ClassName(), c.errorClass);
      EXPECT_EQ(e.Message().toStdString().rfind(c.message, 0), 0u) << e.Message().toStdString();
    }
    EXPECT_EQ(TotalSamples, -1);  // nothing was loaded
  }
}

// A file far larger than a sound ROM can be is refused from its size alone,
// before anything is read, and the samples loaded before stay; a ROM padded
// to the size of a larger EPROM loads as the ROM it holds.
TEST_F(SoundTest, FilesFarTooLargeAreRefusedUnread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TTestSample a = MakeSample(64);
  const std::vector<uint8_t> rom = BuildSoundRom({MakeBank({a})});
  const int64_t peak = PeakResidentBytes();
  struct Case {
    const char* name;
    int64_t size;
    bool loads;
  };
  const Case cases[] = {
      {"PADDED.SND", int64_t(2) << 20, true},
      {"ATCAP.SND", kMaxSoundRomSize, true},
      {"OVER.SND", kMaxSoundRomSize + 1, false},
      {"HUGE.SND", int64_t(3) << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.filePath(c.name).toStdString();
    MakeSparseFile(name, c.size, rom);
    const std::string problem = LoadSoundRom(name);
    if (c.loads) {
      EXPECT_EQ(problem, "");
      EXPECT_EQ(SoundFileName, name);
    } else {
      EXPECT_EQ(problem, "Sound ROM " + name + " is too large: " + std::to_string(c.size) + " bytes (at most 16777216)");
      EXPECT_EQ(SoundFileName, dir.filePath("ATCAP.SND").toStdString());
    }
    EXPECT_EQ(TotalSamples, 2);
    ExpectLoaded(1, a);
  }
  EXPECT_LT(PeakResidentBytes() - peak, int64_t(256) << 20);
}

// Samples that name one stream share its single decoded buffer: a file whose
// 128 samples all name one long stream takes one buffer, not 128.
TEST_F(SoundTest, SamplesNamingOneStreamShareItsBuffer) {
  const std::vector<uint8_t> rom = BuildOneStreamSoundRom(0);
  EXPECT_EQ(LoadSoundRomImage(rom, "ONE.SND"), "");
  ASSERT_EQ(TotalSamples, 129);
  std::vector<int16_t> pcm;
  ASSERT_TRUE(DecodeSampleStream(rom.data(), rom.size(), 2 * (rom[5] << 8 | rom[6]), pcm));
  ASSERT_GT(pcm.size(), 2 * rom.size());  // one long stream
  const TTestSample whole{{}, pcm};
  ExpectLoaded(1, whole);
  for (int i = 2; i <= 128; ++i) {
    EXPECT_EQ(SampleLength[i], SampleLength[1]) << i;
    EXPECT_EQ(SampleBuffers[i], SampleBuffers[1]) << i;
  }
  EXPECT_EQ(LoadedSampleBufferBytes(), 2 * pcm.size());
  PlaySample(0, 100);
  EXPECT_EQ(CurrentSample, 101);
  EXPECT_EQ(SoundReady(), 0);

  // In a valid ROM two samples may name one stream; each plays it whole.
  const TTestSample a = MakeSample(300), b = MakeSample(40, {}, 1);
  std::vector<uint8_t> shared = BuildSoundRom({MakeBank({a, b, a})});
  shared[9] = shared[5];  // sample 2 names sample 0's stream
  shared[10] = shared[6];
  SoundInit(TAudioDevice::OpenFakeClock());
  ASSERT_EQ(LoadSoundRomImage(shared, "SHARED.SND"), "");
  ExpectLoaded(1, a);
  ExpectLoaded(2, b);
  ExpectLoaded(3, a);
  EXPECT_EQ(SampleBuffers[3], SampleBuffers[1]);

  // A second load that replaces index 1 leaves index 3 its buffer; one that
  // replaces both lets the buffer go.
  const TTestSample c = MakeSample(90, {}, 2);
  ASSERT_EQ(LoadSoundRomImage(BuildSoundRom({MakeBank({c})}), "SECOND.SND"), "");
  ExpectLoaded(1, c);
  ExpectLoaded(3, a);
  PlaySampleIndex(3);
  EXPECT_EQ(SoundReady(), 0);
  ASSERT_EQ(LoadSoundRomImage(BuildSoundRom({MakeBank({c, b, b})}), "THIRD.SND"), "");
  EXPECT_EQ(CurrentSample, 0);  // the playing buffer was replaced
  ExpectLoaded(3, b);
}

// Streams that overlap so far that they decode to more than four PCM values
// per byte of the file end the load: 128 samples starting 130 bytes apart in
// one long stream would otherwise take about 128 times the stream's PCM.
TEST_F(SoundTest, OverlappingStreamsCannotTakeManyTimesTheFile) {
  const std::vector<uint8_t> rom = BuildOneStreamSoundRom(130);
  const std::string why = LoadSoundRomImage(rom, "OVERLAP.SND");
  EXPECT_NE(why.find("sample 1 of bank 0 overlaps"), std::string::npos) << why;
  EXPECT_EQ(TotalSamples, 2);
  EXPECT_EQ(SampleMap[1], 0);
  EXPECT_LE(LoadedSampleBufferBytes(), 8 * rom.size());
}
