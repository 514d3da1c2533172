// What the text import fuzz targets check of the paragraphs an import makes, and the exports
// they run over them.
#pragma once

#include "fuzz-support.h"
#include "text/block.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <cstdint>

// A ring of at least one paragraph, each covered by its blocks in order without gaps.
inline void FuzzCheckParagraphs(KwParagraph* first) {
    FuzzRequire(first != nullptr);
    KwParagraph* paragraph = first;
    do {
        KwBlock* block = paragraph->getBlocks();
        FuzzRequire(block != nullptr);
        int32_t index = 0;
        KwBlock* each = block;
        do {
            FuzzRequire(each->getIndex() == index && each->getLength() >= 0);
            index = each->getEnd();
            each = each->nextBlock();
        } while (each != block);
        FuzzRequire(index == paragraph->getLength());
        paragraph = paragraph->nextParagraph();
    } while (paragraph != first);
}

// Every export of the field's text succeeds; answers its HTML (the caller's).
inline KwDataRef FuzzExportForms(KwField& field) {
    KwStringRef text = nullptr;
    FuzzRequire(field.exportPlainText(0, 0, INT32_MAX, text));
    KwValueRelease(text);
    FuzzRequire(field.exportRtf(field.getParagraphs(), 0, INT32_MAX, text));
    KwValueRelease(text);
    KwDataRef html = nullptr;
    FuzzRequire(field.exportHtml(field.getParagraphs(), 0, INT32_MAX, true, html));
    KwValueRelease(html);
    FuzzRequire(field.exportHtml(field.getParagraphs(), 0, INT32_MAX, false, html));
    return html;
}
