// The field's range rows of text forms and computed properties: the range's text, UTF-16 text and
// styled array, its character and line number, its place on the card, its encoding and the runs
// of flagged text in it.
#include "text/field-range-rows.h"

#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/object-properties.h"
#include "text/field-range.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : uint32_t {
    kPropertyFormattedLeft = 555,
    kPropertyFormattedTop = 556,
    kPropertyFormattedWidth = 557,
    kPropertyFormattedHeight = 558,
    kPropertyFormattedRect = 559,
    kPropertyText = 568,
    kPropertyUnicodeText = 569,
    kPropertyPlainText = 574,
    kPropertyUnicodePlainText = 575,
    kPropertyFormattedText = 576,
    kPropertyUnicodeFormattedText = 577,
    kPropertyStyledText = 572,
    kPropertyFormattedStyledText = 573,
    kPropertyCharIndex = 592,
    kPropertyLineIndex = 593,
    kPropertyFlaggedRanges = 604,
    kPropertyEncoding = 607,
};

void Fail(KwExecContext& ctxt) {
    ctxt.setStatus(kKwExecStatusError);
}

// --- text ---

// The range's text in one of the export's forms: as it stands, with list labels, or with a
// line feed at every wrap point too.
enum class TextForm { kText, kPlain, kFormatted };
bool ExportRange(const void* target, TextForm form, KwStringRef& r_text) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwField& field = KwFieldOfRangeTarget(target);
    switch (form) {
    case TextForm::kText:
        return field.exportText(range.part, range.start, range.finish, r_text);
    case TextForm::kPlain:
        return field.exportPlainText(range.part, range.start, range.finish, r_text);
    case TextForm::kFormatted:
        return field.exportFormattedText(range.part, range.start, range.finish, r_text);
    }
    return false;
}
template <TextForm form> void getText(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!ExportRange(target, form, r_value))
        Fail(ctxt);
}
template <TextForm form>
void getUnicodeText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwStringRef text = nullptr;
    KwDataRef data = nullptr;
    bool done = ExportRange(target, form, text) &&
                KwStringEncode(text, kKwStringEncodingUTF16, false, data);
    if (text != nullptr)
        KwValueRelease(text);
    if (!done)
        return Fail(ctxt);
    r_value = data;
}
void setText(KwExecContext& ctxt, const void* target, KwStringRef value) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    if (!KwFieldOfRangeTarget(target).replaceRange(range.part, range.start, range.finish,
                                                   value != nullptr ? value : kKwEmptyString,
                                                   false, kKwDeleteLeaveNothing))
        Fail(ctxt);
}
void setUnicodeText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwDataRef data = nullptr;
    KwStringRef text = nullptr;
    bool decoded = ctxt.convertToData(value, data) &&
                   KwStringDecode(data, kKwStringEncodingUTF16, false, text);
    if (data != nullptr)
        KwValueRelease(data);
    if (!decoded)
        return Fail(ctxt);
    setText(ctxt, target, text);
    KwValueRelease(text);
}

// --- styled arrays ---

template <bool formatted, bool effective>
void getStyledText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwArrayRef array = nullptr;
    if (!KwFieldOfRangeTarget(target).exportStyledArrayOfCard(range.part, range.start,
                                                             range.finish, formatted, effective,
                                                             array))
        return Fail(ctxt);
    r_value = array;
}
void setStyledText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    if (!KwFieldOfRangeTarget(target).setStyledText(ctxt, range.part, range.start,
                                                   range.finish, value))
        Fail(ctxt);
}

// --- character and line numbers ---

void getCharIndex(KwExecContext& ctxt, const void* target, uint32_t& r_value) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    int32_t count = 0;
    if (!KwFieldCharactersBefore(KwFieldOfRangeTarget(target), range.part, range.start, count))
        return Fail(ctxt);
    r_value = uint32_t(count) + 1;
}
void getLineIndex(KwExecContext& ctxt, const void* target, uint32_t& r_value) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    int32_t start = range.start, finish = range.finish, number = 0;
    if (KwFieldRangeFirstParagraph(KwFieldOfRangeTarget(target), range.part, start, finish,
                                   &number) == nullptr)
        return Fail(ctxt);
    r_value = uint32_t(number);
}

// --- the range on the card ---

struct Geometry {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// All zero for a field that is not open.
Geometry MeasureRange(const void* target) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwField& field = KwFieldOfRangeTarget(target);
    Geometry geometry;
    if (field.getOpenCount() == 0)
        return geometry;
    int32_t start = range.start, finish = range.finish;
    KwParagraph* first = KwFieldRangeFirstParagraph(field, range.part, start, finish);
    if (first == nullptr)
        return geometry;
    int32_t fixed = field.getFlag(kKwFieldFlagFixedLineHeight) ? field.getFixedHeight() : 0;
    int32_t line_top = 0, x = 0;
    first->getIndexPosition(start, fixed, line_top, x);
    geometry.top = field.getParagraphY(first) + field.getContentTop() + line_top;
    int32_t smallest = INT32_MAX, largest = INT32_MIN, height = 0;
    int32_t from = start, to = finish, remaining = finish;
    KwParagraph* list = field.resolveParagraphs(range.part);
    for (KwParagraph* paragraph = first;;) {
        height += paragraph->getLineBottom(std::min(remaining, paragraph->getLength()), fixed);
        remaining -= paragraph->getLength() + 1;
        int32_t left = 0, right = 0;
        paragraph->getRangeExtents(from, to, left, right);
        if (left <= right) {
            smallest = std::min(smallest, left);
            largest = std::max(largest, right);
        }
        paragraph = paragraph->nextParagraph();
        if (to <= 0 || paragraph == list)
            break;
    }
    if (smallest > largest)
        smallest = largest = 0;
    geometry.left = field.getContentLeft() + smallest;
    geometry.width = largest - smallest;
    geometry.height = height - line_top;
    return geometry;
}

template <int32_t Geometry::*member>
void getFormatted(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = MeasureRange(target).*member;
}
void getFormattedRect(KwExecContext&, const void* target, KwRectangle& r_value) {
    Geometry g = MeasureRange(target);
    r_value = {int16_t(g.left), int16_t(g.top), uint16_t(std::max(g.width, 0)),
               uint16_t(std::max(g.height, 0))};
}

// --- encoding and flagged runs ---

void getEncoding(KwExecContext&, const void* target, int32_t& r_value) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    int32_t answer = -1;
    KwFieldRangeVisitParagraphs(KwFieldOfRangeTarget(target), range.part, range.start,
                                range.finish, [&](KwParagraph& paragraph, int32_t, int32_t) {
                                    KwStringRef text = paragraph.getText();
                                    int32_t own =
                                        KwStringIsNative(text) || KwStringCanBeNative(text) ? 0
                                                                                            : 1;
                                    answer = answer == -1 || answer == own ? own : 2;
                                    return answer != 2;
                                });
    r_value = std::max(answer, 0);
}

// The flagged ranges of a range of text, or of the whole text of the card for the field's own row.
struct FlagScope {
    KwField& field;
    uint32_t part;
    int32_t start, finish;
};
FlagScope RangeScope(const void* target) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    return {KwFieldOfRangeTarget(target), range.part, range.start, range.finish};
}
FlagScope WholeScope(const void* target) {
    return {static_cast<KwField&>(KwObjectOfTarget(target)), KwPartOfTarget(target), 0, INT32_MAX};
}

template <FlagScope (*of)(const void*)>
void getFlaggedRanges(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    FlagScope range = of(target);
    KwField& field = range.field;
    int32_t before = 0;
    if (!KwFieldCharactersBefore(field, range.part, range.start, before))
        return Fail(ctxt);
    std::vector<std::pair<int32_t, int32_t>> runs;
    bool measured = true, first = true;
    int32_t offset = 0; // characters before the paragraph, less those before the range
    KwFieldRangeVisitParagraphs(
        field, range.part, range.start, range.finish,
        [&](KwParagraph& paragraph, int32_t from, int32_t to) {
            KwStringRef text = paragraph.getText();
            if (first) {
                KwRange head = {};
                measured = KwStringUnmapIndices(text, kKwCharUnitGrapheme, 0, uindex_t(from), head);
                offset = -int32_t(head.length);
                first = false;
            }
            KwRange all = {};
            measured = measured && paragraph.getFlaggedRanges(from, to, offset, runs) &&
                       KwStringUnmapIndices(text, kKwCharUnitGrapheme, 0,
                                            uindex_t(paragraph.getLength()), all);
            offset += int32_t(all.length) + 1;
            return measured;
        });
    if (!measured)
        return Fail(ctxt);
    std::string text;
    for (const auto& run : runs)
        text += (text.empty() ? "" : "\n") + std::to_string(run.first) + "," +
                std::to_string(run.second);
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                       uindex_t(text.size()), r_value))
        Fail(ctxt);
}

// One pair "first,last" a line; false for anything else.
bool ParseRanges(KwStringRef text, std::vector<std::pair<int32_t, int32_t>>& r_pairs) {
    std::string bytes;
    for (uindex_t i = 0, n = KwStringGetLength(text); i < n; i++) {
        unichar_t c = KwStringGetCharAtIndex(text, i);
        bytes.push_back(c < 128 ? char(c) : '?');
    }
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        int first = 0, last = 0;
        char rest = 0;
        if (std::sscanf(line.c_str(), " %d , %d %c", &first, &last, &rest) != 2)
            return false;
        r_pairs.emplace_back(first, last);
    }
    return true;
}

// Clears the flag over the range, then flags each run given, counted from its first character.
template <FlagScope (*of)(const void*)>
void setFlaggedRanges(KwExecContext& ctxt, const void* target, KwStringRef value) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (!ParseRanges(value != nullptr ? value : kKwEmptyString, pairs))
        return Fail(ctxt);
    FlagScope range = of(target);
    KwField& field = range.field;
    int32_t before = 0;
    if (!KwFieldCharactersBefore(field, range.part, range.start, before))
        return Fail(ctxt);
    auto flag = [&](int32_t start, int32_t finish, bool on) {
        KwFieldRangeVisitParagraphs(
            field, range.part, start, finish,
            [on](KwParagraph& paragraph, int32_t from, int32_t to) {
                int32_t length = paragraph.getLength();
                if (from < length + 1)
                    KwParagraphSetBlocksInRange(paragraph, from, std::min(to, length),
                                                [on](KwBlock& block) { block.setFlagged(on); });
                return true;
            });
    };
    flag(range.start, range.finish, false);
    for (const auto& [first, last] : pairs) {
        if (first < 1 || last < first)
            continue;
        int32_t start = KwFieldPositionOfCharacter(field, range.part, before + first - 1);
        int32_t finish = KwFieldPositionOfCharacter(field, range.part, before + last);
        flag(std::max(start, range.start), std::min(finish, range.finish), true);
    }
}

constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return {id, false, type, info, getter, setter, false, false, kKwChunkRowCharacters};
}
constexpr KwPropertyInfo FormRow(uint32_t id, bool effective, KwPropertyAccessor getter,
                                 KwPropertyAccessor setter = nullptr) {
    return {id, effective, kKwPropertyTypeAny, nullptr, getter, setter, true, false,
            kKwChunkRowCharacters};
}

const KwPropertyInfo kTextFormRows[] = {
    Row(kPropertyText, kKwPropertyTypeString, KwPropertyAccess(getText<TextForm::kText>),
        KwPropertyAccess(setText)),
    Row(kPropertyUnicodeText, kKwPropertyTypeAny,
        KwPropertyAccess(getUnicodeText<TextForm::kText>), KwPropertyAccess(setUnicodeText)),
    Row(kPropertyPlainText, kKwPropertyTypeString, KwPropertyAccess(getText<TextForm::kPlain>)),
    Row(kPropertyUnicodePlainText, kKwPropertyTypeAny,
        KwPropertyAccess(getUnicodeText<TextForm::kPlain>)),
    Row(kPropertyFormattedText, kKwPropertyTypeString,
        KwPropertyAccess(getText<TextForm::kFormatted>)),
    Row(kPropertyUnicodeFormattedText, kKwPropertyTypeAny,
        KwPropertyAccess(getUnicodeText<TextForm::kFormatted>)),
    FormRow(kPropertyStyledText, false, KwPropertyAccess(getStyledText<false, false>),
            KwPropertyAccess(setStyledText)),
    FormRow(kPropertyStyledText, true, KwPropertyAccess(getStyledText<false, true>)),
    FormRow(kPropertyFormattedStyledText, false, KwPropertyAccess(getStyledText<true, false>)),
    FormRow(kPropertyFormattedStyledText, true, KwPropertyAccess(getStyledText<true, true>)),
    Row(kPropertyCharIndex, kKwPropertyTypeUInt32, KwPropertyAccess(getCharIndex)),
    Row(kPropertyLineIndex, kKwPropertyTypeUInt32, KwPropertyAccess(getLineIndex)),
    Row(kPropertyFormattedTop, kKwPropertyTypeInt32, KwPropertyAccess(getFormatted<&Geometry::top>)),
    Row(kPropertyFormattedLeft, kKwPropertyTypeInt32,
        KwPropertyAccess(getFormatted<&Geometry::left>)),
    Row(kPropertyFormattedWidth, kKwPropertyTypeInt32,
        KwPropertyAccess(getFormatted<&Geometry::width>)),
    Row(kPropertyFormattedHeight, kKwPropertyTypeInt32,
        KwPropertyAccess(getFormatted<&Geometry::height>)),
    Row(kPropertyFormattedRect, kKwPropertyTypeRectangle, KwPropertyAccess(getFormattedRect)),
    Row(kPropertyEncoding, kKwPropertyTypeEnum, KwPropertyAccess(getEncoding), nullptr,
        &kKwEnumEncoding),
    Row(kPropertyFlaggedRanges, kKwPropertyTypeString,
        KwPropertyAccess(getFlaggedRanges<RangeScope>),
        KwPropertyAccess(setFlaggedRanges<RangeScope>)),
    // The field's own row: the whole text of the card.
    KwObjectPropertyRow(kPropertyFlaggedRanges, kKwPropertyTypeString,
                        KwPropertyAccess(getFlaggedRanges<WholeScope>),
                        KwPropertyAccess(setFlaggedRanges<WholeScope>)),
};

} // namespace

const KwObjectPropertyTable kKwFieldTextFormRowTable = {
    &kKwFieldRangeExportRowTable, uint32_t(sizeof kTextFormRows / sizeof kTextFormRows[0]),
    kTextFormRows};
