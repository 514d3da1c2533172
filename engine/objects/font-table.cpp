// The logical font table: finding and adding entries, and its form in stack files.
#include "objects/font-table.h"

#include <cstdlib>

namespace {
constexpr uint32_t kUnicodeAwareVersion = 7000;
constexpr uint32_t kFirstCapacity = 32;
// The size takes the low 15 bits of an entry's size word; the Unicode flag is kept outside them.
constexpr uint16_t kSizeMask = 0x7FFF;
constexpr uint16_t kDefaultStyle = 0x55;
constexpr uint16_t kDefaultSize = 14;
} // namespace

// The one table that the functions here share. Each entry owns a reference to its name; count
// entries are filled, capacity is how many fit.
static KwLogicalFontTable s_table = {nullptr, 0, 0};

const KwLogicalFontTable& KwLogicalFontTableGet() {
    return s_table;
}

// Drops the pointer without releasing anything, so it suits only a table that holds no entries;
// KwLogicalFontTableClear empties one in use.
void KwLogicalFontTableInit() {
    s_table = {nullptr, 0, 0};
}

void KwLogicalFontTableClear() {
    for (uint32_t i = 0; i < s_table.count; i++)
        KwValueRelease(s_table.entries[i].name);
    free(s_table.entries);
    s_table = {nullptr, 0, 0};
}

// The name is lent, not retained, so it holds only while the entry stays in the table. An index
// past the end, such as 0 on an empty table, gives Helvetica 14 instead of failing.
void KwLogicalFontTableLookup(uint16_t index, KwNameRef& r_name, uint16_t& r_style,
                              uint16_t& r_size, bool& r_unicode) {
    if (index >= s_table.count) {
        r_name = KwNAME("Helvetica");
        r_style = kDefaultStyle;
        r_size = kDefaultSize;
        r_unicode = false;
        return;
    }
    const KwLogicalFontEntry& entry = s_table.entries[index];
    r_name = entry.name;
    r_style = entry.style;
    r_size = entry.size & kSizeMask;
    r_unicode = (entry.size & kKwLogicalFontUnicode) != 0;
}

// When realloc fails, the old block and capacity stay as they were and the table remains usable.
static bool Resize(uint32_t capacity) {
    auto* entries = static_cast<KwLogicalFontEntry*>(
        realloc(s_table.entries, capacity * sizeof(KwLogicalFontEntry)));
    if (entries == nullptr)
        return false;
    s_table.entries = entries;
    s_table.capacity = capacity;
    return true;
}

// Appends the entry, taking over the reference to its name.
static bool Append(const KwLogicalFontEntry& entry) {
    if (s_table.count == kKwLogicalFontNone) // the next index would read as no font
        return false;
    // Room grows from 32 to 64 to 128 and so on. On failure the reference to the name is still the
    // caller's to release.
    if (s_table.count == s_table.capacity &&
        !Resize(s_table.capacity == 0 ? kFirstCapacity : s_table.capacity * 2))
        return false;
    s_table.entries[s_table.count++] = entry;
    return true;
}

uint16_t KwLogicalFontTableFindOrAdd(KwNameRef name, uint16_t style, uint16_t size, bool unicode,
                                     bool add) {
    // Sizes are compared and stored masked, so 32780 (0x800C) counts as 12.
    uint16_t word = (size & kSizeMask) | (unicode ? kKwLogicalFontUnicode : 0);
    for (uint32_t i = 0; i < s_table.count; i++) {
        const KwLogicalFontEntry& entry = s_table.entries[i];
        // The flag is part of the word, so one font with and without Unicode makes two entries.
        // Names are compared by reference, not by their text.
        if (entry.name == name && entry.style == style && entry.size == word)
            return uint16_t(i);
    }
    if (!add)
        return uint16_t(s_table.count - 1);
    // The entry gets a reference of its own, which is given back when the table cannot take it.
    if (!Append({KwValueRetain(name), style, word})) {
        KwValueRelease(name);
        return kKwLogicalFontNone;
    }
    return uint16_t(s_table.count - 1);
}

uint16_t KwLogicalFontTableFind(KwNameRef name, uint16_t style, uint16_t size, bool unicode) {
    return KwLogicalFontTableFindOrAdd(name, style, size, unicode, false);
}

// The stored text is the font name, with ",<anything>" after it for a Unicode entry.
static KwIOStatus ReadEntry(KwFileHandle* handle, bool unicode_aware, KwLogicalFontEntry& r_entry) {
    uint16_t size, style;
    KwIOStatus status = KwIOReadUInt16(size, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(style, handle);
    KwStringRef text = nullptr;
    if (status == kKwIOStatusNormal)
        status = KwIOReadString(text, handle, unicode_aware, 2);
    if (status != kKwIOStatusNormal)
        return status;
    // "Geneva,unicode" is cut at index 6 to "Geneva" and marks the entry as Unicode; a text
    // without a comma is the name as it stands.
    uindex_t comma = 0, length = KwStringGetLength(text);
    while (comma < length && KwStringGetCharAtIndex(text, comma) != ',')
        comma++;
    bool unicode = comma < length;
    if (unicode && !KwStringCopySubstringAndRelease(text, 0, comma, text)) {
        KwValueRelease(text);
        return kKwIOStatusError;
    }
    KwNameRef name;
    if (!KwNameCreateAndRelease(text, name)) {
        KwValueRelease(text);
        return kKwIOStatusError;
    }
    // The flag comes from the text alone; the top bit of the stored size is masked off.
    r_entry = {name, style, uint16_t((size & kSizeMask) | (unicode ? kKwLogicalFontUnicode : 0))};
    return kKwIOStatusNormal;
}

// The old table goes first. When reading fails part way, the entries read so far stay in the
// table.
KwIOStatus KwLogicalFontTableLoad(KwFileHandle* handle, uint32_t version) {
    KwLogicalFontTableClear();
    uint16_t count;
    KwIOStatus status = KwIOReadUInt16(count, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // The entries grow as they are read, so a damaged count claims no memory of its own.
    bool unicode_aware = version >= kUnicodeAwareVersion;
    while (s_table.count < count) {
        KwLogicalFontEntry entry;
        status = ReadEntry(handle, unicode_aware, entry);
        if (status == kKwIOStatusNormal && !Append(entry)) {
            KwValueRelease(entry.name);
            status = kKwIOStatusError;
        }
        if (status != kKwIOStatusNormal)
            return status;
    }
    // Trims the spare room: 40 entries grew the table to 64, and it ends at 40. A count of 0 is
    // left out, as there is no block to shrink.
    if (count != 0 && s_table.capacity != count && !Resize(count))
        return kKwIOStatusError;
    return kKwIOStatusNormal;
}

static KwIOStatus WriteEntry(const KwLogicalFontEntry& entry, KwFileHandle* handle,
                             bool unicode_aware) {
    KwIOStatus status = KwIOWriteUInt16(entry.size & kSizeMask, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(entry.style, handle);
    if (status != kKwIOStatusNormal)
        return status;
    KwStringRef name = entry.name != nullptr ? KwNameGetString(entry.name) : kKwEmptyString;
    if ((entry.size & kKwLogicalFontUnicode) == 0)
        return KwIOWriteString(name, handle, unicode_aware, 2);
    KwStringRef text;
    // The suffix stands for the flag, which was masked off the size above; ReadEntry looks only
    // for the comma.
    if (!KwStringCreateWithStrings(text, name, KwSTR(",unicode")))
        return kKwIOStatusError;
    status = KwIOWriteString(text, handle, unicode_aware, 2);
    KwValueRelease(text);
    return status;
}

KwIOStatus KwLogicalFontTableSave(KwFileHandle* handle, uint32_t version) {
    // The count fits in 16 bits because Append stops at kKwLogicalFontNone.
    KwIOStatus status = KwIOWriteUInt16(uint16_t(s_table.count), handle);
    for (uint32_t i = 0; i < s_table.count && status == kKwIOStatusNormal; i++)
        status = WriteEntry(s_table.entries[i], handle, version >= kUnicodeAwareVersion);
    return status;
}
