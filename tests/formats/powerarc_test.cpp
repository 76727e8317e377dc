// The compression framework: registration of plug-in modules and the decoding
// of containers through the built-in module and through plug-ins.
#include "powerarc.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>

#include "bzip2_data.h"
#include "bzlib.h"
#include "exceptions.h"

namespace {

// Each plugin variant is its own library in the build's plugin folder, named after the variant:
// "identity" gives korv_plugin_identity.so.
QString PluginPath(const char* name) { return QString(KORV_TEST_PLUGIN_DIR "/korv_plugin_%1.so").arg(name); }

// Whether the library at `path` is loaded in this process now.
bool IsLoaded(const QString& path) {
  // RTLD_NOLOAD returns a handle only if the library is already in the process and never loads it.
  // The handle raises the library's reference count, so it is closed at once to leave the count as
  // it was.
  void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Takes bytes without keeping them, or only the first `room` of them.
class SinkStream : public TStream {
 public:
  explicit SinkStream(int64_t room = INT64_MAX) : room_(room) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t count) override {
    // Accepts no more than the room left. With room 50, written 45 and count 7, n is 5. Once full
    // it returns 0, less than asked, which is how a full destination shows itself to the
    // framework.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, room_ - written));
    written += n;
    return n;
  }
  // Ignores where it is asked to go and reports the bytes taken so far as the position.
  int64_t Seek(int64_t, int) override { return written; }
  int64_t written = 0;

 private:
  int64_t room_;
};

// A module ID followed by `size` zero bytes that exist only as they are read;
// or, with `failAt`, a source that raises once that many bytes are read.
class GeneratedSource : public TStream {
 public:
  // size_ counts the 8 ID bytes in front of the zeros. A failAt of -1 turns the failure off.
  GeneratedSource(const char* id, int64_t size, int64_t failAt = -1) : id_(id), size_(size + 8), failAt_(failAt) {}
  int32_t Read(void* buffer, int32_t count) override {
    // Checked before the read, so a read that starts before failAt still succeeds even when it
    // runs past it; only the next read raises.
    if (failAt_ >= 0 && pos_ >= failAt_) throw EReadError("Stream read error");
    // Clamped at zero, so once pos_ reaches size_ every read returns 0 and the data has ended.
    const int32_t n = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(count, size_ - pos_)));
    std::memset(buffer, 0, static_cast<size_t>(n));
    // Lays the ID over the first 8 bytes only, starting from wherever this read begins in it. id_
    // must hold at least 8 characters.
    for (int32_t i = 0; i < n && pos_ + i < 8; ++i) static_cast<char*>(buffer)[i] = id_[pos_ + i];
    pos_ += n;
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t, int) override { return pos_; }

 private:
  const char* id_;
  int64_t size_, pos_ = 0, failAt_;
};

class PowerArc : public ::testing::Test {
 protected:
  // Starting on an empty temporary folder registers only the built-in module. TearDown shuts down,
  // so no library stays loaded into the next test.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    PowerArcStartup(folder_.path());
  }
  void TearDown() override { PowerArcShutdown(); }

  // Copies a built variant into the fixture's folder under a new name, where a later
  // PowerArcStartup on that folder finds it.
  QString Install(const char* plugin, const QString& as) {
    const QString to = folder_.filePath(as);
    EXPECT_TRUE(QFile::copy(PluginPath(plugin), to));
    return to;
  }

  QTemporaryDir folder_;
};

struct Result {
  bool ok;
  std::vector<uint8_t> dest;
  int64_t sourcePos;
  std::vector<int32_t> progress;
};

// Decodes one in-memory container, keeping every progress value in call order. sourcePos shows how
// far the framework read the source.
Result Decompress(const std::vector<uint8_t>& container) {
  TMemoryStream source(container);
  TMemoryStream dest;
  Result r;
  r.ok = PowerArcDecompress(source, dest, [&](int32_t current) { r.progress.push_back(current); });
  r.dest = dest.Data();
  r.sourcePos = source.Position();
  return r;
}

TEST_F(PowerArc, WithoutPluginsOnlyTheBuiltInModuleIsRegistered) {
  ASSERT_EQ(PowerArcModules.size(), 1u);
  const TPowerArcModule& m = PowerArcModules[0];
  EXPECT_TRUE(m.FileName.isEmpty());
  EXPECT_EQ(m.Handle, nullptr);
  EXPECT_EQ(m.Info, BZGetPowerArcModuleInfo());
  EXPECT_TRUE(m.Options.isEmpty());
  EXPECT_EQ(m.Decompress, nullptr);
  EXPECT_EQ(iVozevIRAZ, -1);
  EXPECT_EQ(iVazovEDO, -1);
  EXPECT_EQ(iVorivIVA, -1);
}

TEST_F(PowerArc, StartupRegistersThePluginsOfTheFolderInOrderAndShutdownReleasesThem) {
  const QString refused = Install("badsig", "VozevIRAZ.dll");
  const QString first = Install("identity", "VazovEDO.dll");
  const QString second = Install("failing", "VorivIVA.dll");
  // Startup runs a second time, yet the list holds 3 entries, not 4: it starts the list again
  // rather than adding to it.
  PowerArcStartup(folder_.path());
  EXPECT_EQ(iVozevIRAZ, -1);
  EXPECT_EQ(iVazovEDO, 1);
  EXPECT_EQ(iVorivIVA, 2);
  ASSERT_EQ(PowerArcModules.size(), 3u);
  EXPECT_EQ(PowerArcModules[1].FileName, first);
  EXPECT_EQ(PowerArcModules[2].FileName, second);
  EXPECT_FALSE(IsLoaded(refused));
  EXPECT_TRUE(IsLoaded(first));

  PowerArcShutdown();
  EXPECT_TRUE(PowerArcModules.empty());
  EXPECT_FALSE(IsLoaded(first));
  EXPECT_FALSE(IsLoaded(second));
}

TEST_F(PowerArc, RegistrationChecksTheLibrary) {
  struct Case {
    QString file;
    int32_t index;
  } cases[] = {
      {PluginPath("identity"), 1},
      {PluginPath("duplicate"), 0},  // "BZIP0001": the ID is tested before the signature
      {PluginPath("badsig"), -1},    // the signature in lower case
      {PluginPath("nocompressmem"), -1},
      {PluginPath("noinfo"), -1},
      {PluginPath("nullrecord"), -1},
      {PluginPath("nulloptions"), -1},
      {PluginPath("absent"), -1},
      {"korv_plugin_identity.so", -1},  // never by search path
  };
  for (const Case& c : cases) {
    // Restarting drops what the previous case registered, so each expected index counts from the
    // built-in module alone.
    PowerArcStartup(folder_.path());
    EXPECT_EQ(PowerArcRegisterModule(c.file), c.index) << c.file.toStdString();
    // Only a newly accepted library adds an entry. A refused one, or one whose ID is taken, leaves
    // the list as it was and is not kept loaded.
    EXPECT_EQ(PowerArcModules.size(), c.index == 1 ? 2u : 1u) << c.file.toStdString();
    EXPECT_EQ(IsLoaded(c.file), c.index == 1) << c.file.toStdString();
  }
}

TEST_F(PowerArc, ALibraryWithARegisteredIdIsReleasedAndTheRegisteredOneStandsForIt) {
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("identity")), 1);
  const QString copy = Install("identity", "copy.so");
  // The copy carries the same ID "IDENT001" and gets the registered module's index 1, not a new
  // one.
  EXPECT_EQ(PowerArcRegisterModule(copy), 1);
  EXPECT_EQ(PowerArcModules.size(), 2u);
  EXPECT_FALSE(IsLoaded(copy));
}

TEST_F(PowerArc, OptionNamesBecomeTheOptionList) {
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("identity")), 1);
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("failing")), 2);
  EXPECT_EQ(PowerArcModules[1].Options, QStringList({"Level", "Mode"}));
  EXPECT_TRUE(PowerArcModules[2].Options.isEmpty());  // its names start with an empty text
}

TEST_F(PowerArc, BuiltInModuleDecodesBzip2Containers) {
  const std::vector<uint8_t> data = SampleBytes(10000);
  const std::vector<uint8_t> bz = Bzip2(data);
  std::vector<uint8_t> cut(bz.begin(), bz.end() - 5);  // in the end-of-stream checksum
  std::vector<uint8_t> padded = bz;
  // 40 bytes of 0xFF after the end of the bzip2 stream. The case's sourcePos of 8 + bz.size()
  // shows that reading stops at the end of the stream.
  padded.resize(bz.size() + 40, 0xFF);
  struct Case {
    const char* name;
    std::vector<uint8_t> container;
    bool ok;
    std::vector<uint8_t> dest;
    int64_t sourcePos;  // -1: not checked
  } cases[] = {
      {"bzip2 data", Container("BZIP0001", bz), true, data, -1},
      {"bzip2 data and padding", Container("BZIP0001", padded), true, data, int64_t(8 + bz.size())},
      {"nothing after the ID", Bytes("BZIP0001"), true, {}, 8},
      {"unknown ID", Container("BZIP0002", bz), false, {}, 8},
      {"not bzip2 data", Container("BZIP0001", Bytes("not bzip2 data")), false, {}, -1},
      {"cut short", Container("BZIP0001", cut), false, data, -1},
      {"shorter than an ID", Bytes("BZIP"), false, {}, -1},
  };
  // The built-in module never reports progress, and a cut-short stream still yields everything
  // decoded before the failure.
  for (const Case& c : cases) {
    const Result r = Decompress(c.container);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    EXPECT_EQ(r.dest, c.dest) << c.name;
    EXPECT_TRUE(r.progress.empty()) << c.name;
    if (c.sourcePos >= 0) {
      EXPECT_EQ(r.sourcePos, c.sourcePos) << c.name;
    }
  }
}

TEST_F(PowerArc, PluginModuleDecodesThroughTheCallbacksAndReportsProgress) {
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("identity")), 1);
  const std::vector<uint8_t> data = SampleBytes(20);
  const Result r = Decompress(Container("IDENT001", data));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dest, data);
  // The identity module reads in pieces of 7, and progress is the running count after each piece:
  // 7, 14, then 20 after the last piece of 6.
  EXPECT_EQ(r.progress, (std::vector<int32_t>{7, 14, 20}));

  TMemoryStream source(Container("IDENT001", data));
  TMemoryStream dest;
  // A null progress callback is accepted.
  EXPECT_TRUE(PowerArcDecompress(source, dest, nullptr));
  EXPECT_EQ(dest.Data(), data);
}

TEST_F(PowerArc, PluginFailuresAreFalseAndKeepWhatWasWritten) {
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("identity")), 1);
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("failing")), 2);
  // The module reports its failure by its result, or by throwing.
  for (const char* data : {"abcdef", "Tabcde"}) {
    const Result r = Decompress(Container("FAIL0001", Bytes(data)));
    EXPECT_FALSE(r.ok) << data;
    // The failing module writes half of its 6 bytes, so 3 bytes are left in dest whether it fails
    // by its result or by throwing.
    EXPECT_EQ(r.dest, Bytes(std::string(data, 3))) << data;
  }
  // The module ignores what the callbacks answer; the framework does not.
  {
    TMemoryStream source(Container("IDENT001", SampleBytes(100)));
    SinkStream dest(50);
    // The module does not notice that the destination took only 50 of the 100 bytes, but the
    // framework still returns false.
    EXPECT_FALSE(PowerArcDecompress(source, dest, nullptr));
  }
  {
    GeneratedSource source("IDENT001", 100, 50);
    SinkStream dest;
    // The source raises after 50 bytes. The exception becomes false, and the bytes written before
    // it stay in dest.
    EXPECT_FALSE(PowerArcDecompress(source, dest, nullptr));
    EXPECT_GT(dest.written, 0);
  }
}

// No container decodes to more than the cap, through either kind of module.
TEST_F(PowerArc, DecodedSizeIsCapped) {
  ASSERT_EQ(PowerArcRegisterModule(PluginPath("copier")), 1);
  for (int64_t size : {PowerArcMaxDecodedSize, PowerArcMaxDecodedSize + 1}) {
    GeneratedSource source("COPY0001", size);
    SinkStream dest;
    // Preset to the opposite of the size at the cap, so the check shows that the framework clears
    // the flag as well as sets it.
    bool overCap = true;
    EXPECT_EQ(PowerArcDecompress(source, dest, nullptr, &overCap), size <= PowerArcMaxDecodedSize) << size;
    EXPECT_EQ(overCap, size > PowerArcMaxDecodedSize) << size;
    // Even past the cap, no more than the cap reaches the destination.
    EXPECT_LE(dest.written, PowerArcMaxDecodedSize);
  }
  const auto zeros = [](int64_t, char* piece, size_t n) { std::memset(piece, 0, n); };
  // A bzip2 stream of zeros that decodes to one byte over the cap, to check the built-in module's
  // limit as well as the plug-in's.
  TMemoryStream bomb(Container("BZIP0001", Bzip2Generated(PowerArcMaxDecodedSize + 1, zeros)));
  SinkStream dest;
  bool overCap = false;
  EXPECT_FALSE(PowerArcDecompress(bomb, dest, nullptr, &overCap));
  EXPECT_TRUE(overCap);  // the caller can say why
  EXPECT_LE(dest.written, PowerArcMaxDecodedSize);
}

}  // namespace
