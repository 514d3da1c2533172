// The text forms of the named colour, the backdrop and the stack-file version, and their records.
#include "exec/interface-types.h"

#include "base/display-colors.h"
#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "base/pattern-ids.h"
#include "base/value-helpers.h"
#include "exec/exec-context.h"

namespace {

// Turns script text into named colours, backdrops and stack-file versions and back again, and
// wraps each set of operations in a type record that works through void pointers. A backdrop hands
// its colour case to the named colour functions, so the two share one text form and one ownership
// rule. Names are counted references: making or copying a record retains the name, and freeing it
// drops the reference and leaves null. Unreadable text is thrown on the context with the text
// itself, while a string that could not be made only sets the error status.
KwStringRef retainName(KwStringRef name) {
    return name != nullptr ? KwValueRetain(name) : nullptr;
}

void failUnlessMade(KwExecContext& ctxt, bool made) {
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// The records' untyped entry points over the typed operations.
template <typename Record, void (*Parse)(KwExecContext&, KwStringRef, Record&)>
void parseRecord(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    // The cast is unchecked, so Record has to be the type whose size stands in the same type
    // record.
    Parse(ctxt, text, *static_cast<Record*>(r_record));
}
template <typename Record, void (*Format)(KwExecContext&, const Record&, KwStringRef&)>
void formatRecord(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    Format(ctxt, *static_cast<const Record*>(record), r_text);
}
template <typename Record, void (*Free)(KwExecContext&, Record&)>
void freeRecord(KwExecContext& ctxt, void* record) {
    Free(ctxt, *static_cast<Record*>(record));
}

// Takes the version by reference because formatRecord needs a function over const Record&, while
// the public formatter takes it by value and so does not fit the template parameter.
void formatVersion(KwExecContext& ctxt, const uint32_t& version, KwStringRef& r_text) {
    KwInterfaceStackFileVersionFormat(ctxt, version, r_text);
}
void parseVersion(KwExecContext& ctxt, KwStringRef text, uint32_t& r_version) {
    KwInterfaceStackFileVersionParse(ctxt, text, r_version);
}

} // namespace

void KwInterfaceNamedColorParse(KwExecContext& ctxt, KwStringRef text,
                                KwInterfaceNamedColor& x_color) {
    // The old name is released through the assignment before the slot is overwritten with a new
    // reference to the empty string. The slot must therefore hold null or an owned name on entry.
    if (KwStringIsEmpty(text)) {
        KwValueAssign(KwStringRef(nullptr), x_color.name);
        x_color.name = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!KwDisplayColors::parseColor(text, x_color.color, x_color.name))
        ctxt.throwError(kKwExecErrorBadColor, text);
}

void KwInterfaceNamedColorFormat(KwExecContext& ctxt, const KwInterfaceNamedColor& color,
                                 KwStringRef& r_text) {
    // Channels are stored with 16 bits and written with their high 8: 65535 >> 8 gives 255 and
    // 32768 >> 8 gives 128.
    failUnlessMade(ctxt, color.name != nullptr
                             ? KwStringCopy(color.name, r_text)
                             : KwStringFormat(r_text, "%d,%d,%d", color.color.red >> 8,
                                              color.color.green >> 8, color.color.blue >> 8));
}

void KwInterfaceNamedColorFree(KwExecContext&, KwInterfaceNamedColor& x_color) {
    KwValueAssign(KwStringRef(nullptr), x_color.name);
}

bool KwInterfaceNamedColorEqual(const KwInterfaceNamedColor& left,
                                const KwInterfaceNamedColor& right) {
    // Two names decide alone, whatever the channels hold, so two empty colours are equal even if
    // they kept different channels. A named colour never equals an unnamed one, even with the same
    // channels.
    if (left.name != nullptr && right.name != nullptr)
        return KwStringIsEqualTo(left.name, right.name, kKwStringOptionFolded);
    return left.name == nullptr && right.name == nullptr && left.color.red == right.color.red &&
           left.color.green == right.color.green && left.color.blue == right.color.blue;
}

void KwInterfaceNamedColorCopy(const KwInterfaceNamedColor& color, KwInterfaceNamedColor& r_copy) {
    KwInterfaceNamedColorMake(color.color, color.name, r_copy);
}

void KwInterfaceNamedColorMake(const KwColor& color, KwStringRef name,
                               KwInterfaceNamedColor& r_color) {
    // Overwrites r_color without releasing a name it may hold, so pass a fresh or freed record.
    // The same goes for the copy, which ends here.
    r_color = {color, retainName(name)};
}

void KwInterfaceNamedColorUnpack(KwColor& x_color, KwStringRef& x_name,
                                 const KwInterfaceNamedColor& color) {
    KwValueAssign(color.name, x_name);
    x_color = color.color;
}

void KwInterfaceBackdropParse(KwExecContext& ctxt, KwStringRef text,
                              KwInterfaceBackdrop& r_backdrop) {
    // The reset gives the colour a null name, which the named colour parser needs because it
    // treats the name as a slot already in use. It also makes "none" the outcome of each early
    // return.
    r_backdrop = KwInterfaceBackdrop{};
    if (KwStringIsEmpty(text) || KwStringIsEqualToCString(text, "none", kKwStringOptionFolded))
        return;
    int32_t number;
    // Numbers are tried before colours. "0" leaves the record at none, "5" becomes a pattern, and
    // a negative number falls through to the colour parser.
    if (KwStringToInteger(text, number) && number >= 0) {
        if (number != 0) {
            r_backdrop.kind = kKwBackdropPattern;
            r_backdrop.pattern = KwPatternSlotIdFromNumber(uint32_t(number));
        }
        return;
    }
    // The kind is set only after the colour has parsed, so a failed parse leaves it at none.
    KwInterfaceNamedColorParse(ctxt, text, r_backdrop.color);
    if (!ctxt.hasError())
        r_backdrop.kind = kKwBackdropColor;
}

void KwInterfaceBackdropFormat(KwExecContext& ctxt, const KwInterfaceBackdrop& backdrop,
                               KwStringRef& r_text) {
    switch (backdrop.kind) {
    case kKwBackdropNone:
        failUnlessMade(ctxt, KwStringCreateWithCString("none", r_text));
        return;
    case kKwBackdropColor:
        KwInterfaceNamedColorFormat(ctxt, backdrop.color, r_text);
        return;
    case kKwBackdropPattern:
        failUnlessMade(ctxt,
                       KwStringFormat(r_text, "%u", KwPatternSlotIdToNumber(backdrop.pattern)));
        return;
    }
    ctxt.setStatus(kKwExecStatusError); // a kind no parse makes
}

void KwInterfaceBackdropFree(KwExecContext& ctxt, KwInterfaceBackdrop& x_backdrop) {
    // Needs no test of the kind: a parsed none or pattern has a null name, and releasing that does
    // nothing.
    KwInterfaceNamedColorFree(ctxt, x_backdrop.color);
}

bool KwInterfaceBackdropEqual(const KwInterfaceBackdrop& left, const KwInterfaceBackdrop& right) {
    if (left.kind != right.kind)
        return false;
    if (left.kind == kKwBackdropColor)
        return KwInterfaceNamedColorEqual(left.color, right.color);
    // Patterns compare by id, and two backdrops of kind none are equal whatever their other fields
    // hold.
    return left.kind != kKwBackdropPattern || left.pattern == right.pattern;
}

void KwInterfaceStackFileVersionParse(KwExecContext& ctxt, KwStringRef text, uint32_t& r_version) {
    if (!KwStackFileVersionFromString(text, r_version))
        ctxt.throwError(kKwExecErrorStackFileVersion, text);
}

void KwInterfaceStackFileVersionFormat(KwExecContext& ctxt, uint32_t version, KwStringRef& r_text) {
    // Each digit is cut out by remainder and division: 8090 gives 8, 90 / 100 = 0 and 90 / 10 = 9,
    // so "8.0.9"; 8100 has no remainder by 100 and reads "8.1".
    uint32_t major = version / 1000, minor = version % 1000 / 100, patch = version % 100 / 10;
    failUnlessMade(ctxt, version % 100 != 0
                             ? KwStringFormat(r_text, "%u.%u.%u", major, minor, patch)
                             : KwStringFormat(r_text, "%u.%u", major, minor));
}

const KwCustomTypeRecord kKwCustomNamedColor = {
    "Interface.NamedColor", sizeof(KwInterfaceNamedColor),
    parseRecord<KwInterfaceNamedColor, KwInterfaceNamedColorParse>,
    formatRecord<KwInterfaceNamedColor, KwInterfaceNamedColorFormat>,
    freeRecord<KwInterfaceNamedColor, KwInterfaceNamedColorFree>};
const KwCustomTypeRecord kKwCustomBackdrop = {
    "Interface.Backdrop", sizeof(KwInterfaceBackdrop),
    parseRecord<KwInterfaceBackdrop, KwInterfaceBackdropParse>,
    formatRecord<KwInterfaceBackdrop, KwInterfaceBackdropFormat>,
    freeRecord<KwInterfaceBackdrop, KwInterfaceBackdropFree>};
// The free entry is null because a plain number owns nothing.
const KwCustomTypeRecord kKwCustomStackFileVersion = {
    "Interface.StackFileVersion", sizeof(uint32_t), parseRecord<uint32_t, parseVersion>,
    formatRecord<uint32_t, formatVersion>, nullptr};
