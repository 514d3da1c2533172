// Folder listings for scripts: the names of a folder's files or folders, plain or in detail.
#include "system/system-files.h"

#include <cinttypes>

namespace {

struct Listing {
    bool files;
    bool detailed;
    KwListRef lines;
    bool failed;
};

bool AddEntry(void* context, const KwFolderEntry& entry) {
    Listing& listing = *static_cast<Listing*>(context);
    if (listing.failed || entry.is_folder == listing.files ||
        KwStringIsEqualToCString(entry.name, "..", kKwStringOptionExact))
        return true;
    if (!listing.detailed) {
        listing.failed = !KwListAppend(listing.lines, entry.name);
        return true;
    }
    KwStringRef line;
    listing.failed = !KwFolderEntryFormatDetailed(entry, line);
    if (!listing.failed) {
        listing.failed = !KwListAppend(listing.lines, line);
        KwValueRelease(line);
    }
    return true;
}

} // namespace

bool KwFolderEntryFormatDetailed(const KwFolderEntry& entry, KwStringRef& r_line) {
    KwStringRef composed, encoded;
    if (!KwStringNormalizedCopyNFC(entry.name, composed))
        return false;
    bool made = KwUrlEncode(composed, encoded);
    KwValueRelease(composed);
    if (!made)
        return false;
    made = KwStringFormat(r_line, "%@,%" PRId64 ",,%" PRId64 ",%" PRId64 ",%" PRId64 ",,,,%03o,",
                          encoded, entry.data_size, entry.creation_time, entry.modification_time,
                          entry.access_time, entry.permissions);
    KwValueRelease(encoded);
    return made;
}

bool KwS_listfolderentries(KwStringRef folder, bool files, bool detailed, KwStringRef& r_list) {
    KwStringRef native = nullptr;
    if (folder != nullptr && !KwStringIsEmpty(folder)) {
        KwStringRef resolved;
        if (!Kwsysteminterface->resolvePath(folder, resolved))
            return false;
        bool made = Kwsysteminterface->pathToNative(resolved, native);
        KwValueRelease(resolved);
        if (!made)
            return false;
    }
    Listing listing = {files, detailed, nullptr, false};
    if (!KwListCreateMutable('\n', listing.lines)) {
        if (native != nullptr)
            KwValueRelease(native);
        return false;
    }
    if (!files)
        listing.failed = !KwListAppend(listing.lines, KwSTR(".."));
    if (!listing.failed)
        listing.failed = !Kwsysteminterface->listFolderEntries(
            native != nullptr ? native : kKwEmptyString, AddEntry, &listing);
    if (native != nullptr)
        KwValueRelease(native);
    bool listed = !listing.failed && KwListCopyAsString(listing.lines, r_list);
    KwValueRelease(listing.lines);
    return listed;
}
