#include "ramfile.h"

#include <algorithm>
#include <vector>

#include "exceptions.h"
#include "filelookup.h"
#include "msgbox.h"
#include "qor.h"
#include "safefile.h"
#include "stream.h"

QString RamFileName(const QString& gameFileName) {
  const qsizetype nameStart = std::max(gameFileName.lastIndexOf('/'), gameFileName.lastIndexOf('\\')) + 1;
  const qsizetype dot = gameFileName.lastIndexOf('.');
  if (dot < nameStart) return gameFileName + QStringLiteral(".ram");
  return gameFileName.left(dot + 1) + QStringLiteral("ram");
}

void LoadRAMFile(const QString& gameFileName) {
  const QString name = RamFileName(gameFileName);
  if (!RamImage || !FileExists(name)) return;
  try {
    TFileStream file(name, TFileStream::fmOpenRead);
    // Read whole before RAM is touched, so a failed read changes nothing.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(file.Size(), kRamImageSize)));
    file.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), RamImage);
  } catch (const Exception& e) {
    ShowFileError(e);
  }
}

void SaveRAMFile(const QString& gameFileName) {
  if (!RamImage) return;
  try {
    SaveFileSafely(RamFileName(gameFileName), RamImage, kRamImageSize);
  } catch (const Exception& e) {
    ShowFileError(e);
  }
}
