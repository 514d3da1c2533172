// What the text export and import tests share: a closed field holding paragraphs made from lines
// of text, and the exports of its whole text.
#pragma once

#include "text_model_fixture.h"

#include "text/ring-walk.h"
#include "text/text-walk.h"

#include <string>

class TextFormsTest : public FieldTextTest {
  protected:
    // The field's text becomes one paragraph per line of the text.
    void setText(const char* text) {
        Owned<__KwString> string(MakeString(text));
        field_.setParagraphs(KwParagraphsFromText(&field_, string.get()));
    }
    KwParagraph* paragraph(int n) const {
        KwParagraph* p = field_.getParagraphs();
        while (n-- > 0)
            p = p->nextParagraph();
        return p;
    }
    void setList(int n, uint8_t style, uint8_t depth = 1) {
        ASSERT_TRUE(paragraph(n)->setListStyle(style));
        ASSERT_TRUE(paragraph(n)->setListDepth(uint8_t(depth - 1)));
    }
    // The exports of [start, end) of the text, as UTF-8 free native text.
    std::string text(int32_t start = 0, int32_t end = kKwNoIndex) {
        Owned<__KwString> out;
        EXPECT_TRUE(field_.exportText(0, start, end, out.out()));
        return TextOf(out.get());
    }
    std::u16string plainText(int32_t start = 0, int32_t end = kKwNoIndex) {
        Owned<__KwString> out;
        EXPECT_TRUE(field_.exportPlainText(0, start, end, out.out()));
        return UnitsOf(out.get());
    }
    std::u16string formattedText() {
        Owned<__KwString> out;
        EXPECT_TRUE(field_.exportFormattedText(0, 0, kKwNoIndex, out.out()));
        return UnitsOf(out.get());
    }
};

// The texts of the list's paragraphs joined by "|" (UTF-16 units beyond native as "?").
inline std::string ParagraphTexts(KwParagraph* first) {
    std::string texts;
    KwForEachInRing(first, [&](KwParagraph* p) {
        if (p != first)
            texts += "|";
        std::u16string units = UnitsOf(p->getText());
        for (char16_t c : units)
            texts += c < 0x100 ? char(c) : '?';
    });
    return texts;
}
