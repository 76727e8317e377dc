// Instruction group: patterns installed by BuildOpcodeTable.
#include "cpu_ops.h"

std::span<const OpcodeMatchEntry> OpcodesMulDivBcd() { return {}; }
