// Instruction families of the 68010 and 68020 (bit fields, CALLM/RTM, CAS,
// CAS2, CHK2/CMP2, long multiply and divide, EXTB.L, LINK.L, MOVE from CCR,
// MOVEC, MOVES, PACK, UNPK, RTD, TRAPcc, BKPT, coprocessor). Each pattern
// has a handler of its own that opens with the model gate; the emulated
// processor is always a 68000, which has none of them, so every one of these
// words takes the exception the 68000 takes for a word it does not decode.
#include <utility>

#include "cpu_ops.h"

namespace {

// Models that have a family: 68010 and later, or 68EC020/68020 only.
constexpr uint8_t k68010Up = 0xE;
constexpr uint8_t k68020Up = 0xC;

enum class Fault { Illegal, LineF };

// Match is the pattern's own match word, which makes each handler distinct.
// The operations themselves never run here: a model that passes the gate is
// never selected, so that branch raises the same exception.
template <uint8_t Gate, Fault F, uint32_t Match> void OpLaterModel(uint32_t op) {
  static_assert(Match <= 0xFFFF);
  if constexpr (F == Fault::LineF) CpuException1111(op);
  else CpuExceptionIllegal(op);
}

// BKPT has no gate: it is the illegal-instruction exception on every model.
void OpBkpt(uint32_t op) { CpuExceptionIllegal(op); }

template <uint8_t Gate, uint32_t Base, Ea M> constexpr OpcodeMatchEntry ModeEntry(const char* family) {
  return EaEntry(OpLaterModel<Gate, Fault::Illegal, Base | EaField(M).match>, 0xFFC0, Base, M, 0, family);
}

template <uint8_t Gate, uint32_t Base, Ea... Ms> constexpr auto Family(EaList<Ms...>, const char* family) {
  return std::array{ModeEntry<Gate, Base, Ms>(family)...};
}

template <uint8_t Gate, Fault F, uint32_t Mask, uint32_t Match> constexpr OpcodeMatchEntry Fixed(const char* family) {
  return {OpLaterModel<Gate, F, Match>, Mask, Match, 0, family};
}

using BitFieldRead = EaList<Ea::Dn, Ea::Ai, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd, Ea::Pcx>;
using BitFieldWrite = EaList<Ea::Dn, Ea::Ai, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;
using MemAltA7 = EaList<Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Api7, Ea::Apd7>;

template <size_t... I> constexpr auto Trapcc(std::index_sequence<I...>) {
  // For each condition: word operand, long operand, no operand.
  return std::array{Fixed<k68020Up, Fault::Illegal, 0xFFFF, 0x50FA + (I / 3) * 0x100 + I % 3>("TRAPcc")...};
}

constexpr auto kEntries = JoinEntries(
    Family<k68020Up, 0xE8C0>(BitFieldRead{}, "BFTST"), Family<k68020Up, 0xE9C0>(BitFieldRead{}, "BFEXTU"),
    Family<k68020Up, 0xEBC0>(BitFieldRead{}, "BFEXTS"), Family<k68020Up, 0xEDC0>(BitFieldRead{}, "BFFFO"),
    Family<k68020Up, 0xEAC0>(BitFieldWrite{}, "BFCHG"), Family<k68020Up, 0xECC0>(BitFieldWrite{}, "BFCLR"),
    Family<k68020Up, 0xEEC0>(BitFieldWrite{}, "BFSET"), Family<k68020Up, 0xEFC0>(BitFieldWrite{}, "BFINS"),
    std::array<OpcodeMatchEntry, 1>{{{OpBkpt, 0xFFF8, 0x4848, 0, "BKPT"}}},
    Family<k68020Up, 0x06C0>(EaControl{}, "CALLM"),
    std::array{Fixed<k68020Up, Fault::Illegal, 0xFFF0, 0x06C0>("RTM")},
    Family<k68020Up, 0x0AC0>(MemAltA7{}, "CAS.B"), Family<k68020Up, 0x0CC0>(EaMemAlt{}, "CAS.W"),
    Family<k68020Up, 0x0EC0>(EaMemAlt{}, "CAS.L"),
    std::array{Fixed<k68020Up, Fault::Illegal, 0xFFFF, 0x0CFC>("CAS2.W"),
               Fixed<k68020Up, Fault::Illegal, 0xFFFF, 0x0EFC>("CAS2.L")},
    Family<k68020Up, 0x00C0>(EaControl{}, "CHK2.B"), Family<k68020Up, 0x02C0>(EaControl{}, "CHK2.W"),
    Family<k68020Up, 0x04C0>(EaControl{}, "CHK2.L"),
    Family<k68020Up, 0x4C00>(EaData{}, "MUL.L"), Family<k68020Up, 0x4C40>(EaData{}, "DIV.L"),
    std::array{Fixed<k68020Up, Fault::Illegal, 0xFFF8, 0x49C0>("EXTB.L"),
               Fixed<k68020Up, Fault::Illegal, 0xFFF8, 0x4808>("LINK.L"),
               Fixed<k68020Up, Fault::Illegal, 0xFFFF, 0x480F>("LINK.L")},
    Family<k68010Up, 0x42C0>(EaDataAlt{}, "MOVE from CCR"),
    std::array{Fixed<k68010Up, Fault::Illegal, 0xFFFF, 0x4E7A>("MOVEC"),
               Fixed<k68010Up, Fault::Illegal, 0xFFFF, 0x4E7B>("MOVEC")},
    Family<k68010Up, 0x0E00>(MemAltA7{}, "MOVES.B"), Family<k68010Up, 0x0E40>(EaMemAlt{}, "MOVES.W"),
    Family<k68010Up, 0x0E80>(EaMemAlt{}, "MOVES.L"),
    std::array{Fixed<k68010Up, Fault::Illegal, 0xFFFF, 0x4E74>("RTD")},
    std::array{Fixed<k68020Up, Fault::Illegal, 0xF1F8, 0x8140>("PACK"),
               Fixed<k68020Up, Fault::Illegal, 0xF1F8, 0x8148>("PACK"),
               Fixed<k68020Up, Fault::Illegal, 0xF1FF, 0x814F>("PACK"),
               Fixed<k68020Up, Fault::Illegal, 0xFFF8, 0x8F48>("PACK"),
               Fixed<k68020Up, Fault::Illegal, 0xFFFF, 0x8F4F>("PACK"),
               Fixed<k68020Up, Fault::Illegal, 0xF1F8, 0x8180>("UNPK"),
               Fixed<k68020Up, Fault::Illegal, 0xF1F8, 0x8188>("UNPK"),
               Fixed<k68020Up, Fault::Illegal, 0xF1FF, 0x818F>("UNPK"),
               Fixed<k68020Up, Fault::Illegal, 0xFFF8, 0x8F88>("UNPK"),
               Fixed<k68020Up, Fault::Illegal, 0xFFFF, 0x8F8F>("UNPK")},
    Trapcc(std::make_index_sequence<48>{}),
    std::array{Fixed<k68020Up, Fault::LineF, 0xF1C0, 0xF000>("cpGEN"),
               Fixed<k68020Up, Fault::LineF, 0xF1C0, 0xF040>("cpScc"),
               Fixed<k68020Up, Fault::LineF, 0xF1F8, 0xF048>("cpDBcc"),
               Fixed<k68020Up, Fault::LineF, 0xF1F8, 0xF078>("cpTRAPcc"),
               Fixed<k68020Up, Fault::LineF, 0xF180, 0xF080>("cpBcc")});

static_assert(kEntries.size() == 233);

}  // namespace

std::span<const OpcodeMatchEntry> OpcodesLaterModel() { return kThreadedEntries<kEntries>; }
