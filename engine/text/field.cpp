// The field as its paragraphs see it: defaults, font, shown paragraphs and references to them.
#include "text/field.h"

#include "base/number-parse.h"
#include "stacks/stack.h"
#include "text/font.h"
#include "text/paragraph.h"

#include <algorithm>
#include <new>

KwLinkParagraphs Kwlinkparagraphs;

void KwParagraphForgetReferences(KwParagraph* paragraph, KwParagraph* replacement) {
    if (KwField* owner = paragraph->getOwner())
        owner->forgetParagraph(paragraph, replacement);
    for (KwParagraph** link : {&Kwlinkparagraphs.first, &Kwlinkparagraphs.last})
        if (*link == paragraph)
            *link = replacement;
}

KwField::KwField() {
    setFlag(true, uint32_t(kKwObjectFlagTraversalOn) | kKwFieldFlagFixedLineHeight);
    setMargins(8);
}

KwField::~KwField() {
    freeParagraphs();
    KwFontRelease(font_);
    delete[] tab_stops_;
    delete[] tab_alignments_;
}

KwParagraph* KwField::getParagraphs() const {
    return static_cast<KwParagraph*>(paragraphs_);
}

void KwField::freeParagraphs() {
    while (paragraphs_ != nullptr)
        delete static_cast<KwParagraph*>(paragraphs_);
}

void KwField::setParagraphs(KwParagraph* paragraphs) {
    freeParagraphs();
    if (paragraphs != nullptr)
        paragraphs->insertTo(paragraphs_);
}

void KwField::setFont(KwFont* font) {
    if (font != nullptr)
        KwFontRetain(font);
    KwFontRelease(font_);
    font_ = font;
}

const uint16_t* KwField::getTabStops(uint16_t& r_count) const {
    r_count = tab_stop_count_;
    return tab_stops_;
}

const uint32_t* KwField::getTabAlignments(uint16_t& r_count) const {
    r_count = tab_alignment_count_;
    return tab_alignments_;
}

// Replaces an owned array by a copy of count values.
template <typename T>
static bool ReplaceArray(T*& x_array, uint16_t& x_count, const T* values, uint16_t count) {
    T* copy = nullptr;
    if (count != 0) {
        copy = new (std::nothrow) T[count];
        if (copy == nullptr)
            return false;
        std::copy(values, values + count, copy);
    }
    delete[] x_array;
    x_array = copy;
    x_count = count;
    return true;
}

bool KwField::setTabStops(const uint16_t* stops, uint16_t count) {
    return ReplaceArray(tab_stops_, tab_stop_count_, stops, count);
}

bool KwField::setTabAlignments(const uint32_t* alignments, uint16_t count) {
    return ReplaceArray(tab_alignments_, tab_alignment_count_, alignments, count);
}

KwObject* KwField::resolveImageSource(KwStringRef source) {
    KwStackBase* stack_base = getStackObject();
    if (stack_base == nullptr || KwStringIsEmpty(source))
        return nullptr;
    KwStack* stack = static_cast<KwStack*>(stack_base);
    int32_t id;
    if (KwStringToInteger(source, id))
        return id > 0 ? stack->findObjectById(kKwObjectTypeImage, uint32_t(id)) : nullptr;
    KwNameRef name = nullptr;
    if (!KwNameCreate(source, name))
        return nullptr;
    KwObject* image = stack->findObjectByTypeAndName(kKwObjectTypeImage, name);
    KwValueRelease(name);
    return image;
}

void KwField::forgetParagraph(KwParagraph* paragraph, KwParagraph* replacement) {
    for (KwParagraph** reference : {&top_, &focused_, &selection_start_, &selection_end_})
        if (*reference == paragraph)
            *reference = replacement;
}
