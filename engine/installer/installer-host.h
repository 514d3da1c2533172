// What the installer commands ask of this host: mapping a payload file, opening the files they
// write, the processes that use a module, and whether keys and files can be deleted.
#pragma once

#include "foundation.h"

#include <cstddef>
#include <cstdint>

class KwFileHandle;

// The whole file at a script path, mapped read-only; false when it cannot be opened or mapped
// (an empty file cannot).
struct KwInstallerMappedFile {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    size_t mapping_length = 0;
};
bool KwInstallerMapFile(KwStringRef path, KwInstallerMappedFile& r_file);
void KwInstallerUnmapFile(KwInstallerMappedFile& x_file);

// A file named by a script path, made new or emptied for writing; never through a symbolic link
// at its name, which could lead the write out of the folder the path names. Null on failure.
KwFileHandle* KwInstallerOpenOutputFile(KwStringRef path);

// Whether an item name may be written out as it stands: not absolute, no drive, and no ".." part
// (either slash separating parts).
bool KwInstallerItemNameIsSafe(KwStringRef item);

// One line "executable,description" for each running process that has the module (a script path)
// mapped; paths compare caseless and normalised. Descriptions are the executables' own on Windows
// and empty on this host, which keeps none in its executables.
bool KwInstallerListTasksWithModule(KwStringRef module, KwStringRef& r_lines);

// A key path must start with HKCU\, HKCR\ or HKLM\; a key that is not there can be deleted too.
// This host keeps no registry, so every such key is one that is not there.
bool KwInstallerCanDeleteRegistryKey(KwStringRef key);
// A file (no folder) that this process may remove: on Windows one it can open for deletion with no
// one else sharing it; here one it can write in the folder of, and, in a folder that keeps
// others' files (the sticky bit), one that it or the folder's owner owns.
bool KwInstallerCanDeleteFilePath(KwStringRef path);
