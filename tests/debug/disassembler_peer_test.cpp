// Cross-check against GNU objdump for the m68k: every opcode word, followed
// by a few extension patterns, is disassembled by both; the lengths must
// agree wherever both decode a word, and the texts, with objdump's syntax
// mapped to ours, must agree outside a short list of words with reasons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dasm_support.h"

namespace {

// The tool is looked up on PATH; the test is skipped rather than failed when it is absent.
constexpr const char* kObjdump = "m68k-linux-gnu-objdump";

// Words where the two disassemblers are meant to differ, and why. Each entry
// must still be needed: the test fails when no word of it differs any more.
struct Difference {
  // An opcode matches an entry when (opcode & mask) == match.
  uint16_t mask, match;
  const char* reason;
};
// ListedDifference returns the first matching entry, so the F-line entry takes every word from
// 0xF000 up before any later entry is tried.
const Difference kDifferences[] = {
    {0xF000, 0xF000,
     "F-line words: objdump decodes floating-point and memory-management coprocessor instructions even for "
     "the 68000, which has no coprocessor interface; we show the line-1111 text, or the illegal text where a "
     "later model's coprocessor row claims the word"},
    {0xF0FF, 0x60FF,
     "a branch whose displacement byte is 0xFF: objdump shows a short branch to an odd address; the row of "
     "the later models' 32-bit displacement claims the word, which is illegal on the 68000"},
    {0xF1F8, 0x5108,
     "subq.b to an address register: byte operations on An do not exist, objdump accepts this one anyway"},
    {0xFFFF, 0x4AFD, "objdump's switch-table pseudo-instruction of System V tools, no 68000 instruction"},
};

// Linear scan in table order; returns null when no entry covers the word.
const Difference* ListedDifference(uint16_t w) {
  for (const Difference& d : kDifferences)
    if ((w & d.mask) == d.match) return &d;
  return nullptr;
}

// An empty PATH element stands for the current directory, as it does for shells. The first
// candidate with execute permission is returned, otherwise an empty string.
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

// ---- Layout ---------------------------------------------------------------

struct Slot {
  uint32_t address;
  uint16_t opcode;
  // The address is the byte offset of the opcode in the image and is always even, because every
  // slot is made of whole words.
  uint16_t pattern;  // every extension word of the slot
};

// Extension words that objdump itself reads as one-word instructions, so its
// listing falls back into step at the next slot whatever it made of this one.
// Brief index words: negative and positive displacements, a zero displacement
// with a scale.
constexpr uint16_t kBriefPatterns[] = {0x70FE, 0xA880, 0x7A00};
// Full-format index words: pre-indexed with word displacements, post-indexed
// with a long base and a word outer displacement.
constexpr uint16_t kFullPatterns[] = {0x7122, 0xA936};

// Returns true when the low six bits are mode 6 with any register (0x30-0x37) or 0x3B, or when a
// MOVE (top nibble 1 to 3) has 6 in its destination mode bits 8-6. Only such words get the
// full-format patterns. This keeps the second pass far smaller than another 65536 slots per
// pattern.
bool HasIndexOperand(uint16_t w) {
  const uint16_t src = w & 0x3F;
  if ((src >= 0x30 && src <= 0x37) || src == 0x3B) return true;
  const bool isMove = (w >> 12) >= 1 && (w >> 12) <= 3;
  return isMove && ((w >> 6) & 7) == 6;
}

// Each pass writes the opcode and then its extension words, all big-endian. Every one of the 65536
// words gets a slot per brief pattern with four extension words. Words with an index operand also
// get a slot per full pattern with ten, which is room for two full-format operands with long
// displacements, as in the 22-byte MOVE.
std::vector<Slot> LayOut(std::vector<uint8_t>& image) {
  std::vector<Slot> slots;
  auto add = [&](uint16_t op, uint16_t pattern, int extWords) {
    slots.push_back({static_cast<uint32_t>(image.size()), op, pattern});
    image.push_back(static_cast<uint8_t>(op >> 8));
    image.push_back(static_cast<uint8_t>(op));
    for (int i = 0; i < extWords; ++i) {
      image.push_back(static_cast<uint8_t>(pattern >> 8));
      image.push_back(static_cast<uint8_t>(pattern));
    }
  };
  for (uint16_t p : kBriefPatterns)
    for (uint32_t w = 0; w < 65536; ++w) add(static_cast<uint16_t>(w), p, 4);
  for (uint16_t p : kFullPatterns)
    for (uint32_t w = 0; w < 65536; ++w)
      if (HasIndexOperand(static_cast<uint16_t>(w))) add(static_cast<uint16_t>(w), p, 10);
  return slots;
}

// ---- objdump's listing ------------------------------------------------------

struct PeerLine {
  bool present = false;
  uint32_t length = 0;
  std::string text;
};

// Reads objdump's listing of the image; returns the line at each slot start.
bool RunPeer(const std::string& tool, const std::string& file, const std::vector<Slot>& slots, size_t imageSize,
             std::vector<PeerLine>& out) {
  std::vector<int32_t> slotAt(imageSize / 2 + 1, -1);
  for (size_t i = 0; i < slots.size(); ++i) slotAt[slots[i].address / 2] = static_cast<int32_t>(i);
  out.assign(slots.size(), {});
  // -D disassembles the whole file, -b binary treats it as raw bytes, and -m selects the 68000.
  // The path is single-quoted for the shell.
  const std::string cmd = tool + " -D -b binary -m m68k:68000 '" + file + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char line[512];
  int32_t current = -1;
  // Instruction lines have the form "addr:<tab>hex groups<tab>text". Lines without a hex address
  // followed by a colon and a tab, such as headers, are skipped.
  while (std::fgets(line, sizeof line, p)) {
    char* s = line;
    while (*s == ' ') ++s;
    char* end;
    const unsigned long address = std::strtoul(s, &end, 16);
    if (end == s || *end != ':' || end[1] != '\t') continue;
    s = end + 2;
    uint32_t bytes = 0;
    // Each hex group counts as two bytes, one word per group.
    while (std::isxdigit(static_cast<unsigned char>(*s))) {
      while (std::isxdigit(static_cast<unsigned char>(*s))) ++s;
      bytes += 2;
      while (*s == ' ') ++s;
    }
    // A tab after the bytes marks a new instruction. A line with bytes and no text continues the
    // previous one. An instruction starting off a slot boundary sets current to -1, so its bytes
    // are never credited to a slot.
    if (*s == '\t') {
      ++s;
      s[std::strcspn(s, "\n")] = '\0';
      current = address / 2 < slotAt.size() ? slotAt[address / 2] : -1;
      if (current >= 0) out[current] = {true, bytes, s};
    } else if (current >= 0) {
      out[current].length += bytes;  // continuation line of a long instruction
    }
  }
  // A nonzero exit status from objdump fails the run even when lines were read.
  return pclose(p) == 0;
}

// ---- Canonical texts ----------------------------------------------------------

std::vector<std::string> SplitTopLevel(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(' || s[i] == '[') ++depth;
    if (s[i] == ')' || s[i] == ']') --depth;
    if (depth == 0 && s.compare(i, sep.size(), sep) == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + sep.size();
      i = start - 1;
    }
  }
  if (start < s.size() || !parts.empty()) parts.push_back(s.substr(start));
  return parts;
}

std::string Hex(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v));
  return b;
}

// A size suffix decides first. Then bit operations and moveq use 8 bits, a CCR operand 8, an SR
// operand 16, and stop and link 16; anything else uses 32. "andi #$10, CCR" has no suffix and gets
// 8.
uint32_t ImmediateBits(const std::string& mn, const std::vector<std::string>& ops) {
  const std::string suffix = mn.size() > 2 && mn[mn.size() - 2] == '.' ? mn.substr(mn.size() - 1) : "";
  if (suffix == "b") return 8;
  if (suffix == "w") return 16;
  if (suffix == "l") return 32;
  if (mn == "btst" || mn == "bchg" || mn == "bclr" || mn == "bset" || mn == "moveq") return 8;
  for (const std::string& o : ops) {
    if (o == "CCR") return 8;
    if (o == "SR") return 16;
  }
  if (mn == "stop" || mn == "link") return 16;
  return 32;
}

// An immediate "#..." of either syntax ("#$ff", "#-$1", "#8", "#-2", "#0x10")
// as the hexadecimal value of its low `bits` bits.
std::string CanonImmediate(const std::string& op, uint32_t bits) {
  std::string s = op.substr(1);
  bool neg = false;
  if (!s.empty() && s[0] == '-') neg = true, s = s.substr(1);
  uint64_t v;
  if (!s.empty() && s[0] == '$')
    v = std::strtoull(s.c_str() + 1, nullptr, 16);
  else
    v = std::strtoull(s.c_str(), nullptr, 0);
  if (neg) v = 0 - v;
  const uint64_t mask = bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
  return "#" + Hex(v & mask);
}

// Our text with immediates and absolute addresses in one canonical form.
std::string CanonOurs(const std::string& text) {
  std::string main = text, comment;
  const size_t semi = text.find(';');
  if (semi != std::string::npos) main = text.substr(0, semi), comment = text.substr(semi);
  const size_t sp = main.find(' ');
  const std::string mn = main.substr(0, sp);
  std::vector<std::string> ops;
  if (sp != std::string::npos) {
    size_t b = main.find_first_not_of(' ', sp);
    if (b != std::string::npos) ops = SplitTopLevel(main.substr(b), ", ");
  }
  const uint32_t bits = ImmediateBits(mn, ops);
  std::string out = mn;
  for (std::string& o : ops) {
    if (o[0] == '#') {
      o = CanonImmediate(o, bits);
    } else if (o[0] == '$' && o.size() > 2 && o[o.size() - 2] == '.') {
      uint32_t v = static_cast<uint32_t>(std::strtoul(o.c_str() + 1, nullptr, 16));
      if (o.back() == 'w') v = static_cast<uint32_t>(DasmSignExtend16(v));
      o = "abs:" + Hex(v);
    }
    out += " " + o;
  }
  return out + comment;
}

// Unknown names keep a "?" prefix, so they can never equal our text and show up as text
// mismatches.
std::string Register(const std::string& r) {
  if (r == "%sp") return "A7";
  if (r == "%fp") return "A6";
  if (r == "%pc") return "PC";
  if (r == "%sr") return "SR";
  if (r == "%ccr") return "CCR";
  if (r == "%usp") return "USP";
  if (r.size() == 3 && r[0] == '%' && (r[1] == 'd' || r[1] == 'a')) return std::string(1, r[1] == 'd' ? 'D' : 'A') + r[2];
  return "?" + r;
}

// "%d7:w:2" -> "D7.w*2"
std::string IndexRegister(const std::string& s) {
  std::vector<std::string> f = SplitTopLevel(s, ":");
  std::string out = Register(f[0]);
  if (f.size() > 1) out += "." + f[1];
  if (f.size() > 2) out += "*" + f[2];
  return out;
}

// extAddress turns objdump's absolute PC-relative targets back into displacements. movep marks the
// one form whose displacement we print unsigned.
struct Context {
  uint32_t slot;
  uint16_t pattern;
  uint32_t extAddress;  // address of the operand's first extension word
  bool movep;
  std::string comment;
};

// objdump's "%a0@(...)" and "%pc@(...)" operands in our syntax.
std::string MemoryOperand(const std::string& op, Context& c) {
  const size_t at = op.find('@');
  const std::string base = Register(op.substr(0, at));
  const std::string rest = op.substr(at + 1);
  if (rest.empty()) return "(" + base + ")";
  if (rest == "+") return "(" + base + ")+";
  if (rest == "-") return "-(" + base + ")";
  // Groups "(...)" after the '@'s.
  std::vector<std::vector<std::string>> groups;
  for (size_t i = 0; i < rest.size();) {
    if (rest[i] == '(') {
      const size_t close = rest.find(')', i);
      groups.push_back(SplitTopLevel(rest.substr(i + 1, close - i - 1), ","));
      i = close + 1;
    } else {
      ++i;
    }
  }
  const bool pc = base == "PC";
  auto number = [](const std::string& s, bool prefixed) {
    return static_cast<uint32_t>(std::strtoull(s.c_str(), nullptr, prefixed ? 0 : 16));
  };
  if (groups.size() == 1 && groups[0].size() == 1) {  // (d16,An) or (d16,PC)
    if (pc) {
      const uint32_t target = number(groups[0][0], true);
      c.comment = "; ($" + Hex(target) + ")";
      return "(" + std::string(DasmSignedHex16(target - c.extAddress)) + ",PC)";
    }
    const uint32_t d = static_cast<uint32_t>(std::strtol(groups[0][0].c_str(), nullptr, 0));
    // Our movep text shows the displacement as unsigned 16 bits, for example ($fffe,A0).
    if (c.movep) return "($" + Hex(d & 0xFFFF) + "," + base + ")";
    return "(" + std::string(DasmSignedHex16(d)) + "," + base + ")";
  }
  const uint32_t x = c.pattern;
  // For a PC base, objdump's first value is an absolute target, so extAddress is subtracted.
  // Otherwise the value is parsed as hexadecimal.
  const uint32_t first = pc ? number(groups[0][0], true) - c.extAddress : number(groups[0][0], false);
  // The slot's pattern is the extension word itself, so bit 8 tells brief (clear) from full format
  // without parsing objdump's text.
  if (!(x & 0x100)) {  // brief format
    // Only the low byte is the brief displacement. A zero displacement is omitted, matching our
    // "(A0,A0.l*2)".
    const uint32_t d = first & 0xFF;
    const std::string idx = IndexRegister(groups[0].at(1));
    return d ? "(" + std::string(DasmSignedHex8(d)) + "," + base + "," + idx + ")" : "(" + base + "," + idx + ")";
  }
  // Full format: (bd,base,index) or memory indirect (bd,base[,index])@(od[,index]).
  std::string idx, bd, od;
  if (groups[0].size() > 1) idx = IndexRegister(groups[0][1]);
  // Bits 5-4 equal to 2 mean a word base displacement, any other value a long one. 0x7122 has 2
  // there and gives a word. A zero displacement is omitted, as in our texts.
  if (first) bd = ((x >> 4) & 3) == 2 ? DasmSignedHex16(first) : DasmSignedHex32(first);
  const bool indirect = groups.size() > 1;
  bool post = false;
  if (indirect) {
    const uint32_t o = number(groups[1][0], false);
    if (o) od = (x & 3) == 2 ? DasmSignedHex16(o) : DasmSignedHex32(o);
    // An index inside the second group means post-indexing, so the bracket closes before the
    // index.
    if (groups[1].size() > 1) idx = IndexRegister(groups[1][1]), post = true;
  }
  // This builds "([bd,base,idx],od)" for pre-indexed operands and "([bd,base],idx,od)" for
  // post-indexed ones. part skips empty pieces and puts commas only between the pieces it shows.
  std::string out = indirect ? "([" : "(";
  std::string sep;
  auto part = [&](const std::string& s) {
    if (!s.empty()) out += sep + s, sep = ",";
  };
  part(bd);
  part(base);
  if (indirect && post) out += "]", sep = ",";
  part(idx);
  if (indirect && !post) out += "]", sep = ",";
  part(od);
  return out + ")";
}

// Turns objdump's suffixed names into ours: "subql" becomes "subq.l" and "bcss" becomes "bcs".
// Sized names with a CCR, SR or USP operand lose the size, and so does link. "dbf" becomes "dbra".
std::string MapMnemonic(std::string m, const std::vector<std::string>& rawOps) {
  static const char* const kSized[] = {
      "add", "adda", "addi", "addq", "addx", "and", "andi", "asl", "asr",   "chk",  "clr",   "cmp",  "cmpa",
      "cmpi", "cmpm", "divs", "divu", "eor", "eori", "ext", "lsl", "lsr",   "move", "movea", "movem", "movep",
      "muls", "mulu", "neg",  "negx", "not", "or",   "ori", "rol", "ror",   "roxl", "roxr",  "sub",  "suba",
      "subi", "subq", "subx", "tst",  "link"};
  if (m == "dbf") return "dbra";
  if (m.size() >= 3 && m[0] == 'b' && (m.back() == 's' || m.back() == 'w')) {
    static const char* const kBranches[] = {"bra", "bsr", "bhi", "bls", "bcc", "bcs", "bne", "beq",
                                            "bvc", "bvs", "bpl", "bmi", "bge", "blt", "bgt", "ble"};
    for (const char* b : kBranches)
      if (m.compare(0, m.size() - 1, b) == 0 && m.size() - 1 == std::strlen(b)) return b;
  }
  for (const char* base : kSized) {
    if (m.size() == std::strlen(base) + 1 && m.compare(0, m.size() - 1, base) == 0 &&
        (m.back() == 'b' || m.back() == 'w' || m.back() == 'l')) {
      for (const std::string& o : rawOps)
        if (o == "%ccr" || o == "%sr" || o == "%usp") return base;
      if (std::strcmp(base, "link") == 0) return base;
      return std::string(base) + "." + m.back();
    }
  }
  return m;
}

// Plain branch names have at most three letters, so bset and btst are never counted. Every name
// starting with "db" is counted.
bool IsBranch(const std::string& mn) {
  return (mn.size() <= 3 && mn[0] == 'b' && mn != "bset" && mn != "btst") || mn.rfind("db", 0) == 0;
}

// The operand's extension words start after the opcode. movem's register mask comes first. When
// operand 0 is an immediate, operand 1's words follow it: 4 bytes for .l, otherwise 2. So "btst
// #7" followed by a PC operand uses 0x1004 for a slot at 0x1000.
std::string CanonPeer(const std::string& text, const Slot& slot) {
  const size_t sp = text.find(' ');
  const std::string rawMn = text.substr(0, sp);
  std::vector<std::string> raw;
  if (sp != std::string::npos) raw = SplitTopLevel(text.substr(sp + 1), ",");
  const std::string mn = MapMnemonic(rawMn, raw);
  Context c{slot.address, slot.pattern, slot.address + 2, mn.rfind("movep", 0) == 0, ""};
  if (mn.rfind("movem", 0) == 0) c.extAddress += 2;  // the register mask comes first
  std::vector<std::string> ops;
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string& o = raw[i];
    if (i == 1 && raw[0][0] == '#') c.extAddress += mn.size() > 2 && mn.substr(mn.size() - 2) == ".l" ? 4 : 2;
    if (o[0] == '#') {
      ops.push_back(o);
    } else if (o.find('@') != std::string::npos) {
      ops.push_back(MemoryOperand(o, c));
    } else if (o[0] == '%') {
      // "%d0-%d1/%a0-%a1" becomes "D0-D1/A0-A1", and a single register passes through the same
      // path.
      std::string list;  // a register or a register list
      for (const std::string& part : SplitTopLevel(o, "/")) {
        std::vector<std::string> range = SplitTopLevel(part, "-");
        list += (list.empty() ? "" : "/") + Register(range[0]) + (range.size() > 1 ? "-" + Register(range[1]) : "");
      }
      ops.push_back(list);
    } else if (IsBranch(mn)) {
      // Branch targets stay bare hexadecimal, like our "bra 1004".
      ops.push_back(Hex(std::strtoull(o.c_str(), nullptr, 0)));
    } else {
      // Any remaining operand is an absolute address, cut to 32 bits and put in the same abs: form
      // that CanonOurs uses.
      ops.push_back("abs:" + Hex(static_cast<uint32_t>(std::strtoull(o.c_str(), nullptr, 0))));
    }
  }
  const uint32_t bits = ImmediateBits(mn, ops);
  std::string out = mn;
  // Immediates are canonicalised last because their width depends on the mapped mnemonic and the
  // converted operands.
  for (std::string& o : ops) out += " " + (o[0] == '#' ? CanonImmediate(o, bits) : o);
  return out + c.comment;
}

bool OursDecodes(const std::string& text) { return text.rfind("dc.w", 0) != 0; }
bool PeerDecodes(const std::string& text) { return text.rfind(".short", 0) != 0; }

TEST(DasmPeer, AgreesWithObjdump) {
  const std::string tool = FindOnPath(kObjdump);
  if (tool.empty()) GTEST_SKIP() << kObjdump << " is not installed (package binutils-m68k-linux-gnu); cross-check skipped";

  std::vector<uint8_t> image;
  const std::vector<Slot> slots = LayOut(image);
  const std::string file = std::string(KORV_TEST_OUTPUT_DIR) + "/dasm_peer.bin";
  {
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ASSERT_TRUE(f.good()) << file;
  }
  std::vector<PeerLine> peer;
  ASSERT_TRUE(RunPeer(tool, file, slots, image.size(), peer)) << tool;

  testboard::Reset();
  testboard::TestBoard& board = testboard::Board();
  // Logging is turned off so the reads made for every slot are not recorded.
  board.logging = false;
  std::memcpy(board.memory.data(), image.data(), image.size());

  std::map<std::string, int> kinds;
  int listedHits[std::size(kDifferences)] = {};
  std::vector<std::string> report;
  // Words covered by a listed difference are only counted against their entry. Every other failure
  // is counted by kind, and only the first 12 of each kind are kept as report lines.
  auto fail = [&](const std::string& kind, const Slot& s, const std::string& detail) {
    if (const Difference* d = ListedDifference(s.opcode)) {
      ++listedHits[d - kDifferences];
      return;
    }
    if (++kinds[kind] <= 12) {
      char head[64];
      std::snprintf(head, sizeof head, "%s %04x/%04x: ", kind.c_str(), s.opcode, s.pattern);
      report.push_back(head + detail);
    }
  };
  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    const PeerLine& p = peer[i];
    // objdump had no line starting at this slot's address, so it was out of step there.
    if (!p.present) {
      fail("objdump lost step", s, "");
      continue;
    }
    const DasmLine ours = DasmAt(s.address);
    const bool weDecode = OursDecodes(ours.text);
    const bool theyDecode = PeerDecodes(p.text) && p.text != "illegal";
    // When only one side decodes the word, there is nothing to compare, so the length and text
    // checks are skipped.
    if (weDecode != theyDecode) {
      fail(weDecode ? "only ours decodes" : "only objdump decodes", s, ours.text + "  |  " + p.text);
      continue;
    }
    if (!weDecode) continue;
    // A length mismatch is recorded and the texts are still compared, so one slot can fail under
    // both kinds.
    if (ours.length != p.length)
      fail("length", s, ours.text + " (" + std::to_string(ours.length) + ")  |  " + p.text + " (" +
                            std::to_string(p.length) + ")");
    const std::string a = CanonOurs(ours.text), b = CanonPeer(p.text, s);
    if (a != b) fail("text", s, a + "  |  " + b + "   [" + p.text + "]");
  }
  // Each listed entry must have covered at least one failing word; otherwise it is no longer
  // needed.
  for (size_t d = 0; d < std::size(kDifferences); ++d)
    EXPECT_GT(listedHits[d], 0) << "no longer differs: " << kDifferences[d].reason;
  std::string all;
  for (const auto& [k, n] : kinds) all += k + ": " + std::to_string(n) + "\n";
  for (const std::string& r : report) all += r + "\n";
  EXPECT_TRUE(kinds.empty()) << all;
}

}  // namespace
