// Object colour and pattern slots: the compact arrays of set slots and the pattern setters.
#include "objects/object.h"

#include "base/exec-errors.h"
#include "base/memory-ops.h"
#include "base/number-parse.h"
#include "base/object-services.h"
#include "base/pattern-ids.h"
#include "base/script-error-globals.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {
// One 16-bit mask serves both kinds: bits 0 to 7 mark the colour slots that are set, bits 8 to 15
// the pattern slots.
constexpr uint16_t kPatternSlotShift = 8;

// Whether bit n of the mask is set, and how many bits below n are.
bool slotIndex(uint16_t mask, uint32_t bit, uint32_t first_bit, uint16_t& r_index) {
    // An element's index is the number of set bits of its kind below its own. With mask 0x0305,
    // colour slot 2 has only bit 0 below it, giving index 1; pattern slot 1 is bit 9, with bit 8
    // below it and the colour bits masked off, again index 1.
    uint16_t below = uint16_t(mask & ((1u << bit) - 1) & ~((1u << first_bit) - 1));
    r_index = uint16_t(std::popcount(below));
    // r_index is filled in either way: for a slot that is not set it is the place where its
    // element would have to be inserted.
    return (mask & (1u << bit)) != 0;
}

// Grows the array by one element and opens a zeroed gap at index.
template <typename T> bool insertGap(T*& x_array, uint16_t count, uint16_t index) {
    if (!KwMemoryResizeArray(x_array, count, count + 1u))
        return false;
    // The elements from index on move up by one: with count 3 and index 1, two move. memmove is
    // needed because the ranges overlap. The caller raises the count.
    memmove(x_array + index + 1, x_array + index, (count - index) * sizeof(T));
    memset(static_cast<void*>(x_array + index), 0, sizeof(T));
    return true;
}

template <typename T> void closeGap(T* array, uint16_t count, uint16_t index) {
    // Count includes the element being removed. The memory is not shrunk, and whatever the element
    // held must have been released beforehand.
    memmove(array + index, array + index + 1, (count - index - 1) * sizeof(T));
}
} // namespace

bool KwObject::getColorIndex(uint32_t slot, uint16_t& r_index) const {
    return slotIndex(slot_mask_, slot, 0, r_index);
}

bool KwObject::getPatternIndex(uint32_t slot, uint16_t& r_index) const {
    return slotIndex(slot_mask_, slot + kPatternSlotShift, kPatternSlotShift, r_index);
}

bool KwObject::createColorSlot(uint32_t slot, uint16_t& r_index) {
    // The slot must not be set yet; a second insertion would add an element that the mask cannot
    // tell apart.
    getColorIndex(slot, r_index);
    if (!insertGap(colors_, color_count_, r_index))
        return false;
    if (!insertGap(color_names_, color_count_, r_index)) {
        // Colours and names share one index and one count, so the gap in the colours is closed
        // again. Its count is one higher here because color_count_ has not been raised yet.
        closeGap(colors_, uint16_t(color_count_ + 1), r_index);
        return false;
    }
    color_count_++;
    slot_mask_ |= uint16_t(1u << slot);
    return true;
}

void KwObject::destroyColorSlot(uint32_t slot, uint16_t index) {
    // The name is released while index still points at it; closing the gap overwrites it.
    if (color_names_[index] != nullptr)
        KwValueRelease(color_names_[index]);
    closeGap(colors_, color_count_, index);
    closeGap(color_names_, color_count_, index);
    color_count_--;
    slot_mask_ &= uint16_t(~(1u << slot));
}

KwObject::SlotTable KwObject::takeSlots() {
    // Ownership of the three arrays moves to the caller, who passes the table to putSlots or
    // freeSlots. The object is left with no slots set.
    SlotTable table{colors_, color_names_, patterns_, slot_mask_, color_count_, pattern_count_};
    colors_ = nullptr;
    color_names_ = nullptr;
    patterns_ = nullptr;
    slot_mask_ = color_count_ = pattern_count_ = 0;
    return table;
}

void KwObject::putSlots(SlotTable table) {
    // The present slots are freed first, so a table to be put back later must have been taken out
    // with takeSlots before.
    SlotTable old = takeSlots();
    freeSlots(old);
    colors_ = table.colors;
    color_names_ = table.names;
    patterns_ = table.patterns;
    slot_mask_ = table.mask;
    color_count_ = table.color_count;
    pattern_count_ = table.pattern_count;
}

void KwObject::freeSlots(SlotTable& x_table) {
    // The names and pattern images are let go before the arrays that hold them are freed.
    // Resetting the table at the end makes a second call harmless.
    for (uint16_t i = 0; i < x_table.color_count; i++)
        if (x_table.names != nullptr && x_table.names[i] != nullptr)
            KwValueRelease(x_table.names[i]);
    for (uint16_t i = 0; i < x_table.pattern_count; i++)
        if (x_table.patterns[i].image != nullptr && Kwobjectservices.unlockPattern != nullptr)
            Kwobjectservices.unlockPattern(x_table.patterns[i].image);
    free(x_table.colors); // the slot arrays come from the engine's resizing
    free(x_table.names);
    free(x_table.patterns);
    x_table = SlotTable();
}

bool KwObject::makeColorTable(const KwColor* colors, uint16_t count, uint16_t mask, SlotTable& r_table) {
    SlotTable table;
    if (!KwMemoryResizeArray(table.colors, 0, count) || !KwMemoryResizeArray(table.names, 0, count)) {
        // The table's counts have not been set yet, so this frees the arrays without reading their
        // unfilled elements.
        freeSlots(table);
        return false;
    }
    if (count != 0) { // an empty table may come with no colours at all
        memcpy(table.colors, colors, count * sizeof(KwColor));
        memset(static_cast<void*>(table.names), 0, count * sizeof(KwStringRef));
    }
    table.color_count = count;
    // The mask is taken as given: it must have exactly count colour bits set and no pattern bits,
    // or later lookups would index past the arrays.
    table.mask = mask;
    r_table = table;
    return true;
}

bool KwObject::createPatternSlot(uint32_t slot, uint16_t& r_index) {
    getPatternIndex(slot, r_index);
    if (!insertGap(patterns_, pattern_count_, r_index))
        return false;
    pattern_count_++;
    slot_mask_ |= uint16_t(1u << (slot + kPatternSlotShift));
    return true;
}

void KwObject::destroyPatternSlot(uint32_t slot, uint16_t index) {
    // Does not unlock the image; removePattern does that before calling here.
    closeGap(patterns_, pattern_count_, index);
    pattern_count_--;
    slot_mask_ &= uint16_t(~(1u << (slot + kPatternSlotShift)));
}

// Pattern images are locked while the object is open; a stack with flag 0x400000 keeps them
// locked while closed too.
bool KwObject::isPatternLive() const {
    constexpr uint32_t kStackFlagKeepsPatterns = 0x400000;
    return open_count_ != 0 ||
           (getType() == kKwObjectTypeStack && getFlag(kStackFlagKeepsPatterns));
}

void KwObject::removePattern(uint32_t slot) {
    uint16_t index;
    if (!getPatternIndex(slot, index))
        return;
    // The image is taken out of the slot before it is unlocked, so the slot never holds an image
    // already given up.
    KwPattern* image = std::exchange(patterns_[index].image, nullptr);
    if (image != nullptr && isPatternLive() && Kwobjectservices.unlockPattern != nullptr)
        Kwobjectservices.unlockPattern(image);
    destroyPatternSlot(slot, index);
}

bool KwObject::setPatternFromString(uint32_t slot, KwStringRef text) {
    if (KwStringIsEmpty(text)) {
        removePattern(slot);
        return true;
    }
    int32_t number;
    // Text that is not a number, or a negative one, is refused before the slot is touched, so the
    // old pattern remains.
    if (!KwStringToInteger(text, number) || number < 0) {
        Kwexecutionerrors.add(kKwExecErrorPatternNotANumber, 0, 0, text);
        return false;
    }
    uint32_t id = KwPatternIdFromNumber(uint32_t(number));
    bool live = isPatternLive();
    uint16_t index;
    // A slot already set keeps its element and only gives up its old image; otherwise a new
    // element is inserted at the index the lookup just worked out.
    if (getPatternIndex(slot, index)) {
        KwPattern* image = std::exchange(patterns_[index].image, nullptr);
        if (image != nullptr && live && Kwobjectservices.unlockPattern != nullptr)
            Kwobjectservices.unlockPattern(image);
    } else if (!createPatternSlot(slot, index)) {
        return false;
    }
    patterns_[index].id = id;
    // Only a live object locks the image now; for others the slot holds just the id.
    if (live && Kwobjectservices.lockPattern != nullptr)
        patterns_[index].image = Kwobjectservices.lockPattern(this, id);
    // A slot shows either a pattern or a colour, so setting the pattern drops the colour. The
    // index is looked up anew because colours and patterns are counted separately.
    uint16_t color_index;
    if (getColorIndex(slot, color_index))
        destroyColorSlot(slot, color_index);
    return true;
}

bool KwObject::setPatternsFromList(KwStringRef text) {
    KwRange* lines = nullptr;
    uindex_t count = 0;
    if (!KwStringBreakIntoChunks(text, '\n', kKwStringOptionExact, lines, count))
        return false;
    bool done = true;
    // Line n goes to slot n, and lines past kSlotCount are ignored. The first failure stops the
    // loop, but the slots before it keep their new patterns.
    for (uint32_t slot = 0; done && slot < kSlotCount; slot++) {
        KwStringRef line = nullptr;
        if (slot < count &&
            !KwStringCopySubstring(text, lines[slot].offset, lines[slot].length, line)) {
            done = false;
            break;
        }
        done = setPatternFromString(slot, line);
        if (line != nullptr)
            KwValueRelease(line);
    }
    // Reached from the failures inside the loop as well, so the array of ranges is freed on each
    // of those paths.
    KwMemoryDeleteArray(lines);
    return done;
}
