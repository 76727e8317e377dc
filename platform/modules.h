// Loadable modules (shared objects) and the program's own folder. Modules are
// only ever loaded by absolute path, so no search path can put a stranger's
// library in their place.
#pragma once

#include <QString>

using TModuleHandle = void*;

// The folder of the running executable, without a trailing slash.
QString ProgramFolder();

// Loads the module at `fileName`; nullptr when the name is not absolute or the
// module does not exist or does not load.
TModuleHandle LoadModule(const QString& fileName);
// The exported entry `name`, or nullptr.
void* ModuleEntry(TModuleHandle module, const char* name);
void FreeModule(TModuleHandle module);
