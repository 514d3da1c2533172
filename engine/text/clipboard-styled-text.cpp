// The clipboard's styled-text forms, converted through the template field's importers and
// exporters.
#include "text/clipboard-styled-text.h"

#include "base/clipboard.h"
#include "exec/exec-context.h"
#include "stacks/object-pickle.h"
#include "stacks/object-templates.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"
#include "text/rtf-text.h"
#include "text/styled-text.h"
#include "text/text-walk.h"

#include <new>

namespace {
constexpr int32_t kAllText = 0x7fffffff;

// The field whose exporters and importers make the derived forms.
KwField* ConversionField() {
    return KwFieldFromObject(KwTemplateGet(kKwTemplateField));
}

// The ring (taken over) pickled as one styled-text object.
bool PickleParagraphs(KwParagraph* paragraphs, KwDataRef& r_pickle) {
    if (paragraphs == nullptr)
        return false;
    KwStyledText styled;
    styled.setParagraphs(paragraphs);
    r_pickle = nullptr;
    KwObjectPickleSingle(&styled, 0, r_pickle);
    return r_pickle != nullptr;
}

// The paragraphs of a styled-text pickle, owned by the field; null when it holds none.
KwParagraph* UnpickleParagraphs(KwDataRef pickle, KwField* field) {
    KwListNode* objects = KwObjectUnpickle(pickle, nullptr);
    KwParagraph* paragraphs = nullptr;
    while (objects != nullptr) {
        auto* object = static_cast<KwObject*>(objects->remove(objects));
        if (auto* styled = dynamic_cast<KwStyledText*>(object); styled != nullptr && paragraphs == nullptr)
            paragraphs = styled->takeParagraphs(field);
        delete object;
    }
    return paragraphs;
}

bool AddDerivedForms(KwClipboard& board, KwParagraph* paragraphs) {
    KwField* field = ConversionField();
    if (field == nullptr)
        return false;
    KwStringRef rtf = nullptr, text = nullptr;
    KwDataRef rtf_bytes = nullptr, html = nullptr;
    KwStringRef html_text = nullptr;
    bool added = field->exportRtf(paragraphs, 0, kAllText, rtf) &&
                 KwStringEncode(rtf, kKwStringEncodingNative, false, rtf_bytes) &&
                 board.addForm(kKwClipboardTypeRtf, rtf_bytes) &&
                 field->exportHtml(paragraphs, 0, kAllText, false, html) &&
                 KwStringDecode(html, kKwStringEncodingNative, false, html_text) &&
                 board.addHtml(html_text) &&
                 KwExportPlainTextOfParagraphs(field, paragraphs, 0, kAllText, text) &&
                 board.addText(text);
    for (KwValueRef value : {KwValueRef(rtf), KwValueRef(text), KwValueRef(rtf_bytes),
                             KwValueRef(html), KwValueRef(html_text)})
        if (value != nullptr)
            KwValueRelease(value);
    return added;
}

// A styled form's paragraphs added as styled text; the paragraphs are taken over.
bool AddParagraphs(KwClipboard& board, KwParagraph* paragraphs) {
    KwDataRef pickle = nullptr;
    if (!PickleParagraphs(paragraphs, pickle))
        return false;
    bool added = KwClipboardAddStyledText(board, pickle);
    KwValueRelease(pickle);
    return added;
}

KwObject* LoadStyledText(KwFileHandle* stream, uint32_t version) {
    auto* styled = new (std::nothrow) KwStyledText;
    if (styled != nullptr && styled->load(stream, version) != kKwIOStatusNormal) {
        delete styled;
        return nullptr;
    }
    return styled;
}
} // namespace

bool KwClipboardAddStyledText(KwClipboard& board, KwDataRef pickle) {
    KwField* field = ConversionField();
    KwParagraph* paragraphs = field != nullptr ? UnpickleParagraphs(pickle, field) : nullptr;
    if (paragraphs == nullptr)
        return false;
    board.lock();
    bool added = board.addForm(kKwClipboardTypeStyledText, pickle) &&
                 AddDerivedForms(board, paragraphs);
    board.unlock();
    KwDeleteRing(paragraphs);
    return added;
}

bool KwClipboardAddStyledTextFromParagraphs(KwClipboard& board, KwParagraph* paragraphs) {
    KwListNode* copies = nullptr;
    KwForEachInRing(paragraphs, [&](KwParagraph* source) {
        if (KwParagraph* copy = source->copy())
            copy->appendTo(copies);
    });
    return AddParagraphs(board, static_cast<KwParagraph*>(copies));
}

bool KwClipboardAddStyledTextArray(KwClipboard& board, KwExecContext& ctxt, KwValueRef array) {
    KwField* field = ConversionField();
    KwParagraph* paragraphs = nullptr;
    return field != nullptr && field->importStyledArray(ctxt, array, paragraphs) &&
           AddParagraphs(board, paragraphs);
}

bool KwClipboardAddRtfText(KwClipboard& board, KwStringRef rtf) {
    KwField* field = ConversionField();
    return field != nullptr && AddParagraphs(board, KwImportRtf(field, rtf));
}

bool KwClipboardAddHtmlText(KwClipboard& board, KwStringRef html) {
    KwField* field = ConversionField();
    return field != nullptr && AddParagraphs(board, field->importHtml(html));
}

KwParagraph* KwClipboardCopyAsParagraphs(const KwClipboard& board, KwField* field) {
    if (field == nullptr)
        return nullptr;
    KwDataRef bytes = nullptr;
    KwStringRef text = nullptr;
    KwParagraph* paragraphs = nullptr;
    if (board.copyForm(kKwClipboardTypeStyledText, bytes)) {
        paragraphs = UnpickleParagraphs(bytes, field);
    } else if (board.copyForm(kKwClipboardTypeRtf, bytes)) {
        if (KwStringDecode(bytes, kKwStringEncodingNative, false, text))
            paragraphs = KwImportRtf(field, text);
    } else if (board.copyAsHtml(text)) {
        paragraphs = field->importHtml(text);
    } else if (board.copyAsText(text)) {
        paragraphs = KwParagraphsFromText(field, text);
    }
    if (bytes != nullptr)
        KwValueRelease(bytes);
    if (text != nullptr)
        KwValueRelease(text);
    return paragraphs;
}

bool KwClipboardCopyAsStyledText(const KwClipboard& board, KwDataRef& r_pickle) {
    if (board.copyForm(kKwClipboardTypeStyledText, r_pickle))
        return true;
    return PickleParagraphs(KwClipboardCopyAsParagraphs(board, ConversionField()), r_pickle);
}

bool KwClipboardCopyAsStyledTextArray(const KwClipboard& board, KwArrayRef& r_array) {
    KwField* field = ConversionField();
    KwParagraph* paragraphs = KwClipboardCopyAsParagraphs(board, field);
    bool copied = paragraphs != nullptr &&
                  field->exportStyledArray(paragraphs, 0, kAllText, false, false, r_array);
    KwDeleteRing(paragraphs);
    return copied;
}

bool KwClipboardCopyAsRtfText(const KwClipboard& board, KwStringRef& r_rtf) {
    KwField* field = ConversionField();
    KwParagraph* paragraphs = KwClipboardCopyAsParagraphs(board, field);
    bool copied = paragraphs != nullptr && field->exportRtf(paragraphs, 0, kAllText, r_rtf);
    KwDeleteRing(paragraphs);
    return copied;
}

bool KwClipboardCopyAsHtmlText(const KwClipboard& board, KwStringRef& r_html) {
    KwField* field = ConversionField();
    KwParagraph* paragraphs = KwClipboardCopyAsParagraphs(board, field);
    KwDataRef html = nullptr;
    bool copied = paragraphs != nullptr &&
                  field->exportHtml(paragraphs, 0, kAllText, false, html) &&
                  KwStringDecode(html, kKwStringEncodingNative, false, r_html);
    if (html != nullptr)
        KwValueRelease(html);
    KwDeleteRing(paragraphs);
    return copied;
}

void KwClipboardRegisterStyledTextReader() {
    KwObjectPickleSetLoader(kKwStyledTextTag, LoadStyledText);
}
