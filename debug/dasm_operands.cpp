// Operand texts: signed hexadecimal numbers, immediates, effective addresses
// with their extension data, and MOVEM register lists.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dasm_internal.h"
#include "disassembler.h"

const int DasmQuickValues[8] = {8, 1, 2, 3, 4, 5, 6, 7};
const char* const DasmCcNames[16] = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                     "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

namespace {

// Each width returns its own buffer, and the next call of that width rewrites it, so a caller that
// needs two texts of one width must copy the first.
char g_hex8[20], g_hex16[20], g_hex32[20];
char g_immSigned[15], g_immUnsigned[15];
constexpr size_t kEaSize = 64;
// Two buffers used in turn let two DasmEaText results live at once; a third call overwrites the
// first.
char g_ea[2][kEaSize];
int g_eaNext = 0;

// The low `bits` bits of v as a signed number: "$7f", "-$2", "-$80".
void SignedHex(char* out, size_t size, uint32_t v, int bits) {
  // 1u << 32 is undefined, so the 32-bit mask is spelt out. For bits 8 and v 0xFE the top bit is
  // set, and the text is "-$2".
  const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  const uint32_t top = 1u << (bits - 1);
  v &= mask;
  if (v & top)
    std::snprintf(out, size, "-$%x", (0u - v) & mask);  // the most negative value prints as itself
  else
    std::snprintf(out, size, "$%x", v);
}

// Appends to a fixed buffer, never past its end.
struct Text {
  char* buf;
  size_t size;
  size_t len = 0;
  void Add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    // vsnprintf returns the length it wanted, not what fit, so len is clamped to size - 1, and
    // once the buffer is full later calls do nothing.
    if (len >= size - 1) return;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf + len, size - len, fmt, ap);
    va_end(ap);
    if (n > 0) len = std::min(size - 1, len + static_cast<size_t>(n));
  }
};

// "D3.w", "A0.l*4": the index register of an extension word.
void IndexText(char (&out)[16], uint32_t x) {
  // Example: 0xA600 has bit 15 set, register 2, bit 11 clear and scale field 3, giving "A2.w*8".
  const char kind = (x & 0x8000) ? 'A' : 'D';
  const char size = (x & 0x800) ? 'l' : 'w';
  const uint32_t scale = (x >> 9) & 3;
  if (scale)
    std::snprintf(out, sizeof out, "%c%u.%c*%u", kind, (x >> 12) & 7, size, 1u << scale);
  else
    std::snprintf(out, sizeof out, "%c%u.%c", kind, (x >> 12) & 7, size);
}

// An indexed operand on base "A%d" or "PC", brief or full extension format.
void IndexOperand(Text& t, const char* base) {
  const uint32_t x = DasmNextWord();
  char index[16];
  IndexText(index, x);
  // Bit 8 clear is the brief format: an 8-bit displacement in the low byte, left out of the text
  // when it is zero.
  if (!(x & 0x100)) {
    const uint32_t d = x & 0xFF;
    if (d == 0)
      t.Add("(%s,%s)", base, index);
    else
      t.Add("(%s,%s,%s)", DasmSignedHex8(d), base, index);
    return;
  }
  // With base and index both suppressed, bit 5 clear, and either bit 2 set or bit 1 clear, the
  // operand is written as a bare 0 and no displacement words are read.
  if ((x & 0xE4) == 0xC4 || (x & 0xE2) == 0xC0) {
    t.Add("0");
    return;
  }
  char bd[20] = "", od[20] = "";
  // Bits 5-4 size the base displacement. A zero displacement is still read, so that the pc moves
  // past it, but it is not written.
  switch ((x >> 4) & 3) {
    case 2: {
      const uint32_t v = DasmNextWord();
      if (v) std::snprintf(bd, sizeof bd, "%s", DasmSignedHex16(v));
      break;
    }
    case 3: {
      const uint32_t v = DasmNextLong();
      if (v) std::snprintf(bd, sizeof bd, "%s", DasmSignedHex32(v));
      break;
    }
    default: break;
  }
  // The outer displacement follows the base displacement in the stream, so it is read second.
  if ((x & 3) >= 2 && (x & 0x47) < 0x44) {
    const uint32_t v = (x & 3) == 3 ? DasmNextLong() : DasmNextWord();
    if (v) std::snprintf(od, sizeof od, "%s", (x & 3) == 3 ? DasmSignedHex32(v) : DasmSignedHex16(v));
  }
  const bool showBase = !(x & 0x80);
  const bool showIndex = !(x & 0x40);
  const uint32_t iis = x & 7;
  const bool pre = iis >= 1 && iis <= 3;
  // Trace for I/IS 5 with every part present: "(", "[", bd, ",A0", "]", ",D1.w", ",od", ")" gives
  // "([bd,A0],D1.w,od)". I/IS 0 writes no brackets.
  const bool post = iis >= 5;
  bool any = false;  // something written since the last opening bracket
  auto part = [&](const char* s) {
    t.Add(any ? ",%s" : "%s", s);
    any = true;
  };
  t.Add("(");
  if (pre || post) t.Add("[");
  if (bd[0]) part(bd);
  if (showBase) part(base);
  auto close = [&] {
    t.Add("]");
    any = true;
  };
  if (post) close();
  if (showIndex) part(index);
  if (pre) close();
  if (od[0]) part(od);
  t.Add(")");
}

}  // namespace

int32_t DasmSignExtend8(uint32_t v) { return static_cast<int32_t>(static_cast<int8_t>(v & 0xFF)); }
int32_t DasmSignExtend16(uint32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)); }

const char* DasmSignedHex8(uint32_t v) {
  SignedHex(g_hex8, sizeof g_hex8, v, 8);
  return g_hex8;
}
const char* DasmSignedHex16(uint32_t v) {
  SignedHex(g_hex16, sizeof g_hex16, v, 16);
  return g_hex16;
}
const char* DasmSignedHex32(uint32_t v) {
  SignedHex(g_hex32, sizeof g_hex32, v, 32);
  return g_hex32;
}

// The byte size still consumes a whole word; SignedHex keeps only its low 8 bits.
const char* DasmImmSigned(int size) {
  const char* v = size == 0 ? DasmSignedHex8(DasmNextWord())
                  : size == 1 ? DasmSignedHex16(DasmNextWord())
                              : DasmSignedHex32(DasmNextLong());
  std::snprintf(g_immSigned, sizeof g_immSigned, "#%.13s", v);  // at most "#-$80000000"
  return g_immSigned;
}

const char* DasmImmUnsigned(int size) {
  const uint32_t v = size == 0 ? DasmNextWord() & 0xFF : size == 1 ? DasmNextWord() : DasmNextLong();
  std::snprintf(g_immUnsigned, sizeof g_immUnsigned, "#$%x", v);
  return g_immUnsigned;
}

// Extension words are read while the text is built, so callers must ask for operands in stream
// order. The size argument matters only to the immediate mode.
const char* DasmEaText(uint32_t field, int size) {
  char* out = g_ea[g_eaNext];
  g_eaNext ^= 1;
  Text t{out, kEaSize};
  const uint32_t r = field & 7;
  switch ((field >> 3) & 7) {
    case 0: t.Add("D%u", r); break;
    case 1: t.Add("A%u", r); break;
    case 2: t.Add("(A%u)", r); break;
    case 3: t.Add("(A%u)+", r); break;
    case 4: t.Add("-(A%u)", r); break;
    case 5: t.Add("(%s,A%u)", DasmSignedHex16(DasmNextWord()), r); break;
    case 6: {
      char base[4];
      std::snprintf(base, sizeof base, "A%u", r);
      IndexOperand(t, base);
      break;
    }
    default:
      switch (r) {
        case 0: t.Add("$%x.w", DasmNextWord()); break;
        case 1: t.Add("$%x.l", DasmNextLong()); break;
        case 2: {
          // The PC-relative base is the displacement word's own address, taken before the read: at
          // 0x1000 with d 0xFFFE the comment reads "; ($ffe)".
          const uint32_t at = DasmState.pc;
          const uint32_t d = DasmNextWord();
          t.Add("(%s,PC)", DasmSignedHex16(d));
          std::snprintf(DasmState.commentText, kDasmCommentSize, "; ($%x)",
                        at + static_cast<uint32_t>(DasmSignExtend16(d)));
          break;
        }
        case 3: IndexOperand(t, "PC"); break;
        case 4: t.Add("%s", DasmImmUnsigned(size)); break;
        default: t.Add("INVALID %x", field & 0x3F); break;
      }
  }
  return out;
}

// Normal order takes bit n for D0-D7 and then A0-A7; Predecrement reverses it. Runs of registers
// join with '-' but never across the two banks: mask 0x030F gives "D0-D3/A0-A1".
void DasmRegisterList(char (&out)[kDasmRegisterListSize], uint32_t mask, DasmListOrder order) {
  Text t{out, sizeof out};
  // An empty mask never calls Add, so this line leaves an empty string.
  out[0] = '\0';
  const char kBank[2] = {'D', 'A'};
  for (int bank = 0; bank < 2; ++bank) {
    auto isSet = [&](int reg) {
      const int n = bank * 8 + reg;
      const int bit = order == DasmListOrder::Normal ? n : 15 - n;
      return ((mask >> bit) & 1) != 0;
    };
    for (int reg = 0; reg < 8; ++reg) {
      if (!isSet(reg)) continue;
      int last = reg;
      while (last + 1 < 8 && isSet(last + 1)) ++last;
      t.Add("%s%c%d", t.len ? "/" : "", kBank[bank], reg);
      if (last > reg) t.Add("-%c%d", kBank[bank], last);
      reg = last;
    }
  }
}
