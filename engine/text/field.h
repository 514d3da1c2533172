// The field as its paragraphs and blocks see it: the settings they fall back on, the font they
// open with, the images they show, and the references to paragraphs that a freed one must clear.
#pragma once

#include "base/list-node.h"
#include "base/rectangle.h"
#include "stacks/stack-members.h"

#include <cstdint>

class KwParagraph;
struct KwFont;

// Bits of the object flag word that paragraphs read in a field.
enum KwFieldFlags : uint32_t {
    kKwFieldFlagVGrid = 0x1,
    kKwFieldFlagHGrid = 0x2,
    kKwFieldFlagTextAlignMask = 0x600, // 0 left, 0x200 center, 0x400 right, 0x600 justify
    kKwFieldFlagDontWrap = 0x10000,
    kKwFieldFlagFixedLineHeight = 0x20000,
    kKwFieldFlagShowLines = 0x80000,
    kKwFieldFlagListBehavior = 0x200000,
};
inline constexpr unsigned kKwFieldTextAlignShift = 9;

// How the arrow keys move the caret: "default" moves as "logical" does here; "visual" follows the
// order the text shows in, so that right-to-left runs are crossed as they look.
enum KwCursorMovement : uint32_t {
    kKwCursorMovementDefault = 0,
    kKwCursorMovementVisual = 1,
    kKwCursorMovementLogical = 2,
};

// The paragraphs and the rectangle of a link chunk that a press in a locked field armed.
struct KwLinkParagraphs {
    KwParagraph* first = nullptr;
    KwParagraph* last = nullptr;
    KwRectangle rectangle = {};
};
extern KwLinkParagraphs Kwlinkparagraphs;

// The paragraph is going away: every reference its owner field and the armed link keep to it
// moves to the replacement (the paragraph it was joined into), or is cleared for none.
void KwParagraphForgetReferences(KwParagraph* paragraph, KwParagraph* replacement);

// This is the least of the field control that the text model needs: the settings paragraphs fall
// back on, the shown paragraph list with the field's references into it, and the field's font.
// The field control takes the class over and adds the rest (card data, layout, drawing, editing,
// properties, stored records).
class KwField : public KwCardControl {
  public:
    ~KwField() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeField; }
    const char* getTypeName() const override { return "field"; }

    // The shown paragraphs: the list's first node, null when none.
    KwParagraph* getParagraphs() const;
    // Takes the list over (the field frees it); the old list is freed first.
    void setParagraphs(KwParagraph* paragraphs);

    // Lent, retained by the field: the font of the field's blocks without font attributes.
    KwFont* getFont() const { return font_; }
    void setFont(KwFont* font);

    // The width paragraphs lay out in: the field's text area.
    int32_t getContentWidth() const { return content_width_; }
    void setContentWidth(int32_t width) { content_width_ = width; }

    uint8_t getTextAlign() const {
        return (getFlags() & kKwFieldFlagTextAlignMask) >> kKwFieldTextAlignShift;
    }
    int16_t getFirstIndent() const { return indent_; }
    void setFirstIndent(int16_t indent) { indent_ = indent; }
    // -1 from the text, 0 left to right, 1 right to left.
    int32_t getTextDirection() const { return text_direction_; }
    void setTextDirection(int32_t direction) { text_direction_ = direction; }
    uint32_t getCursorMovement() const { return cursor_movement_; }
    void setCursorMovement(uint32_t movement) { cursor_movement_ = movement; }
    // The field's arrays, lent; count 0 and null when it has none.
    const uint16_t* getTabStops(uint16_t& r_count) const;
    const uint32_t* getTabAlignments(uint16_t& r_count) const;
    // Copies of the arrays; false (the field unchanged) when memory runs out.
    bool setTabStops(const uint16_t* stops, uint16_t count);
    bool setTabAlignments(const uint32_t* alignments, uint16_t count);

    // The image control a block's image source names: an id when the source is a whole number,
    // else a name, looked for on the field's stack. Null when there is none.
    virtual KwObject* resolveImageSource(KwStringRef source);

    // Every reference of the field to the paragraph moves to the replacement, or is cleared.
    void forgetParagraph(KwParagraph* paragraph, KwParagraph* replacement);

    KwParagraph* getFocusedParagraph() const { return focused_; }
    KwParagraph* getTopParagraph() const { return top_; }
    KwParagraph* getSelectionStart() const { return selection_start_; }
    KwParagraph* getSelectionEnd() const { return selection_end_; }
    void setFocusedParagraph(KwParagraph* paragraph) { focused_ = paragraph; }
    void setTopParagraph(KwParagraph* paragraph) { top_ = paragraph; }
    void setSelection(KwParagraph* start, KwParagraph* end) {
        selection_start_ = start;
        selection_end_ = end;
    }

  protected:
    KwField();

  private:
    void freeParagraphs();

    KwListNode* paragraphs_ = nullptr;
    KwFont* font_ = nullptr;
    int16_t indent_ = 0;
    int32_t content_width_ = 0;
    int32_t text_direction_ = -1;
    uint32_t cursor_movement_ = kKwCursorMovementDefault;
    uint16_t tab_stop_count_ = 0;
    uint16_t* tab_stops_ = nullptr;
    uint16_t tab_alignment_count_ = 0;
    uint32_t* tab_alignments_ = nullptr;
    KwParagraph* top_ = nullptr;
    KwParagraph* focused_ = nullptr;
    KwParagraph* selection_start_ = nullptr;
    KwParagraph* selection_end_ = nullptr;
};
