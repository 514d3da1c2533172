// Per-card data: copies, the string form turned into paragraphs, and the stored record.
#include "text/card-data.h"

#include "objects/object.h"
#include "system/io-primitives.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <cstdlib>
#include <cstring>
#include <new>

KwCardData::~KwCardData() {
    freeData();
}

void KwCardData::freeData() {
    while (paragraphs_ != nullptr)
        delete static_cast<KwParagraph*>(paragraphs_);
    free(string_);
    string_ = nullptr;
    id_ &= ~kKwCardDataStringForm;
}

void KwCardData::setString(char* string) {
    freeData();
    string_ = string;
    if (string_ != nullptr)
        id_ |= kKwCardDataStringForm;
}

KwCardData* KwCardData::copy(KwField* owner) const {
    auto* copy = new (std::nothrow) KwCardData(getId());
    if (copy == nullptr)
        return nullptr;
    copy->value_ = value_;
    bool ok = true;
    if (string_ != nullptr) {
        char* string = strdup(string_);
        ok = string != nullptr;
        copy->setString(string);
    }
    KwForEachInRing(static_cast<KwParagraph*>(paragraphs_), [&](KwParagraph* paragraph) {
        KwParagraph* paragraph_copy = ok ? paragraph->copy() : nullptr;
        ok = paragraph_copy != nullptr;
        if (ok) {
            paragraph_copy->setOwner(owner);
            paragraph_copy->appendTo(copy->paragraphs_);
        }
    });
    if (!ok) {
        delete copy;
        return nullptr;
    }
    return copy;
}

KwParagraph* KwCardData::getParagraphs() {
    if (string_ != nullptr) {
        char* string = string_;
        string_ = nullptr;
        id_ &= ~kKwCardDataStringForm;
        // One paragraph a line; runs of line feeds make no empty paragraphs.
        for (char* line = string; *line != '\0';) {
            size_t length = strcspn(line, "\n");
            KwStringRef text = nullptr;
            KwParagraph* paragraph = nullptr;
            if (length != 0 &&
                KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(line),
                                              uindex_t(length), text) &&
                (paragraph = new (std::nothrow) KwParagraph) != nullptr) {
                if (paragraph->setText(text))
                    paragraph->appendTo(paragraphs_);
                else
                    delete paragraph;
            }
            if (text != nullptr)
                KwValueRelease(text);
            line += length;
            line += *line == '\n' ? 1 : 0;
        }
        free(string);
    }
    if (paragraphs_ == nullptr) {
        auto* paragraph = new (std::nothrow) KwParagraph;
        if (paragraph == nullptr || !paragraph->ensureBlock()) {
            delete paragraph;
            return nullptr;
        }
        paragraph->appendTo(paragraphs_);
    }
    return static_cast<KwParagraph*>(paragraphs_);
}

KwIOStatus KwCardData::load(KwFileHandle* handle, KwObject* owner, uint32_t version) {
    freeData();
    KwIOStatus status = KwIOReadUInt32(id_, handle);
    if (status != kKwIOStatusNormal)
        return status;
    if (owner != nullptr && owner->getType() == kKwObjectTypeButton) {
        uint8_t hilite;
        if ((status = KwIOReadUInt8(hilite, handle)) == kKwIOStatusNormal)
            setHilite(hilite != 0);
        return status;
    }
    if (isStringForm()) {
        char* string = nullptr;
        if ((status = KwIOReadCString(string, handle, 1)) != kKwIOStatusNormal)
            return status;
        // An empty string is no text at all.
        uint32_t id = id_;
        setString(string);
        id_ = string != nullptr ? id : id & ~kKwCardDataStringForm;
        return kKwIOStatusNormal;
    }
    KwField* field = owner != nullptr && owner->getType() == kKwObjectTypeField
                         ? static_cast<KwField*>(owner)
                         : nullptr;
    return KwParagraphsLoad(handle, version, field, paragraphs_);
}

KwIOStatus KwCardData::save(KwFileHandle* handle, uint8_t tag, uint32_t card_filter, KwField* owner,
                            uint32_t version) {
    if (card_filter != 0 && id_ != card_filter)
        return kKwIOStatusNormal;
    KwIOStatus status = KwIOWriteUInt8(tag, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(card_filter != 0 ? 0 : id_, handle);
    if (status != kKwIOStatusNormal)
        return status;
    if (tag == kKwCardDataButtonTag)
        return KwIOWriteUInt8(getHilite() ? 1 : 0, handle);
    if (isStringForm())
        return KwIOWriteCString(string_, handle, 1);
    KwForEachInRing(static_cast<KwParagraph*>(paragraphs_), [&](KwParagraph* paragraph) {
        if (status != kKwIOStatusNormal)
            return;
        paragraph->setOwner(owner);
        status = paragraph->save(handle, version);
    });
    return status;
}
