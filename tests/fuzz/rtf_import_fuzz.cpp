// Fuzz target: arbitrary bytes read as RTF always give a paragraph list whose blocks cover each
// paragraph's text, which exports as HTML and as RTF and whose RTF reads back.
#include "fuzz-engine-support.h"
#include "text-import-fuzz-support.h"

#include "text/rtf-text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwStringRef text = nullptr;
    FuzzRequire(KwStringCreateWithNativeChars(data, uindex_t(size), text));
    KwField field;
    KwParagraph* list = KwImportRtf(&field, text);
    KwValueRelease(text);
    FuzzCheckParagraphs(list);
    field.setParagraphs(list);
    KwDataRef html = FuzzExportForms(field);
    KwValueRelease(html);
    KwStringRef rtf = nullptr;
    FuzzRequire(field.exportRtf(field.getParagraphs(), 0, INT32_MAX, rtf));
    KwParagraph* again = KwImportRtf(&field, rtf);
    KwValueRelease(rtf);
    FuzzCheckParagraphs(again);
    field.setParagraphs(again);
    FuzzDropPendingError();
    return 0;
}
