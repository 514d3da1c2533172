// The stack's references to files: the stackFiles table as text and its paths resolved, paths
// relative to the stack's file or the current folder, and the normalised file name.
#include "stacks/stack.h"

#include "base/text-normalize.h"
#include "system/system-interface.h"

#include <utility>
#include <vector>

namespace {
// The path less a leading "./" or ".\".
uindex_t skipDotSlash(KwStringRef path) {
    // The result is the count of characters to skip, not a path. One prefix is taken off: "././a"
    // gives 2 and leaves "./a".
    return KwStringGetLength(path) >= 2 && KwStringGetCharAtIndex(path, 0) == '.' &&
                   (KwStringGetCharAtIndex(path, 1) == '/' || KwStringGetCharAtIndex(path, 1) == '\\')
               ? 2
               : 0;
}

// The folder of the file (up to and including its last "/") followed by the path from skip on.
bool joinToFolder(KwStringRef file, KwStringRef path, uindex_t skip, KwStringRef& r_path) {
    uindex_t slash;
    // A file name with no "/" has no folder to join to and gives false. With file "/a/b.kw", path
    // "./c.png" and skip 2 the result is "/a/c.png".
    if (!KwStringLastIndexOfChar(file, '/', UINT32_MAX, kKwStringOptionExact, slash))
        return false;
    KwStringRef joined = nullptr;
    if (!KwStringMutableCopySubstring(file, 0, slash + 1, joined))
        return false;
    if (!KwStringAppendSubstring(joined, path, skip, KwStringGetLength(path) - skip) ||
        !KwStringCopyAndRelease(joined, r_path)) {
        // A failed append or copy leaves the mutable string with this function, so it is released
        // here.
        KwValueRelease(joined);
        return false;
    }
    return true;
}
// The pairs of the stackFiles text: lines split at their first comma, lines with no file skipped.
bool parseStackFiles(KwStringRef text, std::vector<std::pair<KwNameRef, KwStringRef>>& r_entries) {
    uindex_t length = KwStringGetLength(text);
    for (uindex_t start = 0; start < length;) {
        uindex_t line_end;
        if (!KwStringFirstIndexOfChar(text, '\n', start, kKwStringOptionExact, line_end))
            line_end = length;
        uindex_t comma;
        // The comma search runs on past the line, so the comma must also lie before line_end. In
        // "a,x\nb\nc,y" the second line spans 4 to 5 and finds the comma at 7, which belongs to
        // the third line, so "b" is skipped.
        if (KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, comma) &&
            comma < line_end && comma + 1 < line_end) {
            KwStringRef name_text = nullptr, file = nullptr;
            KwNameRef name = nullptr;
            if (!KwStringCopySubstring(text, start, comma - start, name_text) ||
                !KwNameCreate(name_text, name) ||
                !KwStringCopySubstring(text, comma + 1, line_end - comma - 1, file)) {
                for (KwValueRef owned : {KwValueRef(name_text), KwValueRef(name), KwValueRef(file)})
                    if (owned != nullptr)
                        KwValueRelease(owned);
                return false;
            }
            KwValueRelease(name_text);
            // The references to name and file pass to the vector, and the caller must release
            // them, also after false, when the pairs parsed so far are still in it.
            r_entries.emplace_back(name, file);
        }
        start = line_end + 1;
    }
    return true;
}
} // namespace

// On true the caller owns r_path, whether it was joined or is the table's own path retained.
bool KwStack::resolveStackFileFor(KwNameRef name, KwStringRef& r_path) const {
    KwStringRef path = getStackFileFor(name);
    if (path == nullptr)
        return false;
    KwStringRef file = getFileName();
    // A leading "/" or a colon as second character, as in "C:/x", counts as absolute and is left
    // as it stands.
    bool absolute = KwStringBeginsWithCString(path, "/", kKwStringOptionExact) ||
                    (KwStringGetLength(path) >= 2 && KwStringGetCharAtIndex(path, 1) == ':');
    // A relative path also stays as written when the stack has no file name or joinToFolder fails.
    // Skip is 0 here, so a leading "./" is kept: "./b.kw" beside "/a/main.kw" becomes "/a/./b.kw".
    if (KwStringIsEmpty(file) || absolute || !joinToFolder(file, path, 0, r_path))
        r_path = static_cast<KwStringRef>(KwValueRetain(path));
    return true;
}

bool KwStack::copyStackFilesText(KwStringRef& r_text) const {
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    for (const KwStackFileEntry& entry : stack_files_)
        if (!KwListAppendFormat(list, "%@,%@", KwNameGetString(entry.stack_name), entry.file_path)) {
            KwValueRelease(list);
            return false;
        }
    return KwListCopyAsStringAndRelease(list, r_text);
}

bool KwStack::setStackFilesText(KwStringRef text) {
    std::vector<std::pair<KwNameRef, KwStringRef>> entries;
    bool parsed = parseStackFiles(text, entries);
    setStackFiles(entries);
    // The parsed references are released once setStackFiles returns, so the table has to hold its
    // own.
    for (auto [name, file] : entries) {
        KwValueRelease(name);
        KwValueRelease(file);
    }
    setFlag(parsed && !stack_files_.empty(), kKwStackFlagHasStackFiles);
    return parsed;
}

bool KwStack::resolveFilename(KwStringRef path, KwStringRef& r_path) const {
    if (KwStringIsEmpty(path))
        return false;
    KwStringRef base = getFileName();
    KwObject* owner = getOwner();
    // A stack without a file name, such as a substack, borrows its owner's. The type is checked
    // first because the owner may be some other object, for which the cast would be wrong.
    if (KwStringIsEmpty(base) && owner != nullptr && owner->getType() == kKwObjectTypeStack)
        base = static_cast<KwStack*>(owner)->getFileName();
    return !KwStringIsEmpty(base) && joinToFolder(base, path, skipDotSlash(path), r_path);
}

// With the current folder "/home", both "a.kw" and "./a.kw" become "/home/a.kw".
bool KwStack::resolveAgainstCurrentFolder(KwStringRef path, KwStringRef& r_path) const {
    if (KwStringIsEmpty(path) || Kwsysteminterface == nullptr)
        return false;
    KwStringRef folder = nullptr;
    if (!Kwsysteminterface->getCurrentFolder(folder))
        return false;
    uindex_t skip = skipDotSlash(path);
    KwStringRef rest = nullptr;
    bool made = KwStringCopySubstring(path, skip, KwStringGetLength(path) - skip, rest) &&
                KwStringFormat(r_path, "%@/%@", folder, rest);
    KwValueRelease(folder);
    // The rest is null when the substring copy failed, while the folder is held from here on in
    // either case.
    if (rest != nullptr)
        KwValueRelease(rest);
    return made;
}

// When normalising fails the old file name stays. The local reference is released after
// assignFileName, which therefore has to keep its own.
bool KwStack::setFilename(KwStringRef path) {
    KwStringRef normalized = nullptr;
    if (!KwPathNormalize(path, normalized))
        return false;
    assignFileName(normalized);
    KwValueRelease(normalized);
    return true;
}
