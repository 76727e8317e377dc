#include "bmpread.h"

#include "exceptions.h"
#include "membudget.h"
#include "stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void NotValid() { throw EInvalidGraphic("Bitmap image is not valid"); }

// Reads from the stream within what is left of the budget.
class Budgeted {
 public:
  Budgeted(TStream& s, int64_t budget) : s_(s), left_(budget) {}
  void Read(void* buffer, int64_t count) {
    if (count > left_ || count > INT32_MAX) throw EReadError("Stream read error");
    s_.ReadBuffer(buffer, int32_t(count));
    left_ -= count;
  }
  // Passes over count bytes, in pieces, without keeping them.
  void Skip(int64_t count) {
    uint8_t scratch[16384];
    while (count > 0) {
      const int64_t n = std::min<int64_t>(count, sizeof scratch);
      Read(scratch, n);
      count -= n;
    }
  }
  int64_t Left() const { return left_; }

 private:
  TStream& s_;
  int64_t left_;
};

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The lowest set bit and the width of a colour mask, for bit-field pixels.
struct Field {
  int shift = 0, bits = 0;
  explicit Field(uint32_t mask) {
    if (!mask) return;
    while (!(mask & 1)) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
  }
  int Of(uint32_t pixel) const {
    if (!bits) return 0;
    const uint32_t v = (pixel >> shift) & ((uint64_t(1) << bits) - 1);
    return bits >= 8 ? int(v >> (bits - 8)) : int(v * 255 / ((1u << bits) - 1));
  }
};

// Run-length pixels (RLE8 with 8 bits a pixel, RLE4 with 4): runs of one
// colour index, escapes for the end of a row, the end of the picture, a jump
// ahead and absolute runs padded to a whole word. Rows come bottom-up as in
// any other picture; what no run reaches keeps the fill colour.
template <class Put>
void DecodeRunLength(const std::vector<uint8_t>& d, int bitCount, int64_t w, int64_t h, Put put) {
  const size_t n = d.size();
  int64_t x = 0, y = 0;
  auto index = [bitCount](uint8_t byte, int64_t k) -> uint32_t {
    if (bitCount == 8) return byte;
    return k & 1 ? byte & 15u : byte >> 4;
  };
  for (size_t i = 0; i + 1 < n && y < h;) {
    const uint8_t count = d[i], value = d[i + 1];
    i += 2;
    if (count > 0) {
      for (int64_t k = 0; k < count && x < w; ++k, ++x) put(x, y, index(value, k));
      continue;
    }
    switch (value) {
      case 0: x = 0, ++y; break;  // end of the row
      case 1: return;             // end of the picture
      case 2:                     // jump right and up
        if (i + 1 >= n) return;
        x += d[i], y += d[i + 1];
        i += 2;
        break;
      default: {  // `value` pixels stored one by one, padded to a whole word
        const size_t bytes = bitCount == 8 ? value : (value + 1u) / 2;
        for (int64_t k = 0; k < value; ++k, ++x) {
          const size_t at = i + size_t(bitCount == 8 ? k : k / 2);
          if (at >= n) return;
          if (x < w) put(x, y, index(d[at], k));
        }
        i += bytes + (bytes & 1);
        break;
      }
    }
  }
}

// A picture may be padded out past the pixels its bytes hold (a picture cut
// short keeps its size), but only by as much again plus a small picture's
// worth: a header that claims far more pixels than follow is refused before
// anything is allocated.
constexpr int64_t kPaddingAllowance = 4096;

// Memory charged to the budget in force for as long as it is held.
class TTemporaryCharge {
 public:
  explicit TTemporaryCharge(int64_t bytes) : bytes_(bytes) { TMemoryBudget::Charge(bytes); }
  ~TTemporaryCharge() { TMemoryBudget::Refund(bytes_); }
  TTemporaryCharge(const TTemporaryCharge&) = delete;
  TTemporaryCharge& operator=(const TTemporaryCharge&) = delete;

 private:
  int64_t bytes_;
};

}  // namespace

QImage ReadBitmap(TStream& stream, int64_t budget) {
  if (budget <= 0) return QImage();
  Budgeted in(stream, budget);
  uint8_t file[14];
  in.Read(file, sizeof file);
  if (file[0] != 'B' || file[1] != 'M') NotValid();

  uint8_t head[40] = {};
  in.Read(head, 4);
  const uint32_t headerSize = U32(head);
  int32_t width, height;
  uint16_t planes, bitCount;
  uint32_t compression = 0, imageSize = 0, colorsUsed = 0;
  int entrySize;
  uint8_t rest[12];  // the masks a longer info header holds past its first 40 bytes
  size_t restSize = 0;
  if (headerSize == 12) {
    in.Read(head + 4, 8);
    width = U16(head + 4);
    height = U16(head + 6);
    planes = U16(head + 8);
    bitCount = U16(head + 10);
    entrySize = 3;
  } else {
    // An info header: the fields used here are in its first 40 bytes; a
    // longer one is read whole, a shorter one cannot hold them.
    if (headerSize < 40) NotValid();
    in.Read(head + 4, 36);
    if (headerSize > 40) {
      // Only its masks are used; the rest of a longer header is passed over.
      const int64_t extra = int64_t(headerSize) - 40;
      if (extra > in.Left()) throw EReadError("Stream read error");
      restSize = size_t(std::min<int64_t>(extra, sizeof rest));
      in.Read(rest, int64_t(restSize));
      in.Skip(extra - int64_t(restSize));
    }
    width = int32_t(U32(head + 4));
    height = int32_t(U32(head + 8));
    planes = U16(head + 12);
    bitCount = U16(head + 14);
    compression = U32(head + 16);
    imageSize = U32(head + 20);
    colorsUsed = U32(head + 32);
    entrySize = 4;
  }
  if (planes != 1) NotValid();

  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16-bit pixels without bit fields: 5-5-5
  if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  const bool bitFields = compression == 3 && (bitCount == 16 || bitCount == 32);
  if (bitFields && headerSize == 40) {
    uint8_t m[12];
    in.Read(m, sizeof m);
    for (int i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
  } else if (bitFields && restSize >= 12) {
    // A longer header holds its own red, green and blue masks after the first 40 bytes.
    for (int i = 0; i < 3; ++i) masks[i] = U32(rest + 4 * i);
  }

  uint64_t colors = colorsUsed;
  if (colors == 0 && (bitCount == 1 || bitCount == 4 || bitCount == 8)) colors = 1u << bitCount;
  if (colors * entrySize > uint64_t(in.Left())) throw EReadError("Stream read error");
  // No pixel names an entry past the 256th: the entries after it are passed over.
  const uint64_t kept = std::min<uint64_t>(colors, 256);
  uint8_t table[256 * 4];
  in.Read(table, int64_t(kept * entrySize));
  in.Skip(int64_t((colors - kept) * entrySize));

  const int64_t w = width, h = height < 0 ? -int64_t(height) : height;
  const int64_t rowSize = ((w * bitCount + 31) / 32) * 4;
  // Rows times height can pass any size a stream has; the budget cuts it anyway.
  int64_t count = imageSize ? int64_t(imageSize) : rowSize <= 0 ? 0 : h > INT64_MAX / rowSize ? INT64_MAX : rowSize * h;
  count = std::clamp<int64_t>(count, 0, in.Left());

  if (w <= 0 || h <= 0) {
    in.Skip(count);
    return QImage();
  }
  if (w > 32767 || h > 32767 || w * h > kMaxBitmapPixels) {
    throw EInvalidGraphic(QString("Bitmap of %1 x %2 pixels is larger than the limit of %3 pixels")
                              .arg(w)
                              .arg(h)
                              .arg(kMaxBitmapPixels));
  }
  const bool runLength = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
  // The pixels the bytes can hold: whole rows as stored, or for run-length
  // data at most 255 pixels for every two bytes.
  const int64_t held = runLength ? count / 2 * 255 : rowSize > 0 ? (count + rowSize - 1) / rowSize * w : 0;
  if (w * h > 2 * held + kPaddingAllowance) NotValid();

  // The pixel bytes are taken only as far as the picture can use them, the
  // rest passed over: run-length data whole (at most two bytes a pixel and
  // an escape a row), charged while it is held; plain rows one at a time,
  // straight into the picture.
  std::vector<uint8_t> runs;
  std::unique_ptr<TTemporaryCharge> runsCharge;
  if (runLength) {
    const int64_t useful = std::min(count, 2 * (w * h + h + 1));
    runsCharge = std::make_unique<TTemporaryCharge>(useful);
    runs.resize(size_t(useful));
    in.Read(runs.data(), useful);
    in.Skip(count - useful);
  }
  TMemoryBudget::Charge(w * h * 4);
  QImage image(int(w), int(h), QImage::Format_RGB32);
  if (image.isNull()) throw EOutOfResources("Out of system resources");
  image.fill(Qt::black);

  auto paletteColor = [&](uint32_t index) -> QRgb {
    if (index >= kept) return qRgb(0, 0, 0);
    const uint8_t* e = table + index * entrySize;
    return qRgb(e[2], e[1], e[0]);
  };
  auto rowOf = [&](int64_t stored) { return int(height > 0 ? h - 1 - stored : stored); };
  if (runLength) {
    DecodeRunLength(runs, bitCount, w, h, [&](int64_t x, int64_t y, uint32_t index) {
      reinterpret_cast<QRgb*>(image.scanLine(rowOf(y)))[x] = paletteColor(index);
    });
    return image;
  }
  // Other compressed pixels, and other depths, are not decoded: the picture stays black.
  const bool decoded = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
  if ((compression != 0 && !bitFields) || !decoded) {
    in.Skip(count);
    return image;
  }

  const Field r(masks[0]), g(masks[1]), b(masks[2]);
  std::vector<uint8_t> rowBytes(static_cast<size_t>(rowSize));
  int64_t taken = 0;
  for (int64_t row = 0; row < h; ++row) {
    const int64_t start = row * rowSize;
    if (start >= count) break;
    const uint8_t* src = rowBytes.data();
    const int64_t avail = std::min(rowSize, count - start);
    in.Read(rowBytes.data(), avail);
    taken += avail;
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(rowOf(row)));
    for (int64_t x = 0; x < w; ++x) {
      const int64_t bit = x * bitCount;
      if ((bit + bitCount + 7) / 8 > avail) break;
      const uint8_t* p = src + bit / 8;
      switch (bitCount) {
        case 1: out[x] = paletteColor((*p >> (7 - bit % 8)) & 1); break;
        case 4: out[x] = paletteColor((*p >> (4 - bit % 8)) & 15); break;
        case 8: out[x] = paletteColor(*p); break;
        case 16: {
          const uint32_t v = U16(p);
          out[x] = qRgb(r.Of(v), g.Of(v), b.Of(v));
          break;
        }
        case 24: out[x] = qRgb(p[2], p[1], p[0]); break;
        case 32: {
          const uint32_t v = U32(p);
          out[x] = qRgb(r.Of(v), g.Of(v), b.Of(v));
          break;
        }
        default: break;
      }
    }
  }
  in.Skip(count - taken);
  return image;
}

void LoadBitmapFromStream(TStream& stream, QImage& bitmap) {
  const int64_t pos = stream.Position();
  bitmap = ReadBitmap(stream, stream.Size() - pos);
}

QImage ReadBitmapData(TStream& stream, int64_t length) {
  uint8_t n[4];
  if (length < 4) throw EReadError("Stream read error");
  stream.ReadBuffer(n, 4);
  const int64_t size = int32_t(U32(n));
  if (size < 0 || size > length - 4) throw EReadError("Stream read error");
  return ReadBitmap(stream, size);
}
