// The system calls under the file functions, over native paths in UTF-8: the POSIX calls here,
// the wide-character run-time and Win32 calls on Windows (posix-native-files.cpp,
// win32-native-files.cpp). Each answers 0 or a C error number, or a descriptor (-1 with errno).
#pragma once

#include "foundation-file.h"

#include <string>
#include <vector>

// open(2) flags; the descriptor is not inherited by child processes and, on Windows, binary.
int KwSNativeOpen(const char* path, int flags, int mode);
// Makes a new file of the template's name ("...XXXXXX" filled in place) for this process alone
// to write, with an ordinary file's permissions; its descriptor, or -1 with errno.
int KwSNativeMakeTemporary(std::string& x_path);
// The folder for temporary files, ending with its separator.
int KwSNativeTemporaryFolder(std::string& r_folder);
// Puts the file in the target's place, an existing target replaced in one step.
int KwSNativeReplace(const char* from, const char* to);
int KwSNativeDelete(const char* path);
int KwSNativeMakeFolder(const char* path);
int KwSNativeRemoveFolder(const char* path);
int KwSNativeFileType(const char* path, bool follow_links, KwSFileType& r_type);
// The names of the folder's entries in UTF-8, without "." and ".."; ENOTDIR when the path names
// something that is not a folder.
int KwSNativeFolderEntries(const char* path, std::vector<std::string>& r_names);
