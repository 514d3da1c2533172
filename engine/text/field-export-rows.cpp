// The property rows of the field's exported text forms: HTML, RTF, and plain text with list
// labels and wrap points, for the whole text of a card and for a range of it.
#include "text/field-range-rows.h"

#include "exec/exec-context.h"
#include "objects/object-properties.h"
#include "text/field-range.h"
#include "text/field.h"

#include <string>

namespace {

enum : uint32_t {
    kPropertyHtmlText = 0x23a,
    kPropertyRtfText = 0x23b,
    kPropertyPlainText = 0x23e,
    kPropertyUnicodePlainText = 0x23f,
    kPropertyFormattedText = 0x240,
    kPropertyUnicodeFormattedText = 0x241,
};

void Check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

// What a row works on: the field, the card and the range ([kKwWholeText, kKwWholeText) for the
// field's own rows).
struct Range {
    KwField& field;
    uint32_t part;
    int32_t start, finish;
};
Range WholeText(const void* target) {
    return {static_cast<KwField&>(KwObjectOfTarget(target)), KwPartOfTarget(target), kKwWholeText,
            kKwWholeText};
}
Range TextRange(const void* target) {
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    return {KwFieldOfRangeTarget(target), range.part, range.start, range.finish};
}
// The offsets an export takes: all of the text for the whole.
int32_t ExportStart(const Range& r) { return r.start == kKwWholeText ? 0 : r.start; }
int32_t ExportEnd(const Range& r) { return r.finish == kKwWholeText ? INT32_MAX : r.finish; }

enum class Plain { kLabels, kFormatted };
template <Range (*of)(const void*), Plain form, bool unicode>
void getPlain(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    Range r = of(target);
    KwStringRef text = nullptr;
    bool done = form == Plain::kLabels
                    ? r.field.exportPlainText(r.part, ExportStart(r), ExportEnd(r), text)
                    : r.field.exportFormattedText(r.part, ExportStart(r), ExportEnd(r), text);
    if (!done)
        return Check(ctxt, false);
    if (!unicode) {
        r_value = text;
        return;
    }
    KwDataRef data = nullptr;
    done = KwStringEncode(text, kKwStringEncodingUTF16, false, data);
    KwValueRelease(text);
    Check(ctxt, done);
    r_value = data;
}

// Formatted text back into paragraphs: a blank line separates two, a single line feed is a space.
KwStringRef UnformatText(KwStringRef text) {
    KwStringRef plain = nullptr;
    if (!KwStringCreateMutable(0, plain))
        return nullptr;
    uindex_t length = KwStringGetLength(text);
    bool ok = true;
    for (uindex_t i = 0; i < length && ok;) {
        unichar_t c = KwStringGetCharAtIndex(text, i);
        if (c != '\n') {
            ok = KwStringAppendChar(plain, c);
            i++;
            continue;
        }
        uindex_t run = 0;
        while (i < length && KwStringGetCharAtIndex(text, i) == '\n') {
            run++;
            i++;
        }
        for (uindex_t n = 0; ok && n < (run == 1 ? 1 : run - 1); n++)
            ok = KwStringAppendChar(plain, run == 1 ? ' ' : '\n');
    }
    if (ok && KwStringCopyAndRelease(plain, plain))
        return plain;
    KwValueRelease(plain);
    return nullptr;
}

void setFormattedText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStringRef text = nullptr;
    if (!ctxt.convertToString(value, text))
        return Check(ctxt, false);
    KwStringRef plain = UnformatText(text);
    KwValueRelease(text);
    if (plain == nullptr)
        return Check(ctxt, false);
    Range r = WholeText(target);
    bool done = r.field.setPlainText(r.part, plain);
    KwValueRelease(plain);
    if (done)
        r.field.relayout(KwField::Relayout::kFromTop);
    Check(ctxt, done);
}

void setUnicodeFormattedText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwDataRef data = nullptr;
    KwStringRef text = nullptr;
    bool decoded = ctxt.convertToData(value, data) &&
                   KwStringDecode(data, kKwStringEncodingUTF16, false, text);
    if (data != nullptr)
        KwValueRelease(data);
    if (!decoded)
        return Check(ctxt, false);
    setFormattedText(ctxt, target, text);
    KwValueRelease(text);
}

template <Range (*of)(const void*), bool effective>
void getHtmlText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    Range r = of(target);
    KwDataRef html = nullptr;
    Check(ctxt, r.field.exportHtmlOfCard(r.part, ExportStart(r), ExportEnd(r), effective, html));
    r_value = html;
}
template <Range (*of)(const void*)>
void setHtmlText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    Range r = of(target);
    Check(ctxt, r.field.setHtmlText(r.part, r.start, r.finish,
                                    value != nullptr ? value : kKwEmptyString));
}

template <Range (*of)(const void*)>
void getRtfText(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    Range r = of(target);
    Check(ctxt, r.field.exportRtfOfCard(r.part, ExportStart(r), ExportEnd(r), r_value));
}
template <Range (*of)(const void*)>
void setRtfText(KwExecContext& ctxt, const void* target, KwStringRef value) {
    Range r = of(target);
    Check(ctxt, r.field.setRtfText(r.part, r.start, r.finish,
                                   value != nullptr ? value : kKwEmptyString));
}

template <Range (*of)(const void*), uint32_t chunk_type>
KwPropertyInfo HtmlRow(bool effective) {
    return {kPropertyHtmlText,
            effective,
            kKwPropertyTypeAny,
            nullptr,
            effective ? KwPropertyAccess(getHtmlText<of, true>)
                      : KwPropertyAccess(getHtmlText<of, false>),
            effective ? nullptr : KwPropertyAccess(setHtmlText<of>),
            true,
            false,
            chunk_type};
}
template <Range (*of)(const void*), uint32_t chunk_type> KwPropertyInfo RtfRow() {
    return {kPropertyRtfText, false, kKwPropertyTypeString, nullptr,
            KwPropertyAccess(getRtfText<of>), KwPropertyAccess(setRtfText<of>), false, false,
            chunk_type};
}
KwPropertyInfo PlainRow(uint32_t id, KwPropertyAccessor getter, KwPropertyAccessor setter) {
    return {id, false, kKwPropertyTypeAny, nullptr, getter, setter, false, false, 0};
}

const KwPropertyInfo kFieldRows[] = {
    HtmlRow<WholeText, 0>(false),
    HtmlRow<WholeText, 0>(true),
    RtfRow<WholeText, 0>(),
    PlainRow(kPropertyPlainText, KwPropertyAccess(getPlain<WholeText, Plain::kLabels, false>),
             nullptr),
    PlainRow(kPropertyUnicodePlainText,
             KwPropertyAccess(getPlain<WholeText, Plain::kLabels, true>), nullptr),
    PlainRow(kPropertyFormattedText,
             KwPropertyAccess(getPlain<WholeText, Plain::kFormatted, false>),
             KwPropertyAccess(setFormattedText)),
    PlainRow(kPropertyUnicodeFormattedText,
             KwPropertyAccess(getPlain<WholeText, Plain::kFormatted, true>),
             KwPropertyAccess(setUnicodeFormattedText)),
};

// The plain-text forms of a range are among the range's text forms.
const KwPropertyInfo kRangeRows[] = {
    HtmlRow<TextRange, kKwChunkRowCharacters>(false),
    HtmlRow<TextRange, kKwChunkRowCharacters>(true),
    RtfRow<TextRange, kKwChunkRowCharacters>(),
};

} // namespace

const KwObjectPropertyTable kKwFieldExportRowTable = {
    &kKwFieldCharacterRowTable, uint32_t(sizeof kFieldRows / sizeof kFieldRows[0]), kFieldRows};
const KwObjectPropertyTable kKwFieldRangeExportRowTable = {
    &kKwObjectPropertyTable, uint32_t(sizeof kRangeRows / sizeof kRangeRows[0]), kRangeRows};
