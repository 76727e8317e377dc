/*
 * Builds, byte by byte, the files the program reads: component records in a tagged property
 * format, BMP pictures, layouts made of a fixed header followed by pictures and component records,
 * and bzip2 containers behind an eight-byte magic. TStreamBuilder appends values; WriteRows walks
 * a published class's property table and leaves out values equal to their stored reference;
 * WriteLayout joins header and sections; TLayoutPacker compresses as bytes arrive, so pieces
 * repeated hundreds of megabytes over never sit in memory. Generated, oversized and hostile
 * layouts are assembled from these, ranging from ordinary files to ones that claim far more than
 * they hold.
 */
#include "layoutwriter.h"

#include "ansitext.h"
#include "descramble.h"
#include "published.h"

#include <QFile>
#include <QWidget>
#include <algorithm>
#include <bzlib.h>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

// ---- raw pieces -----------------------------------------------------------------

TStreamBuilder& TStreamBuilder::Raw(std::string_view s) {
  bytes.insert(bytes.end(), s.begin(), s.end());
  return *this;
}
TStreamBuilder& TStreamBuilder::Byte(uint8_t b) {
  bytes.push_back(b);
  return *this;
}
TStreamBuilder& TStreamBuilder::Int32(int32_t v) {
  // Little-endian: -2 gives FE FF FF FF.
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return *this;
}
TStreamBuilder& TStreamBuilder::Str(std::string_view s) {
  // Texts over 255 bytes are cut to 255, since the length takes one byte.
  Byte(uint8_t(std::min<size_t>(s.size(), 255)));
  return Raw(s.substr(0, 255));
}
TStreamBuilder& TStreamBuilder::Begin(std::string_view className, std::string_view name) {
  // Opens a record: the "TPF0" signature, then class and name as short strings; properties follow
  // until End.
  return Raw("TPF0").Str(className).Str(name);
}
TStreamBuilder& TStreamBuilder::Int(int64_t v) {
  // The narrowest form that holds the value, each behind its own tag: 100 takes two bytes, 200
  // takes three (tag, C8 00), 70000 takes five.
  if (v >= -128 && v <= 127) return Byte(2).Byte(uint8_t(v));
  if (v >= -32768 && v <= 32767) return Byte(3).Byte(uint8_t(v)).Byte(uint8_t(v >> 8));
  return Byte(4).Int32(int32_t(v));
}
TStreamBuilder& TStreamBuilder::Ident(std::string_view s) { return Byte(7).Str(s); }
TStreamBuilder& TStreamBuilder::String(std::string_view s) {
  // Longer texts take tag 12 and a four-byte length, so 4096 bytes of text become 4101 bytes.
  if (s.size() <= 255) return Byte(6).Str(s);
  return Byte(12).Int32(int32_t(s.size())).Raw(s);
}
TStreamBuilder& TStreamBuilder::Bool(bool v) { return Byte(v ? 9 : 8); }
TStreamBuilder& TStreamBuilder::Nil() { return Byte(13); }
TStreamBuilder& TStreamBuilder::Set(std::initializer_list<std::string_view> names) {
  // Each member is a short string; the zero byte after the last ends the set.
  Byte(11);
  for (std::string_view n : names) Str(n);
  return Byte(0);
}
TStreamBuilder& TStreamBuilder::Binary(const std::vector<uint8_t>& data) {
  Byte(10).Int32(int32_t(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return *this;
}

// ---- pictures -------------------------------------------------------------------

std::vector<uint8_t> EncodeBmp(const QImage& picture) {
  // Rows go bottom-up in blue, green, red order, padded to four bytes: width 5 gives 15 pixel
  // bytes and one of padding per row. 54 is the 14-byte file header plus the 40-byte info header.
  const QImage p = picture.convertToFormat(QImage::Format_RGB32);
  const int w = p.width(), h = p.height();
  const int row = (w * 3 + 3) & ~3;
  TStreamBuilder b;
  b.Raw("BM").Int32(54 + row * h).Int32(0).Int32(54);
  b.Int32(40).Int32(w).Int32(h);
  b.Byte(1).Byte(0).Byte(24).Byte(0);  // planes, bits per pixel
  b.Int32(0).Int32(row * h).Int32(3780).Int32(3780).Int32(0).Int32(0);
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    for (int x = 0; x < w; ++x) b.Byte(uint8_t(qBlue(line[x]))).Byte(uint8_t(qGreen(line[x]))).Byte(uint8_t(qRed(line[x])));
    for (int x = w * 3; x < row; ++x) b.Byte(0);
  }
  return b.bytes;
}

// The header states w by h 24-bit pixels, yet the file size and image size fields say 55 and 1 and
// a single pixel byte follows.
std::vector<uint8_t> ClaimingBmp(int32_t w, int32_t h) {
  TStreamBuilder b;
  b.Raw("BM").Int32(55).Int32(0).Int32(54);
  b.Int32(40).Int32(w).Int32(h).Byte(1).Byte(0).Byte(24).Byte(0);
  b.Int32(0).Int32(1).Int32(0).Int32(0).Int32(0).Int32(0);
  return b.Byte(0x5A).bytes;
}

namespace {

// File and info headers of an indexed picture with a two-colour palette
// (black, then white) and `pixels` bytes of pixel data.
TStreamBuilder IndexedBmpHeader(int32_t w, int32_t h, int bitCount, int compression, int32_t pixels) {
  TStreamBuilder b;
  // Offset 62 is the 54 header bytes plus the two four-byte palette entries appended last.
  b.Raw("BM").Int32(62 + pixels).Int32(0).Int32(62);
  b.Int32(40).Int32(w).Int32(h).Byte(1).Byte(0).Byte(uint8_t(bitCount)).Byte(0);
  b.Int32(compression).Int32(pixels).Int32(3780).Int32(3780).Int32(2).Int32(0);
  return b.Int32(0).Int32(0x00FFFFFF);
}

}  // namespace

std::vector<uint8_t> RunLengthBmp(int32_t w, int32_t h) {
  TStreamBuilder runs;
  for (int32_t y = 0; y < h; ++y) {
    // Runs of at most 255 pixels of palette index 1: a 4096 row takes sixteen runs of 255 and one
    // of 16, 34 bytes, plus the two-byte row end, so 4096 rows take 147456 bytes before the
    // two-byte picture end.
    for (int32_t x = 0; x < w; x += 255) runs.Byte(uint8_t(std::min(255, w - x))).Byte(1);
    runs.Byte(0).Byte(0);  // end of the row
  }
  runs.Byte(0).Byte(1);  // end of the picture
  TStreamBuilder b = IndexedBmpHeader(w, h, 8, 1, int32_t(runs.bytes.size()));
  b.bytes.insert(b.bytes.end(), runs.bytes.begin(), runs.bytes.end());
  return b.bytes;
}

std::vector<uint8_t> OneBitBmp(int32_t w, int32_t h, int32_t storedRows) {
  // Rows are padded to whole 32-bit words: width 4096 gives 512 bytes, so 2048 stored rows are 1
  // MiB of 0xFF while the header claims h rows.
  const int32_t row = (w + 31) / 32 * 4;
  TStreamBuilder b = IndexedBmpHeader(w, h, 1, 0, row * storedRows);
  b.bytes.resize(b.bytes.size() + size_t(row) * size_t(storedRows), 0xFF);
  return b.bytes;
}

std::vector<uint8_t> BitmapData(const QImage& picture) {
  // A null picture becomes a size of 0 with nothing after it.
  return BmpData(picture.isNull() ? std::vector<uint8_t>() : EncodeBmp(picture));
}

std::vector<uint8_t> BmpData(const std::vector<uint8_t>& bmp) {
  // Property data for a picture: its BMP size as a little-endian int32, then the BMP.
  TStreamBuilder b;
  b.Int32(int32_t(bmp.size()));
  b.bytes.insert(b.bytes.end(), bmp.begin(), bmp.end());
  return b.bytes;
}

// ---- components -----------------------------------------------------------------

namespace {

// A stored default or constructor value, as the tables spell it.
std::optional<TPropValue> Parse(const TPublishedProperty& row, const char* text) {
  // Without a text there is no reference, and WriteRows then writes the property whatever its
  // value.
  if (!text) return std::nullopt;
  TPropValue v;
  const std::string_view s(text);
  switch (row.kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color:
    case TPropertyKind::Cursor:
    case TPropertyKind::Charset:
      // Names the kind knows come first, then a plain number; an empty text that is no such name
      // gives no reference.
      if (auto i = IdentValue(row.kind, s)) {
        v.Int = *i;
      } else {
        if (s.empty()) return std::nullopt;
        v.Int = std::stoll(std::string(s));
      }
      // Kept as 32-bit unsigned, so -1 becomes 0xFFFFFFFF.
      if (row.kind == TPropertyKind::Color) v.Int = uint32_t(v.Int);
      return v;
    case TPropertyKind::Boolean:
    case TPropertyKind::Enum: {
      // Booleans use the shared two-name list unless the row gives its own.
      auto i = MemberIndex(row.names ? row.names : kBooleanNames, s);
      if (!i) return std::nullopt;
      v.Int = *i;
      return v;
    }
    case TPropertyKind::Set: {
      // Starts past the opening bracket: "[A,B]" yields the texts A and B, each known member
      // setting its bit; an unknown name adds nothing and does not fail.
      for (size_t from = 1; from < s.size();) {
        size_t end = s.find_first_of(",]", from);
        if (end == std::string_view::npos) end = s.size();
        if (auto i = MemberIndex(row.names, s.substr(from, end - from))) v.Int |= int64_t(1) << *i;
        from = end + 1;
      }
      return v;
    }
    case TPropertyKind::String: v.Bytes = std::string(s); return v;
    default: return std::nullopt;
  }
}

bool Same(const TPublishedProperty& row, const TPropValue& a, const TPropValue& b) {
  if (row.kind == TPropertyKind::String) return a.Bytes == b.Bytes;
  // Colours compare on their low 32 bits, as Parse stores them.
  if (row.kind == TPropertyKind::Color) return uint32_t(a.Int) == uint32_t(b.Int);
  return a.Int == b.Int;
}

void WriteValue(TStreamBuilder& out, const TPublishedProperty& row, const TPropValue& v) {
  switch (row.kind) {
    case TPropertyKind::Boolean: out.Bool(v.Int != 0); break;
    // Enums go by name and sets by the names of their set bits, so the row's names must cover
    // every value the getter returns.
    case TPropertyKind::Enum: out.Ident(row.names[v.Int]); break;
    case TPropertyKind::Set:
      out.Byte(11);
      for (int i = 0; row.names[i]; ++i)
        if (v.Int >> i & 1) out.Str(row.names[i]);
      out.Byte(0);
      break;
    case TPropertyKind::String: out.String(v.Bytes); break;
    case TPropertyKind::Color: out.Int(int32_t(uint32_t(v.Int))); break;
    default: out.Int(v.Int); break;
  }
}

void WriteRows(TStreamBuilder& out, const TPublishedClass& cls, void* object, QObject* component,
               const std::string& prefix) {
  ForEachProperty(cls, [&](const TPublishedClass& table, const TPublishedProperty& row) {
    void* target = TargetOf(table, object, component);
    const std::string path = prefix + row.name;
    if (row.kind == TPropertyKind::Object) {
      // Object properties recurse on the subobject with a dotted prefix, so a property Color of
      // Font is written as "Font.Color".
      if (row.object && row.objectClass) WriteRows(out, *row.objectClass, row.object(target), nullptr, path + ".");
      return;
    }
    // Properties lacking a getter or a setter are left out, and so is Name, already in the header
    // Begin writes.
    if (!row.get || !row.set || SameText(row.name, "Name")) return;
    const TPropValue v = row.get(target);
    // Pictures are written whenever present, never compared with a reference; a Picture property's
    // data is preceded by the short string "TBitmap".
    if (row.kind == TPropertyKind::Bitmap || row.kind == TPropertyKind::Picture) {
      if (!v.Image || v.Image->isNull()) return;
      std::vector<uint8_t> data = BitmapData(*v.Image);
      if (row.kind == TPropertyKind::Picture) {
        TStreamBuilder named;
        named.Str("TBitmap");
        data.insert(data.begin(), named.bytes.begin(), named.bytes.end());
      }
      out.Prop(path + ".Data").Binary(data);
      return;
    }
    // A declared default wins over the constructor value; a value equal to the chosen one is not
    // written.
    const auto reference = row.declaredDefault ? Parse(row, row.declaredDefault) : Parse(row, row.constructorValue);
    if (reference && Same(row, v, *reference)) return;
    out.Prop(path);
    WriteValue(out, row, v);
  });
}

}  // namespace

std::vector<uint8_t> WriteComponentStream(QWidget* component) {
  // A class with no published table still gets a record, under its Qt class name and with no
  // properties.
  const TPublishedClass* cls = FindPublishedClass(component->metaObject()->className());
  TStreamBuilder out;
  out.Begin(cls ? cls->className : component->metaObject()->className(), ToAnsi(component->objectName()));
  if (cls) WriteRows(out, *cls, component, component, "");
  // The first End closes the property list, the second the empty list of children.
  out.End().End();  // properties, children
  return out.bytes;
}

// ---- layouts --------------------------------------------------------------------

std::vector<uint8_t> TLayoutHeader::Bytes() const {
  TStreamBuilder out;
  // Display and backdrop flags, the section counts, one flag per reel symbol, the bounds, then
  // eight zero words.
  out.Int32(display).Int32(backdrop);
  for (int32_t c : counts) out.Int32(c);
  for (const auto& reel : symbols)
    for (bool stored : reel) out.Int32(stored ? 1 : 0);
  for (int32_t v : bounds) out.Int32(v);
  for (int i = 0; i < 8; ++i) out.Int32(0);  // reserved
  return out.bytes;
}

std::vector<uint8_t> WriteLayout(const TLayoutDescription& l) {
  auto count = [](const std::vector<QWidget*>& v) { return int32_t(v.size()); };
  TLayoutHeader h;
  h.display = l.alpha ? 1 : 0;
  h.backdrop = l.hasBackdrop ? 1 : 0;
  // Header order makes index 0 reels, 1 labels, 3 colour lamps, 4 fruit lamps, 5 buttons and 8
  // LEDs, which the hand-made headers below rely on; the records below follow a different order.
  h.counts = {count(l.reels), count(l.labels),  count(l.checkBoxes), count(l.colorLamps), count(l.fruitLamps),
              count(l.buttons), count(l.images), l.reservedCount,     count(l.leds)};
  for (size_t r = 0; r < 6; ++r)
    for (size_t i = 0; i < 24; ++i) h.symbols[r][i] = !l.reelImages[r][i].isNull();
  h.bounds = {l.width, l.height, l.top, l.left};
  TStreamBuilder out;
  out.bytes = h.Bytes();
  auto append = [&](const std::vector<uint8_t>& b) { out.bytes.insert(out.bytes.end(), b.begin(), b.end()); };
  auto components = [&](const std::vector<QWidget*>& v) {
    for (QWidget* w : v) append(WriteComponentStream(w));
  };
  if (l.hasBackdrop) append(EncodeBmp(l.backdrop));
  if (l.alpha) append(WriteComponentStream(l.alpha));
  components(l.reels);
  // Symbol pictures follow all reel records, reel by reel, only for the first six reels and
  // skipping null ones.
  for (size_t r = 0; r < l.reels.size() && r < 6; ++r)
    for (const QImage& picture : l.reelImages[r])
      if (!picture.isNull()) append(EncodeBmp(picture));
  components(l.labels);
  components(l.checkBoxes);
  components(l.colorLamps);
  components(l.images);
  components(l.leds);
  components(l.buttons);
  components(l.fruitLamps);
  return out.bytes;
}

struct TLayoutPacker::TState {
  bz_stream bz{};
  // The container starts with its eight-byte magic; compressed bytes follow.
  std::vector<uint8_t> out{'B', 'Z', 'I', 'P', '0', '0', '0', '1'};
  bool open = false, failed = false;
  // Runs bzip2 over the input given (none when finishing), keeping its output.
  void Pump(const uint8_t* data, size_t size, int action) {
    // Does nothing after a failed init, an earlier failure or Finish.
    if (!open || failed) return;
    bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
    bz.avail_in = unsigned(size);
    char buffer[1 << 16];
    for (;;) {
      bz.next_out = buffer;
      // Each round hands bzip2 a fresh 64 KiB buffer and keeps what it filled; BZ_RUN stops once
      // all input is taken, BZ_FINISH only at the stream end.
      bz.avail_out = sizeof buffer;
      const int r = BZ2_bzCompress(&bz, action);
      out.insert(out.end(), buffer, bz.next_out);
      if (action == BZ_RUN ? bz.avail_in == 0 : r == BZ_STREAM_END) return;
      if (r < 0) {  // not with a stream made as here; the container is then empty
        failed = true;
        return;
      }
    }
  }
};

TLayoutPacker::TLayoutPacker() : s_(new TState) {
  // Block size 9 and the default work factor; if init fails every later call is skipped and Finish
  // returns an empty vector.
  s_->open = BZ2_bzCompressInit(&s_->bz, 9, 0, 0) == BZ_OK;
  s_->failed = !s_->open;
}

TLayoutPacker::~TLayoutPacker() {
  // Reached only when Finish was not called, as Finish ends the stream itself.
  if (s_->open) BZ2_bzCompressEnd(&s_->bz);
}

TLayoutPacker& TLayoutPacker::Add(const std::vector<uint8_t>& bytes) {
  // Fed in 16 MiB pieces so each size fits bzip2's unsigned avail_in.
  for (size_t at = 0; at < bytes.size(); at += 1 << 24)
    s_->Pump(bytes.data() + at, std::min<size_t>(bytes.size() - at, 1 << 24), BZ_RUN);
  return *this;
}

TLayoutPacker& TLayoutPacker::Repeat(uint8_t byte, int64_t count) { return Repeat(std::vector<uint8_t>{byte}, count); }

TLayoutPacker& TLayoutPacker::Repeat(const std::vector<uint8_t>& piece, int64_t count) {
  if (piece.empty()) return *this;
  // Packed a chunk of about 1 MB of whole pieces at a time.
  const int64_t perChunk = std::clamp<int64_t>((1 << 20) / int64_t(piece.size()), 1, std::max<int64_t>(count, 1));
  std::vector<uint8_t> chunk;
  chunk.reserve(size_t(perChunk) * piece.size());
  for (int64_t i = 0; i < perChunk; ++i) chunk.insert(chunk.end(), piece.begin(), piece.end());
  for (int64_t left = count; left > 0; left -= perChunk)
    s_->Pump(chunk.data(), size_t(std::min(left, perChunk)) * piece.size(), BZ_RUN);
  return *this;
}

std::vector<uint8_t> TLayoutPacker::Finish() {
  // To be called once: it ends the stream and moves the output out of the state.
  s_->Pump(nullptr, 0, BZ_FINISH);
  if (s_->open) BZ2_bzCompressEnd(&s_->bz);
  s_->open = false;
  if (s_->failed) return {};
  std::vector<uint8_t> out = std::move(s_->out);
  while (out.size() < 640) out.push_back(0xFF);
  return out;
}

std::vector<uint8_t> CompressLayout(const std::vector<uint8_t>& layout) { return TLayoutPacker().Add(layout).Finish(); }

void ScrambleBytes(std::vector<uint8_t>& bytes) { Descramble(bytes); }

bool SaveLayoutFile(const QString& fileName, const TLayoutDescription& layout, bool compressed) {
  return SaveLayoutBytes(fileName, WriteLayout(layout), compressed);
}

bool SaveLayoutBytes(const QString& fileName, std::vector<uint8_t> bytes, bool compressed) {
  if (compressed) bytes = CompressLayout(bytes);
  // Compression comes first and the whole result, magic included, is scrambled after it.
  ScrambleBytes(bytes);
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // True only when every byte was written.
  return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// ---- generated layouts ------------------------------------------------------------

#include "colorlamp.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "qorreel.h"
#include "stdctrls.h"

namespace {
QImage Picture(int w, int h, int seed) {
  // Fixed by position and seed, so equal arguments always give the same picture.
  QImage p(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.setPixel(x, y, qRgb((x * 7 + seed * 40) & 255, (y * 5 + seed * 13) & 255, (x ^ y ^ seed) & 255));
  return p;
}
}  // namespace

TGeneratedLayout::TGeneratedLayout(const TLayoutCounts& n) : parent_(new QWidget) {
  auto place = [&](QWidget* w, int i, int tag) {
    // Names run C1, C2 and on across every kind in creation order; positions wrap within 760 by
    // 560, so index 21 lands at (27, 563).
    w->setObjectName(QString("C%1").arg(++made_));
    w->move(10 + (i * 37) % 760, 10 + (i * 53) % 560);
    SetTagOf(w, tag);
    return w;
  };
  layout.hasBackdrop = n.backdrop;
  if (n.backdrop) layout.backdrop = Picture(320, 240, 1);
  if (n.display) {
    // Each widget is a child of parent_, which holds them for the layout's lifetime.
    auto* a = new TFruitAlpha(parent_.get());
    a->SetText("HELLO");
    layout.alpha = place(a, 0, 0);
  }
  for (int r = 0; r < n.reels; ++r) {
    auto* reel = new TQORReel(parent_.get());
    // 24 stops from 24 symbols up, 16 from 16, else 12; pictures are kept only for the first six
    // reels and 24 symbols.
    reel->SetNumStops(n.reelSymbols >= 24 ? 24 : n.reelSymbols >= 16 ? 16 : 12);
    layout.reels.push_back(place(reel, r, r));
    for (int i = 0; i < n.reelSymbols && i < 24 && r < 6; ++i) layout.reelImages[size_t(r)][size_t(i)] = Picture(80, 40, r * 24 + i);
  }
  for (int i = 0; i < n.colorLamps; ++i) {
    auto* l = new TColorLamp(parent_.get());
    l->SetColor1(TColor(0x0000FF + i));
    l->SetCaption(QString("L%1").arg(i));
    layout.colorLamps.push_back(place(l, i, i & 255));
  }
  for (int i = 0; i < n.fruitLamps; ++i) {
    auto* l = new TFruitLamp(parent_.get());
    const QImage off = Picture(24, 24, i), on = Picture(24, 24, i + 1);
    l->SetBGImage(&off);
    l->SetOn1Image(&on);
    layout.fruitLamps.push_back(place(l, i, i & 255));
  }
  for (int i = 0; i < n.buttons; ++i) {
    auto* b = new TDsFancyButton(parent_.get());
    b->SetCaption(QString("B%1").arg(i));
    b->FancyEffects().SetButtonColor(clLime);
    layout.buttons.push_back(place(b, i, i & 127));
  }
  for (int i = 0; i < n.leds; ++i) layout.leds.push_back(place(new TFruitLED(parent_.get()), i, i));
  for (int i = 0; i < n.labels; ++i) {
    auto* l = new TLabel(parent_.get());
    l->SetCaption(QString("Label %1").arg(i));
    layout.labels.push_back(place(l, i, 0));
  }
  for (int i = 0; i < n.checkBoxes; ++i) {
    auto* c = new TCheckBox(parent_.get());
    c->SetChecked(i & 1);
    layout.checkBoxes.push_back(place(c, i, i & 127));
  }
  for (int i = 0; i < n.images; ++i) {
    auto* im = new TImage(parent_.get());
    const QImage p = Picture(30, 20, i);
    im->SetPicture(p);
    layout.images.push_back(place(im, i, 0));
  }
}

TGeneratedLayout::~TGeneratedLayout() = default;

std::vector<TOversizedLayout> OversizedLayouts() {
  // Widgets below are children of this local widget and are freed on return; only their records
  // are kept.
  QWidget parent;
  auto reel = [&](int w, int h) {
    auto* r = new TQORReel(&parent);
    r->resize(w, h);
    return WriteComponentStream(r);
  };
  auto append = [](std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
  };
  std::vector<TOversizedLayout> out;

  TLayoutHeader h;
  // One reel (section 0) plus a backdrop; the backdrop and all 24 symbols are ClaimingBmp pictures
  // stating 4096 by 4096 but holding one byte.
  h.backdrop = 1, h.counts[0] = 1;
  h.symbols[0].fill(true);
  out.push_back({"pictures", h.Bytes(), false});
  append(out.back().bytes, ClaimingBmp(4096, 4096));
  append(out.back().bytes, reel(100, 150));
  for (int i = 0; i < 24; ++i) append(out.back().bytes, ClaimingBmp(4096, 4096));

  h = {};
  // Six reels with all 144 symbols flagged and 144 claiming pictures after the six reel records,
  // stored compressed.
  h.counts[0] = 6;
  for (auto& symbols : h.symbols) symbols.fill(true);
  out.push_back({"symbols", h.Bytes(), true});
  for (int r = 0; r < 6; ++r) append(out.back().bytes, reel(100, 150));
  for (int i = 0; i < 6 * 24; ++i) append(out.back().bytes, ClaimingBmp(4096, 4096));

  h = {};
  h.counts[0] = 1;
  // A 6000 by 6000 reel with two real 8 by 8 symbols, the second mirroring the first.
  h.symbols[0][0] = h.symbols[0][1] = true;
  out.push_back({"reel", h.Bytes(), false});
  append(out.back().bytes, reel(6000, 6000));
  const QImage symbol = Picture(8, 8, 3);
  append(out.back().bytes, EncodeBmp(symbol));
  append(out.back().bytes, EncodeBmp(symbol.mirrored()));

  h = {};
  // Header only: bounds 0 and 1 are width and height, as WriteLayout fills them.
  h.bounds[0] = h.bounds[1] = 30000;
  out.push_back({"window", h.Bytes(), false});

  // Pictures whose few bytes decode to 64 MB each: run-length rows of one
  // colour, or half the rows of a 1-bit picture; on one reel, or six.
  const std::vector<uint8_t> runs = RunLengthBmp(4096, 4096), bits = OneBitBmp(4096, 4096, 2048);
  const std::tuple<const char*, const std::vector<uint8_t>*, int> symbolReels[] = {
      {"rle-symbols", &runs, 1}, {"onebit-symbols", &bits, 1}, {"rle-reels", &runs, 6}};
  for (const auto& [name, symbol, reels] : symbolReels) {
    h = {};
    h.counts[0] = reels;
    for (int r = 0; r < reels; ++r) h.symbols[size_t(r)].fill(true);
    out.push_back({name, h.Bytes(), true});
    for (int r = 0; r < reels; ++r) append(out.back().bytes, reel(100, 150));
    // Each picture is about 147 KB of runs or 1 MiB of bits, yet states 4096 by 4096 pixels.
    for (int i = 0; i < 24 * reels; ++i) append(out.back().bytes, *symbol);
  }

  for (const auto& [name, count] : {std::pair{"image-lamps", 10}, std::pair{"image-lamps-300", 300}}) {
    h = {};
    // Section 4 is fruit lamps, in rows of ten 70 pixels apart; the first row writes no Top.
    h.counts[4] = count;
    out.push_back({name, h.Bytes(), true});
    for (int i = 0; i < count; ++i) {
      TStreamBuilder lamp;
      lamp.Begin("TFruitLamp", "Lamp" + std::to_string(i + 1));
      lamp.Prop("Left").Int(70 * (i % 10));
      if (i >= 10) lamp.Prop("Top").Int(70 * (i / 10));
      lamp.Prop("Width").Int(65).Prop("Height").Int(65);
      for (const char* picture : {"OffImage.Data", "OnImage1.Data", "OnImage2.Data"})
        lamp.Prop(picture).Binary(BmpData(runs));
      append(out.back().bytes, lamp.End().End().bytes);
    }
  }

  // Components at the side limit in a window at the limit: each keeps only
  // what a screen can show of it.
  auto colorLamp = [&] { return new TColorLamp(&parent); };
  auto led = [&] { return new TFruitLED(&parent); };
  const std::tuple<const char*, size_t, int, std::function<QWidget*()>, const char*> atLimit[] = {
      {"lamps-at-limit", 3, 10, colorLamp, "Lamp"},
      {"lamps-at-limit-40", 3, 40, colorLamp, "Lamp"},
      {"leds-at-limit", 8, 10, led, "Led"}};
  for (const auto& [name, section, count, make, prefix] : atLimit) {
    h = {};
    // Section 3 is colour lamps and 8 LEDs; components and window are 8192 a side.
    h.counts[section] = count;
    h.bounds[0] = h.bounds[1] = 8192;
    out.push_back({name, h.Bytes(), true});
    for (int i = 0; i < count; ++i) {
      QWidget* w = make();
      w->setObjectName(prefix + QString::number(i + 1));
      w->setGeometry(0, 0, 8192, 8192);
      append(out.back().bytes, WriteComponentStream(w));
    }
  }
  return out;
}

namespace {

// A picture of hundreds of colours (a photograph's, as far as memory and
// composition go) that packs small: a ramp across in steps of eight pixels,
// in bands of sixteen rows, tinted by the seed.
QImage SmoothPicture(int w, int h, int seed) {
  QImage p(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(p.scanLine(y));
    // With w 1920 and x 100, 96 × 255 / 1920 gives red 12; green steps every sixteen rows, and
    // blue is seed × 37 modulo 256.
    for (int x = 0; x < w; ++x) line[x] = qRgb(x / 8 * 8 * 255 / w, y / 16 * 16 * 255 / h, seed * 37 & 255);
  }
  return p;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

}  // namespace

std::vector<uint8_t> FullHdLayout() {
  QWidget parent;
  TLayoutDescription l;
  l.width = 1920, l.height = 1080;
  l.hasBackdrop = true;
  l.backdrop = SmoothPicture(1920, 1080, 0);
  auto named = [](QWidget* w, const char* prefix, int i, int x, int y, int width, int height) {
    w->setObjectName(QString("%1%2").arg(prefix).arg(i + 1));
    w->setGeometry(x, y, width, height);
    return w;
  };
  QImage mask(120, 108, QImage::Format_RGB32);
  mask.fill(qRgb(240, 240, 240));
  for (int r = 0; r < 6; ++r) {
    auto* reel = new TQORReel(&parent);
    reel->SetDarkLevel(120);
    reel->SetLampMask(&mask);
    l.reels.push_back(named(reel, "Reel", r, 40 + 310 * r, 240, 256, 512));
    // Seeds 1 to 24 for every reel, so all six reels carry the same 24 pictures.
    for (int k = 0; k < 24; ++k) l.reelImages[size_t(r)][size_t(k)] = SmoothPicture(256, 170, 1 + k);  // one strip
  }
  for (int i = 0; i < 100; ++i) {
    auto* lamp = new TFruitLamp(&parent);
    // Seeds 3k, 3k+1 and 3k+2 for off, on1 and on2 keep the eight kinds' pictures apart.
    const int kind = 3 * (i % 8);  // eight kinds of lamp
    const QImage off = SmoothPicture(64, 64, kind), on1 = SmoothPicture(64, 64, kind + 1),
                 on2 = SmoothPicture(64, 64, kind + 2);
    lamp->SetBGImage(&off);
    lamp->SetOn1Image(&on1);
    lamp->SetOn2Image(&on2);
    SetTagOf(lamp, i);
    l.fruitLamps.push_back(named(lamp, "FLamp", i, 10 + 72 * (i % 25), 10 + 56 * (i / 25), 64, 50));
  }
  for (int i = 0; i < 100; ++i) {
    auto* lamp = new TColorLamp(&parent);
    lamp->SetColor1(TColor(0x0000FF + 0x020100 * i));
    lamp->SetCaption(QString("L%1").arg(i + 1));
    SetTagOf(lamp, 100 + i);
    l.colorLamps.push_back(named(lamp, "Lamp", i, 10 + 72 * (i % 25), 770 + 45 * (i / 25), 40, 40));
  }
  for (int i = 0; i < 32; ++i) {
    auto* led = new TFruitLED(&parent);
    SetTagOf(led, i);
    l.leds.push_back(named(led, "Led", i, 10 + 35 * i, 960, 30, 50));
  }
  for (int i = 0; i < 40; ++i) {
    auto* button = new TDsFancyButton(&parent);
    button->SetCaption(QString("B%1").arg(i + 1));
    SetTagOf(button, i);
    l.buttons.push_back(named(button, "Button", i, 1140 + 77 * (i % 10), 955 + 30 * (i / 10), 74, 26));
  }
  return WriteLayout(l);
}

std::string NestedTables() {
  std::string caption;
  while (caption.size() + 16 <= 4096) caption += "<table><tr><td>";
  return caption + "x";
}

std::vector<THostileLayout> HostileLayouts() {
  std::vector<THostileLayout> out;

  // One component whose caption is 60 MiB of one letter, written straight
  // into the packer.
  auto caption = [](size_t section, const char* className, const char* name) {
    return [=] {
      // The caption's 60 MiB are never built: its length is stated under the long-string tag and
      // the packer repeats the letter straight into bzip2.
      const int64_t letters = int64_t(60) << 20;
      TLayoutHeader h;
      // Callers choose sections 1, 3 and 5: labels, colour lamps and buttons.
      h.counts[section] = 1;
      TStreamBuilder head;
      head.Begin(className, name).Prop("Left").Int(10).Prop("Top").Int(10);
      head.Prop("Caption").Byte(12).Int32(int32_t(letters));
      std::vector<uint8_t> bytes = h.Bytes();
      Append(bytes, head.bytes);
      return TLayoutPacker().Add(bytes).Repeat('W', letters).Add(TStreamBuilder().End().End().bytes).Finish();
    };
  };
  out.push_back({"caption-label", caption(1, "TLabel", "Label1")});
  out.push_back({"caption-lamp", caption(3, "TColorLamp", "Lamp1")});
  out.push_back({"caption-button", caption(5, "TDsFancyButton", "Button1")});

  out.push_back({"window-grows", [] {
    QWidget parent;
    TLayoutHeader h;
    h.display = 1;
    // 300 colour lamps, 300 fruit lamps and 32 LEDs, each 8192 a side, in a 120 by 120 window.
    h.counts[3] = 300, h.counts[4] = 300, h.counts[8] = 32;
    h.bounds = {120, 120, 0, 0};
    std::vector<uint8_t> bytes = h.Bytes();
    auto add = [&](QWidget* w, const QString& name) {
      w->setObjectName(name);
      w->setGeometry(0, 0, 8192, 8192);
      Append(bytes, WriteComponentStream(w));
    };
    add(new TFruitAlpha(&parent), "Display");
    // Records follow WriteLayout's section order: display, colour lamps, LEDs, then fruit lamps.
    for (int i = 0; i < 300; ++i) add(new TColorLamp(&parent), QString("Lamp%1").arg(i + 1));  // in stream order
    for (int i = 0; i < 32; ++i) add(new TFruitLED(&parent), QString("Led%1").arg(i + 1));
    for (int i = 0; i < 300; ++i) add(new TFruitLamp(&parent), QString("FLamp%1").arg(i + 1));
    return CompressLayout(bytes);
  }});

  out.push_back({"unpacks-255", [] {
    const int64_t unpacked = int64_t(255) << 20;
    TLayoutHeader h;
    h.backdrop = 1;
    std::vector<uint8_t> bytes = h.Bytes();
    // Sized so header, 54 BMP header bytes and zero pixels come to exactly 255 MiB unpacked, while
    // the BMP states only 16 by 16.
    const int64_t pixels = unpacked - int64_t(bytes.size()) - 54;
    TStreamBuilder bmp;
    bmp.Raw("BM").Int32(int32_t(54 + pixels)).Int32(0).Int32(54);
    bmp.Int32(40).Int32(16).Int32(16).Byte(1).Byte(0).Byte(24).Byte(0);
    bmp.Int32(0).Int32(int32_t(pixels)).Int32(3780).Int32(3780).Int32(0).Int32(0);
    Append(bytes, bmp.bytes);
    return TLayoutPacker().Add(bytes).Repeat(0, pixels).Finish();
  }});

  out.push_back({"oval-buttons", [] {
    QWidget parent;
    TLayoutHeader h;
    // 80 oval buttons with frame width 14, each 8192 a side, in an 8192 window.
    h.counts[5] = 80;
    h.bounds = {8192, 8192, 0, 0};
    std::vector<uint8_t> bytes = h.Bytes();
    for (int i = 0; i < 80; ++i) {
      auto* b = new TDsFancyButton(&parent);
      b->setObjectName(QString("Button%1").arg(i + 1));
      b->setGeometry(0, 0, 8192, 8192);
      b->FancyEffects().SetBtnShape(TBtnShape::btnOval);
      b->FancyEffects().SetFrameWidth(14);
      Append(bytes, WriteComponentStream(b));
    }
    return CompressLayout(bytes);
  }});

  // The display at the side limit holding `steps` displays of its size as
  // child records, each one pixel further right and down than the last.
  auto staircase = [](int steps) {
    TStreamBuilder s;
    // This End closes the display's properties; each step closes its properties and empty
    // children, and the final End closes the display's children.
    s.Begin("TFruitAlpha", "Display").Prop("Width").Int(8192).Prop("Height").Int(8192).End();
    for (int i = 0; i < steps; ++i) {
      s.Str("TFruitAlpha").Str("Step" + std::to_string(i + 1));
      s.Prop("Left").Int(i).Prop("Top").Int(i).Prop("Width").Int(8192).Prop("Height").Int(8192).End().End();
    }
    return s.End().bytes;
  };
  out.push_back({"staircase-displays", [=] {
    TLayoutHeader h;
    h.display = 1;
    h.bounds = {8192, 8192, 0, 0};
    std::vector<uint8_t> bytes = h.Bytes();
    Append(bytes, staircase(3900));
    return CompressLayout(bytes);
  }});

  out.push_back({"still-reel", [=] {
    // A reel without Smooth, between stops, over displays whose pictures
    // take the whole ceiling of kept pictures.
    TLayoutHeader h;
    h.display = 1;
    h.counts[0] = 1;
    // Two symbols flagged, matching the two pictures appended after the reel.
    h.symbols[0][0] = h.symbols[0][1] = true;
    h.bounds = {8192, 8192, 0, 0};
    std::vector<uint8_t> bytes = h.Bytes();
    Append(bytes, staircase(16));
    QWidget parent;
    auto* reel = new TQORReel(&parent);
    reel->setObjectName("Reel1");
    reel->setGeometry(10, 10, 100, 150);
    reel->SetSmooth(false);
    reel->SetPosition(1);
    Append(bytes, WriteComponentStream(reel));
    const QImage symbol = Picture(8, 8, 3);
    Append(bytes, EncodeBmp(symbol));
    Append(bytes, EncodeBmp(symbol.mirrored()));
    return CompressLayout(bytes);
  }});

  out.push_back({"full-hd", [] { return CompressLayout(FullHdLayout()); }});

  // Repeats of 1000000, 13333333 and 3666666 child records, each streamed through the packer.
  out.push_back({"inherited-children", [] { return InheritedChildren(1, 1000000).Packed(); }});
  out.push_back({"inherited-children-80", [] { return InheritedChildren(1, 80000000 / 6).Packed(); }});
  out.push_back({"repeated-references", [] { return InheritedChildren(2000, 33000000 / 9).Packed(); }});
  out.push_back({"nested-children", [] { return NestedChildren(33); }});
  // Texts that look like markup, in one label (a plain layout).
  auto label = [](std::function<void(TStreamBuilder&)> rest) {
    return [rest] {
      TLayoutHeader h;
      // A plain layout holding one label in section 1; rest writes the caption and closes the
      // records.
      h.counts[1] = 1;
      TStreamBuilder s;
      s.Begin("TLabel", "Label1").Prop("Left").Int(10).Prop("Top").Int(10);
      rest(s);
      std::vector<uint8_t> bytes = h.Bytes();
      Append(bytes, s.bytes);
      return bytes;
    };
  };
  out.push_back({"caption-image", label([](TStreamBuilder& s) {
    s.Prop("Caption").String("<img src=\"/dev/zero\">").End().End();
  })});
  out.push_back({"caption-tables", label([](TStreamBuilder& s) { s.Prop("Caption").String(NestedTables()).End().End(); })});
  out.push_back({"markup-texts", label([](TStreamBuilder& s) {
    s.Prop("Caption").String(kMarkupText).Prop("Width").Int(200).Prop("Height").Int(100).End();
    // A display made by a child record keeps its stored hint: the program
    // gives its own only to the components it binds.
    s.Str("TFruitAlpha").Str("Tip").Prop("Left").Int(0).Prop("Top").Int(60);
    s.Prop("Hint").String(kMarkupText).End().End();
    // Closes the label's children after the display child.
    s.End();
  })});
  out.push_back({"markup-property", label([](TStreamBuilder& s) {
    s.Prop(kMarkupProperty).String("HOLD").End().End();
  })});
  return out;
}

std::vector<uint8_t> TRepeatedLayout::Plain() const {
  std::vector<uint8_t> bytes = head;
  // Builds the whole file in memory; Packed gives the same bytes compressed without ever building
  // them.
  bytes.reserve(head.size() + size_t(count) * piece.size() + tail.size());
  for (int64_t i = 0; i < count; ++i) Append(bytes, piece);
  Append(bytes, tail);
  return bytes;
}

std::vector<uint8_t> TRepeatedLayout::Packed() const { return TLayoutPacker().Add(head).Repeat(piece, count).Add(tail).Finish(); }

TRepeatedLayout InheritedChildren(int children, int64_t records) {
  TLayoutHeader h;
  h.counts[1] = 1;
  TStreamBuilder head;
  head.bytes = h.Bytes();
  // The label's properties are closed and its children follow: displays C1 to Cn, each with empty
  // properties and children.
  head.Begin("TLabel", "Label1").End();
  for (int i = 1; i <= children; ++i) head.Str("TFruitAlpha").Str("C" + std::to_string(i)).End().End();
  TStreamBuilder piece;
  // Each repeated record is byte 0xF1, an empty class name and the last child's name, then empty
  // properties and children.
  piece.Byte(0xF1).Str("").Str("C" + std::to_string(children)).End().End();
  // The tail's End closes the label's children after all repeats.
  return {head.bytes, piece.bytes, records, TStreamBuilder().End().bytes};
}

std::vector<uint8_t> NestedChildren(int depth) {
  TLayoutHeader h;
  h.counts[1] = 1;
  TStreamBuilder b;
  b.bytes = h.Bytes();
  b.Begin("TLabel", "Label1").End();
  // Each child closes only its properties, so the next record nests inside it; depth 33 gives 33
  // levels below the label.
  for (int i = 1; i <= depth; ++i) b.Str("TFruitAlpha").Str("C" + std::to_string(i)).End();
  for (int i = 0; i <= depth; ++i) b.End();  // each child's children, then the label's
  return b.bytes;
}
