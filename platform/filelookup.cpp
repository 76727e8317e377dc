#include "filelookup.h"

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
      const QString entry = FindEntry(result, part);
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
  const QFileInfo info(LookupFileName(name));
  return info.exists() && !info.isDir();
}
