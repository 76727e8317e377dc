// The disassembler's engine: the decoder table and the one entry point.
#include "disassembler.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "board_bus.h"
#include "dasm_internal.h"

TDasmState DasmState;
DasmHandler DasmDecoderTable[65536];

namespace {

struct Model {
  uint8_t flag;
  uint32_t addressMask;
};
// Indexed by model number - 1.
constexpr Model kModels[] = {
    {1, 0x00FFFFFF},  {2, 0x00FFFFFF},  {4, 0x00FFFFFF},
    {4, 0xFFFFFFFF},  {8, 0xFFFFFFFF},  {16, 0xFFFFFFFF},
};

// Allowed-mode bit of each effective-address field value. The immediate bit
// sits between the absolute and the PC-relative ones.
constexpr uint32_t EaModeBit(uint32_t field) {
  switch (field >> 3) {
    case 0: return 0x800;
    case 1: return 0x400;
    case 2: return 0x200;
    case 3: return 0x100;
    case 4: return 0x080;
    case 5: return 0x040;
    case 6: return 0x020;
    default:
      switch (field & 7) {
        case 0: return 0x010;
        case 1: return 0x008;
        case 2: return 0x002;
        case 3: return 0x001;
        case 4: return 0x004;
        default: return 0;
      }
  }
}

// The MOVE rows also test their destination field, bits 8-6 as mode and
// bits 11-9 as register: it must be data alterable.
bool IsMove(DasmHandler h) { return h == DasmMove8 || h == DasmMove16 || h == DasmMove32; }
uint32_t MoveDestinationField(uint32_t w) { return ((w >> 3) & 0x38) | ((w >> 9) & 7); }

}  // namespace

int DasmEaAllowed(uint32_t field, uint32_t allowed) {
  if (allowed == 0) return 1;
  return (EaModeBit(field & 0x3F) & allowed) != 0 ? 1 : 0;
}

int DasmMaskOrder(const DasmPatternRow& a, const DasmPatternRow& b) {
  return std::popcount(b.mask & 0xFFFF) - std::popcount(a.mask & 0xFFFF);
}

void DasmBuildDecoder(DasmPatternRow* rows, size_t count, DasmHandler* decoder) {
  std::sort(rows, rows + count,
            [](const DasmPatternRow& a, const DasmPatternRow& b) { return DasmMaskOrder(a, b) < 0; });
  for (uint32_t w = 0; w < 65536; ++w) {
    decoder[w] = DasmIllegal;
    for (size_t i = 0; i < count; ++i) {
      const DasmPatternRow& r = rows[i];
      if ((w & r.mask) != r.match) continue;
      if (IsMove(r.handler) && !DasmEaAllowed(MoveDestinationField(w), 0xBF8)) continue;
      if (!DasmEaAllowed(w, r.allowed)) continue;
      decoder[w] = r.handler;
      break;
    }
  }
}

void DasmBuildTable() {
  size_t count = 0;
  while (DasmPatternTable[count].handler != nullptr) ++count;
  DasmBuildDecoder(DasmPatternTable, count, DasmDecoderTable);
}

uint32_t Disassemble(char* text, uint32_t address, uint32_t model) {
  TDasmState& s = DasmState;
  if (!s.tableBuilt) {
    DasmBuildTable();
    s.tableBuilt = true;
  }
  if (model < 1 || model > std::size(kModels)) return 0;
  s.modelFlag = kModels[model - 1].flag;
  s.addressMask = kModels[model - 1].addressMask;
  s.pc = address;
  s.commentText[0] = '\0';
  // A read above the board's RAM may answer with a value wider than a word;
  // like the processor, the disassembler keeps the low 16 bits, so the
  // decoder table is never indexed out of its bounds.
  s.opcode = DasmNextWord();
  DasmDecoderTable[s.opcode]();
  const size_t mainLen = strnlen(s.mainText, kDasmMainSize - 1);
  const size_t commentLen = strnlen(s.commentText, kDasmCommentSize - 1);
  std::memcpy(text, s.mainText, mainLen);
  std::memcpy(text + mainLen, s.commentText, commentLen);
  text[mainLen + commentLen] = '\0';
  return s.pc - address;
}

uint32_t DasmNextWord() {
  const uint32_t at = DasmState.pc & DasmState.addressMask;
  DasmState.pc += 2;
  return BoardReadWord(at) & 0xFFFF;
}

uint32_t DasmNextLong() {
  const uint32_t at = DasmState.pc & DasmState.addressMask;
  DasmState.pc += 4;
  return BoardReadLong(at);
}

void DasmPut(const char* mnemonic, const char* operands, ...) {
  char* out = DasmState.mainText;
  // A mnemonic of 8 characters or more still gets one blank before its operands.
  const int n = std::snprintf(out, kDasmMainSize, std::strlen(mnemonic) < 8 ? "%-8s" : "%s ", mnemonic);
  if (n < 0 || static_cast<size_t>(n) >= kDasmMainSize) return;
  va_list ap;
  va_start(ap, operands);
  std::vsnprintf(out + n, kDasmMainSize - n, operands, ap);
  va_end(ap);
}

void DasmPrint(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(DasmState.mainText, kDasmMainSize, format, ap);
  va_end(ap);
}
