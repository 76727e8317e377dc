// Layout writer: builds component streams and whole layout files (plain or
// compressed, scrambled as the program reads them) from live components, for
// tests, benchmarks and the demo game. Not part of the program.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Raw component-stream pieces, for streams of any shape (bad ones included).
class TStreamBuilder {
 public:
  std::vector<uint8_t> bytes;

  TStreamBuilder& Raw(std::string_view s);
  TStreamBuilder& Byte(uint8_t b);
  TStreamBuilder& Int32(int32_t v);  // 4 bytes, no type byte
  TStreamBuilder& Str(std::string_view s);  // short string
  // "TPF0", no prefix, class name, name.
  TStreamBuilder& Begin(std::string_view className, std::string_view name);
  TStreamBuilder& End() { return Byte(0); }  // ends properties, children or a list
  TStreamBuilder& Prop(std::string_view path) { return Str(path); }
  // Values, each with its type byte.
  TStreamBuilder& Int(int64_t v);  // the smallest of types 2, 3, 4
  TStreamBuilder& Ident(std::string_view s);
  TStreamBuilder& String(std::string_view s);  // type 6 up to 255 characters, else 12
  TStreamBuilder& Bool(bool v);
  TStreamBuilder& Nil();
  TStreamBuilder& Set(std::initializer_list<std::string_view> names);
  TStreamBuilder& Binary(const std::vector<uint8_t>& data);
};

// A 24-bit BMP file of the picture.
std::vector<uint8_t> EncodeBmp(const QImage& picture);
// A 24-bit BMP header that claims w x h pixels and an image size of one
// byte, followed by that byte: a picture whose pixels never come.
std::vector<uint8_t> ClaimingBmp(int32_t w, int32_t h);
// An RLE8 picture of w x h pixels of one colour, in runs of 255.
std::vector<uint8_t> RunLengthBmp(int32_t w, int32_t h);
// A 1-bit picture of w x h pixels whose pixel bytes hold only its first
// storedRows rows (all white).
std::vector<uint8_t> OneBitBmp(int32_t w, int32_t h, int32_t storedRows);
// Bitmap property data: 32-bit size, then the BMP.
std::vector<uint8_t> BitmapData(const QImage& picture);
std::vector<uint8_t> BmpData(const std::vector<uint8_t>& bmp);

// The component stream of a live component: every published row its class
// keeps whose value differs from the declared default (or, without one, from
// the constructor's value), as the class library's writer stores them.
std::vector<uint8_t> WriteComponentStream(QWidget* component);

struct TLayoutDescription {
  bool hasBackdrop = false;
  QImage backdrop;
  QWidget* alpha = nullptr;  // the alphanumeric display, or none
  std::vector<QWidget*> reels;
  // Symbol picture i + 1 of reel r; a null picture is not stored.
  std::array<std::array<QImage, 24>, 6> reelImages;
  std::vector<QWidget*> labels, checkBoxes, colorLamps, images, leds, buttons, fruitLamps;
  int32_t reservedCount = 0;
  int32_t width = 800, height = 600, top = 0, left = 0;
};

// The header of a plain layout, field by field: the display and backdrop
// flags, the nine counts in header order (reels, labels, check boxes, colour
// lamps, image lamps, push buttons, images, reserved, LED digits), the
// reel-symbol flags, the window's Width, Height, Top and Left.
struct TLayoutHeader {
  int32_t display = 0, backdrop = 0;
  std::array<int32_t, 9> counts{};
  std::array<std::array<bool, 24>, 6> symbols{};
  std::array<int32_t, 4> bounds{800, 600, 0, 0};
  std::vector<uint8_t> Bytes() const;  // 668 bytes
};

// The layout's bytes as the reader sees them after descrambling and unpacking.
std::vector<uint8_t> WriteLayout(const TLayoutDescription& layout);
// Layouts of a few hundred bytes that ask for far more memory than they
// hold, as plain layout bytes, each meant to be stored compressed or not:
//   "pictures": a backdrop and the 24 symbols of a reel, each claiming 4096 x 4096;
//   "symbols": six reels of 24 such symbols, compressed;
//   "reel": one reel of 6000 x 6000 with two small symbols;
//   "window": a window of 30000 x 30000;
//   "rle-symbols", "onebit-symbols": one reel of 24 symbols of 4096 x 4096
//     in run-length or 1-bit pixels (64 MB each, from a few bytes), compressed;
//   "rle-reels": six such reels of run-length symbols, compressed;
//   "image-lamps", "image-lamps-300": ten or 300 image lamps with three such
//     run-length pictures, compressed;
//   "lamps-at-limit", "lamps-at-limit-40", "leds-at-limit": ten or forty
//     colour lamps, or ten LED digits, of 8192 x 8192 in a window of 8192 x
//     8192, compressed.
struct TOversizedLayout {
  const char* name;
  std::vector<uint8_t> bytes;
  bool compressed;
};
std::vector<TOversizedLayout> OversizedLayouts();

// Layouts that cost far more than they hold, whose texts look like markup,
// or a real panel that once was refused, each made only when asked, as stored (a container, or plain
// layout bytes) before scrambling:
//   "caption-label", "caption-lamp", "caption-button": a label, a colour lamp
//     or a push button whose caption is 60 MiB of one letter, compressed;
//   "window-grows": a window of 120 x 120 holding 633 components of 8192 x
//     8192 (the display, 300 colour lamps, 300 image lamps, 32 LED digits),
//     compressed;
//   "unpacks-255": a container that unpacks to 255 MiB: a backdrop of 16 x
//     16 whose header claims every byte after it as its pixels;
//   "oval-buttons": 80 oval push buttons of 8192 x 8192 with a frame width of
//     14 in a window of 8192 x 8192, compressed;
//   "staircase-displays": the display of 8192 x 8192 with 3,900 child
//     displays of that size, each a pixel right of and below the one before,
//     in a window of 8192 x 8192, compressed;
//   "still-reel": a reel without Smooth between stops, over the display
//     with 16 such children, whose kept pictures leave the reel no room,
//     compressed;
//   "full-hd": FullHdLayout(), compressed;
//   "inherited-children": InheritedChildren(1, a million), compressed;
//   "inherited-children-80": the same with 80 MB of inherited records;
//   "repeated-references": InheritedChildren(2000, 33 MB of records naming
//     the last child), compressed;
//   "nested-children": NestedChildren(33), plain;
//   "caption-image": a label whose caption is a picture tag naming /dev/zero;
//   "caption-tables": a label whose caption is NestedTables();
//   "markup-texts": a label whose caption, and the hint of its child (a
//     display named "Tip"), are kMarkupText;
//   "markup-property": a label with a property named kMarkupProperty, which
//     no class has.
// The last four are plain layouts.
// Texts that look like markup: a caption or hint, a property name, and 4,096
// bytes of tables nested 273 deep.
inline constexpr char kMarkupText[] = "<b>HOLD</b> 1";
inline constexpr char kMarkupProperty[] = "<b>Caption</b>";
std::string NestedTables();
struct THostileLayout {
  const char* name;
  std::function<std::vector<uint8_t>()> stored;
};
std::vector<THostileLayout> HostileLayouts();

// Plain layout bytes of a head, a piece repeated count times and a tail;
// packed into a container as they are made, so that hundreds of MB need not
// be held.
struct TRepeatedLayout {
  std::vector<uint8_t> head, piece;
  int64_t count = 0;
  std::vector<uint8_t> tail;
  std::vector<uint8_t> Plain() const;
  std::vector<uint8_t> Packed() const;
};
// A layout of one label whose record makes `children` display children (C1,
// C2, ...) and then names the last of them again in `records` inherited
// child records (the inherited flag, no class name, the name, no properties
// and no children: 6 bytes each for C1, 9 for C2000).
TRepeatedLayout InheritedChildren(int children, int64_t records);
// A plain layout of one label whose record nests `depth` display children,
// each inside the one before.
std::vector<uint8_t> NestedChildren(int depth);

// A full-HD panel as a real layout holds it, as plain layout bytes: a window
// and a backdrop of 1920 x 1080, six lamped reels of 256 x 512 (exactly the
// composition cap) with 24 photographic symbols each and a dark level of
// 120, 100 image lamps with three pictures each, 100 colour lamps, 32 LED
// digits and 40 push buttons. Its pictures are smooth, so it packs small.
std::vector<uint8_t> FullHdLayout();

// A "BZIP0001" container (8 ID bytes and one bzip2 stream) made from bytes
// given piece by piece, so that a layout of hundreds of MB is packed without
// being held. A container too short for the reader's container test is
// padded after the bzip2 stream with bytes that the stream's end leaves
// unread.
class TLayoutPacker {
 public:
  TLayoutPacker();
  ~TLayoutPacker();
  TLayoutPacker(const TLayoutPacker&) = delete;
  TLayoutPacker& operator=(const TLayoutPacker&) = delete;
  TLayoutPacker& Add(const std::vector<uint8_t>& bytes);
  TLayoutPacker& Repeat(uint8_t byte, int64_t count);
  TLayoutPacker& Repeat(const std::vector<uint8_t>& piece, int64_t count);
  // The container; the packer takes no more bytes after it.
  std::vector<uint8_t> Finish();

 private:
  struct TState;
  std::unique_ptr<TState> s_;
};
// The container of the bytes, packed at once.
std::vector<uint8_t> CompressLayout(const std::vector<uint8_t>& layout);
// Scrambles (or descrambles) bytes in place.
void ScrambleBytes(std::vector<uint8_t>& bytes);
// Writes the layout to a file, compressed or plain, scrambled. Returns false
// when the file cannot be written.
bool SaveLayoutFile(const QString& fileName, const TLayoutDescription& layout, bool compressed);
// The same for layout bytes as the reader sees them after descrambling.
bool SaveLayoutBytes(const QString& fileName, std::vector<uint8_t> bytes, bool compressed);

// A layout of generated components (pictures of coloured noise, numbered
// names and tags), for benchmarks, fuzz seeds and the command.
struct TLayoutCounts {
  bool backdrop = true, display = true;
  int reels = 0, reelSymbols = 0, colorLamps = 0, fruitLamps = 0, buttons = 0, leds = 0;
  int labels = 0, checkBoxes = 0, images = 0;
};
class TGeneratedLayout {
 public:
  explicit TGeneratedLayout(const TLayoutCounts& counts);
  ~TGeneratedLayout();
  TLayoutDescription layout;

 private:
  std::unique_ptr<QWidget> parent_;  // owns the components
  int made_ = 0;
};
