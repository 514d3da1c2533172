// Files of the system layer: whole-file reads and replacement, file streams, folders and types.
#pragma once

#include "foundation-types.h"

// Paths use "/" as separator. A backslash is allowed only in the long form (a path beginning
// "//?/"); an empty path or one holding a zero character is invalid. Every failure throws one of
// the error types below, naming the path.

enum KwSFileOpenMode : uint32_t {
    kKwSFileOpenModeRead = 1,
    kKwSFileOpenModeWrite = 2,
    kKwSFileOpenModeAppend = 4,
    kKwSFileOpenModeCreateOnly = 8, // fails when the file exists
};

enum KwSFileType : uint32_t {
    kKwSFileTypeRegular = 1, // anything that is not a folder
    kKwSFileTypeDirectory = 2,
    kKwSFileTypeSymbolicLink = 32, // only when links are not followed
};

extern "C" {

// Made by KwSInitialize.
extern KwTypeInfoRef kKwSFileIOErrorTypeInfo;          // "orvane.lang.FileIOError"
extern KwTypeInfoRef kKwSFileEndOfFileErrorTypeInfo;   // "orvane.lang.EndOfFileError"
extern KwTypeInfoRef kKwSFileInvalidPathErrorTypeInfo; // "orvane.lang.InvalidFilenameError"

bool KwSFileGetContents(KwStringRef path, KwDataRef& r_data);
// The file is replaced in one step through a new file in the temporary folder, or left as it was.
bool KwSFileSetContents(KwStringRef path, KwDataRef data);
// Flags of KwSFileOpenMode; without read or write it fails with nothing pending. Writes go to the
// current position (to the end in append mode); releasing the stream closes the file.
bool KwSFileCreateStream(KwStringRef path, uint32_t mode, KwStreamRef& r_stream);
bool KwSFileDelete(KwStringRef path);
bool KwSFileCreateDirectory(KwStringRef path);
bool KwSFileDeleteDirectory(KwStringRef path);
// The entry names (without "." and "..") in the order the system lists them.
bool KwSFileGetDirectoryEntries(KwStringRef path, KwProperListRef& r_entries);
bool KwSFileGetType(KwStringRef path, bool follow_links, KwSFileType& r_type);
}
