#include "ramfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <memory>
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

// The RAM file this run has read into RamImage, or written since: the only
// file that is replaced at its name, besides none (a RAM file that does not
// exist yet). Another file there is another copy's, saved after this run's
// load, or a user's.
struct TRamFileOurs {
  QString name;
  TFileId file;
};
std::optional<TRamFileOurs> ramFileOurs;

// Whether anything, even a dangling link, stands at the path.
bool AnythingAt(const QString& path) {
  struct stat st{};
  return ::lstat(LookupFileName(path).toLocal8Bit().constData(), &st) == 0;
}

// What stands at the RAM file's name when it is no file to read or replace (a
// folder, a pipe, a device, a dangling link): "<path> is not a file". Empty
// when a file or nothing is there.
QString NoFileAt(const QString& path) {
  if (!AnythingAt(path) || FileExists(path)) return {};
  return QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(LookupFileName(path)));
}

void ShowRamProblem(const QString& text) { MessageBox(text, ApplicationTitle(), TMsgIcon::None); }

}  // namespace

bool LoadRAMFile(const QString& gameFileName, int heldFile) {
  const QString name = RamFileName(gameFileName);
  ramFileOurs.reset();
  if (!RamImage) return false;
  if (heldFile < 0 && !FileExists(name)) {
    // Nothing there is no error: a game run for the first time has no RAM
    // file yet. Anything else there is named, since the exit cannot save to it.
    if (const QString problem = NoFileAt(name); !problem.isEmpty()) ShowRamProblem(problem);
    return false;
  }
  try {
    std::unique_ptr<TFileStream> file = heldFile >= 0 ? std::make_unique<TFileStream>(heldFile, name)
                                                      : std::make_unique<TFileStream>(name, TFileStream::fmOpenRead);
    // Read whole before RAM is touched, so a failed read changes nothing.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(file->Size(), kRamImageSize)));
    file->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), RamImage);
    if (const std::optional<TFileId> read = FileIdOf(file->Handle())) ramFileOurs = {name, *read};
    return true;
  } catch (const Exception& e) {
    ShowFileError(e);
  }
  return false;
}

void SaveRAMFile(const QString& gameFileName) {
  const QString name = RamFileName(gameFileName);
  if (!RamImage) return;
  // Nothing is written through a name that holds no file. A RAM file that
  // this run could not read (or never came to read) holds the game's state
  // still: RamImage does not, so it is left as it is. So is one that has
  // taken the place of the file read: another copy on this game file (or on
  // one that shares the name) that held no lock has saved its RAM since this
  // run's load, or the user has put it there. Either way the RAM of this run
  // is lost, and the user is told.
  QString problem = NoFileAt(name);
  const QString path = LookupFileName(name);
  const QByteArray claimed = path.toLocal8Bit();
  std::optional<TFileId> over;
  if (ramFileOurs && ramFileOurs->name == name) over = ramFileOurs->file;
  const QString notRead = QStringLiteral("%1 was not read when the game was loaded").arg(QDir::toNativeSeparators(path));
  // Where no file stands, the name is claimed while it is still free, so
  // that of two copies' exits only one takes it.
  int claim = -1;
  if (problem.isEmpty() && !FileIdAt(claimed)) {
    claim = ::open(claimed.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    over = claim >= 0 ? FileIdOf(claim) : std::nullopt;
    if (claim < 0 && errno == EEXIST) problem = notRead;
  } else if (problem.isEmpty() && !over) {
    problem = notRead;
  }
  // The empty file of a claim that came to nothing (still at the name: a
  // save puts its own file there) is not left behind; it goes before any
  // message is shown.
  const auto endClaim = [&] {
    if (claim < 0) return;
    if (const std::optional<TFileId> made = FileIdOf(claim); made && FileIdAt(claimed) == made)
      ::unlink(claimed.constData());
    ::close(claim);
    claim = -1;
  };
  if (problem.isEmpty()) {
    try {
      if (const std::optional<TFileId> written = SaveFileSafely(name, RamImage, kRamImageSize, over)) {
        ramFileOurs = {name, *written};
      } else {
        problem = QStringLiteral("%1 was replaced after the game was loaded").arg(QDir::toNativeSeparators(path));
      }
    } catch (const Exception& e) {
      endClaim();
      ShowFileError(e);
    }
  }
  endClaim();
  if (!problem.isEmpty()) ShowRamProblem(QStringLiteral("The RAM was not saved: ") + problem);
}
