// Styled text: a bare list of paragraphs outside any field, the unit in which styled text is
// pickled for the clipboard and drag and drop.
#pragma once

#include "objects/object.h"

class KwField;
class KwParagraph;

// The record tag of styled text: the tag, then the paragraph records.
inline constexpr uint8_t kKwStyledTextTag = 25;

class KwStyledText : public KwObject {
  public:
    KwStyledText() = default;
    ~KwStyledText() override;

    bool visitSelf(KwObjectVisitor& visitor) override;
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    // The tag and every paragraph's record; the first failing status ends it.
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    // The paragraph records after the tag the caller read; the tag after the last is given back.
    // The paragraphs are owned by the object's owner when that is a field.
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    // The first paragraph, lent; null when empty.
    KwParagraph* getParagraphs() const;
    // Takes the ring over, the old paragraphs freed first.
    void setParagraphs(KwParagraph* paragraphs);
    // Hands the ring to the new owner (each paragraph owned by it) and leaves the object empty.
    KwParagraph* takeParagraphs(KwField* owner);

  private:
    KwListNode* paragraphs_ = nullptr;
};
