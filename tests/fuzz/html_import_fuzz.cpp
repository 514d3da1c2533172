// Fuzz target: arbitrary bytes read as the field's HTML always give a paragraph list whose blocks
// cover each paragraph's text, which exports as HTML and as RTF and whose HTML reads back.
#include "fuzz-engine-support.h"
#include "text-import-fuzz-support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwDataRef bytes = nullptr;
    FuzzRequire(KwDataCreateWithBytes(data, uindex_t(size), bytes));
    KwField field;
    KwParagraph* list = field.importHtml(bytes);
    KwValueRelease(bytes);
    FuzzCheckParagraphs(list);
    field.setParagraphs(list);
    KwDataRef html = FuzzExportForms(field);
    KwParagraph* again = field.importHtml(html);
    FuzzCheckParagraphs(again);
    KwValueRelease(html);
    field.setParagraphs(again);
    FuzzDropPendingError();
    return 0;
}
