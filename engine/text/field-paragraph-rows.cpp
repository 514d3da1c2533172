// The field's range rows of paragraph properties: alignment, indents, lists, spacing, tabs, grid,
// borders, padding, colours, metadata and visibility of every paragraph a range touches.
#include "text/field-range-rows.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/object-properties.h"
#include "text/field-range.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/tab-lists.h"

#include <algorithm>
#include <vector>

namespace {

// Property reads and writes that name a range of field text end up here as walks over the
// paragraphs that range touches. A getter runs through ReadParagraphs, which folds the paragraphs'
// values into one reading and leaves the mixed mark on the target; a setter runs through
// WriteParagraphs, which turns a failed paragraph into an error status. Small constant access
// records pair an attribute flag with a getter and a setter, and templates over those records
// produce one function per property row. The plain row of a property answers what paragraphs set
// themselves, while the effective row answers what is in force and has no setter. The rows form
// one table that is chained to the text form rows.
enum : uint32_t {
    kPropertyBackColor = 239,
    kPropertyBorderColor = 241,
    kPropertyHidden = 271,
    kPropertyVisible = 272,
    kPropertyBorderWidth = 274,
    kPropertyTextAlign = 296,
    kPropertyDontWrap = 548,
    kPropertyFirstIndent = 551,
    kPropertyTabStops = 581,
    kPropertyHGrid = 585,
    kPropertyVGrid = 586,
    kPropertyMetadata = 591,
    kPropertyListStyle = 594,
    kPropertyListDepth = 595,
    kPropertyListIndent = 596,
    kPropertyListIndex = 597,
    kPropertySpaceAbove = 598,
    kPropertySpaceBelow = 599,
    kPropertyLeftIndent = 600,
    kPropertyRightIndent = 601,
    kPropertyPadding = 602,
    kPropertyTabAlign = 605,
    kPropertyTabWidths = 606,
};

// The tab parsers take this code as the one to report when a script hands them a list they cannot
// read.
constexpr uint16_t kErrorMalformedList = kKwExecErrorPropertyOutOfRange;
// Scripts see an alignment as a multiple of 512 while the paragraph keeps the small factor: a
// stored 2 is answered as 1024, and 1024 is divided back to 2 when set.
constexpr uint16_t kTextAlignUnit = 512; // the alignment codes of Interface.TextAlign

// Reads a value of every paragraph the range touches; sets mixed on the target at the first one
// that differs from the first paragraph's.
template <typename T, typename Read, typename Equal>
KwRangeReading<T> ReadParagraphs(const void* target, Read read, Equal equal) {
    // The target arrives const, yet mixed is assigned through it below, so that member is an
    // output of every read and not part of what the caller asked for.
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwRangeReading<T> reading;
    // The walk is bounded by the target's part, start and finish. Its callback ignores the two
    // character offsets because a paragraph property applies to the whole paragraph, however
    // little of it the range covers.
    KwFieldRangeVisitParagraphs(KwFieldOfRangeTarget(target), range.part, range.start,
                                range.finish, [&](KwParagraph& paragraph, int32_t, int32_t) {
                                    // A fresh value per paragraph keeps a reader that returns
                                    // false early from passing on what the previous paragraph left
                                    // behind.
                                    T value{};
                                    bool has = read(paragraph, value);
                                    return reading.fold(has, value, equal);
                                });
    // This is assigned on each read, false included, so a mark left by an earlier read of the same
    // target does not linger.
    range.mixed = reading.isMixed();
    return reading;
}
// This is the comparison for the value types that have a usable ==. Colours and metadata bring
// their own, because equal answers there need not be equal bits or equal pointers.
template <typename T> bool Same(const T& a, const T& b) {
    return a == b;
}

// The layout argument tells the field whether the change can move text: numbers, lists, tabs and
// flags pass true, metadata passes false, and colours take it from their record.
template <typename Set>
void WriteParagraphs(KwExecContext& ctxt, const void* target, bool layout, Set set) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwFieldRangeSetParagraphs(ctxt, KwFieldOfRangeTarget(target), layout, range.part, range.start,
                              range.finish, [&](KwParagraph& paragraph) {
                                  // A refusal only marks the context and the callback returns
                                  // nothing, so it cannot stop the walk from here. Paragraphs
                                  // changed before the failure keep their new value.
                                  if (!set(paragraph))
                                      ctxt.setStatus(kKwExecStatusError);
                              });
}

// --- numbers the paragraph may set itself: the plain row answers its own, the effective row
// the one it lays out with ---

struct NumberAccess {
    // This attribute bit says whether the paragraph sets the number itself. Plain rows test it
    // before reading and clear it to drop the paragraph's own value.
    uint32_t flag;
    // One getter serves both kinds of row; the flag test around it, not the function, makes the
    // difference between a plain and an effective answer.
    int32_t (*effective)(const KwParagraph&);
    // False means that the paragraph did not take the value, which WriteParagraphs turns into an
    // error status.
    bool (*set)(KwParagraph&, int32_t);
};

// These wrappers give paragraph getters of different return types one signature, so that they fit
// in NumberAccess. None of them looks at the attribute flag; ReadOwnNumbers has to do that first.
int32_t EffectiveFirstIndent(const KwParagraph& p) { return p.getFirstIndent(); }
int32_t OwnListIndent(const KwParagraph& p) { return p.getListIndent(); }
int32_t OwnLeftIndent(const KwParagraph& p) { return p.getLeftIndent(); }
int32_t OwnRightIndent(const KwParagraph& p) { return p.getRightIndent(); }
int32_t OwnSpaceAbove(const KwParagraph& p) { return p.getSpaceAbove(); }
int32_t OwnSpaceBelow(const KwParagraph& p) { return p.getSpaceBelow(); }
int32_t OwnBorderWidth(const KwParagraph& p) { return p.getBorderWidth(); }
int32_t OwnPadding(const KwParagraph& p) { return p.getPadding(); }
int32_t OwnListIndex(const KwParagraph& p) { return p.getListIndex(); }
// Depth is stored from 0 and shown from 1, so a stored 0 is answered as 1. SetListDepth subtracts
// the same 1, and the two must change together.
int32_t OwnListDepth(const KwParagraph& p) { return p.getListDepth() + 1; }

// The casts in these setters do not check anything. They rely on the row having bounded the number
// first: -32768 to 32767 in setOwnInt, or the maximum given to setOwnUInt.
bool SetFirstIndent(KwParagraph& p, int32_t v) { return p.setFirstIndent(int16_t(v)); }
bool SetListIndent(KwParagraph& p, int32_t v) { return p.setListIndent(int16_t(v)); }
bool SetLeftIndent(KwParagraph& p, int32_t v) { return p.setLeftIndent(int16_t(v)); }
bool SetRightIndent(KwParagraph& p, int32_t v) { return p.setRightIndent(int16_t(v)); }
// The row accepts up to 65535, but the paragraph takes a signed 16-bit number, so larger values
// stop at the top: 40000 is stored as 32767 instead of wrapping to a negative space.
bool SetSpaceAbove(KwParagraph& p, int32_t v) { return p.setSpaceAbove(int16_t(std::min(v, 32767))); }
bool SetSpaceBelow(KwParagraph& p, int32_t v) { return p.setSpaceBelow(int16_t(std::min(v, 32767))); }
// Eight bits are enough only because the border width and padding rows pass 255 as their maximum;
// with a higher one, 256 would be stored as 0.
bool SetBorderWidth(KwParagraph& p, int32_t v) { return p.setBorderWidth(uint8_t(v)); }
bool SetPadding(KwParagraph& p, int32_t v) { return p.setPadding(uint8_t(v)); }
// An index starts at 1, so 0 is raised to 1 instead of being refused.
bool SetListIndex(KwParagraph& p, int32_t v) { return p.setListIndex(uint16_t(std::clamp(v, 1, 65535))); }
// A depth makes a paragraph that is no list a disc list.
bool SetListDepth(KwParagraph& p, int32_t v) {
    // The style has to come first, so that the depth is given to a paragraph that is already a
    // list. If the style is refused, the depth is left alone and the failure is returned.
    if (!p.isListParagraph() && !p.setListStyle(kKwListStyleDisc))
        return false;
    // The caller has checked that v lies in 1 to 16, so what is stored lies in 0 to 15 and the
    // subtraction cannot go below zero.
    return p.setListDepth(uint8_t(v - 1));
}

// The records are constants with static storage because templates take them by reference as
// arguments. Each property so gets a function of its own, and the lambdas inside can use the
// record without capturing it.
constexpr NumberAccess kFirstIndent = {kKwParagraphAttrFirstIndent, EffectiveFirstIndent,
                                       SetFirstIndent};
constexpr NumberAccess kListIndent = {kKwParagraphAttrListIndent, OwnListIndent, SetListIndent};
constexpr NumberAccess kLeftIndent = {kKwParagraphAttrLeftIndent, OwnLeftIndent, SetLeftIndent};
constexpr NumberAccess kRightIndent = {kKwParagraphAttrRightIndent, OwnRightIndent,
                                       SetRightIndent};
constexpr NumberAccess kSpaceAbove = {kKwParagraphAttrSpaceAbove, OwnSpaceAbove, SetSpaceAbove};
constexpr NumberAccess kSpaceBelow = {kKwParagraphAttrSpaceBelow, OwnSpaceBelow, SetSpaceBelow};
constexpr NumberAccess kBorderWidth = {kKwParagraphAttrBorderWidth, OwnBorderWidth,
                                       SetBorderWidth};
constexpr NumberAccess kPadding = {kKwParagraphAttrPadding, OwnPadding, SetPadding};
constexpr NumberAccess kListIndex = {kKwParagraphAttrListIndex, OwnListIndex, SetListIndex};

// The flag is tested before the getter runs, so a number the paragraph does not set itself is
// reported as no value, even though the getter could still return one.
template <const NumberAccess& access> KwRangeReading<int32_t> ReadOwnNumbers(const void* target) {
    return ReadParagraphs<int32_t>(
        target,
        [](KwParagraph& paragraph, int32_t& r_value) {
            if (!paragraph.hasAttribute(access.flag))
                return false;
            r_value = access.effective(paragraph);
            return true;
        },
        Same<int32_t>);
}
// Every paragraph has a number in force, so the reader always reports one and only a difference in
// value can make the range mixed.
template <const NumberAccess& access> KwRangeReading<int32_t> ReadNumbers(const void* target) {
    return ReadParagraphs<int32_t>(
        target,
        [](KwParagraph& paragraph, int32_t& r_value) {
            r_value = access.effective(paragraph);
            return true;
        },
        Same<int32_t>);
}

// Rows of optional signed numbers answer through a value (empty for none).
template <const NumberAccess& access>
void getOwnInt(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwRangeReading<int32_t> reading = ReadOwnNumbers<access>(target);
    // A mixed range is answered as empty here, so a script cannot take the first paragraph's
    // number for that of the whole range; the mark on the target still tells mixed from unset.
    bool has = reading.hasValue() && !reading.isMixed();
    if (!KwFieldRangeAnswerInt(has, has ? reading.value() : 0, r_value))
        ctxt.setStatus(kKwExecStatusError);
}
template <const NumberAccess& access>
void setOwnInt(KwExecContext& ctxt, const void* target, KwValueRef value) {
    bool has = false;
    int32_t number = 0;
    // The number is read once, before any paragraph is touched, so a value that is not a number or
    // does not fit leaves the whole range as it was.
    if (!KwFieldRangeReadOptionalInt(ctxt, value, -32768, 32767, has, number))
        return;
    // An empty value removes the paragraph's own setting instead of storing 0. The difference
    // matters because a stored 0 would be answered by the plain row as a value of its own.
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        if (!has) {
            paragraph.clearAttributes(access.flag);
            return true;
        }
        return access.set(paragraph, number);
    });
}
// Rows of optional unsigned numbers: the value already converted and range-checked as 16 bits;
// widths and padding take 8.
template <const NumberAccess& access>
void getOwnUInt(KwExecContext&, const void* target, uint32_t*& x_value) {
    // The caller supplies the storage behind x_value. A number is written into it, and setting the
    // pointer itself to null means that there is none. In a mixed range the number is the
    // reading's, and the target's mark tells that it does not hold for all.
    KwRangeReading<int32_t> reading = ReadOwnNumbers<access>(target);
    if (reading.hasValue())
        *x_value = uint32_t(reading.value());
    else
        x_value = nullptr;
}
template <const NumberAccess& access, uint32_t maximum>
void setOwnUInt(KwExecContext& ctxt, const void* target, const uint32_t* value) {
    // The limit is tested before the walk, so a value that is too large throws without changing
    // any paragraph. With a maximum of 255, 255 passes and 256 throws.
    if (value != nullptr && *value > maximum)
        return ctxt.throwError(kKwExecErrorPropertyOutOfRange);
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        // A null pointer is the optional value left out: the paragraph gives up its own setting.
        if (value == nullptr) {
            paragraph.clearAttributes(access.flag);
            return true;
        }
        return access.set(paragraph, int32_t(*value));
    });
}
template <const NumberAccess& access>
void getEffectiveInt(KwExecContext&, const void* target, int32_t& r_value) {
    // No optional answer is needed, since ReadNumbers gets a value from each paragraph; when they
    // differ, the mark on the target says so.
    r_value = ReadNumbers<access>(target).value();
}
template <const NumberAccess& access>
void getEffectiveUInt(KwExecContext&, const void* target, uint32_t& r_value) {
    // A negative number is raised to 0 before the cast; without that, -1 would be answered as
    // 4294967295.
    r_value = uint32_t(std::max(ReadNumbers<access>(target).value(), 0));
}

// The list depth: nothing leaves the paragraphs as they are; a depth outside 1 to 16 fails.
void setListDepth(KwExecContext& ctxt, const void* target, const uint32_t* value) {
    if (value == nullptr)
        return;
    // The depth is copied out of the caller's storage and captured by the lambda, which then no
    // longer depends on the pointer.
    uint32_t depth = *value;
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        // The bounds are tested first in the chain, so depth 0 or 17 sets the error status without
        // turning a paragraph into a list. Depth 3 gets through and is stored as 2.
        return depth >= 1 && depth <= 16 && SetListDepth(paragraph, int32_t(depth));
    });
}
void getListDepth(KwExecContext&, const void* target, uint32_t*& x_value) {
    KwRangeReading<int32_t> reading = ReadParagraphs<int32_t>(
        target,
        [](KwParagraph& paragraph, int32_t& r_depth) {
            // A paragraph that is no list has no depth. Without this test its stored number would
            // be shown as a depth of at least 1.
            if (!paragraph.isListParagraph())
                return false;
            r_depth = OwnListDepth(paragraph);
            return true;
        },
        Same<int32_t>);
    if (reading.hasValue())
        *x_value = uint32_t(reading.value());
    else
        x_value = nullptr;
}

// --- list style and alignment ---

const KwEnumTypeRow kListStyleRows[] = {
    {"disc", 1, false},        {"circle", 2, false},      {"square", 3, false},
    {"decimal", 4, false},     {"lower latin", 5, false}, {"upper latin", 6, false},
    {"lower roman", 7, false}, {"upper roman", 8, false}, {"skip", 9, false},
};
// The 9 is the number of rows above and has to follow them. The codes go to and from the paragraph
// unchanged, so they must stay equal to its own style codes.
const KwEnumTypeInfo kListStyleType = {"Interface.ListStyle", 9, kListStyleRows};

void getListStyle(KwExecContext&, const void* target, int32_t*& x_value) {
    KwRangeReading<int32_t> reading = ReadParagraphs<int32_t>(
        target,
        [](KwParagraph& paragraph, int32_t& r_style) {
            // No list is itself a style here and always counts as a value, so a list paragraph
            // beside a plain one makes the range mixed.
            r_style = paragraph.getListStyle();
            return true;
        },
        Same<int32_t>);
    // The paragraph's code for no list has no name among the enum rows, so it is answered as null.
    if (reading.value() != kKwListStyleNone)
        *x_value = reading.value();
    else
        x_value = nullptr;
}
// A style makes the paragraph a list (at the first level when it was none); none forgets the
// list and its depth.
void setListStyle(KwExecContext& ctxt, const void* target, const int32_t* value) {
    // Null and the code for no list come to the same thing, so clearing a list is an ordinary call
    // to setListStyle and not the clearing of an attribute.
    uint8_t style = value != nullptr ? uint8_t(*value) : uint8_t(kKwListStyleNone);
    WriteParagraphs(ctxt, target, true,
                    [&](KwParagraph& paragraph) { return paragraph.setListStyle(style); });
}

void getTextAlign(KwExecContext&, const void* target, int32_t*& x_value) {
    KwRangeReading<int32_t> reading = ReadParagraphs<int32_t>(
        target,
        [](KwParagraph& paragraph, int32_t& r_align) {
            // The value is filled in even when the paragraph has no alignment of its own; the
            // returned flag decides whether it counts.
            r_align = paragraph.getTextAlign() * kTextAlignUnit;
            return paragraph.hasAttribute(kKwParagraphAttrTextAlign);
        },
        Same<int32_t>);
    if (reading.hasValue())
        *x_value = reading.value();
    else
        x_value = nullptr;
}
void getEffectiveTextAlign(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ReadParagraphs<int32_t>(
                  target,
                  [](KwParagraph& paragraph, int32_t& r_align) {
                      // This is the same conversion without the attribute test, so the alignment
                      // in force is answered whether or not the paragraph sets it.
                      r_align = paragraph.getTextAlign() * kTextAlignUnit;
                      return true;
                  },
                  Same<int32_t>)
                  .value();
}
void setTextAlign(KwExecContext& ctxt, const void* target, const int32_t* value) {
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        if (value == nullptr) {
            paragraph.clearAttributes(kKwParagraphAttrTextAlign);
            return true;
        }
        // Dividing drops any remainder, so this depends on the enum type handing over multiples of
        // 512 only.
        return paragraph.setTextAlign(uint8_t(*value / kTextAlignUnit));
    });
}

// --- grid, wrapping and visibility ---

struct FlagAccess {
    // As with the numbers, the attribute bit tells whether the paragraph has its own setting. The
    // setting itself, on or off, is behind the two member pointers, so an own value of false
    // differs from none.
    uint32_t flag;
    bool (KwParagraph::*get)() const;
    bool (KwParagraph::*set)(bool);
};
constexpr FlagAccess kHGrid = {kKwParagraphAttrHGrid, &KwParagraph::getHGrid,
                               &KwParagraph::setHGrid};
constexpr FlagAccess kVGrid = {kKwParagraphAttrVGrid, &KwParagraph::getVGrid,
                               &KwParagraph::setVGrid};
constexpr FlagAccess kDontWrap = {kKwParagraphAttrDontWrap, &KwParagraph::getDontWrap,
                                  &KwParagraph::setDontWrap};

// With own set, a paragraph without the attribute reports no value; without it, each paragraph
// reports the setting in force. The choice is made at compile time, so one reader serves both
// rows.
template <const FlagAccess& access, bool own> KwRangeReading<bool> ReadFlags(const void* target) {
    return ReadParagraphs<bool>(
        target,
        [](KwParagraph& paragraph, bool& r_on) {
            r_on = (paragraph.*access.get)();
            return !own || paragraph.hasAttribute(access.flag);
        },
        Same<bool>);
}
template <const FlagAccess& access>
void getOwnFlag(KwExecContext&, const void* target, KwValueRef& r_value) {
    KwRangeReading<bool> reading = ReadFlags<access, true>(target);
    bool has = reading.hasValue() && !reading.isMixed();
    // The three answers are true, false and empty. Empty covers both an unset and a mixed range,
    // and the value is read only when there is one.
    KwFieldRangeAnswerBool(has, has && reading.value(), r_value);
}
template <const FlagAccess& access>
void getEffectiveFlag(KwExecContext&, const void* target, bool& r_value) {
    r_value = ReadFlags<access, false>(target).value();
}
template <const FlagAccess& access>
void setOwnFlag(KwExecContext& ctxt, const void* target, KwValueRef value) {
    bool has = false, on = false;
    if (!KwFieldRangeReadOptionalBool(ctxt, value, has, on))
        return;
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        if (!has) {
            paragraph.clearAttributes(access.flag);
            return true;
        }
        // An explicit false is stored as the paragraph's own setting, unlike an empty value, which
        // removes the setting.
        return (paragraph.*access.set)(on);
    });
}

// Two opposite properties share one stored state. Comparing with the template argument flips it
// when needed: for a hidden paragraph, true != false answers true in the hidden row and true !=
// true answers false in the visible row.
template <bool visible> void getHidden(KwExecContext&, const void* target, bool& r_value) {
    KwRangeReading<bool> reading = ReadParagraphs<bool>(
        target,
        [](KwParagraph& paragraph, bool& r_hidden) {
            r_hidden = paragraph.isHidden();
            return true;
        },
        Same<bool>);
    r_value = reading.value() != visible;
}
template <bool visible> void setHidden(KwExecContext& ctxt, const void* target, bool value) {
    // The same comparison works in the other direction: setting visible to true stores hidden as
    // true != true, which is false.
    WriteParagraphs(ctxt, target, true,
                    [&](KwParagraph& paragraph) { return paragraph.setHidden(value != visible); });
}

// --- tabs ---

struct TabStops {
    // The stops are copied out of the paragraph, so the reading does not depend on the paragraph's
    // storage. The defaulted comparison looks at length and order, so lists that differ in one
    // stop are mixed.
    std::vector<uint16_t> stops;
    bool operator==(const TabStops&) const = default;
};
template <bool own> KwRangeReading<TabStops> ReadTabStops(const void* target) {
    return ReadParagraphs<TabStops>(
        target,
        [](KwParagraph& paragraph, TabStops& r_tabs) {
            uint16_t count = 0;
            const uint16_t* stops = nullptr;
            // A paragraph without stops of its own leaves the pointer null and is read as an empty
            // list, not as no value. Beside a paragraph that has stops it therefore makes the
            // range mixed.
            if (!own || paragraph.hasAttribute(kKwParagraphAttrTabStops)) {
                bool columns;
                stops = paragraph.getTabStops(count, columns);
            }
            // The count is used only with a real pointer; with null both ends of the copied span
            // are null, which gives an empty list.
            r_tabs.stops.assign(stops, stops + (stops != nullptr ? count : 0));
            return true;
        },
        Same<TabStops>);
}
template <bool own, bool widths>
void getTabs(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // Stops and widths are two notations for the same stored stops, so setting one property
    // changes what the other answers. The widths argument is passed on to the formatter and the
    // parser, which do the conversion.
    KwRangeReading<TabStops> reading = ReadTabStops<own>(target);
    const std::vector<uint16_t>& stops = reading.value().stops;
    if (!KwTabListFormat(stops.data(), uint16_t(stops.size()), widths, r_value))
        ctxt.setStatus(kKwExecStatusError);
}
template <bool widths> void setTabs(KwExecContext& ctxt, const void* target, KwStringRef value) {
    std::vector<uint16_t> stops;
    // Parsing comes before the walk, so a malformed list leaves every paragraph unchanged.
    if (!KwTabListParse(&ctxt, value, widths, kErrorMalformedList, stops))
        return;
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        // An empty list gives up the paragraph's own stops. Tab alignments treat it differently
        // and store it.
        if (stops.empty()) {
            paragraph.clearAttributes(kKwParagraphAttrTabStops);
            return true;
        }
        return paragraph.setTabStops(stops.data(), uint16_t(stops.size()));
    });
}

// Like TabStops, this is a copy that can be compared as a whole, here with the wider alignment
// codes.
struct TabAlignments {
    std::vector<uint32_t> codes;
    bool operator==(const TabAlignments&) const = default;
};
template <bool own>
void getTabAlign(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwRangeReading<TabAlignments> reading = ReadParagraphs<TabAlignments>(
        target,
        [](KwParagraph& paragraph, TabAlignments& r_tabs) {
            uint16_t count = 0;
            const uint32_t* codes = nullptr;
            // As for the stops, lacking own alignments is read as an empty list, so the plain row
            // cannot tell a stored empty list from none.
            if (!own || paragraph.hasAttribute(kKwParagraphAttrTabAlign))
                codes = paragraph.getTabAlignments(count);
            r_tabs.codes.assign(codes, codes + (codes != nullptr ? count : 0));
            return true;
        },
        Same<TabAlignments>);
    const std::vector<uint32_t>& codes = reading.value().codes;
    if (!KwTabAlignListFormat(codes.data(), uint16_t(codes.size()), r_value))
        ctxt.setStatus(kKwExecStatusError);
}
// The list becomes the paragraph's own, an empty one included.
void setTabAlign(KwExecContext& ctxt, const void* target, KwStringRef value) {
    std::vector<uint32_t> codes;
    if (!KwTabAlignListParse(ctxt, value, kErrorMalformedList, codes))
        return;
    WriteParagraphs(ctxt, target, true, [&](KwParagraph& paragraph) {
        // The attribute is not cleared here for an empty list, so this row has no way to drop a
        // paragraph's own alignments again.
        return paragraph.setTabAlignments(codes.data(), uint16_t(codes.size()));
    });
}

// --- colours: never inherited, so both rows read the paragraph's own ---

struct ColorAccess {
    uint32_t flag;
    bool (KwParagraph::*get)(uint32_t&) const;
    bool (KwParagraph::*set)(uint32_t);
    // This tells whether a new colour needs a relayout. Where it is false, setColor has to ask for
    // the redraw itself.
    bool layout;
};
constexpr ColorAccess kBackColor = {kKwParagraphAttrBackgroundColor,
                                    &KwParagraph::getBackgroundColor,
                                    &KwParagraph::setBackgroundColor, false};
constexpr ColorAccess kBorderColor = {kKwParagraphAttrBorderColor, &KwParagraph::getBorderColor,
                                      &KwParagraph::setBorderColor, true};

template <const ColorAccess& access>
void getColor(KwExecContext&, const void* target, void* r_record) {
    auto& answer = *static_cast<KwInterfaceNamedColor*>(r_record);
    KwRangeReading<uint32_t> reading = ReadParagraphs<uint32_t>(
        target,
        [](KwParagraph& paragraph, uint32_t& r_packed) {
            // Two conditions must hold: the attribute says that the paragraph sets the colour, and
            // the getter confirms that it delivered one.
            return paragraph.hasAttribute(access.flag) && (paragraph.*access.get)(r_packed);
        },
        [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); });
    // An empty name is the answer for no colour, and setColor takes the same answer as a request
    // to clear, so a value read here can be written back. The name carries a reference that the
    // receiver has to release.
    if (!reading.hasValue()) {
        answer.name = KwValueRetain(kKwEmptyString);
        return;
    }
    uint32_t packed = reading.value();
    // Multiplying by 257 spreads 8 bits over 16, so the ends are exact: 0 stays 0, 255 becomes
    // 65535, and 0x12 becomes 0x1212.
    answer.color = {uint16_t(((packed >> 16) & 0xFF) * 257), uint16_t(((packed >> 8) & 0xFF) * 257),
                    uint16_t((packed & 0xFF) * 257)};
    answer.name = nullptr;
}
template <const ColorAccess& access>
void setColor(KwExecContext& ctxt, const void* target, const void* record) {
    const auto& value = *static_cast<const KwInterfaceNamedColor*>(record);
    // A null name means that the colour numbers count; only a name that is present and empty
    // clears the attribute.
    bool clear = value.name != nullptr && KwStringIsEmpty(value.name);
    // The high byte of each 16-bit channel is kept and the top byte is filled with 0xFF. A red of
    // 0x1234 is stored as 0x12 and reads back as 0x1212, so fine differences are lost.
    uint32_t packed = 0xFF000000u | uint32_t(value.color.red >> 8) << 16 |
                      uint32_t(value.color.green >> 8) << 8 | uint32_t(value.color.blue >> 8);
    WriteParagraphs(ctxt, target, access.layout, [&](KwParagraph& paragraph) {
        if (clear) {
            paragraph.clearAttributes(access.flag);
            return true;
        }
        return (paragraph.*access.set)(packed);
    });
    // The walk was told that the layout stays as it is, so the new colour is shown by this one
    // redraw after all paragraphs have changed.
    if (!access.layout)
        KwFieldOfRangeTarget(target).redrawAppearance();
}

// --- metadata: no "mixed" answer ---

void getMetadata(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwRangeReading<KwStringRef> reading = ReadParagraphs<KwStringRef>(
        target,
        [](KwParagraph& paragraph, KwStringRef& r_text) {
            // The reading holds the paragraph's string without a reference of its own; one is
            // added below, only for the string that is answered.
            r_text = paragraph.getMetadata();
            return true;
        },
        [](KwStringRef a, KwStringRef b) {
            // The pointer test settles shared strings at once; otherwise the texts are compared
            // exactly, so a difference in case counts as a difference.
            return a == b || KwStringIsEqualTo(a, b, kKwStringOptionExact);
        });
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    r_value = !range.mixed ? KwValueRetain(reading.value()) : nullptr;
    // Null already says that the texts differ, so the mark is taken back; otherwise the caller
    // would also see the range as mixed.
    range.mixed = false;
}
// Any text, the empty one included, is stored.
void setMetadata(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStringRef unique = nullptr;
    // The text is interned once for the whole range, and the paragraphs are all offered the same
    // string. If that fails, nothing has been changed.
    if (!KwValueInter(value != nullptr ? value : kKwEmptyString, unique))
        return ctxt.setStatus(kKwExecStatusError);
    WriteParagraphs(ctxt, target, false,
                    [&](KwParagraph& paragraph) { return paragraph.setMetadata(unique); });
    // The reference from interning belongs to this function and is given back after the walk,
    // whether or not a paragraph refused the text.
    KwValueRelease(unique);
}

// Row is for a property with a single form. FormRow is for one that has a plain and an effective
// row under the same id, and it sets the flag after the setter to true.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return {id, false, type, info, getter, setter, false, false, kKwChunkRowParagraphs};
}
constexpr KwPropertyInfo FormRow(uint32_t id, bool effective, KwPropertyType type,
                                 KwPropertyAccessor getter, KwPropertyAccessor setter = nullptr,
                                 const void* info = nullptr) {
    return {id, effective, type, info, getter, setter, true, false, kKwChunkRowParagraphs};
}
// The plain row of an optional signed number and its effective row.
#define KW_INT_ROWS(id, access)                                                                    \
    FormRow(id, false, kKwPropertyTypeAny, KwPropertyAccess(getOwnInt<access>),                    \
            KwPropertyAccess(setOwnInt<access>)),                                                  \
        FormRow(id, true, kKwPropertyTypeInt32, KwPropertyAccess(getEffectiveInt<access>))
// Both row macros expand to two table entries, so one use adds a pair and the plain and effective
// rows cannot drift apart. The maximum goes only to the setter, since the effective row cannot be
// set.
#define KW_UINT_ROWS(id, access, maximum)                                                          \
    FormRow(id, false, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getOwnUInt<access>),        \
            KwPropertyAccess(setOwnUInt<access, maximum>)),                                        \
        FormRow(id, true, kKwPropertyTypeUInt32, KwPropertyAccess(getEffectiveUInt<access>))
#define KW_FLAG_ROWS(id, access)                                                                   \
    FormRow(id, false, kKwPropertyTypeAny, KwPropertyAccess(getOwnFlag<access>),                   \
            KwPropertyAccess(setOwnFlag<access>)),                                                 \
        FormRow(id, true, kKwPropertyTypeBool, KwPropertyAccess(getEffectiveFlag<access>))

// Effective rows carry no setter, which makes them read-only. An enum row also needs its type
// record and a colour row its custom type, passed as the last argument.
const KwPropertyInfo kParagraphRows[] = {
    Row(kPropertyMetadata, kKwPropertyTypeString, KwPropertyAccess(getMetadata),
        KwPropertyAccess(setMetadata)),
    Row(kPropertyListStyle, kKwPropertyTypeOptionalEnum, KwPropertyAccess(getListStyle),
        KwPropertyAccess(setListStyle), &kListStyleType),
    Row(kPropertyListDepth, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getListDepth),
        KwPropertyAccess(setListDepth)),
    Row(kPropertyListIndent, kKwPropertyTypeAny, KwPropertyAccess(getOwnInt<kListIndent>),
        KwPropertyAccess(setOwnInt<kListIndent>)),
    FormRow(kPropertyListIndex, false, kKwPropertyTypeOptionalUInt16,
            KwPropertyAccess(getOwnUInt<kListIndex>),
            KwPropertyAccess(setOwnUInt<kListIndex, 65535>)),
    FormRow(kPropertyListIndex, true, kKwPropertyTypeUInt32,
            KwPropertyAccess(getEffectiveUInt<kListIndex>)),
    KW_INT_ROWS(kPropertyFirstIndent, kFirstIndent),
    KW_INT_ROWS(kPropertyLeftIndent, kLeftIndent),
    KW_INT_ROWS(kPropertyRightIndent, kRightIndent),
    FormRow(kPropertyTextAlign, false, kKwPropertyTypeOptionalEnum, KwPropertyAccess(getTextAlign),
            KwPropertyAccess(setTextAlign), &kKwEnumTextAlign),
    FormRow(kPropertyTextAlign, true, kKwPropertyTypeEnum, KwPropertyAccess(getEffectiveTextAlign),
            nullptr, &kKwEnumTextAlign),
    KW_UINT_ROWS(kPropertySpaceAbove, kSpaceAbove, 65535),
    KW_UINT_ROWS(kPropertySpaceBelow, kSpaceBelow, 65535),
    FormRow(kPropertyTabStops, false, kKwPropertyTypeString,
            KwPropertyAccess(getTabs<true, false>), KwPropertyAccess(setTabs<false>)),
    FormRow(kPropertyTabStops, true, kKwPropertyTypeString,
            KwPropertyAccess(getTabs<false, false>)),
    FormRow(kPropertyTabAlign, false, kKwPropertyTypeString, KwPropertyAccess(getTabAlign<true>),
            KwPropertyAccess(setTabAlign)),
    FormRow(kPropertyTabAlign, true, kKwPropertyTypeString, KwPropertyAccess(getTabAlign<false>)),
    KW_UINT_ROWS(kPropertyBorderWidth, kBorderWidth, 255),
    FormRow(kPropertyBackColor, false, kKwPropertyTypeCustom,
            KwPropertyAccess(getColor<kBackColor>), KwPropertyAccess(setColor<kBackColor>),
            &kKwCustomNamedColor),
    FormRow(kPropertyBackColor, true, kKwPropertyTypeCustom,
            KwPropertyAccess(getColor<kBackColor>), nullptr, &kKwCustomNamedColor),
    FormRow(kPropertyBorderColor, false, kKwPropertyTypeCustom,
            KwPropertyAccess(getColor<kBorderColor>), KwPropertyAccess(setColor<kBorderColor>),
            &kKwCustomNamedColor),
    FormRow(kPropertyBorderColor, true, kKwPropertyTypeCustom,
            KwPropertyAccess(getColor<kBorderColor>), nullptr, &kKwCustomNamedColor),
    KW_FLAG_ROWS(kPropertyHGrid, kHGrid),
    KW_FLAG_ROWS(kPropertyVGrid, kVGrid),
    KW_FLAG_ROWS(kPropertyDontWrap, kDontWrap),
    KW_UINT_ROWS(kPropertyPadding, kPadding, 255),
    FormRow(kPropertyTabWidths, false, kKwPropertyTypeString,
            KwPropertyAccess(getTabs<true, true>), KwPropertyAccess(setTabs<true>)),
    FormRow(kPropertyTabWidths, true, kKwPropertyTypeString,
            KwPropertyAccess(getTabs<false, true>)),
    Row(kPropertyHidden, kKwPropertyTypeBool, KwPropertyAccess(getHidden<false>),
        KwPropertyAccess(setHidden<false>)),
    Row(kPropertyVisible, kKwPropertyTypeBool, KwPropertyAccess(getHidden<true>),
        KwPropertyAccess(setHidden<true>)),
};
#undef KW_INT_ROWS
#undef KW_UINT_ROWS
#undef KW_FLAG_ROWS

} // namespace

// The row count is computed from the array, so a new row needs no other change. The first member
// links to the table that comes next in the chain.
const KwObjectPropertyTable kKwFieldParagraphRowTable = {
    &kKwFieldTextFormRowTable, uint32_t(sizeof kParagraphRows / sizeof kParagraphRows[0]),
    kParagraphRows};
