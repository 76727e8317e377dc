// BTST, BCHG, BCLR and BSET. The bit number comes from Dx (bits 11-9) or
// from an extension word ahead of the destination's own; it counts modulo
// 32 on a data register and modulo 8 on a memory byte. Only Z changes: set
// when the tested bit was 0.
#include "cpu_ops.h"
#include "ops_logic_groups.h"

namespace {

struct Btst { static constexpr bool kWrites = false; static uint32_t Do(uint32_t v, uint32_t) { return v; } };
struct Bchg { static constexpr bool kWrites = true; static uint32_t Do(uint32_t v, uint32_t m) { return v ^ m; } };
struct Bclr { static constexpr bool kWrites = true; static uint32_t Do(uint32_t v, uint32_t m) { return v & ~m; } };
struct Bset { static constexpr bool kWrites = true; static uint32_t Do(uint32_t v, uint32_t m) { return v | m; } };

// A data register is a long operand; every other destination is a byte.
template <Ea M> inline constexpr int kBitSize = M == Ea::Dn ? 4 : 1;

template <class OP, bool STATIC, Ea M> void OpBit(uint32_t op) {
  constexpr int SZ = kBitSize<M>;
    // Taken before the destination changes, also when Dx is the destination.
  const uint32_t bit = STATIC ? CpuFetchWord() : REG_D(OpRegHigh(op));
  const Operand<M, SZ> d(OpRegLow(op));
  const uint32_t v = d.Read();
  const uint32_t mask = 1u << (bit & (SZ * 8 - 1));
  CpuState.SR_NOT_Z = v & mask;
  if constexpr (OP::kWrites) d.Write(OP::Do(v, mask));
}

// ---- pattern lists -----------------------------------------------------------------

// Base cycles: a data register, or the destination's address time on top
// of 4 (test) or 8 (change); the static forms cost 4 more.
constexpr int BitCycles(Ea m, int dnCycles, bool writes, bool isStatic) {
  const int c = m == Ea::Dn ? dnCycles : (writes ? 8 : 4) + EaTime(m, 1);
  return c + (isStatic ? 4 : 0);
}

template <class OP, bool STATIC, Ea... Ms>
constexpr auto Bits(EaList<Ms...>, uint32_t operation, int dnCycles, const char* family) {
  const uint32_t fixed = STATIC ? 0xFFC0 : 0xF1C0;
  const uint32_t match = (STATIC ? 0x0800 : 0x0100) | operation << 6;
  return std::array{
      EaEntry(OpBit<OP, STATIC, Ms>, fixed, match, Ms, BitCycles(Ms, dnCycles, OP::kWrites, STATIC), family)...};
}

using TestDyn = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd,
                       Ea::Pcx, Ea::Im>;
using TestStatic = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al,
                          Ea::Pcd, Ea::Pcx>;
using Change = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;

template <class OP> constexpr auto Changes(uint32_t operation, int dnCycles, const char* family) {
  return JoinEntries(Bits<OP, false>(Change{}, operation, dnCycles, family),
                     Bits<OP, true>(Change{}, operation, dnCycles, family));
}

constexpr auto kBitEntries =
    JoinEntries(Bits<Btst, false>(TestDyn{}, 0, 6, "BTST"), Bits<Btst, true>(TestStatic{}, 0, 6, "BTST"),
                Changes<Bchg>(1, 8, "BCHG"), Changes<Bclr>(2, 10, "BCLR"), Changes<Bset>(3, 8, "BSET"));
static_assert(kBitEntries.size() == kBitEntryCount);

}  // namespace

std::span<const OpcodeMatchEntry> LogicBitEntries() { return kThreadedEntries<kBitEntries>; }
