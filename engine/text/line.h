// Lines and their segments: a laid-out paragraph is a ring of lines, each a run of the
// paragraph's blocks cut at tabs into segments placed at the tab stops.
#pragma once

#include "base/list-node.h"
#include "foundation.h"

#include <cstdint>

class KwBlock;
class KwContext;
class KwLine;
class KwParagraph;

// Tab alignments of a segment.
enum : uint8_t {
    kKwTabAlignLeft = 0,
    kKwTabAlignCenter = 1,
    kKwTabAlignRight = 2,
};

// Spans and tab stops are kept in 32 bits and held to this bound, so that a line far wider than
// 16 bits still lays out in order instead of wrapping around.
inline constexpr int32_t kKwLineMaxExtent = 0x3fffffff;

// Whether a line may break before the code point after, with before in front of it.
bool KwLineBreakAllowed(codepoint_t before, codepoint_t after);

// The part of a line between two tab stops (named apart from the drawing context's line
// segment). The segments of all lines of a paragraph form one ring, in text order.
class KwTextSegment : public KwListNode {
  public:
    explicit KwTextSegment(KwLine* line) : line_(line) {}
    // A new segment on the same line with this one's padding and alignment; null when memory runs
    // out.
    KwTextSegment* copy() const;

    KwTextSegment* nextSegment() const { return static_cast<KwTextSegment*>(next()); }
    KwTextSegment* previousSegment() const { return static_cast<KwTextSegment*>(previous()); }
    KwLine* getLine() const { return line_; }
    void setLine(KwLine* line) { line_ = line; }
    KwBlock* getFirstBlock() const { return first_block_; }
    KwBlock* getLastBlock() const { return last_block_; }
    KwBlock* getFirstVisualBlock() const { return first_visual_block_; }
    KwBlock* getLastVisualBlock() const { return last_visual_block_; }
    // Also points each block at the segment.
    void setBlocks(KwBlock* first, KwBlock* last);

    int32_t getLeft() const { return left_; }
    int32_t getRight() const { return right_; }
    void setSpan(int32_t left, int32_t right) {
        left_ = left;
        right_ = right;
    }
    uint16_t getPadding() const { return padding_; }
    void setPadding(uint16_t padding) { padding_ = padding; }
    uint8_t getAlignment() const { return alignment_; }
    void setAlignment(uint8_t alignment) { alignment_ = alignment; }

    // The width of the segment's text, cached until fitting clears it.
    float getContentWidth();
    // Fits the segment into the available width; answers the continuation line the rest of the
    // line went to, null when the segment fits (or memory ran out).
    KwLine* fit(float available);
    // Orders the blocks for display, gives each its x and visual position, and adds their metrics
    // to the line's. False when memory runs out.
    bool reorder();
    // Where the segment's text starts and ends inside its span, by its alignment.
    float getLeftX();
    float getRightX();
    bool isLastOfParagraph() const;
    bool isFirstOfParagraph() const;
    // Draws the blocks from the origin the alignment gives, with the baseline at y.
    void draw(KwContext* context, float x, int16_t y, int32_t selection_start,
              int32_t selection_end, uint16_t text_style);

  private:
    KwLine* line_;
    KwBlock* first_block_ = nullptr;
    KwBlock* last_block_ = nullptr;
    KwBlock* first_visual_block_ = nullptr;
    KwBlock* last_visual_block_ = nullptr;
    int32_t left_ = 0, right_ = 0;
    float content_width_ = 0; // 0: not measured
    uint16_t padding_ = 0;
    uint8_t alignment_ = kKwTabAlignLeft;
};

// One laid-out line of a paragraph.
class KwLine : public KwListNode {
  public:
    explicit KwLine(KwParagraph* paragraph) : paragraph_(paragraph) {}
    // A lone line with this one's blocks, segments, widths, metrics and offset; null when memory
    // runs out.
    KwLine* copy() const;

    KwLine* nextLine() const { return static_cast<KwLine*>(next()); }
    KwLine* previousLine() const { return static_cast<KwLine*>(previous()); }
    KwParagraph* getParagraph() const { return paragraph_; }
    KwBlock* getFirstBlock() const { return first_block_; }
    KwBlock* getLastBlock() const { return last_block_; }
    KwTextSegment* getFirstSegment() const { return first_segment_; }
    KwTextSegment* getLastSegment() const { return last_segment_; }
    void setBlockRange(KwBlock* first, KwBlock* last) {
        first_block_ = first;
        last_block_ = last;
    }
    void setSegmentRange(KwTextSegment* first, KwTextSegment* last) {
        first_segment_ = first;
        last_segment_ = last;
    }
    bool isLastOfParagraph() const;

    // Takes every block of the paragraph from first on and cuts them into segments appended to
    // the paragraph's segment ring, reordering them when asked; resets the metrics. False when
    // memory runs out.
    bool setBlocks(KwBlock* first, bool reorder);
    // Fits the line to the width, answering the line the rest continues on (null when all fit);
    // noflow fits without a width.
    KwLine* flow(float width) { return fit(true, width); }
    void noflow() { fit(false, 0); }

    void getRange(int32_t& r_start, int32_t& r_length) const;
    // Rounded up.
    int32_t getWidth() const;
    float getFloatWidth() const { return width_; }
    void setWidth(float width) { width_ = width; }
    float getAscent() const { return ascent_; }
    float getDescent() const { return descent_; }
    float getLeading() const { return leading_; }
    float getHeight() const { return ascent_ + descent_ + leading_; }
    void addMetrics(float ascent, float descent, float leading);
    void clearMetrics() { ascent_ = descent_ = leading_ = 0; }
    int32_t getAlignOffset() const { return align_offset_; }

    float getDirtyWidth() const { return dirty_width_; }
    void markDirty() { dirty_width_ = width_ < 1 ? 1 : width_; }
    void clearDirty() { dirty_width_ = 0; }
    void setDirtyWidth(float width) { dirty_width_ = width; }
    void takeDirtyFrom(const KwLine& old);

    // The start of segment i when the text before it ends at x, and segment i's tab alignment.
    int32_t getTabStop(uint32_t i, int32_t x) const;
    uint8_t getTabAlignment(uint32_t i) const;

    // The caret's x for the index on the line, and the index nearest an x on it.
    float getCursorX(int32_t index, bool caret_after);
    int32_t getIndexAtX(float x, bool caret_after);
    // Draws each segment with the baseline at y.
    void draw(KwContext* context, float x, int16_t y, int32_t selection_start,
              int32_t selection_end, uint16_t text_style);

  private:
    KwLine* fit(bool flow, float width);

    KwParagraph* paragraph_;
    KwBlock* first_block_ = nullptr;
    KwBlock* last_block_ = nullptr;
    KwTextSegment* first_segment_ = nullptr;
    KwTextSegment* last_segment_ = nullptr;
    float width_ = 0;
    float dirty_width_ = 0;
    float ascent_ = 0, descent_ = 0, leading_ = 0;
    int32_t align_offset_ = 0;
};
