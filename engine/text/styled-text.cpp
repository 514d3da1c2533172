// Styled text: its paragraph list, its visits and its stored record.
#include "text/styled-text.h"

#include "objects/object-visitor.h"
#include "system/io-primitives.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <new>

KwStyledText::~KwStyledText() {
    setParagraphs(nullptr);
}

KwParagraph* KwStyledText::getParagraphs() const {
    return static_cast<KwParagraph*>(paragraphs_);
}

void KwStyledText::setParagraphs(KwParagraph* paragraphs) {
    while (paragraphs_ != nullptr)
        delete static_cast<KwParagraph*>(paragraphs_);
    if (paragraphs != nullptr)
        paragraphs->insertTo(paragraphs_);
}

KwParagraph* KwStyledText::takeParagraphs(KwField* owner) {
    // The paragraphs leave the list one by one and stay linked in order: a ring no list holds.
    KwListNode* first = nullptr;
    KwListNode* last = nullptr;
    while (paragraphs_ != nullptr) {
        KwListNode* node = paragraphs_;
        node->remove(paragraphs_);
        auto* paragraph = static_cast<KwParagraph*>(node);
        paragraph->setOwner(owner);
        // A stored paragraph may come without blocks; where it goes, its text is walked by them.
        paragraph->ensureBlock();
        if (last == nullptr)
            first = node;
        else
            last->insertAfter(node);
        last = node;
    }
    return static_cast<KwParagraph*>(first);
}

bool KwStyledText::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnStyledText(this);
}

bool KwStyledText::visitChildren(uint32_t flags, uint32_t, KwObjectVisitor& visitor) {
    bool going_on = true;
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        going_on = going_on && paragraph->visit(visitor, flags);
    });
    return going_on;
}

KwIOStatus KwStyledText::save(KwFileHandle* handle, uint32_t, bool, uint32_t version) {
    KwIOStatus status = KwIOWriteUInt8(kKwStyledTextTag, handle);
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        if (status == kKwIOStatusNormal)
            status = paragraph->save(handle, version);
    });
    return status;
}

KwIOStatus KwStyledText::load(KwFileHandle* handle, uint32_t version) {
    return KwParagraphsLoad(handle, version, KwFieldFromObject(getOwner()), paragraphs_);
}
