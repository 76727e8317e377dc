// The bzip2 module: its record, the decompression stream and BZDecompress.
#include "bzlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "bzip2_data.h"

namespace {

// "ClassName: message" of what `run` raises, or "" when it raises nothing.
QString RaisedBy(const std::function<void()>& run) {
  try {
    run();
  } catch (const Exception& e) {
    return QString("%1: %2").arg(e.ClassName(), e.Message());
  }
  return {};
}

struct Decoded {
  std::vector<uint8_t> bytes;
  QString error;
};

Decoded DecodeAll(const std::vector<uint8_t>& compressed) {
  TMemoryStream source(compressed);
  TMemoryStream dest;
  Decoded d;
  d.error = RaisedBy([&] { BZDecompress(source, dest); });
  d.bytes = dest.Data();
  return d;
}

std::vector<uint8_t> Prefix(const std::vector<uint8_t>& data, size_t n) {
  return {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n)};
}

TEST(BZipModule, RecordDescribesTheBuiltInModule) {
  const PowerArcModuleInfo* info = BZGetPowerArcModuleInfo();
  ASSERT_EQ(info, BZGetPowerArcModuleInfo());
  EXPECT_STREQ(info->Signature, "AA6F3C60-37D7-11D4-B4BF-D80DBEC04C01");
  EXPECT_STREQ(info->Name, "BZIP");
  EXPECT_EQ(std::strncmp(info->Description, "BWT Compression engine\r\n", 24), 0);
  EXPECT_STREQ(info->OptionNames, "");
  EXPECT_EQ(info->Param1, 209);
  EXPECT_EQ(info->Param2, 209);
  EXPECT_EQ(std::memcmp(info->ModuleID, "BZIP0001", 8), 0);
}

// Every byte arrives, whatever the length is in 4096-byte pieces and blocks.
TEST(BZDecompress, DeliversEveryDecodedByte) {
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 250001u}) {
    const std::vector<uint8_t> data = SampleBytes(size);
    const Decoded d = DecodeAll(Bzip2(data, 1));
    EXPECT_EQ(d.error, "") << size;
    EXPECT_EQ(d.bytes, data) << size;
  }
}

TEST(BZDecompress, StartsAtTheSourcePositionAndWritesAtTheDestPosition) {
  const std::vector<uint8_t> data = SampleBytes(5000);
  TMemoryStream source(Container("junk", Bzip2(data)));
  source.SetPosition(4);
  TMemoryStream dest(std::vector<uint8_t>{'A', 'B'});
  dest.SetPosition(1);
  BZDecompress(source, dest);
  ASSERT_EQ(dest.Data().size(), 5001u);
  EXPECT_EQ(dest.Data()[0], 'A');
  EXPECT_TRUE(std::equal(data.begin(), data.end(), dest.Data().begin() + 1));
}

TEST(BZDecompress, EmptySourceDecodesToNothing) {
  const Decoded d = DecodeAll({});
  EXPECT_EQ(d.error, "");
  EXPECT_TRUE(d.bytes.empty());
}

// Faults of the data: the error names the library's code, and every byte
// decoded before the fault has reached Dest.
TEST(BZDecompress, DamagedDataRaisesTheLibraryCode) {
  const std::vector<uint8_t> data = SampleBytes(250001);  // three 100k blocks
  const std::vector<uint8_t> good = Bzip2(data, 1);

  std::vector<uint8_t> badCrc = good;
  badCrc[10] ^= 0xFF;  // the first block's checksum
  std::vector<uint8_t> notBzip2 = good;
  notBzip2[0] = 'C';
  const std::vector<uint8_t> cutInLastBlock = Prefix(good, good.size() - 20);
  const std::vector<uint8_t> cutInHeader = Prefix(good, 3);

  struct Case {
    const char* name;
    const std::vector<uint8_t>& bytes;
    const char* error;
    size_t minDelivered, maxDelivered;  // bytes of `data` that must / may arrive
  } cases[] = {
      {"block checksum", badCrc, "EBZDecompressionError: error -4", 0, data.size()},
      {"no signature", notBzip2, "EBZDecompressionError: error -5", 0, 0},
      {"cut in the last block", cutInLastBlock, "EBZDecompressionError: error -7", 199000, data.size() - 1},
      {"cut in the header", cutInHeader, "EBZDecompressionError: error -7", 0, 0},
  };
  for (const Case& c : cases) {
    const Decoded d = DecodeAll(c.bytes);
    EXPECT_EQ(d.error, c.error) << c.name;
    EXPECT_GE(d.bytes.size(), c.minDelivered) << c.name;
    EXPECT_LE(d.bytes.size(), c.maxDelivered) << c.name;
    EXPECT_EQ(d.bytes, Prefix(data, std::min(d.bytes.size(), data.size()))) << c.name;
  }
}

// Bytes after the end of the bzip2 stream (a stored layout's padding) are no
// error for BZDecompress, which leaves them unread; the stream itself refuses
// to read on into them.
TEST(BZDecompress, BytesAfterTheEndAreLeftUnread) {
  const std::vector<uint8_t> data = SampleBytes(250001);
  const std::vector<uint8_t> good = Bzip2(data, 1);
  std::vector<uint8_t> padded = good;
  padded.insert(padded.end(), 300, 0xFF);
  TMemoryStream source(padded);
  TMemoryStream dest;
  EXPECT_EQ(RaisedBy([&] { BZDecompress(source, dest); }), "");
  EXPECT_EQ(dest.Data(), data);
  EXPECT_EQ(source.Position(), int64_t(good.size()));

  source.SetPosition(0);
  TBZDecompressionStream stream(source);
  std::vector<char> out(data.size() + 10);
  EXPECT_EQ(stream.Read(out.data(), int32_t(out.size())), int32_t(data.size()));
  EXPECT_EQ(RaisedBy([&] { stream.Read(out.data(), 1); }), "EBZDecompressionError: error -1");
}

TEST(BZDecompressionStream, PositionIsTheDecodedCountAndNothingElseMoves) {
  const std::vector<uint8_t> data = SampleBytes(1000);
  TMemoryStream source(Bzip2(data));
  TBZDecompressionStream stream(source);
  char buffer[300];
  ASSERT_EQ(stream.Read(buffer, 300), 300);
  EXPECT_EQ(stream.Seek(0, soFromCurrent), 300);
  EXPECT_EQ(stream.Position(), 300);

  const QString invalid = "EBZDecompressionError: Invalid stream operation";
  EXPECT_EQ(RaisedBy([&] { stream.Seek(0, soFromBeginning); }), invalid);
  EXPECT_EQ(RaisedBy([&] { stream.Seek(0, soFromEnd); }), invalid);
  EXPECT_EQ(RaisedBy([&] { stream.Seek(-1, soFromCurrent); }), invalid);
  EXPECT_EQ(RaisedBy([&] { stream.Write(buffer, 1); }), invalid);

  // The wrapped stream moved by someone else is put back before the next read.
  source.SetPosition(0);
  std::vector<uint8_t> rest(1000);
  EXPECT_EQ(stream.Read(rest.data(), 1000), 700);
  EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + 700, data.begin() + 300));
  EXPECT_EQ(stream.Read(buffer, 1), 0);
}

TEST(BZDecompressionStream, ErrorsAreBZip2Errors) {
  TMemoryStream source(std::vector<uint8_t>{'x', 'y'});
  TBZDecompressionStream stream(source);
  char buffer[4];
  try {
    stream.Read(buffer, 4);
    FAIL() << "no error";
  } catch (const EBZip2Error& e) {
    EXPECT_STREQ(e.ClassName(), "EBZDecompressionError");
  }
}

}  // namespace
