// A compression module library for the framework's tests. One source, built
// once per variant; the variant's compile definitions choose its record, its
// exports and how it decodes:
//   PLUGIN_ID, PLUGIN_SIGNATURE, PLUGIN_OPTIONS   the record's fields
//   PLUGIN_FAILING     writes half of its data, then fails: by throwing when
//                      the first data byte is 'T', else by its return value
//   PLUGIN_NO_INFO / PLUGIN_NO_COMPRESSMEM   leave that export out
//   PLUGIN_NULL_RECORD / PLUGIN_NULL_OPTIONS  null record / null option names
// Without PLUGIN_FAILING it copies its data through unchanged, reading in
// pieces of PLUGIN_PIECE (7) bytes and ignoring what the write callback answers.
#include <stdexcept>

#include "poweracrmoduleinfo.h"

#ifndef PLUGIN_ID
#define PLUGIN_ID "IDENT001"
#endif
#ifndef PLUGIN_SIGNATURE
#define PLUGIN_SIGNATURE POWERARC_SIGNATURE
#endif
#ifndef PLUGIN_PIECE
#define PLUGIN_PIECE 7
#endif
#ifndef PLUGIN_OPTIONS
#define PLUGIN_OPTIONS ""
#endif

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifdef PLUGIN_NULL_OPTIONS
const char* const kOptionNames = nullptr;
#else
const char* const kOptionNames = PLUGIN_OPTIONS;
#endif

[[maybe_unused]] const PowerArcModuleInfo kInfo = {  // not every variant exports it
    PLUGIN_SIGNATURE, "TEST", "Test module\r\nfor the framework's tests", kOptionNames, 1, 2,
    {PLUGIN_ID[0], PLUGIN_ID[1], PLUGIN_ID[2], PLUGIN_ID[3], PLUGIN_ID[4], PLUGIN_ID[5], PLUGIN_ID[6], PLUGIN_ID[7]},
};

}  // namespace

#ifndef PLUGIN_NO_INFO
EXPORT const PowerArcModuleInfo* GetPowerArcModuleInfo() {
#ifdef PLUGIN_NULL_RECORD
  return nullptr;
#else
  return &kInfo;
#endif
}
#endif

EXPORT int32_t Decompress(void* context, TReadFunc readFunc, TWriteFunc writeFunc) {
  char piece[PLUGIN_PIECE];
#ifdef PLUGIN_FAILING
  // No standard containers here: their unique symbols would keep the
  // library loaded after it is released.
  char data[256];
  int32_t size = 0;
  for (int32_t n; (n = readFunc(context, piece, sizeof piece)) > 0;) {
    for (int32_t i = 0; i < n && size < static_cast<int32_t>(sizeof data); ++i) data[size++] = piece[i];
  }
  writeFunc(context, data, size / 2);
  if (size > 0 && data[0] == 'T') throw std::runtime_error("test module failure");
  return 1;
#else
  for (int32_t n; (n = readFunc(context, piece, sizeof piece)) > 0;) writeFunc(context, piece, n);
  return 0;
#endif
}

EXPORT void SetOptions() {}
EXPORT void Compress() {}
#ifndef PLUGIN_NO_COMPRESSMEM
EXPORT void CompressMem() {}
#endif
