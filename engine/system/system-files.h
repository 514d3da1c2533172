// The engine's file functions over script paths: files and folders, special folders, listings,
// opening files and reading or writing them whole.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"
#include "system/system-interface.h"

// Each function resolves its script paths first (relative to the current folder, "~" the home
// folder) and answers what the system interface answers. An empty path names nothing: it is
// refused without touching the file system.
bool KwS_exists(KwStringRef path, bool is_file); // a file (is_file) or a folder
bool KwS_rename(KwStringRef from, KwStringRef to);
bool KwS_unlink(KwStringRef path);
bool KwS_deletefolder(KwStringRef path);
bool KwS_createfolder(KwStringRef path);
bool KwS_createalias(KwStringRef target, KwStringRef alias);
bool KwS_resolvealias(KwStringRef alias, KwStringRef& r_target);
bool KwS_setcurdir(KwStringRef path);
// The empty string when the current folder cannot be told.
void KwS_getcurdir(KwStringRef& r_path);
bool KwS_longfilepath(KwStringRef path, KwStringRef& r_long);
bool KwS_shortfilepath(KwStringRef path, KwStringRef& r_short);
// A special folder by name or number; true with the empty string for one this system lacks.
bool KwS_getspecialfolder(KwStringRef name, KwStringRef& r_path);
// A new temporary file's path: the file is made (empty, for this user alone) as it is named, so
// that no other process can take the name. The empty string when none can be made.
void KwS_tmpnam(KwStringRef& r_path);
double KwS_getfreediskspace();
bool KwS_getdrivernames(KwStringRef& r_list);
bool KwS_getdrives(KwStringRef& r_list);
// The file-creation mask, and its setter, which gives the old one.
uint32_t KwS_getumask();
uint32_t KwS_umask(uint32_t mask);
uint32_t KwS_getpid();
// Whether the descriptor (standard input) is an interactive console.
bool KwS_isinteractive(int descriptor);

// The file (files set) or folder entries of the folder (null or empty: the current folder), one
// line each. A folder listing starts with ".."; the entry ".." is not listed otherwise. Detailed
// lines are those of KwFolderEntryFormatDetailed. False when the folder path cannot be resolved
// or a line cannot be made; a folder that cannot be read lists nothing.
bool KwS_listfolderentries(KwStringRef folder, bool files, bool detailed, KwStringRef& r_list);
// "name,size,,created,modified,accessed,,,,permissions,": the name in its composed form
// URL-encoded, the times in seconds, the permissions as three octal digits; the empty fields are
// the resource size, the backup time, the owner, the group and the file type.
bool KwFolderEntryFormatDetailed(const KwFolderEntry& entry, KwStringRef& r_line);

// Opens the path in a KwFileOpenMode (devices through the system's device open). Reading may be
// memory-mapped when the caller allows it and the engine's mapping setting is on. Append starts
// at the end; any other mode starts at start_offset. Null when the file cannot be opened.
KwFileHandle* KwS_open(KwStringRef path, uint32_t mode, bool map_allowed, bool device,
                       int64_t start_offset);
// The text encoding a file's byte-order mark names (KwFileTextEncoding; native without one) and
// the mark's length. The handle's position is kept.
uint32_t KwS_detectencoding(KwFileHandle* handle, uint32_t& r_mark_length);
// The same from the first bytes of a file (at most four are looked at).
uint32_t KwFileTextEncodingOfMark(const uint8_t* bytes, uint32_t count, uint32_t& r_mark_length);

// Whole files. Each needs disk access; what fails leaves "can't open file", "error reading file"
// or "error writing file" as the system's result text, and success "". A text file is decoded by
// its byte-order mark (native without one) with every line ending made a line feed; text is
// saved as native text with the host's line endings. A save replaces the file only once all of
// it is written.
bool KwS_loadtextfile(KwStringRef path, KwStringRef& r_text);
bool KwS_loadbinaryfile(KwStringRef path, KwDataRef& r_data);
bool KwS_savetextfile(KwStringRef path, KwStringRef text);
bool KwS_savebinaryfile(KwStringRef path, KwDataRef data);
