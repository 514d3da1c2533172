// The object's colour and pattern rows: the eight slots as pixels, named colours and patterns,
// the colour and pattern lists, the pen and brush, and the effective forms the owners give.
#include "objects/object-properties.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "base/drawing-services.h"
#include "base/number-parse.h"
#include "base/object-services.h"
#include "base/pattern-ids.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"

#include <utility>
#include <vector>

namespace {
// The slot number is added to a first id, so each family needs eight consecutive ids: pixels take
// 230 to 237, colours 238 to 245 and patterns 247 to 254. The ids 246 and 255 between and after
// them are the whole lists.
enum : uint32_t {
    kPropertyFirstPixel = 230,
    kPropertyFirstColor = 238,
    kPropertyColors = 246,
    kPropertyFirstPattern = 247,
    kPropertyPatterns = 255,
    kPropertyBrushColor = 277,
    kPropertyBrushPattern = 278,
    kPropertyBrushBack = 279,
    kPropertyPenColor = 288,
    kPropertyPenPattern = 289,
    kPropertyPenBack = 290,
};
// The two slots whose last-resort colour is white; the other slots fall back to black.
constexpr uint32_t kSlotBack = 1;
constexpr uint32_t kSlotHilite = 2;

// Keeps the high byte of each 16-bit channel, red highest: red 0xFFFF, green 0x8080 and blue 0
// give 0xFF8000. The low bytes are lost, so two close colours can read as the same pixel.
uint32_t packPixel(const KwColor& color) {
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}
} // namespace

// --- the object's operations ---

bool KwObject::fetchSlotColor(uint32_t slot, KwColor& r_color, KwStringRef& r_name) const {
    // Reads only this object's own slot. When the slot is unset both results are left untouched,
    // so callers must give them a value beforehand. The name is handed out without a new reference
    // and may be null, for a colour that was set as a pixel.
    uint16_t index;
    if (!getColorIndex(slot, index))
        return false;
    r_color = colors_[index];
    r_name = color_names_[index];
    return true;
}

// Always yields a colour, looking in three places in order: the object and its owners from the
// inside out, then the theme, then the fixed white or black. The theme is asked about this object,
// not about the outermost owner the walk reached. As in fetchSlotColor, the name carries no new
// reference.
void KwObject::getEffectiveSlotColor(uint32_t slot, KwColor& r_color, KwStringRef& r_name) const {
    for (const KwObject* object = this; object != nullptr;) {
        if (object->fetchSlotColor(slot, r_color, r_name))
            return;
        const KwObject* owner = object->getOwner();
        // An object that is its own owner ends the walk; without this test the loop would never
        // finish.
        object = owner != object ? owner : nullptr;
    }
    uint32_t type, part, state, theme_property, kind;
    if (Kwdrawingservices.getThemeColor != nullptr &&
        getThemeProperty(kPropertyFirstColor + slot, type, part, state, theme_property, kind) &&
        Kwdrawingservices.getThemeColor(type, part, state, theme_property, r_color)) {
        // A theme colour has no name. The null also clears whatever the caller had put there.
        r_name = nullptr;
        return;
    }
    bool white = slot == kSlotBack || slot == kSlotHilite;
    r_color = white ? KwColor{0xFFFF, 0xFFFF, 0xFFFF} : KwColor{0, 0, 0};
    r_name = KwNameGetString(white ? KwNAME("white") : KwNAME("black"));
}

// The slot stores an id in its own form; callers see the number converted back from it, the
// reverse of what setSlotPattern does when it stores one.
bool KwObject::fetchSlotPattern(uint32_t slot, uint32_t& r_number) const {
    uint16_t index;
    if (!getPatternIndex(slot, index))
        return false;
    r_number = KwPatternSlotIdToNumber(patterns_[index].id);
    return true;
}

// The same walk through the owners as for colours, but with no theme and no default behind it:
// false means that neither the object nor an owner has a pattern, and r_number is then unchanged.
bool KwObject::getEffectiveSlotPattern(uint32_t slot, uint32_t& r_number) const {
    for (const KwObject* object = this; object != nullptr;) {
        if (object->fetchSlotPattern(slot, r_number))
            return true;
        const KwObject* owner = object->getOwner();
        object = owner != object ? owner : nullptr;
    }
    return false;
}

// The name decides what happens: a name that is present but empty clears the slot, a null name
// stores the colour unnamed, and other text is kept beside the colour. A slot holds a colour or a
// pattern, so storing a colour here also removes the slot's pattern.
void KwObject::setSlotColor(uint32_t slot, const KwColor& color, KwStringRef name) {
    uint16_t index;
    bool set = getColorIndex(slot, index);
    if (name != nullptr && KwStringIsEmpty(name)) {
        if (set)
            destroyColorSlot(slot, index);
        return;
    }
    // Announced before the slot is created or written, while the old paint is still in place.
    // Clearing returns above without reaching this call.
    slotPaintChanging(slot);
    if (!set && !createColorSlot(slot, index))
        return;
    colors_[index] = color;
    // The new name is retained before the old one is released, so setting a slot to the very
    // string it already holds cannot free that string in between.
    KwStringRef old = std::exchange(color_names_[index], name != nullptr ? KwValueRetain(name) : nullptr);
    if (old != nullptr)
        KwValueRelease(old);
    removePattern(slot);
    redrawAppearance();
}

void KwObject::setSlotPixel(uint32_t slot, uint32_t pixel) {
    slotPaintChanging(slot);
    uint16_t index;
    if (!getColorIndex(slot, index) && !createColorSlot(slot, index))
        return;
    // Each byte is widened by 257, which repeats it in both halves of the channel: 0x80 becomes
    // 0x8080 and 0xFF becomes 0xFFFF. packPixel takes the high byte, so a pixel written here reads
    // back unchanged.
    colors_[index] = KwColor{uint16_t(((pixel >> 16) & 0xff) * 257), uint16_t(((pixel >> 8) & 0xff) * 257),
                             uint16_t((pixel & 0xff) * 257)};
    // The old name described the old colour, so it goes; the null left behind marks a colour known
    // by its value only.
    KwStringRef old = std::exchange(color_names_[index], nullptr);
    if (old != nullptr)
        KwValueRelease(old);
    redrawAppearance();
}

// Null and 0 both mean no pattern. For another number the slot is reused or created, the image is
// locked only while patterns are live, and the slot's colour is destroyed last, so a failure to
// create the pattern slot leaves the colour as it was.
void KwObject::setSlotPattern(uint32_t slot, const uint32_t* number) {
    if (number == nullptr || *number == 0) {
        removePattern(slot);
        redrawAppearance();
        return;
    }
    slotPaintChanging(slot);
    bool live = isPatternLive();
    uint16_t index;
    if (getPatternIndex(slot, index)) {
        // The image belongs to the old id, so it is taken out and given back before the id is
        // overwritten.
        KwPattern* image = std::exchange(patterns_[index].image, nullptr);
        if (image != nullptr && live && Kwobjectservices.unlockPattern != nullptr)
            Kwobjectservices.unlockPattern(image);
    } else if (!createPatternSlot(slot, index)) {
        return;
    }
    patterns_[index].id = KwPatternSlotIdFromNumber(*number);
    // The lock is made from the id just stored, so the assignment above must come first.
    if (live && Kwobjectservices.lockPattern != nullptr)
        patterns_[index].image = Kwobjectservices.lockPattern(this, patterns_[index].id);
    uint16_t color_index;
    if (getColorIndex(slot, color_index))
        destroyColorSlot(slot, color_index);
    redrawAppearance();
}

void KwObject::redrawAppearance() {
    // Only an open object of a type numbered from the group upwards is redrawn. The cast depends
    // on that order of the type values: a type added above the group that is not a KwControl would
    // make it invalid.
    if (open_count_ != 0 && getType() >= kKwObjectTypeGroup)
        static_cast<KwControl*>(this)->layerRedrawAll();
}

// The nearest theme that is not 0 wins, starting with the object's own; 0 means unset, and 1 is
// the answer when no owner sets one.
uint32_t KwObject::getEffectiveTheme() const {
    for (const KwObject* object = this; object != nullptr;) {
        if (object->theme_ != 0)
            return object->theme_;
        const KwObject* owner = object->getOwner();
        object = owner != object ? owner : nullptr;
    }
    return 1;
}

// Builds the state bits afresh at each call from the disabled flag, the mouse, the stack's focus
// and the theme. An enabled object with the mouse over it, in a stack without focus and not under
// the legacy theme, gives 0x4 | 0x8 = 0xC.
uint32_t KwObject::getThemeControlState() const {
    constexpr uint32_t kThemeLegacy = 2;
    constexpr uint32_t kMouseInside = 0x4, kUnderMouse = 0x8, kStackFocused = 0x200;
    uint32_t state = 0;
    if (getFlag(kKwObjectFlagDisabled))
        state |= 0x1;
    // The mouse and the keyboard only count on the card the stack shows.
    KwStackBase* stack = getStackObject();
    const KwObject* card = this;
    while (card != nullptr && card->getType() != kKwObjectTypeCard) {
        const KwObject* owner = card->getOwner();
        card = owner != card ? owner : nullptr;
    }
    // An object with no card above it, such as a stack, leaves card null and is let through; one
    // on a card that is not current keeps only its disabled and theme bits.
    if (stack != nullptr && (card == nullptr || card == stack->getCurrentCard())) {
        int16_t x = 0, y = 0;
        if (Kwmousestack.getObject() == stack && Kwdisplayservices.queryMouse != nullptr) {
            Kwdisplayservices.queryMouse(x, y);
            // Being inside the rectangle is not enough for the second bit: another control may lie
            // on top, and then only the first is set.
            if (KwRectangleContainsPoint(getRect(), x, y)) {
                state |= kMouseInside;
                if (Kwmousecontrol.getObject() == this)
                    state |= kUnderMouse;
            }
        }
        if (stack->getState(kKwObjectStateFocused))
            state |= kStackFocused;
    }
    if (getEffectiveTheme() == kThemeLegacy)
        state |= 0x80000000;
    return state;
}

// Translates a property id into the theme's terms, then adds this object's control type, part and
// state. A pixel id and a colour id of the same slot give the same answer, though pixel ids 234
// and 235 have no case and answer false. r_kind is 1 for colours, 0 for the font and 2 for the
// size. On false only r_kind has been written.
bool KwObject::getThemeProperty(uint32_t property, uint32_t& r_type, uint32_t& r_part,
                                uint32_t& r_state, uint32_t& r_theme_property,
                                uint32_t& r_kind) const {
    constexpr uint32_t kTextFont = 297, kTextSize = 299;
    uint32_t extra_state = 0;
    r_kind = 1;
    switch (property) {
    case kPropertyFirstPixel: case kPropertyFirstColor: r_theme_property = 1; break;
    case kPropertyFirstPixel + 1: case kPropertyFirstColor + 1: r_theme_property = 3; break;
    case kPropertyFirstPixel + 2: case kPropertyFirstColor + 2:
        // The highlight slot shares theme property 3 with the slot before it; the extra state bit
        // is what tells the two apart.
        r_theme_property = 3;
        extra_state = 0x100;
        break;
    case kPropertyFirstPixel + 3: case kPropertyFirstColor + 3: r_theme_property = 6; break;
    case kPropertyFirstColor + 4: r_theme_property = 8; break;
    case kPropertyFirstColor + 5: r_theme_property = 9; break;
    case kPropertyFirstPixel + 6: case kPropertyFirstColor + 6: r_theme_property = 5; break;
    case kPropertyFirstPixel + 7: case kPropertyFirstColor + 7: r_theme_property = 7; break;
    case kTextFont: r_theme_property = 0; r_kind = 0; break;
    case kTextSize: r_theme_property = 2; r_kind = 2; break;
    default: return false;
    }
    r_type = getThemeControlType();
    r_part = getThemeControlPart();
    r_state = getThemeControlState() | extra_state;
    return true;
}

// --- the rows ---

namespace {
// One template serves both forms of a row: the plain one reads the object's own slot, the
// effective one goes through owners, theme and defaults.
template <uint32_t slot, bool effective>
void getPixel(KwExecContext&, const void* target, uint32_t*& x_pixel) {
    const KwObject& object = KwObjectOfTarget(target);
    KwColor color{0, 0, 0};
    KwStringRef name = nullptr;
    if (effective)
        object.getEffectiveSlotColor(slot, color, name);
    else
        object.fetchSlotColor(slot, color, name);
    *x_pixel = packPixel(color);
}

template <uint32_t slot> void setPixel(KwExecContext&, const void* target, const uint32_t* pixel) {
    // A null pixel changes nothing; it does not clear the slot.
    if (pixel != nullptr)
        KwObjectOfTarget(target).setSlotPixel(slot, *pixel);
}

// A new reference to the name, or the empty name for an unset plain slot.
template <bool effective>
void fetchNamedColor(const KwObject& object, uint32_t slot, KwInterfaceNamedColor& r_named) {
    KwStringRef name = nullptr;
    bool set = true;
    if (effective)
        object.getEffectiveSlotColor(slot, r_named.color, name);
    else
        set = object.fetchSlotColor(slot, r_named.color, name);
    // Three outcomes: an empty name says the slot is unset, a null name says it has a colour
    // without a name, and any other name is passed on. Both non-null cases take a reference that
    // the receiver of the record must release, as getColors does through the type's free.
    r_named.name = !set ? KwValueRetain(kKwEmptyString) : name != nullptr ? KwValueRetain(name) : nullptr;
}

template <uint32_t slot, bool effective>
void getColor(KwExecContext&, const void* target, void* r_record) {
    fetchNamedColor<effective>(KwObjectOfTarget(target), slot, *static_cast<KwInterfaceNamedColor*>(r_record));
}

template <uint32_t slot> void setColor(KwExecContext&, const void* target, const void* record) {
    const auto& named = *static_cast<const KwInterfaceNamedColor*>(record);
    KwObjectOfTarget(target).setSlotColor(slot, named.color, named.name);
}

template <uint32_t slot, bool effective>
void getPattern(KwExecContext&, const void* target, uint32_t*& x_number) {
    const KwObject& object = KwObjectOfTarget(target);
    bool found = effective ? object.getEffectiveSlotPattern(slot, *x_number)
                           : object.fetchSlotPattern(slot, *x_number);
    // The caller passes a pointer to storage; setting the pointer itself to null is how an
    // optional row answers that there is no value.
    if (!found)
        x_number = nullptr;
}

template <uint32_t slot> void setPattern(KwExecContext&, const void* target, const uint32_t* number) {
    KwObjectOfTarget(target).setSlotPattern(slot, number);
}

void getNoPattern(KwExecContext&, const void*, uint32_t*& x_number) { x_number = nullptr; }
void getNothing(KwExecContext&, const void*, KwValueRef& r_value) { r_value = nullptr; }
void setNothing(KwExecContext&, const void*, KwValueRef) {}

// The text's lines, a final line feed making no line of its own only when nothing follows it.
bool splitLines(KwStringRef text, std::vector<KwStringRef>& r_lines) {
    KwRange* ranges = nullptr;
    uindex_t count = 0;
    if (!KwStringBreakIntoChunks(text, '\n', kKwStringOptionExact, ranges, count))
        return false;
    bool done = true;
    for (uindex_t i = 0; done && i < count; i++) {
        KwStringRef line = nullptr;
        done = KwStringCopySubstring(text, ranges[i].offset, ranges[i].length, line);
        if (done)
            r_lines.push_back(line);
    }
    // The ranges are freed whether or not each copy succeeded.
    KwMemoryDeleteArray(ranges);
    return done;
}

void releaseLines(std::vector<KwStringRef>& lines) {
    for (KwStringRef line : lines)
        KwValueRelease(line);
    lines.clear();
}

// The line feed goes before each slot except the first, so eight slots give seven line feeds and
// none at the end. A null line adds only its line feed, which keeps later slots on their own
// lines.
bool appendLine(KwStringRef& x_text, uint32_t slot, KwStringRef line) {
    if (slot != 0 && !KwStringAppendChar(x_text, '\n'))
        return false;
    return line == nullptr || KwStringAppend(x_text, line);
}

template <bool effective> void getColors(KwExecContext& ctxt, const void* target, KwStringRef& r_text) {
    const KwObject& object = KwObjectOfTarget(target);
    KwStringRef text = nullptr;
    bool done = KwStringCreateMutable(0, text);
    for (uint32_t slot = 0; done && slot < KwObject::kSlotCount; slot++) {
        // A fresh record for each slot, freed right after formatting, so the name reference taken
        // by fetchNamedColor does not pile up.
        KwInterfaceNamedColor named{};
        fetchNamedColor<effective>(object, slot, named);
        KwStringRef line = nullptr;
        kKwCustomNamedColor.format(ctxt, &named, line);
        kKwCustomNamedColor.free(ctxt, &named);
        done = !ctxt.hasError() && appendLine(text, slot, line);
        if (line != nullptr)
            KwValueRelease(line);
    }
    if (!done || !KwStringCopyAndRelease(text, r_text)) {
        // Reached with done true only when the final copy failed; the text is released here only
        // when building it failed.
        if (!done && text != nullptr)
            KwValueRelease(text);
        ctxt.setStatus(kKwExecStatusError);
    }
}

// Gives line n to slot n. Lines past the eighth are ignored, and slots beyond the last line keep
// their colours, so a text of two lines changes slots 0 and 1 at most.
void setColors(KwExecContext& ctxt, const void* target, KwStringRef text) {
    KwObject& object = KwObjectOfTarget(target);
    std::vector<KwStringRef> lines;
    if (!splitLines(text, lines)) {
        releaseLines(lines);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    for (uint32_t slot = 0; slot < KwObject::kSlotCount && slot < lines.size(); slot++) {
        // Tested before the error check, so empty lines still clear their slots after an earlier
        // line failed to parse, while later lines with text are skipped.
        if (KwStringIsEmpty(lines[slot])) {
            KwColor color{0, 0, 0};
            object.setSlotColor(slot, color, kKwEmptyString);
            continue;
        }
        if (ctxt.hasError())
            continue;
        KwInterfaceNamedColor named{};
        kKwCustomNamedColor.parse(ctxt, lines[slot], &named);
        if (!ctxt.hasError())
            object.setSlotColor(slot, named.color, named.name);
        // The record is freed after a failed parse too; setSlotColor has taken its own reference
        // to the name by then.
        kKwCustomNamedColor.free(ctxt, &named);
    }
    releaseLines(lines);
}

template <bool effective>
void getPatterns(KwExecContext& ctxt, const void* target, KwStringRef& r_text) {
    const KwObject& object = KwObjectOfTarget(target);
    KwStringRef text = nullptr;
    bool done = KwStringCreateMutable(0, text);
    for (uint32_t slot = 0; done && slot < KwObject::kSlotCount; slot++) {
        uint32_t number;
        bool found = effective ? object.getEffectiveSlotPattern(slot, number)
                               : object.fetchSlotPattern(slot, number);
        // An unset slot adds nothing after its line feed, so the position of a line still tells
        // its slot: patterns 5 in slot 0 and 7 in slot 2 alone start the text with 5, an empty
        // line and 7.
        done = (slot == 0 || KwStringAppendChar(text, '\n')) &&
               (!found || KwStringAppendFormat(text, "%d", int32_t(number)));
    }
    if (!done || !KwStringCopyAndRelease(text, r_text)) {
        if (!done && text != nullptr)
            KwValueRelease(text);
        ctxt.setStatus(kKwExecStatusError);
    }
}

void setPatterns(KwExecContext& ctxt, const void* target, KwStringRef text) {
    KwObject& object = KwObjectOfTarget(target);
    std::vector<KwStringRef> lines;
    bool done = splitLines(text, lines);
    for (uint32_t slot = 0; done && slot < KwObject::kSlotCount && slot < lines.size(); slot++) {
        if (KwStringIsEmpty(lines[slot]))
            continue;
        int32_t number;
        if (!KwStringToInteger(lines[slot], number) || number < 0) {
            // A line that is no number, or a negative one, marks the error, but the walk goes on
            // and later lines still take effect.
            ctxt.setStatus(kKwExecStatusError);
            continue;
        }
        uint32_t id = uint32_t(number);
        object.setSlotPattern(slot, &id);
    }
    releaseLines(lines);
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

constexpr const void* kNamed = &kKwCustomNamedColor;

// Six rows for one slot: pixel, colour and pattern, each in a plain and an effective form. The
// effective rows write through to the object's own slot as well, never to the owner the value was
// read from. The names are looked up where the macro is expanded, so the two pixel functions below
// may follow it but must precede the table.
#define KW_SLOT_ROWS(n)                                                                           \
    {kPropertyFirstPixel + n, false, kKwPropertyTypeOptionalUInt32, nullptr,                      \
     KwPropertyAccess(getPixel<n, false>), KwPropertyAccess(setPixel<n>), true, false, 0},        \
        {kPropertyFirstPixel + n, true, kKwPropertyTypeUInt32, nullptr,                           \
         KwPropertyAccess(getEffectivePixel<n>), KwPropertyAccess(setUnsignedPixel<n>), true,     \
         false, 0},                                                                               \
        {kPropertyFirstColor + n, false, kKwPropertyTypeCustom, kNamed,                           \
         KwPropertyAccess(getColor<n, false>), KwPropertyAccess(setColor<n>), true, false, 0},    \
        {kPropertyFirstColor + n, true, kKwPropertyTypeCustom, kNamed,                            \
         KwPropertyAccess(getColor<n, true>), KwPropertyAccess(setColor<n>), true, false, 0},     \
        {kPropertyFirstPattern + n, false, kKwPropertyTypeOptionalUInt32, nullptr,                \
         KwPropertyAccess(getPattern<n, false>), KwPropertyAccess(setPattern<n>), true, false, 0}, \
        {kPropertyFirstPattern + n, true, kKwPropertyTypeOptionalUInt32, nullptr,                 \
         KwPropertyAccess(getPattern<n, true>), KwPropertyAccess(setPattern<n>), true, false, 0}

// The effective pixel row is not optional and hands over a reference, so this adapts the pointer
// form of getPixel. An effective colour always exists, so no null has to be reported.
template <uint32_t slot> void getEffectivePixel(KwExecContext& ctxt, const void* target, uint32_t& r_pixel) {
    uint32_t storage = 0;
    uint32_t* pixel = &storage;
    getPixel<slot, true>(ctxt, target, pixel);
    r_pixel = storage;
}

template <uint32_t slot> void setUnsignedPixel(KwExecContext&, const void* target, uint32_t pixel) {
    KwObjectOfTarget(target).setSlotPixel(slot, pixel);
}

// The pen colour is another way to slot 0 and the brush colour to slot 1, through the same
// functions as the numbered rows, so a change by one id shows under the other.
const KwPropertyInfo kColorRows[] = {
    KW_SLOT_ROWS(0), KW_SLOT_ROWS(1), KW_SLOT_ROWS(2), KW_SLOT_ROWS(3),
    KW_SLOT_ROWS(4), KW_SLOT_ROWS(5), KW_SLOT_ROWS(6), KW_SLOT_ROWS(7),
    {kPropertyColors, false, kKwPropertyTypeString, nullptr, KwPropertyAccess(getColors<false>),
     KwPropertyAccess(setColors), true, false, 0},
    {kPropertyColors, true, kKwPropertyTypeString, nullptr, KwPropertyAccess(getColors<true>),
     KwPropertyAccess(setColors), true, false, 0},
    {kPropertyPatterns, false, kKwPropertyTypeString, nullptr, KwPropertyAccess(getPatterns<false>),
     KwPropertyAccess(setPatterns), true, false, 0},
    {kPropertyPatterns, true, kKwPropertyTypeString, nullptr, KwPropertyAccess(getPatterns<true>),
     KwPropertyAccess(setPatterns), true, false, 0},
    {kPropertyPenColor, false, kKwPropertyTypeCustom, kNamed, KwPropertyAccess(getColor<0, false>),
     KwPropertyAccess(setColor<0>), true, false, 0},
    {kPropertyPenColor, true, kKwPropertyTypeCustom, kNamed, KwPropertyAccess(getColor<0, true>),
     KwPropertyAccess(setColor<0>), true, false, 0},
    {kPropertyBrushColor, false, kKwPropertyTypeCustom, kNamed, KwPropertyAccess(getColor<1, false>),
     KwPropertyAccess(setColor<1>), true, false, 0},
    {kPropertyBrushColor, true, kKwPropertyTypeCustom, kNamed, KwPropertyAccess(getColor<1, true>),
     KwPropertyAccess(setColor<1>), true, false, 0},
    KwObjectPropertyRow(kPropertyPenPattern, kKwPropertyTypeOptionalUInt32, KwPropertyAccess(getNoPattern),
                        KwPropertyAccess(setPattern<0>)),
    KwObjectPropertyRow(kPropertyBrushPattern, kKwPropertyTypeOptionalUInt32,
                        KwPropertyAccess(getNoPattern), KwPropertyAccess(setPattern<0>)),
    KwObjectPropertyRow(kPropertyPenBack, kKwPropertyTypeAny, KwPropertyAccess(getNothing),
                        KwPropertyAccess(setNothing)),
    KwObjectPropertyRow(kPropertyBrushBack, kKwPropertyTypeAny, KwPropertyAccess(getNothing),
                        KwPropertyAccess(setNothing)),
};
#undef KW_SLOT_ROWS
} // namespace

// The row count is computed from the array, so a row added above is counted without a change here.
const KwObjectPropertyTable kKwObjectColorPropertyTable = {
    &kKwObjectGeometryPropertyTable, uint32_t(sizeof kColorRows / sizeof kColorRows[0]), kColorRows};
