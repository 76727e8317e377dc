// The compression framework: a registry of modules (the built-in bzip2 module
// at index 0, then the plug-in libraries found at start-up) and the decoding
// of containers. A container is the 8-byte ID of the module that wrote it
// followed by that module's data, which runs to the end of the source.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "modules.h"
#include "poweracrmoduleinfo.h"
#include "stream.h"

// Told the running count of source bytes a plug-in module has read.
using TProgressCallback = std::function<void(int32_t Current)>;

// One registry element.
struct TPowerArcModule {
  QString FileName;                // empty for the built-in module
  TModuleHandle Handle = nullptr;  // none for the built-in module
  const PowerArcModuleInfo* Info = nullptr;
  QStringList Options;  // the option names of Info, in order
  TPowerArcSetOptions SetOptions = nullptr;  // the entry points: null for the built-in module
  TPowerArcCompress Compress = nullptr;
  TPowerArcCompressMem CompressMem = nullptr;
  TPowerArcDecompress Decompress = nullptr;
};

// Filled at start-up, emptied at shut-down; indices stay valid in between.
extern std::vector<TPowerArcModule> PowerArcModules;

// What start-up registration of each plug-in returned (-1: missing or refused).
extern int32_t iVozevIRAZ;
extern int32_t iVazovEDO;
extern int32_t iVorivIVA;

// No container decodes to more than this: 256 MB, far above any layout.
inline constexpr int64_t PowerArcMaxDecodedSize = int64_t{256} << 20;

// Loads the library at the absolute path `fileName`, checks it and appends it.
// Returns its index; -1 when it does not load or is refused (no module
// record, a null pointer in it, the wrong signature, a missing entry point);
// the index of the module that already carries the same ID, in which case
// the new library is released again. Reports nothing.
int32_t PowerArcRegisterModule(const QString& fileName);

// Start-up: registers the built-in module, then "VozevIRAZ.dll",
// "VazovEDO.dll" and "VorivIVA.dll" from `folder` (the program's own folder
// when empty), in that order. Calling it again starts over.
void PowerArcStartup(const QString& folder = QString());
// Shut-down: releases every plug-in and empties the registry.
void PowerArcShutdown();

// Decodes the container at Source's position into Dest from its position.
// True when a registered module with the container's ID decoded all of it;
// False for an unknown ID, damaged or cut-short data, output beyond
// PowerArcMaxDecodedSize, or a fault of either stream. Never raises. What was
// written to Dest before a failure stays there. overCap, when given, says
// whether the decoding failed because its output would pass the cap.
bool PowerArcDecompress(TStream& source, TStream& dest, const TProgressCallback& onProgress,
                        bool* overCap = nullptr);
