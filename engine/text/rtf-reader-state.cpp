// The RTF reader's group stack and tables.
#include "text/rtf-reader-state.h"

#include <initializer_list>
#include <new>

namespace {

// Grows the array to count + 1 entries; false, the array unchanged, when memory runs out.
template <typename T> bool GrowByOne(T*& x_entries, uint32_t count) {
    // The new last entry is uninitialised until the caller assigns it. The array may move, so
    // pointers to entries don't outlive an append, whereas font names are blocks of their own and
    // stay put.
    void* block = nullptr;
    if (!KwMemoryReallocate(x_entries, sizeof(T) * (size_t(count) + 1), block))
        return false;
    x_entries = static_cast<T*>(block);
    return true;
}

// Keeps the index built from it, level minus one, within 0 to 8.
uint32_t ClampLevel(int32_t level) {
    uint32_t unsigned_level = uint32_t(level);
    return unsigned_level < 1 ? 1 : unsigned_level > 9 ? 9 : unsigned_level;
}

template <typename Ref> Ref Retained(Ref value) {
    KwValueRetain(value);
    return value;
}

} // namespace

// Opens a group. Every state on the stack owns its three references, so each push takes its own.
KwRtfStatus KwRtfGroupStack::push() {
    auto* state = new (std::nothrow) KwRtfGroupState;
    if (state == nullptr)
        return kKwRtfStatusNoMemoryForGroup;
    if (head != nullptr) {
        *state = *head;
        // The assignment above copied bare references. These three lines replace them with owned
        // ones; otherwise pop would release what the enclosing state still holds.
        KwStringCopy(head->metadata, state->metadata);
        KwStringCopy(head->paragraphMetadata, state->paragraphMetadata);
        state->linkTarget = Retained(head->linkTarget);
    } else {
        // The outermost state gets empty values instead of null, so its fields can be released and
        // replaced like any other.
        state->metadata = static_cast<KwStringRef>(Retained(kKwEmptyString));
        state->paragraphMetadata = static_cast<KwStringRef>(Retained(kKwEmptyString));
        state->linkTarget = static_cast<KwNameRef>(Retained(kKwEmptyName));
    }
    state->next = head;
    head = state;
    return kKwRtfStatusOk;
}

KwRtfStatus KwRtfGroupStack::pop() {
    if (head == nullptr)
        return kKwRtfStatusUnmatchedClose;
    KwRtfGroupState* state = head;
    head = state->next;
    for (KwValueRef value : {static_cast<KwValueRef>(state->metadata),
                             static_cast<KwValueRef>(state->paragraphMetadata),
                             static_cast<KwValueRef>(state->linkTarget)})
        if (value != nullptr)
            KwValueRelease(value);
    delete state;
    return kKwRtfStatusOk;
}

bool KwRtfGroupStack::paragraphAttributesDiffer() const {
    if (head == nullptr)
        return false;
    static const KwRtfGroupState kDefaults;
    const KwRtfGroupState& a = *head;
    const KwRtfGroupState& b = head->next != nullptr ? *head->next : kDefaults;
    // The static defaults hold a null string while the outermost state starts with kKwEmptyString,
    // so null would make an untouched group look changed.
    KwStringRef enclosing_metadata = head->next != nullptr ? b.paragraphMetadata : kKwEmptyString;
    return a.listStyle != b.listStyle || a.listLevel != b.listLevel ||
           a.listOverride != b.listOverride || a.alignment != b.alignment ||
           a.borderWidth != b.borderWidth || a.borderSpacing != b.borderSpacing ||
           a.firstIndent != b.firstIndent || a.leftIndent != b.leftIndent ||
           a.rightIndent != b.rightIndent || a.spaceAbove != b.spaceAbove ||
           a.spaceBelow != b.spaceBelow || a.paragraphBackColor != b.paragraphBackColor ||
           a.borderColor != b.borderColor || a.paragraphMetadata != enclosing_metadata;
}

void KwRtfGroupStack::clear() {
    while (head != nullptr)
        pop();
}

KwRtfStatus KwRtfFontTable::append(int32_t number, char* name, int32_t charset) {
    // On failure the name still belongs to the caller, who has to free it.
    if (!GrowByOne(entries, count))
        return kKwRtfStatusNoMemory;
    entries[count++] = {number, name, charset};
    return kKwRtfStatusOk;
}

bool KwRtfFontTable::find(int32_t number, uint32_t& r_index) const {
    for (r_index = 0; r_index < count; r_index++)
        if (entries[r_index].number == number)
            return true;
    return false;
}

// Frees the names before the array that points to them. Group states may still point to these
// names, so it must not run while their font names are in use.
void KwRtfFontTable::destroy() {
    for (uint32_t i = 0; i < count; i++)
        if (entries[i].name != nullptr)
            KwMemoryDeallocate(entries[i].name);
    KwMemoryDeallocate(entries);
    entries = nullptr;
    count = 0;
}

KwRtfStatus KwRtfColorTable::append(int32_t color) {
    if (!GrowByOne(entries, count))
        return kKwRtfStatusNoMemory;
    entries[count++] = color;
    return kKwRtfStatusOk;
}

void KwRtfColorTable::destroy() {
    KwMemoryDeallocate(entries);
    entries = nullptr;
    count = 0;
}

KwRtfStatus KwRtfListTable::appendList() {
    if (!GrowByOne(entries, count))
        return kKwRtfStatusNoMemory;
    // Both the id and the styles arrive later, by words inside the list's group. Until then -1
    // marks the missing id and 0 an unset level.
    entries[count++] = {-1, {}};
    return kKwRtfStatusOk;
}

void KwRtfListTable::setLastListId(int32_t id) {
    if (count != 0)
        entries[count - 1].listId = id;
}

void KwRtfListTable::setLastLevelStyle(int32_t level, int32_t style) {
    if (count == 0)
        return;
    // The first style given to a level wins. A numbered level set by \levelnfc is therefore not
    // turned into a bullet by the \leveltext after it.
    int32_t& slot = entries[count - 1].levels[ClampLevel(level) - 1];
    if (slot == 0)
        slot = style;
}

bool KwRtfListTable::findLevelStyle(int32_t list_id, int32_t level, int32_t& r_style) const {
    for (uint32_t i = 0; i < count; i++)
        if (entries[i].listId == list_id) {
            // A list that is found answers true even if the level was left unset; the style is
            // then 0.
            r_style = entries[i].levels[ClampLevel(level) - 1];
            return true;
        }
    return false;
}

void KwRtfListTable::destroy() {
    KwMemoryDeallocate(entries);
    entries = nullptr;
    count = 0;
}

KwRtfStatus KwRtfListOverrideTable::appendOverride() {
    if (!GrowByOne(entries, count))
        return kKwRtfStatusNoMemory;
    // The two numbers are filled in by separate words, in whichever order they come.
    entries[count++] = {-1, -1};
    return kKwRtfStatusOk;
}

void KwRtfListOverrideTable::setLastListId(int32_t id) {
    if (count != 0)
        entries[count - 1].listId = id;
}

void KwRtfListOverrideTable::setLastOverrideId(int32_t id) {
    if (count != 0)
        entries[count - 1].overrideId = id;
}

bool KwRtfListOverrideTable::findListId(int32_t override_id, int32_t& r_list_id) const {
    for (uint32_t i = 0; i < count; i++)
        if (entries[i].overrideId == override_id) {
            r_list_id = entries[i].listId;
            return true;
        }
    return false;
}

void KwRtfListOverrideTable::destroy() {
    KwMemoryDeallocate(entries);
    entries = nullptr;
    count = 0;
}
