// Paragraphs: a field's text is a ring of them, each its characters in blocks, the part of the
// selection inside it and its optional attributes. Splitting, joining and pasting several
// paragraphs are operations on the ring.
#pragma once

#include "base/list-node.h"
#include "foundation.h"
#include "text/block.h"
#include "text/paragraph-attributes.h"

#include <cstdint>
#include <utility>
#include <vector>

class KwBlockImage;
class KwContext;
class KwField;
class KwFileHandle;
class KwLine;
class KwTextSegment;
class KwObjectVisitor;
struct KwFont;

// The most code units a paragraph holds, and the longest text a join may make.
inline constexpr uint32_t kKwParagraphMaxLength = 0x7ffffffe;
inline constexpr uint32_t kKwParagraphMaxJoinedLength = 0x7fffffde;
// The tags of a paragraph's stored record: without and with its attribute block.
inline constexpr uint8_t kKwParagraphTag = 12, kKwParagraphWithAttributesTag = 26;
// A selection index that marks no index.
inline constexpr int32_t kKwNoIndex = 0x7fffffff;

// Bits of the paragraph's state.
enum : uint8_t {
    kKwParagraphSelectedFromStart = 0x01, // the selection runs in from before the paragraph
    kKwParagraphSelectedToEnd = 0x02,     // the selection runs on past its end
    kKwParagraphBlocksChanged = 0x04,     // since the last layout
};

// What stays at the start of a deleted range.
enum KwDeleteMode : uint8_t {
    kKwDeleteLeaveDefaultBlock = 0, // an empty block of the field's default style
    kKwDeleteLeaveNothing = 1,
    kKwDeleteLeaveDeletedStyle = 2, // an empty block in the style of the first deleted character
};

// The movement codes by which the field moves the caret: screen directions (left, right), logical
// steps (back, forward) by grapheme, word, sentence and to the paragraph's ends.
enum KwMovement : uint8_t {
    kKwMoveLeft = 23,
    kKwMoveBack = 24,
    kKwMoveWordLeft = 25,
    kKwMoveWordBack = 26,
    kKwMoveParagraphStart = 27, // answered back at the start
    kKwMoveRight = 28,
    kKwMoveForward = 29,
    kKwMoveWordRight = 30,
    kKwMoveWordForward = 31,
    kKwMoveParagraphEnd = 32, // answered back at the end
    kKwMoveSentenceBack = 40,
    kKwMoveStart = 41,
    kKwMoveSentenceForward = 44,
    kKwMoveEnd = 45,
};

// The movement codes of deleting.
enum KwDeleteMovement : uint8_t {
    kKwDeleteMoveBack = 1,
    kKwDeleteMoveMark = 2, // one code point of the decomposed grapheme before the focus
    kKwDeleteMoveWordBack = 3,
    kKwDeleteMoveForward = 4,
    kKwDeleteMoveWordForward = 5,
    kKwDeleteMoveToLineStart = 6,
    kKwDeleteMoveToEnd = 9,
};

// The caret's shapes: whole, or the upper and lower halves of the two carets at a change of
// direction.
enum KwCaretKind : uint8_t {
    kKwCaretWhole = 0,
    kKwCaretUpper = 1,
    kKwCaretLower = 2,
};

// A box of a paragraph's geometry, in 32 bits: paragraphs may be wider than 16-bit coordinates.
struct KwParagraphBox {
    int32_t x, y, width, height;
};

// What the field hands a paragraph to draw.
struct KwParagraphDrawRequest {
    KwContext* context;
    int16_t x, y;                       // the paragraph's top-left
    int16_t fixed_ascent, fixed_descent; // under fixedLineHeight, else 0
    int32_t found_start, found_end;     // equal when nothing is found
    int32_t composition_start, composition_end;
    int32_t clause_start, clause_end;
    int32_t content_width;
    int32_t height;
    int32_t hilite_left, hilite_width;
    uint16_t text_style; // for blocks that set none
};

// How many of count units fit into a paragraph of length units.
uint32_t KwParagraphFittingLength(uint32_t length, uint32_t count);
// Whether two paragraphs of these lengths may be joined.
bool KwParagraphCanJoin(uint32_t first_length, uint32_t second_length);

// One paragraph. The owner field supplies the defaults of every attribute the paragraph does not
// set; it may be null while the paragraph is held outside a field. Indices count UTF-16 code
// units of the text. A lone paragraph is a ring of one.
class KwParagraph : public KwListNode {
  public:
    // Empty text, no blocks yet, no selection, laid out never.
    KwParagraph();
    KwParagraph(const KwParagraph&) = delete;
    // A new lone paragraph with the owner, the text, a copy of every block and of the attributes,
    // and the direction; no selection, state 0 and not open. Null when memory runs out.
    KwParagraph* copy() const;
    // Closes once for each open, frees blocks and attributes, and tells the owner to forget it.
    ~KwParagraph() override;

    KwParagraph* nextParagraph() const { return static_cast<KwParagraph*>(next()); }
    KwParagraph* previousParagraph() const { return static_cast<KwParagraph*>(previous()); }

    KwField* getOwner() const { return owner_; }
    void setOwner(KwField* owner) { owner_ = owner; }
    // Lent: the text (the empty string before the first change).
    KwStringRef getText() const { return text_ != nullptr ? text_ : kKwEmptyString; }
    int32_t getLength() const;
    // An immutable copy of the text.
    bool copyText(KwStringRef& r_text) const;
    KwBlock* getBlocks() const { return static_cast<KwBlock*>(blocks_); }
    uint32_t getDirection() const { return direction_; }

    // --- open state ---
    void open(KwFont* field_font);
    void close();
    bool isOpen() const { return open_count_ != 0; }
    // The font the paragraph was opened with, lent; null while closed.
    KwFont* getFieldFont() const { return field_font_; }
    // Every block takes the font again (after the field's changed); true when any font changed.
    bool recomputeFonts(KwFont* field_font);
    // The paragraph, then each block (after them with the post-order bit); false when a call did.
    bool visit(KwObjectVisitor& visitor, uint32_t style);
    uint32_t getMinimumFileVersion() const { return 2400; }

    // --- the stored record (paragraph-record.cpp): tag 12, or 26 with the attribute block from
    // 5500 on, the text, then the block records ---
    // Joins equal neighbouring blocks first. Text that the version's 16-bit count cannot hold is
    // refused with the reason in the result.
    KwIOStatus save(KwFileHandle* handle, uint32_t version);
    // The rest of a record whose tag the caller read; the byte after the last block is given
    // back. Block ranges that leave gaps, overlap or pass the text are repaired to cover the text
    // in order.
    KwIOStatus load(KwFileHandle* handle, uint32_t version, bool with_attributes);
    KwIOStatus saveAttributes(KwFileHandle* handle, uint32_t version) const;
    KwIOStatus loadAttributes(KwFileHandle* handle, uint32_t version);
    // The attribute block's length field: the bytes after it.
    uint32_t getAttributesSize(uint32_t version) const;

    // --- text and blocks ---
    // False only when memory runs out.
    bool ensureBlock();
    bool setText(KwStringRef text);
    bool appendText(KwStringRef text);
    // Inserts count units of the text from start at the focused index, as far as the length limit
    // allows; answers the number inserted (0 also when memory runs out).
    uint32_t insertText(KwStringRef text, uint32_t start, uint32_t count);
    void deleteRange(int32_t start, int32_t end, KwDeleteMode mode);
    void deleteSelection();
    // The paragraph after this one holds the text from index on (a line feed at index dropped)
    // and a copy of the attributes without the list index. Answers it, null when memory runs out.
    KwParagraph* split(int32_t index);
    KwParagraph* splitAtFocus() { return split(focused_index_); }
    // Appends the next paragraph and frees it. False, both unchanged, when the joined text would
    // be too long or there is no other paragraph.
    bool join(bool keep_attributes);
    KwBlock* findBlock(int32_t index, bool for_insert, bool use_affinity);
    void removeEmptyBlocks(KwBlock* from = nullptr);
    void mergeBlocks();
    // Inserts text holding paragraph breaks (line feed, U+2029) at the focus, splitting at each.
    // Answers whether it split; false for both when memory runs out (ok false).
    bool insertParagraphText(KwStringRef text, bool& r_ok);
    // A new lone paragraph of this one's content in [start, end); null when memory runs out.
    KwParagraph* copyRange(int32_t start, int32_t end) const;
    KwParagraph* copySelection() const;

    // --- characters ---
    int32_t nextCharIndex(int32_t index) const;
    int32_t prevCharIndex(int32_t index) const;
    int32_t nextGraphemeBoundary(int32_t index) const;
    int32_t prevGraphemeBoundary(int32_t index) const;
    // By the word breaks of the locale (the text chunks' own unless given): the next boundary
    // after the index, the text's length at the end; the one before it, 0 at the start.
    int32_t nextWordBoundary(int32_t index, KwLocaleRef locale = kKwBasicLocale) const;
    int32_t prevWordBoundary(int32_t index, KwLocaleRef locale = kKwBasicLocale) const;
    codepoint_t codepointAt(int32_t index) const;

    // --- selection ---
    int32_t getFocusedIndex() const { return focused_index_; }
    void setFocusedIndex(int32_t index) { focused_index_ = index; }
    int32_t getAnchorIndex() const { return anchor_index_; }
    bool getCaretAfter() const { return caret_after_; }
    void setCaretAfter(bool after) { caret_after_ = after; }
    // Changing the selection marks the lines of the old and the new one for redraw.
    void setSelection(int32_t start, int32_t end, bool from_start, bool to_end);
    void getSelection(int32_t& r_start, int32_t& r_end) const;
    bool isSelected() const;
    bool selectionCrosses() const;
    void selectAll(bool on);
    void swapAnchor();
    uint8_t getState() const { return state_; }
    bool needsLayout() const { return needs_layout_; }
    // After a change to the blocks' attributes: laid out again next time, and with split blocks
    // joined again where they became equal.
    void markBlocksChanged(bool split) {
        if (split)
            state_ |= kKwParagraphBlocksChanged;
        needs_layout_ = true;
    }

    // --- images ---
    bool usesImage(const KwBlockImage* image, bool forget);

    // --- bidirectional levels ---
    // Splits the blocks at the runs of equal embedding level and gives each its run's level.
    bool computeLevels();

    // --- layout: lines and segments ---
    // Lays the paragraph out when it needs it (or always with force), wrapping unless the
    // effective dontWrap is on. False when memory runs out.
    bool layout(bool force = false);
    bool flowLayout();
    bool noflowLayout();
    // The ring of lines and the ring of segments; null when not laid out.
    KwLine* getLines() const;
    KwTextSegment* getSegments() const;
    void appendSegment(KwTextSegment* segment);
    void clearLines();
    // Marks the lines from the one holding start to the one holding end for redraw; nothing when
    // either is no index or the blocks changed since the layout.
    void markLinesDirty(int32_t start, int32_t end);
    void clearDirtyLines();
    // The width the first line and the other lines wrap to.
    void getLayoutWidths(float& r_first, float& r_other) const;
    // The fixed width of a non-wrapping line under column tab stops, 0 when none.
    int32_t getColumnWidth() const;
    // The paragraph's own direction, else the field's.
    bool isRightToLeft() const;

    // --- geometry: the extras around the lines, boxes, and line queries. fixed_height is the
    // field's line height under fixedLineHeight, else 0. ---
    // Whether the paragraph is its field's first (last); a paragraph outside a field is both.
    bool isFirstOfField() const;
    bool isLastOfField() const;
    uint16_t getCellPadding() const;
    int32_t getTopBorder() const;
    int32_t getBottomBorder() const;
    bool mergesWithPrevious() const;
    bool mergesWithNext() const;
    int32_t getLeftExtra() const;
    int32_t getRightExtra() const;
    int32_t getTopExtra() const;
    int32_t getBottomExtra() const;
    // The x of the line inside a text box of the available width.
    int32_t getLineOffset(int32_t available, const KwLine* line) const;
    int32_t getLineX(const KwLine* line) const;
    // The text box and the border box of the paragraph at (x, y) in a field content width wide,
    // the paragraph width wide and height high.
    void getBoxes(int32_t x, int32_t y, int32_t content_width, int32_t width, int32_t height,
                  KwParagraphBox& r_text, KwParagraphBox& r_border) const;
    void getContentRect(int32_t& r_x, int32_t& r_width) const;
    void applyColumnWidth(KwParagraphBox& x_text, KwParagraphBox& x_border) const;
    // The shift of a non-wrapping paragraph by its alignment; gives the paragraph's width.
    int32_t getNoWrapOffset(int32_t& r_width) const;
    static int32_t getLineHeight(const KwLine* line, int32_t fixed_height);
    KwLine* getLineAtIndex(int32_t index) const;
    void getLineRange(int32_t index, int32_t& r_start, int32_t& r_end) const;
    int32_t getLineHeightAt(int32_t index, int32_t fixed_height) const;
    // The line at y, from the given line (the first when null), with y made relative to it; null
    // for a hidden or unlaid paragraph. Adds the characters of the lines passed to x_characters
    // when given.
    KwLine* getLineAtY(int32_t fixed_height, int32_t& x_y, KwLine* from = nullptr,
                       int32_t* x_characters = nullptr) const;
    // The lines from the given one (the first when null) that fit into x_room, taken in turn:
    // the room loses each one's height, the first line's with the top extra and the last line's
    // with the bottom extra, and x_characters (when given) their characters. Answers the first
    // line that does not fit, or null when all did (a hidden or unlaid paragraph takes none).
    KwLine* takeLinesThatFit(int32_t fixed_height, int32_t& x_room, KwLine* from = nullptr,
                             int32_t* x_characters = nullptr) const;
    int32_t getLineBottom(int32_t index, int32_t fixed_height) const;
    uint16_t getHeight(int32_t fixed_height) const;
    int32_t getWidth() const;
    void getMetrics(int32_t& r_width, int32_t& r_ascent, int32_t& r_descent) const;

    // --- drawing ---
    void draw(const KwParagraphDrawRequest& request);
    void drawSelection(KwContext* context, KwLine* line, int32_t x, int32_t y, int32_t height,
                       int32_t hilite_left, int32_t hilite_width);
    void drawFoundBox(KwContext* context, KwLine* line, int32_t x, int32_t y, int32_t height,
                      int32_t found_start, int32_t found_end);
    void drawComposition(KwContext* context, KwLine* line, int32_t x, int32_t y, int32_t height,
                         const KwParagraphDrawRequest& request);

    // --- the caret and the pointer ---
    // The range under a point relative to the paragraph: a character, or with word mode the word
    // or the whole link; (0, 0) for nothing (left of the line, or right of it when exact).
    void hitTest(int32_t x, int32_t y, int32_t fixed_height, bool word_mode, bool exact,
                 int32_t& r_start, int32_t& r_end);
    // The caret index nearest a point relative to the paragraph (0 when layout failed).
    int32_t caretIndexAtPoint(int32_t x, int32_t y, int32_t fixed_height);
    // The caret at the index (the focus when negative); false when layout failed.
    bool getCaretRect(KwParagraphBox& r_rect, int32_t index, int32_t fixed_height,
                      bool with_extras, uint8_t kind);
    // The top of the line holding the index and the index's x.
    bool getIndexPosition(int32_t index, int32_t fixed_height, int32_t& r_y, int32_t& r_x);
    // Moves the focus by the movement code: 0 when it moved (or for an unknown code), else the
    // code the field continues with in the neighbouring paragraph.
    uint8_t move(uint8_t code, bool logical_only);
    // The screen-direction codes (left, right, word left, word right) in the order the text
    // shows in: across a change of direction the caret steps into the run beside it on the
    // screen; elsewhere the logical move the block's direction gives. Answers as move does.
    uint8_t moveVisual(uint8_t code);
    bool getMovedLeft() const { return moved_left_; }
    // A press or a drag at a point relative to the paragraph: -1 when the point lies above it and
    // the field goes on with the previous paragraph, 1 below it and the next, 0 when it took the
    // point. extending carries the selection on from its anchor; by_word and by_paragraph widen
    // it to whole words or the whole paragraph; previous is the answer of the paragraph asked
    // before in the same step; clear_first starts a new selection.
    int32_t selectAtPoint(int32_t x, int32_t y, int32_t fixed_height, bool extending, bool by_word,
                          bool by_paragraph, int32_t previous, bool is_first, bool is_last,
                          bool clear_first);
    // Deletes from the focus to the movement's target, handing out a copy of what went: -1 at
    // the start for a backward code, 1 at the end for a forward one (the field joins), else 0.
    int32_t deleteByMovement(uint8_t code, KwParagraph*& r_deleted);
    // The leftmost and rightmost x of [start, end) over the lines it covers (an empty span when
    // none); then start and end drop by the paragraph's length and its break, for the next one.
    void getRangeExtents(int32_t& x_start, int32_t& x_end, int32_t& r_left, int32_t& r_right);
    // The runs of flagged text in [start, end), neighbouring flagged blocks joined, as pairs
    // (first, last) of 1-based character numbers (graphemes) of the paragraph, plus offset.
    // False when the text cannot be measured.
    bool getFlaggedRanges(int32_t start, int32_t end, int32_t offset,
                          std::vector<std::pair<int32_t, int32_t>>& x_ranges) const;
    // The part of the paragraph its dirty lines cover; a negative width when none is dirty.
    bool getDirtyRect(int32_t fixed_height, KwParagraphBox& r_rect);
    int32_t prevSentenceBoundary(int32_t index) const;
    int32_t nextSentenceBoundary(int32_t index) const;

    // --- attributes (the effective value: the paragraph's own, else the field's) ---
    bool hasAttributes() const { return attributes_ != nullptr; }
    const KwParagraphAttributes* getAttributes() const { return attributes_; }
    bool hasAttribute(uint32_t flag) const;
    uint8_t getTextAlign() const;
    uint8_t getListStyle() const;
    uint8_t getListDepth() const; // 0 for the first level
    int16_t getListIndent() const;
    int16_t getFirstIndent() const;
    int16_t getLeftIndent() const;
    int16_t getRightIndent() const;
    int16_t getSpaceAbove() const;
    int16_t getSpaceBelow() const;
    // The stops lent; column widths when the effective vGrid is on.
    const uint16_t* getTabStops(uint16_t& r_count, bool& r_column_widths) const;
    const uint32_t* getTabAlignments(uint16_t& r_count) const;
    // False when the paragraph has no background (no border colour of its own).
    bool getBackgroundColor(uint32_t& r_color) const;
    bool getBorderColor(uint32_t& r_color) const;
    uint8_t getBorderWidth() const;
    uint8_t getPadding() const;
    uint16_t getListIndex() const;
    KwStringRef getMetadata() const;
    bool isHidden() const;
    bool getVGrid() const;
    bool getHGrid() const;
    bool getDontWrap() const;
    bool isListParagraph() const { return getListStyle() != kKwListStyleNone; }
    int16_t getListLabelIndent() const;

    // Setters create the record when missing and answer false only when memory runs out.
    bool setTextAlign(uint8_t align);
    bool setListStyle(uint8_t style);
    bool setListDepth(uint8_t depth); // 0 for the first level
    bool setListIndent(int16_t indent);
    bool setFirstIndent(int16_t indent);
    bool setLeftIndent(int16_t indent);
    bool setRightIndent(int16_t indent);
    bool setSpaceAbove(int16_t space);
    bool setSpaceBelow(int16_t space);
    bool setTabStops(const uint16_t* stops, uint16_t count);
    bool setTabAlignments(const uint32_t* alignments, uint16_t count);
    bool setBackgroundColor(uint32_t color);
    bool setBorderColor(uint32_t color);
    bool setBorderWidth(uint8_t width);
    bool setPadding(uint8_t padding);
    bool setListIndex(uint16_t index); // 0 clears
    bool setMetadata(KwStringRef metadata);
    bool setHGrid(bool on);
    bool setVGrid(bool on);
    bool setDontWrap(bool on);
    bool setHidden(bool on);
    // Clears the attributes' flags, keeping the record until freeAttributesIfEmpty.
    void clearAttributes(uint32_t flags);
    void freeAttributesIfEmpty();
    bool copyAttributes(const KwParagraph& source);

    // The number a numbered list paragraph shows, and its label.
    uint32_t computeListIndex() const;
    bool formatListLabel(KwStringRef& r_label) const;

  private:
    bool ensureMutableText();
    KwIOStatus loadLegacyBlocks(KwFileHandle* handle, uint32_t version, const uint8_t* bytes,
                                uint32_t length);
    KwIOStatus loadBlocks(KwFileHandle* handle, uint32_t version);
    void repairBlockRanges();
    void attachBlock(KwBlock* block);
    KwBlock* newDefaultBlock(int32_t index);
    KwParagraphAttributes* ensureAttributes();
    void deleteBlocks();
    void markChanged() {
        state_ |= kKwParagraphBlocksChanged;
        needs_layout_ = true;
    }
    void resetSelectionIndices();
    void clearSelectionState();
    // The selection as getSelection answers it with the crossing bits, taken before a change so
    // that the lines it and the new one cover are marked for redraw after it.
    struct SelectionMark {
        int32_t start, end;
        uint8_t state;
    };
    SelectionMark markSelection() const;
    void markSelectionChange(const SelectionMark& old);
    void setAnchor(int32_t index, bool edge) {
        anchor_index_ = index;
        anchor_is_edge_ = edge;
    }
    // The word around the index, not starting on white space.
    void getWordRange(int32_t index, int32_t& r_start, int32_t& r_end) const;
    int32_t takePointAbove(bool extending, bool is_first, bool clear_first);
    int32_t takePointBelow(bool extending, bool is_last, bool clear_first);
    void takePointInside(int32_t index, bool extending, bool by_word, bool by_paragraph,
                         int32_t previous, bool clear_first);
    // The boundary following (or preceding) the index; none (-1) when the iterator fails.
    int32_t findBoundary(KwBreakIteratorType type, int32_t index, KwLocaleRef locale,
                         bool following) const;
    void deleteRangeForUndo(int32_t start, int32_t end, KwParagraph*& r_deleted);
    bool deleteLastMark(KwParagraph*& r_deleted);
    KwBlock* splitBlockAt(int32_t index);
    KwBlock* imageNeighbour(KwBlock* image_block, bool before);

    KwField* owner_ = nullptr;
    KwStringRef text_ = nullptr;
    KwListNode* blocks_ = nullptr;
    int32_t focused_index_ = 0;
    int32_t start_index_ = kKwNoIndex;
    int32_t end_index_ = kKwNoIndex;
    int32_t anchor_index_ = kKwNoIndex;
    // The anchor stands for the edge a drag from another paragraph came in over (0 from above,
    // the length from below) rather than for a point in this paragraph.
    bool anchor_is_edge_ = false;
    bool caret_after_ = true;
    bool moved_left_ = false;
    uint16_t open_count_ = 0;
    KwFont* field_font_ = nullptr; // retained while open
    uint8_t state_ = 0;
    bool needs_layout_ = true;
    KwParagraphAttributes* attributes_ = nullptr;
    KwListNode* lines_ = nullptr;
    KwListNode* segments_ = nullptr;
    uint32_t direction_ = 0xffffffff; // the field's direction applies
};

// Reads paragraph records while the next tag is one, appending each to the list with the owner
// given; the first other tag is left to be read next.
KwIOStatus KwParagraphsLoad(KwFileHandle* handle, uint32_t version, KwField* owner,
                            KwListNode*& x_paragraphs);
