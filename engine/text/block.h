// Blocks: the runs of a paragraph's text that share one set of character attributes, with their
// fonts, images, metrics, widths and the caret positions inside them.
#pragma once

#include "base/list-node.h"
#include "foundation.h"

#include <cstdint>

class KwContext;
class KwField;
class KwFileHandle;
enum KwIOStatus : uint32_t;
class KwObject;
class KwObjectVisitor;
class KwParagraph;
class KwBlockImage;
class KwTextSegment;
struct KwFont;

// The characters that end segments and lines.
inline constexpr unichar_t kKwCharTab = 9, kKwCharVerticalTab = 11, kKwCharLineSeparator = 0x2028;

// The block's flags word. The stored form gives some other bits a meaning of its own; in memory
// they stay clear.
enum KwBlockFlags : uint32_t {
    kKwBlockFlagTextColor = 0x4000,
    kKwBlockFlagMetadata = 0x8000,
    kKwBlockFlagTextShift = 0x10000,
    kKwBlockFlagBackgroundColor = 0x20000, // the text is drawn opaque
    kKwBlockFlagLinkText = 0x200000,
    kKwBlockFlagImageSource = 0x400000, // an image in place of the text
    kKwBlockFlagFlagged = 0x800000,     // not stored
    kKwBlockFlagTextFont = 0x1000000,
    kKwBlockFlagTextSize = 0x2000000,
    kKwBlockFlagTextStyle = 0x4000000,
    kKwBlockFlagLinkPressed = 0x8000000,
    kKwBlockFlagLinkVisited = 0x10000000,
    kKwBlockFlagInMemory = 0x20000000,  // every block made in memory
    kKwBlockAttributeFlags = 0x763C000, // the bits whose values the attribute record holds
    kKwBlockFontFlags = 0x7000000,
};

// A block colour: three 16-bit channels.
struct KwBlockColor {
    uint16_t red, green, blue;
};

// Present while one of the attribute bits is set. Each member counts only while its bit is set,
// except the shift, which is kept.
struct KwBlockAttributes {
    KwBlockColor* text_color;
    KwBlockColor* background_color;
    KwStringRef link_text;
    KwStringRef image_source;
    KwStringRef metadata;
    KwBlockImage* image;      // resolved while the block is open; not retained
    int16_t image_x, image_y; // where the image was last drawn
    KwNameRef text_font;
    uint16_t text_size;
    uint16_t text_style;
    int16_t text_shift; // positive moves the text down
};

// A block of a paragraph: a node of the paragraph's ring of blocks, in text order. The blocks
// cover the paragraph's text without gaps or overlaps; an empty block gives the style of text
// typed at its index. While open (nested by count) a block holds its font, retained, and the image
// of its image source.
class KwBlock : public KwListNode {
  public:
    explicit KwBlock(KwParagraph* paragraph);
    KwBlock(const KwBlock&) = delete;
    // A lone block of the same paragraph with copies of the attributes, range, flags and level;
    // width, position, open count and font start empty. Null when memory runs out.
    KwBlock* copy() const;
    // Closes the block however often it was opened and frees its attributes.
    ~KwBlock() override;

    KwBlock* nextBlock() const { return static_cast<KwBlock*>(next()); }
    KwBlock* previousBlock() const { return static_cast<KwBlock*>(previous()); }
    KwParagraph* getParagraph() const { return paragraph_; }
    void setParagraph(KwParagraph* paragraph) { paragraph_ = paragraph; }

    // --- range ---
    int32_t getIndex() const { return index_; }
    int32_t getLength() const { return length_; }
    int32_t getEnd() const { return index_ + length_; }
    void setRange(int32_t index, int32_t length);
    void moveRange(int32_t delta_index, int32_t delta_length);
    // This block keeps [index, at); a copy linked right after it takes [at, end) and is opened
    // when this block is. Answers the copy, null when memory runs out (nothing is split then).
    KwBlock* split(int32_t at);
    bool visit(KwObjectVisitor& visitor);
    uint32_t getMinimumFileVersion() const;

    // --- the stored record (paragraph-record.cpp), after its tag: 13, or 27 (extended) with
    // metadata from 5500 on ---
    // Whether the block writes the extended record at the version.
    bool isExtendedRecord(uint32_t version) const;
    KwIOStatus save(KwFileHandle* handle, uint32_t version) const;
    // Leaves the range as stored (bytes of the stored text, or doubled code units) and gives the
    // flags word as stored, for the paragraph to place the block in its text.
    KwIOStatus load(KwFileHandle* handle, uint32_t version, bool extended,
                    uint32_t& r_stored_flags);
    uint32_t getFlags() const { return flags_; }
    bool getFlag(uint32_t bits) const { return (flags_ & bits) != 0; }
    uint8_t getLevel() const { return level_; }
    void setLevel(uint8_t level) { level_ = level; }

    // --- open state and fonts ---
    void open(KwFont* field_font);
    void close();
    bool isOpen() const { return open_count_ != 0; }
    KwFont* getFont() const { return font_; }
    // Answers whether the font changed.
    bool recomputeFont(KwFont* field_font);
    void openImage();
    void closeImage();
    bool isImage() const { return getFlag(kKwBlockFlagImageSource); }
    KwBlockImage* getImage() const;
    // Whether the block shows the image; with forget, it drops its reference to it.
    bool usesImage(const KwBlockImage* image, bool forget);

    // --- attributes: getters answer false, null or the default while the bit is clear ---
    bool getTextFont(KwNameRef& r_name) const;
    bool getTextSize(uint16_t& r_size) const;
    bool getTextStyle(uint16_t& r_style) const;
    int16_t getTextShift() const;
    const KwBlockColor* getTextColor() const;
    const KwBlockColor* getBackgroundColor() const;
    KwStringRef getLinkText() const;
    KwStringRef getImageSource() const;
    KwStringRef getMetadata() const; // the empty string when unset
    // Name, size and style of each font attribute the block sets; false when it sets none.
    bool getFontAttributes(KwNameRef& r_name, uint16_t& r_size, uint16_t& r_style) const;
    // Setters: none (null, 0 for the shift) clears. False when memory runs out.
    bool setTextFont(KwNameRef name);
    bool setTextSize(uint16_t size); // 0 clears
    bool setTextStyle(uint16_t style);
    void clearTextStyle();
    bool setTextShift(int16_t shift);
    bool setTextColor(const KwBlockColor* color);
    bool setBackgroundColor(const KwBlockColor* color);
    bool setLinkText(KwStringRef text);
    bool setImageSource(KwStringRef source);
    bool setMetadata(KwStringRef metadata);
    void setFlagged(bool on) { setFlagBits(on, kKwBlockFlagFlagged); }
    void setLinkHilite(bool on) { setFlagBits(on, kKwBlockFlagLinkPressed); }
    void setLinkVisited(bool on) { setFlagBits(on, kKwBlockFlagLinkVisited); }
    void clearLinkAttributes();
    void freeAttributes();
    // Equal attributes, so that the two may merge: flagged, pressed and visited count unless the
    // states are ignored; image blocks never merge.
    bool sameAs(const KwBlock& other, bool ignore_states) const;

    // --- metrics and widths ---
    float getAscent() const;
    float getDescent() const;
    float getLeading() const;
    // The width of [index, index + length) of the paragraph's text, without a final line break
    // and then a final tab; an image block's is its image's width.
    float measureRange(KwContext* context, int32_t index, int32_t length) const;
    // Cached, except for a printing context.
    float getWidth(KwContext* context);
    void clearWidth() { width_ = 0; }
    // Breaks the block to the room left on a line at x: answers whether it fits whole, and gives
    // the break index (after the last word that fits, the white space after it hanging) and
    // whether any word fitted. An overlong first word stays whole.
    bool fit(float x, float available, int32_t& r_index, bool& r_some_fit);
    // The index after the first vertical tab of the block before the limit; false when there is
    // none.
    bool findLineBreak(int32_t& r_index, int32_t limit = INT32_MAX) const;
    codepoint_t codepointAt(int32_t offset) const;

    // --- drawing ---
    // Draws the block with its left edge at x and its baseline at y: the selected part again in
    // the selected-text colour; box sides: bit 0 the box's left side, bit 1 its right side.
    void draw(KwContext* context, float x, int32_t segment_left, int32_t segment_right,
              int16_t baseline, int32_t selection_start, int32_t selection_end,
              uint16_t field_style, uint8_t box_sides);
    // The text of [index, index + length) without a final line break and tab, with the
    // decorations of the text-style bits (underline, strikeout).
    void drawRange(KwContext* context, float x, int32_t segment_left, int32_t segment_right,
                   int16_t y, int32_t index, int32_t length, bool opaque, uint16_t decorations);

    // --- caret and hit testing ---
    float getX() const { return x_; }
    void setX(float x) { x_ = x; }
    // Where layout put the block: its segment, and its place in the segment's visual order.
    KwTextSegment* getSegment() const { return segment_; }
    void setSegment(KwTextSegment* segment) { segment_ = segment; }
    uint16_t getVisualPosition() const { return visual_position_; }
    void setVisualPosition(uint16_t position) { visual_position_ = position; }
    // The caret's x for the index, on the block's own scale (its x added).
    float getCursorX(int32_t index);
    int32_t getIndexAtX(float x, bool left_edge, bool line_end, bool skip_equal);
    // One code point back (one grapheme forward), answering the non-empty block that holds the
    // new index, or null at the text's start (end).
    KwBlock* retreat(int32_t& x_index);
    KwBlock* advance(int32_t& x_index);
    // The non-empty block shown right after (before) this one on its line: in its segment, else
    // at the near end of the segment beside it on the screen; null at the line's edge.
    KwBlock* nextVisual() const { return visualNeighbour(true); }
    KwBlock* prevVisual() const { return visualNeighbour(false); }

    bool isLastBlock() const;
    bool isFirstBlock() const;

  private:
    KwField* getField() const;
    KwStringRef getText() const;
    void computeFont(KwFont* field_font);
    KwBlockAttributes* ensureAttributes();
    void setFlagBits(bool on, uint32_t bits) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
    // Clears the bits and frees the record when no attribute bit is left.
    void clearAttributeBits(uint32_t bits);
    bool setString(KwStringRef value, uint32_t bit, KwStringRef KwBlockAttributes::*member);
    bool setColor(const KwBlockColor* color, uint32_t bit,
                  KwBlockColor* KwBlockAttributes::*member);
    void loseImageAttributesWhenEmpty();
    KwBlock* visualNeighbour(bool rightwards) const;

    KwParagraph* paragraph_;
    uint32_t flags_ = kKwBlockFlagInMemory;
    KwBlockAttributes* attributes_ = nullptr;
    int32_t index_ = 0;
    int32_t length_ = 0;
    float width_ = 0; // 0: not measured
    float x_ = 0;
    uint16_t open_count_ = 0;
    uint8_t level_ = 0;
    uint16_t visual_position_ = 0;
    KwTextSegment* segment_ = nullptr;
    KwFont* font_ = nullptr;
};
