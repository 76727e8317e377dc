#include "ramfile.h"

#include <sys/stat.h>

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

namespace {

// The RAM file this run has read into RamImage; the only one that is
// rewritten besides a RAM file that does not exist yet.
QString ramFileRead;

// Whether anything, even a dangling link, stands at the path.
bool AnythingAt(const QString& path) {
  struct stat st{};
  return ::lstat(LookupFileName(path).toLocal8Bit().constData(), &st) == 0;
}

}  // namespace

void LoadRAMFile(const QString& gameFileName) {
  const QString name = RamFileName(gameFileName);
  if (!RamImage || !FileExists(name)) return;
  try {
    TFileStream file(name, TFileStream::fmOpenRead);
    // Read whole before RAM is touched, so a failed read changes nothing.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(file.Size(), kRamImageSize)));
    file.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), RamImage);
    ramFileRead = name;
  } catch (const Exception& e) {
    ShowFileError(e);
  }
}

void SaveRAMFile(const QString& gameFileName) {
  const QString name = RamFileName(gameFileName);
  // A RAM file that this run could not read (or never came to read) holds
  // the game's state still: RamImage does not, so it is left as it is.
  if (!RamImage || (name != ramFileRead && AnythingAt(name))) return;
  try {
    SaveFileSafely(name, RamImage, kRamImageSize);
  } catch (const Exception& e) {
    ShowFileError(e);
  }
}
