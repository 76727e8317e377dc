#include "filelookup.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool Exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// The entry of folder that matches part with case ignored; the first in name
// order when several do, so the choice does not depend on the file system.
QString FindEntry(const QString& folder, const QString& part) {
  const QStringList entries = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
  for (const QString& entry : entries)
    if (entry.compare(part, Qt::CaseInsensitive) == 0) return entry;
  return {};
}

// Windows drops blanks and dots from the end of a name: "GAME.P1 " and
// "GAME.P1." name the file GAME.P1 there.
QString WithoutTrailingBlanksAndDots(const QString& part) {
  qsizetype n = part.size();
  while (n > 0 && (part[n - 1] == ' ' || part[n - 1] == '.')) --n;
  return part.left(n);
}

QString Join(const QString& folder, const QString& part) {
  if (folder.isEmpty()) return part;
  return folder.endsWith('/') ? folder + part : folder + '/' + part;
}

}  // namespace

QString LookupFileName(const QString& name) {
  if (name.isEmpty() || Exists(name)) return name;
  QString path = name;
  path.replace('\\', '/');
  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  QString result = path.startsWith('/') ? QStringLiteral("/") : QString();
  bool found = true;
  for (const QString& part : parts) {
    if (found && part != QLatin1String(".") && part != QLatin1String("..") && !Exists(Join(result, part))) {
      QString entry = FindEntry(result, part);
      if (const QString bare = WithoutTrailingBlanksAndDots(part); entry.isEmpty() && !bare.isEmpty() && bare != part)
        entry = Exists(Join(result, bare)) ? bare : FindEntry(result, bare);
      found = !entry.isEmpty();
      if (found) {
        result = Join(result, entry);
        continue;
      }
    }
    result = Join(result, part);
  }
  return result;
}

std::string LookupFileName(const std::string& name) {
  return LookupFileName(QString::fromLocal8Bit(name)).toLocal8Bit().toStdString();
}

bool FileExists(const QString& name) {
  if (name.isEmpty()) return false;
  // Only a regular file: opening a pipe or a device would wait on it for good.
  struct stat st{};
  return ::stat(LookupFileName(name).toLocal8Bit().constData(), &st) == 0 && S_ISREG(st.st_mode);
}
