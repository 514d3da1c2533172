// Per-card data: the text one card shows in a background field (or the one shared text), the
// hilite of an unshared button on a card, and the scroll offset a field remembers per card.
#pragma once

#include "base/list-node.h"
#include "foundation.h"

#include <cstdint>

class KwField;
class KwFileHandle;
class KwObject;
class KwParagraph;
enum KwIOStatus : uint32_t;

// The record tags of a field's and a button's nodes.
inline constexpr uint8_t kKwCardDataFieldTag = 11, kKwCardDataButtonTag = 9;
// The top bit of the stored id: the text is held as one string.
inline constexpr uint32_t kKwCardDataStringForm = 0x80000000;

// A node of a field's or button's ring, one per card id (0: the shared text). It holds one of:
// a ring of paragraphs, the whole text as a string with line feeds between paragraphs (as old
// files store it, up to 254 characters), a button's hilite, or a field's remembered scroll.
class KwCardData : public KwListNode {
  public:
    explicit KwCardData(uint32_t card_id = 0) : id_(card_id & ~kKwCardDataStringForm) {}
    KwCardData(const KwCardData&) = delete;
    // A deep copy with the same id: its paragraphs owned by owner (none when null). Null when
    // memory runs out.
    KwCardData* copy(KwField* owner) const;
    // Frees the paragraphs or the string.
    ~KwCardData() override;

    KwCardData* nextNode() const { return static_cast<KwCardData*>(next()); }

    uint32_t getId() const { return id_ & ~kKwCardDataStringForm; }
    void setId(uint32_t id) { id_ = (id_ & kKwCardDataStringForm) | (id & ~kKwCardDataStringForm); }
    bool isStringForm() const { return (id_ & kKwCardDataStringForm) != 0; }

    bool getHilite() const { return value_ != 0; }
    void setHilite(bool on) { value_ = on ? 1 : 0; }
    // A button's hilite with its mixed state: 0 false, 1 true, 2 mixed (stored as true).
    uint8_t getHiliteValue() const { return uint8_t(value_); }
    void setHiliteValue(uint8_t hilite) { value_ = hilite; }
    int32_t getScroll() const { return int32_t(value_); }
    void setScroll(int32_t offset) { value_ = uint32_t(offset); }

    // The paragraphs, made first from the string form (one per non-empty line) or as one empty
    // paragraph when there are none; null only when memory runs out.
    KwParagraph* getParagraphs();
    // Whether any paragraph (or string) is held.
    bool hasText() const { return paragraphs_ != nullptr || string_ != nullptr; }
    // The list itself, for handing the paragraphs to and from a field whole.
    KwListNode*& paragraphList() { return paragraphs_; }
    // The string form of a text, as old files held it; the node owns it (a malloc block).
    void setString(char* string);

    // The record after its tag: the id, then the hilite (a button owner), the string or the
    // paragraph records; the tag after the last paragraph is given back.
    KwIOStatus load(KwFileHandle* handle, KwObject* owner, uint32_t version);
    // The record with its tag. With a card filter other than 0 only the node of that id writes,
    // with the id 0; the paragraphs are given the owner field first.
    KwIOStatus save(KwFileHandle* handle, uint8_t tag, uint32_t card_filter, KwField* owner,
                    uint32_t version);

  private:
    void freeData();

    uint32_t id_;
    KwListNode* paragraphs_ = nullptr;
    char* string_ = nullptr;
    uint32_t value_ = 0; // a button's hilite or a remembered scroll offset
};
