// The file module: whole-file contents, deleting files, and making, deleting and listing folders.
#include "library-modules.h"

namespace {

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwFileExecGetContents", "(in File String, out Contents Data)"},
    {"KwFileExecSetContents", "(in Contents Data, in File String)"},
    {"KwFileExecDeleteFile", "(in File String)"},
    {"KwFileExecCreateDirectory", "(in File String)"},
    {"KwFileExecDeleteDirectory", "(in File String)"},
    {"KwFileExecGetDirectoryEntries", "(in Directory String, out Entries List)"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"FileContents", "KwFileExecGetContents KwFileExecSetContents"},
    {"DeleteFile", "KwFileExecDeleteFile"},
    {"CreateDirectory", "KwFileExecCreateDirectory"},
    {"DeleteDirectory", "KwFileExecDeleteDirectory"},
    {"GetDirectoryEntries", "KwFileExecGetDirectoryEntries"},
};

} // namespace

// Each forwards to the system layer, whose failures are its pending errors.
extern "C" {

const KwScriptModuleImage kKwFileModuleImage = {"com.orvane.file", {}, kHandlers, {}, kSyntax};

void KwFileExecGetContents(KwStringRef file, KwDataRef& r_contents) {
    KwSFileGetContents(file, r_contents);
}
void KwFileExecSetContents(KwDataRef contents, KwStringRef file) {
    KwSFileSetContents(file, contents);
}
void KwFileExecDeleteFile(KwStringRef file) { KwSFileDelete(file); }
void KwFileExecCreateDirectory(KwStringRef file) { KwSFileCreateDirectory(file); }
void KwFileExecDeleteDirectory(KwStringRef file) { KwSFileDeleteDirectory(file); }
void KwFileExecGetDirectoryEntries(KwStringRef directory, KwProperListRef& r_entries) {
    KwSFileGetDirectoryEntries(directory, r_entries);
}
}
