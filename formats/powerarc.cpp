/*
 * Decodes compression containers through a registry that starts with the built-in bzip2 module and
 * grows with plug-in libraries. PowerArcStartup empties the registry, adds the built-in module and
 * registers three libraries. PowerArcRegisterModule accepts a library only when its record and
 * entry points are complete, and reuses the index of a module with the same ID. PowerArcDecompress
 * reads the 8-byte ID, finds the module that carries it and decodes through a capped writer.
 * Plug-ins move bytes through ReadThrough and WriteThrough, which share one PowerArcContext that
 * records any callback failure.
 */
#include "powerarc.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <limits>

#include "ansitext.h"
#include "bzlib.h"

std::vector<TPowerArcModule> PowerArcModules;
int32_t iVozevIRAZ = -1;
int32_t iVazovEDO = -1;
int32_t iVorivIVA = -1;

namespace {

// What a plug-in module's Decompress passes back to the callbacks. The module
// sees only its address.
struct PowerArcContext {
  TStream* Source;
  TStream* Dest;
  int32_t Total;  // source bytes read through ReadThrough so far
  const TProgressCallback* OnProgress;
  // A callback failed (a stream raised, Dest took fewer bytes than given):
  // the decoding has failed whatever the module says, and the callbacks
  // move no more bytes.
  bool Failed;
};

int32_t ReadThrough(void* context, void* buffer, int32_t count) {
  auto& c = *static_cast<PowerArcContext*>(context);
  // Once a callback has failed, reads report the end of data, so the module stops pulling input.
  if (c.Failed || count <= 0 || buffer == nullptr) return 0;
  try {
    const int32_t n = std::min(c.Source->Read(buffer, count), count);
    if (n <= 0) return 0;
    // Total saturates instead of overflowing: 2147483000 plus 1000 stays at 2147483647.
    c.Total = static_cast<int32_t>(std::min<int64_t>(int64_t{c.Total} + n, std::numeric_limits<int32_t>::max()));
    if (*c.OnProgress) (*c.OnProgress)(c.Total);
    return n;
  } catch (...) {
    c.Failed = true;
    return 0;
  }
}

int32_t WriteThrough(void* context, const void* buffer, int32_t count) {
  auto& c = *static_cast<PowerArcContext*>(context);
  if (c.Failed) return 0;
  if (count == 0) return 0;
  // A negative count, or a null buffer with data, is a module fault and fails the decode, unlike a
  // zero count, which moves nothing.
  if (count < 0 || buffer == nullptr) {
    c.Failed = true;
    return 0;
  }
  try {
    const int32_t n = c.Dest->Write(buffer, count);
    // A short write, such as the capped writer refusing one, fails the whole decode even if the
    // module then returns 0.
    if (n != count) c.Failed = true;
    return n;
  } catch (...) {
    c.Failed = true;
    return 0;
  }
}

// Passes writes on to the destination until the decoded size would pass the
// cap; a write that would pass it is refused whole.
class TCappedWriter : public TStream {
 public:
  TCappedWriter(TStream& dest, int64_t room) : dest_(dest), room_(room) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    // With room 100, a write of 150 sets overflowed and writes nothing, while a write of exactly
    // 100 passes and leaves room 0.
    if (count > room_) overflowed = true;
    if (count <= 0 || count > room_) return 0;
    const int32_t n = dest_.Write(buffer, count);
    // A negative result from the destination counts as no bytes written.
    room_ -= std::max(n, 0);
    return n;
  }
  int64_t Seek(int64_t offset, int origin) override { return dest_.Seek(offset, origin); }
  bool overflowed = false;  // a write was refused for passing the cap

 private:
  TStream& dest_;
  int64_t room_;
};

bool SameId(const PowerArcModuleInfo& info, const char* id) {
  return std::memcmp(info.ModuleID, id, POWERARC_MODULE_ID_SIZE) == 0;
}

QStringList OptionList(const char* names) {
  QStringList list;
  // Stops at the empty name, so a record whose OptionNames is a single NUL gives an empty list.
  for (const char* p = names; *p != '\0'; p += std::strlen(p) + 1) list << FromAnsi(p);
  return list;
}

void RegisterBuiltIn() {
  // Adds the built-in module only to an empty registry, which keeps it at index 0 however often
  // this is called.
  if (!PowerArcModules.empty()) return;
  TPowerArcModule builtIn;
  builtIn.Info = BZGetPowerArcModuleInfo();
  builtIn.Options = OptionList(builtIn.Info->OptionNames);
  PowerArcModules.push_back(std::move(builtIn));
}

template <typename T>
T Entry(TModuleHandle handle, const char* name) {
  return reinterpret_cast<T>(ModuleEntry(handle, name));
}

bool Decode(const TPowerArcModule& module, TStream& source, TStream& dest, const TProgressCallback& onProgress) {
  if (module.Decompress == nullptr) {
    // The built-in module has no Decompress entry. BZDecompress reports damage only by raising,
    // which the catch in PowerArcDecompress turns into false.
    BZDecompress(source, dest);
    return true;
  }
  PowerArcContext context{&source, &dest, 0, &onProgress, false};
  const int32_t result = module.Decompress(&context, ReadThrough, WriteThrough);
  // Success needs both the module's 0 and no failed callback.
  return result == 0 && !context.Failed;
}

}  // namespace

int32_t PowerArcRegisterModule(const QString& fileName) {
  RegisterBuiltIn();
  const TModuleHandle handle = LoadModule(fileName);
  if (handle == nullptr) return -1;
  const auto getInfo = Entry<TGetPowerArcModuleInfo>(handle, "GetPowerArcModuleInfo");
  const PowerArcModuleInfo* info = getInfo ? getInfo() : nullptr;
  if (info == nullptr) {
    FreeModule(handle);
    return -1;
  }
  // A module already registered under this ID stands for the new one,
  // whatever the rest of the new record holds.
  for (size_t i = 0; i < PowerArcModules.size(); ++i) {
    if (SameId(*PowerArcModules[i].Info, info->ModuleID)) {
      FreeModule(handle);
      return static_cast<int32_t>(i);
    }
  }
  TPowerArcModule module;
  module.FileName = fileName;
  module.Handle = handle;
  module.Info = info;
  module.SetOptions = Entry<TPowerArcSetOptions>(handle, "SetOptions");
  module.Compress = Entry<TPowerArcCompress>(handle, "Compress");
  module.CompressMem = Entry<TPowerArcCompressMem>(handle, "CompressMem");
  module.Decompress = Entry<TPowerArcDecompress>(handle, "Decompress");
  const bool accepted = info->Signature != nullptr && std::strcmp(info->Signature, POWERARC_SIGNATURE) == 0 &&
                        info->Name != nullptr && info->Description != nullptr && info->OptionNames != nullptr &&
                        module.SetOptions && module.Compress && module.CompressMem && module.Decompress;
  if (!accepted) {
    FreeModule(handle);
    return -1;
  }
  module.Options = OptionList(info->OptionNames);
  PowerArcModules.push_back(std::move(module));
  return static_cast<int32_t>(PowerArcModules.size() - 1);
}

void PowerArcStartup(const QString& folder) {
  // Shut-down comes first, so calling start-up again releases the earlier libraries and resets the
  // three indices.
  PowerArcShutdown();
  RegisterBuiltIn();
  const QDir dir(folder.isEmpty() ? ProgramFolder() : folder);
  iVozevIRAZ = PowerArcRegisterModule(dir.absoluteFilePath("VozevIRAZ.dll"));
  iVazovEDO = PowerArcRegisterModule(dir.absoluteFilePath("VazovEDO.dll"));
  iVorivIVA = PowerArcRegisterModule(dir.absoluteFilePath("VorivIVA.dll"));
}

void PowerArcShutdown() {
  for (const TPowerArcModule& module : PowerArcModules) FreeModule(module.Handle);
  PowerArcModules.clear();
  iVozevIRAZ = iVazovEDO = iVorivIVA = -1;
}

bool PowerArcDecompress(TStream& source, TStream& dest, const TProgressCallback& onProgress, bool* overCap) {
  if (overCap) *overCap = false;
  try {
    RegisterBuiltIn();
    char id[POWERARC_MODULE_ID_SIZE];
    // A source shorter than 8 bytes is not a container.
    if (source.Read(id, sizeof id) != static_cast<int32_t>(sizeof id)) return false;
    // Registration lets no two modules share an ID, so at most one matches. An unknown ID leaves
    // the loop and returns false.
    for (const TPowerArcModule& module : PowerArcModules) {
      if (!SameId(*module.Info, id)) continue;
      TCappedWriter capped(dest, PowerArcMaxDecodedSize);
      try {
        const bool whole = Decode(module, source, capped, onProgress);
        // overCap comes from the writer whether the decode returns or raises, so the caller can
        // tell a cap overflow from damaged data.
        if (overCap) *overCap = capped.overflowed;
        return whole;
      } catch (...) {
        if (overCap) *overCap = capped.overflowed;
        throw;
      }
    }
  } catch (...) {
    // Every failure, of a module or of either stream, is the caller's False.
  }
  return false;
}
