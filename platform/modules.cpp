/*
 * Thin wrappers over the dynamic loader, each accepting a null handle, plus the executable's
 * folder read from /proc.
 */
#include "modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

QString ProgramFolder() {
  char path[4096];
  // readlink writes no terminating NUL, so one byte is kept for it; on failure the working
  // directory is returned instead.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return QDir::currentPath();
  path[n] = '\0';
  return QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
}

TModuleHandle LoadModule(const QString& fileName) {
  if (!QDir::isAbsolutePath(fileName)) return nullptr;
  return ::dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
}

void* ModuleEntry(TModuleHandle module, const char* name) {
  return module ? ::dlsym(module, name) : nullptr;
}

void FreeModule(TModuleHandle module) {
  if (module) ::dlclose(module);
}
