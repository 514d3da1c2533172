// The font files scripts load for the process or for every program, and the remap each change needs.
#include "base/display-services.h"
#include "text/font.h"

namespace {

// Keeps a linked list of the font files the display connection has loaded, one record for a path,
// so that a repeated load does nothing more and an unload can hand back the right handle. Load and
// unload call the display service first and change the list only when it succeeds. Both then remap
// the fonts, since the faces on offer have changed. Shutdown drops the records without calling the
// display.
struct LoadedFile {
    LoadedFile* next;
    KwStringRef path; // owned
    bool globally;
    void* handle; // the display connection's, handed back at unload
};

LoadedFile* s_files = nullptr; // newest first

// Gives the link that points at the record, not the record, so that an unload can cut out the head
// or a middle entry by one assignment.
LoadedFile** FindFile(KwStringRef path) {
    for (LoadedFile** link = &s_files; *link != nullptr; link = &(*link)->next)
        if (KwStringIsEqualTo((*link)->path, path, kKwStringOptionFolded))
            return link;
    return nullptr;
}

void FreeFile(LoadedFile* file) {
    KwValueRelease(file->path);
    KwMemoryDelete(file);
}

} // namespace

bool KwFontLoadFile(KwStringRef path, bool globally) {
    if (LoadedFile** link = FindFile(path)) {
        if ((*link)->globally == globally)
            return true;
        if (!KwFontUnloadFile(path))
            return false;
    }
    void* handle = nullptr;
    if (Kwdisplayservices.loadFontFile == nullptr ||
        !Kwdisplayservices.loadFontFile(path, globally, handle))
        return false;
    LoadedFile* file;
    if (!KwMemoryNew(file)) {
        // Without a record no later unload would find the file, so it is handed back at once.
        if (Kwdisplayservices.unloadFontFile != nullptr)
            Kwdisplayservices.unloadFontFile(path, globally, handle);
        return false;
    }
    *file = {s_files, static_cast<KwStringRef>(KwValueRetain(path)), globally, handle};
    s_files = file;
    KwFontRemapAll();
    return true;
}

bool KwFontUnloadFile(KwStringRef path) {
    LoadedFile** link = FindFile(path);
    if (link == nullptr)
        return true;
    LoadedFile* file = *link;
    // The stored path is passed, as the caller's spelling may differ. On refusal the record stays,
    // so the file still counts as loaded.
    if (Kwdisplayservices.unloadFontFile == nullptr ||
        !Kwdisplayservices.unloadFontFile(file->path, file->globally, file->handle))
        return false;
    *link = file->next;
    FreeFile(file);
    KwFontRemapAll();
    return true;
}

void KwFontFilesFinalize() {
    while (LoadedFile* file = s_files) {
        s_files = file->next;
        FreeFile(file);
    }
}

bool KwFontListLoadedFiles(uindex_t& r_count, KwStringRef*& r_paths) {
    uindex_t count = 0;
    for (const LoadedFile* file = s_files; file != nullptr; file = file->next)
        count++;
    KwStringRef* paths;
    if (!KwMemoryNewArray(count, paths))
        return false;
    uindex_t index = 0;
    for (const LoadedFile* file = s_files; file != nullptr; file = file->next)
        paths[index++] = static_cast<KwStringRef>(KwValueRetain(file->path));
    r_count = count;
    r_paths = paths;
    return true;
}
