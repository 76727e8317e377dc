// Reading BMP pictures from a stream, as layout files and component streams
// hold them: one after another with nothing between, each ending after its
// pixel bytes. Every size in the picture is checked against the bytes it may
// use (its budget) before anything is allocated, and a picture takes memory
// only in step with the pixels its bytes hold: one cut short is padded with
// black, a header that claims far more pixels than follow is not valid.
// Plain, bit-field (16 and 32 bits, with the header's own masks when it is
// longer than 40 bytes) and run-length (RLE8, RLE4) pixels are decoded.
#pragma once

#include <QImage>
#include <cstdint>

class TStream;

// The largest picture read, in pixels; a header that asks for more is not a
// valid bitmap.
inline constexpr int64_t kMaxBitmapPixels = int64_t(1) << 24;

// Reads one BMP from the stream's position, using at most budget bytes, and
// charges its pixels to the memory budget in force (membudget.h), and
// leaves the stream directly after its pixel bytes. A budget of 0 reads
// nothing and gives an empty picture. Raises EInvalidGraphic "Bitmap image is
// not valid" (or, for a picture over the size limit, a message naming its
// size and the limit), EReadError "Stream read error" and the budget's
// EOutOfResources.
QImage ReadBitmap(TStream& stream, int64_t budget);

// Loads a bitmap straight from a stream: the budget is the rest of the stream.
void LoadBitmapFromStream(TStream& stream, QImage& bitmap);

// Bitmap property data: a 32-bit size N, then N bytes of one BMP (N = 0: an
// empty bitmap). The data's own length bounds N.
QImage ReadBitmapData(TStream& stream, int64_t length);
