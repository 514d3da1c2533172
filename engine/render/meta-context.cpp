// The recording context: its arena, the copy-on-use attribute records, the marks and groups, and
// the replay of a mark into another context.
#include "render/meta-context.h"

#include "base/drawing-services.h"
#include "exec/bitmap-effects.h"
#include "render/gradient-fill.h"
#include "render/path.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Marks hold pointers and doubles: arena pieces keep their alignment.
constexpr size_t kArenaAlignment = 8;
// Blocks are sized in whole multiples of this, so a request too big for one multiple gets a block
// of several.
constexpr size_t kArenaBlockSize = 4096;

// Exact channel comparison, used by the setters to skip a change that would only split marks over
// two equal records.
bool SameColor(const KwColor& a, const KwColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Both inks let an unforced begin be flattened at full opacity. drawImage is stricter: there a
// source-over ink already calls for a group.
bool IsNormalInk(uint8_t ink) {
    return ink == kKwInkSrcCopy || ink == kKwInkBlendSrcOver;
}

} // namespace

// The clip has to be set before pushGroup runs, because the root group's mark copies it, and
// clearClip later reads the page back from that mark. With no group on the stack yet, the root
// mark is appended to no parent.
KwMetaContext::KwMetaContext(KwRectangle page) : page_(page), clip_(page) {
    pushGroup();
}

// Fill records, image marks and group marks all live in the arena, so the references they hold are
// released first and the blocks freed last. No mark or record destructor runs: anything new that
// owns a resource needs a list here, as patterns, gradients, images and fonts have.
KwMetaContext::~KwMetaContext() {
    while (groups_ != nullptr) {
        GroupNode* next = groups_->next;
        delete groups_;
        groups_ = next;
    }
    for (KwMetaFillAttributes* record : fill_records_)
        KwPatternRelease(record->pattern);
    for (KwGradientFill* gradient : gradients_)
        KwGradientFillFree(gradient);
    for (KwMetaImageMark* image = images_; image != nullptr; image = image->next_image)
        KwGImageRelease(image->descriptor.image);
    for (KwFont* font : fonts_)
        Kwdrawingservices.releaseFont(font);
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        std::free(blocks_);
        blocks_ = next;
    }
}

// Bump allocator: a piece is cut from the front of the newest block, and a new block is added when
// the rest is too small. Pieces cannot be given back singly, so a record or copy that is replaced
// keeps its memory until the destructor.
void* KwMetaContext::allocate(size_t size) {
    // Rounds up to a multiple of 8: 13 becomes 20 & ~7 = 16, while 16 stays 16. Every piece being
    // such a multiple keeps the next one aligned.
    size = (size + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
    if (blocks_ == nullptr || blocks_->left < size) {
        // The rest of the old block stays unused: nothing is freed before the context goes.
        size_t header = (sizeof(Block) + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
        // Rounds size plus header up to whole blocks. With a 24-byte header, a request of 5000
        // gives (5000 + 24 + 4095) / 4096 = 2 blocks, so 8192 bytes, of which 8168 are usable
        // before the piece is cut.
        size_t total = (size + header + kArenaBlockSize - 1) / kArenaBlockSize * kArenaBlockSize;
        // The zeroing matters to callers that take raw memory. No piece is handed out twice, so it
        // is still zero when it is first used.
        auto* block = static_cast<Block*>(std::calloc(1, total));
        if (block == nullptr)
            return nullptr;
        block->next = blocks_;
        // The first piece starts after the rounded header, not straight after the struct, to keep
        // the alignment.
        block->free = reinterpret_cast<uint8_t*>(block) + header;
        block->left = total - header;
        blocks_ = block;
    }
    void* piece = blocks_->free;
    blocks_->free += size;
    blocks_->left -= size;
    return piece;
}

// Makes a mark in the arena and links it into the top group at once, before the caller has filled
// in its own fields. Callers therefore do whatever else can fail, such as copying points or text,
// beforehand; otherwise a failure would leave a half-filled mark in the list.
template <typename Mark> Mark* KwMetaContext::newMark(uint8_t kind) {
    void* memory = allocate(sizeof(Mark));
    if (memory == nullptr)
        return nullptr;
    // The parentheses value-initialise the mark: links, stroke, fill and the kind's own fields
    // start as null or 0, which is what a caller that leaves one out relies on.
    Mark* mark = new (memory) Mark();
    mark->kind = kind;
    mark->clip = clip_;
    if (groups_ != nullptr)
        appendToTopGroup(mark);
    return mark;
}

// Keeps the children in drawing order, linked both ways. The new mark's next is still null from
// its construction, which ends the list.
void KwMetaContext::appendToTopGroup(KwMetaMark* mark) {
    KwMetaGroupMark* group = groups_->group;
    mark->previous = group->last;
    if (group->last != nullptr)
        group->last->next = mark;
    else
        group->first = mark;
    group->last = mark;
}

// Groups

void KwMetaContext::pushGroup() {
    // The group mark is made while the enclosing group is still on top, so newMark appends it
    // there as a child. Only afterwards does groups_ move to the new node, so that later marks go
    // inside. Switching first would make the group its own child.
    auto* node = new (std::nothrow) GroupNode{groups_, 0, nullptr};
    KwMetaGroupMark* group = node != nullptr ? newMark<KwMetaGroupMark>(kKwMetaMarkGroup) : nullptr;
    if (group == nullptr) {
        // Whichever of the two allocations failed, the begin is still counted on the enclosing
        // group, so that its matching end takes off the count and does not close that group.
        delete node;
        if (groups_ != nullptr)
            groups_->collapsed++;
        return;
    }
    // Opacity and ink are kept on group marks alone; shapes record neither. Pushing does not reset
    // the context's own values, which stay in force inside the group.
    group->opacity = opacity_;
    group->ink = ink_;
    node->group = group;
    groups_ = node;
}

// A group that would change nothing is not recorded but only counted, unless forced. Any of a
// lower opacity, another ink or effects on the enclosing group makes a real one.
void KwMetaContext::begin(bool force) {
    if (!force && opacity_ == 255 && IsNormalInk(ink_) && groups_->group->effects == nullptr) {
        // Two flattened begins bring the count to 2; the next two ends bring it back to 0, and
        // only the third closes the group itself.
        groups_->collapsed++;
        return;
    }
    pushGroup();
}

// On false nothing has been pushed, so no end belongs to the call.
bool KwMetaContext::beginWithEffects(const KwBitmapEffects* effects, KwRectangle shape) {
    KwRectangle area = KwBitmapEffectsComputeSourceArea(effects, shape, clip_);
    if (KwRectangleIsEmpty(area))
        return false;
    GroupNode* before = groups_;
    pushGroup();
    // An unchanged top means that pushGroup fell back to counting. The effects must then not be
    // written, as they would land on the enclosing group.
    if (groups_ != before && effects != nullptr) {
        void* copy = allocate(sizeof(KwBitmapEffects));
        if (copy != nullptr) {
            std::memcpy(copy, effects, sizeof(KwBitmapEffects));
            groups_->group->effects = static_cast<const KwBitmapEffects*>(copy);
        }
        groups_->group->shape = shape;
    }
    // Narrowed only after the push: the group mark has recorded the outer clip, which end reads
    // back from it.
    clip_ = area;
    return true;
}

// Undoes the latest begin: a counted one first, else the group on top. Only the stack node is
// deleted; the group mark stays in its parent's list with its children.
void KwMetaContext::end() {
    if (groups_->collapsed > 0) {
        groups_->collapsed--;
        return;
    }
    // The root group stays for as long as the context: an unmatched end has nothing to close.
    if (groups_->next == nullptr)
        return;
    // The clip comes back to the one in force at the begin, as a layer's end gives it back on
    // every other context: what beginWithEffects narrowed it to was the layer's alone.
    GroupNode* node = groups_;
    clip_ = node->group->clip;
    groups_ = node->next;
    delete node;
}

// Clip

void KwMetaContext::save() {
    saved_clips_.push_back(clip_);
}

// A restore without a matching save leaves the clip alone.
void KwMetaContext::restore() {
    if (saved_clips_.empty())
        return;
    clip_ = saved_clips_.back();
    saved_clips_.pop_back();
}

void KwMetaContext::clipToRect(KwRectangle rect) {
    clip_ = KwRectangleIntersect(clip_, rect);
}

// Goes back to the clip under which the top group was opened, which is the page only while the
// root group is on top.
void KwMetaContext::clearClip() {
    clip_ = groups_->group->clip;
}

// Attribute records

KwMetaFillAttributes* KwMetaContext::changeFill(KwMetaFillAttributes*& x_current, bool& x_used,
                                                bool back) {
    // No mark points to this record yet, so it can be changed in place. Setting the colour and
    // then the style before drawing thus makes one record, not two.
    if (x_current != nullptr && !x_used)
        return x_current;
    void* memory = allocate(sizeof(KwMetaFillAttributes));
    if (memory == nullptr)
        return nullptr;
    // A new record starts from the defaults and takes nothing over from the one a mark holds.
    // After a tiled fill has been drawn, for example, a new foreground gives a solid record in
    // that colour.
    auto* record = new (memory) KwMetaFillAttributes();
    record->style = kKwFillStyleSolid;
    record->color = back ? getWhite() : getBlack();
    // Listed as soon as it exists, with or without a pattern, since the destructor finds the
    // patterns through this list.
    fill_records_.push_back(record);
    x_current = record;
    x_used = false;
    return record;
}

// Works as changeFill does, including the fresh start: changing the width after a stroke was drawn
// gives a record without dashes and with the miter limit at 10. No list is kept, because a stroke
// record owns nothing outside the arena.
KwMetaStrokeAttributes* KwMetaContext::changeStroke() {
    if (stroke_ != nullptr && !stroke_used_)
        return stroke_;
    void* memory = allocate(sizeof(KwMetaStrokeAttributes));
    if (memory == nullptr)
        return nullptr;
    auto* record = new (memory) KwMetaStrokeAttributes();
    record->cap = kKwCapStyleButt;
    record->join = kKwJoinStyleBevel;
    record->miter_limit = 10.0;
    stroke_ = record;
    stroke_used_ = false;
    return record;
}

// Marking the record as taken is what freezes it: the next setter that changes something then
// makes another. Drawing before any paint was set takes a solid black record.
bool KwMetaContext::takeFill() {
    if (fill_ == nullptr && changeFill(fill_, fill_used_, false) == nullptr)
        return false;
    fill_used_ = true;
    return true;
}

bool KwMetaContext::takeStroke() {
    if (stroke_ == nullptr && changeStroke() == nullptr)
        return false;
    stroke_used_ = true;
    return true;
}

// Setting the foreground ends a gradient, as on every other context.
void KwMetaContext::setForeground(const KwColor& color) {
    // Returning early keeps the record shared by the marks before and after. A gradient rules this
    // out even when the colour matches, because the call has to end it.
    if (fill_ != nullptr && SameColor(fill_->color, color) && fill_->gradient == nullptr)
        return;
    if (KwMetaFillAttributes* record = changeFill(fill_, fill_used_, false)) {
        record->color = color;
        record->gradient = nullptr;
    }
}

void KwMetaContext::setBackground(const KwColor& color) {
    if (background_ != nullptr && SameColor(background_->color, color))
        return;
    if (KwMetaFillAttributes* record = changeFill(background_, background_used_, true))
        record->color = color;
}

void KwMetaContext::setFillStyle(uint16_t style, KwPatternRef pattern, int16_t origin_x,
                                 int16_t origin_y) {
    // Tiling without a pattern is turned into plain solid before the comparison, origin included,
    // so that it matches an existing solid record.
    if (style == kKwFillStyleTiled && pattern == nullptr)
        style = kKwFillStyleSolid, origin_x = 0, origin_y = 0;
    if (fill_ != nullptr && fill_->style == style && fill_->pattern == pattern &&
        fill_->origin_x == origin_x && fill_->origin_y == origin_y && fill_->gradient == nullptr)
        return;
    KwMetaFillAttributes* record = changeFill(fill_, fill_used_, false);
    if (record == nullptr)
        return;
    KwPatternRelease(record->pattern);
    record->style = style;
    // The record holds a reference of its own until the destructor, as marks may point to it for
    // as long as the context lives.
    record->pattern = KwPatternRetain(pattern);
    record->origin_x = origin_x;
    record->origin_y = origin_y;
    record->gradient = nullptr;
}

// The pattern is lent: no reference is added for the caller. Before any paint is set, the results
// are 0 and null.
void KwMetaContext::getFillStyle(uint16_t& r_style, KwPatternRef& r_pattern, int16_t& r_origin_x,
                                 int16_t& r_origin_y) const {
    r_style = fill_ != nullptr ? fill_->style : 0;
    r_pattern = fill_ != nullptr ? fill_->pattern : nullptr;
    r_origin_x = fill_ != nullptr ? fill_->origin_x : 0;
    r_origin_y = fill_ != nullptr ? fill_->origin_y : 0;
}

// The record keeps a copy: the drawer may free or change its gradient before the page is
// rendered. None leaves the paint alone, as on every other context.
void KwMetaContext::setGradient(const KwGradientFill* gradient) {
    if (gradient == nullptr)
        return;
    KwMetaFillAttributes* record = changeFill(fill_, fill_used_, false);
    KwGradientFill* copy = record != nullptr ? KwGradientFillCopy(gradient) : nullptr;
    if (copy == nullptr)
        return;
    // The list, not the record, owns the copy. When setForeground or another gradient replaces it
    // in the record, it stays allocated until the destructor.
    gradients_.push_back(copy);
    record->gradient = copy;
}

void KwMetaContext::setDashes(uint16_t phase, const uint8_t* lengths, uint8_t count) {
    // The counts are compared before the bytes, so memcmp reads no further than both arrays reach,
    // and with a count of 0 the lengths are not read.
    if (stroke_ != nullptr && stroke_->dash_phase == phase && stroke_->dash_count == count &&
        (count == 0 || std::memcmp(stroke_->dashes, lengths, count) == 0))
        return;
    KwMetaStrokeAttributes* record = changeStroke();
    if (record == nullptr)
        return;
    uint8_t* copy = nullptr;
    if (count > 0) {
        copy = static_cast<uint8_t*>(allocate(count));
        if (copy == nullptr)
            return;
        std::memcpy(copy, lengths, count);
    }
    record->dashes = copy;
    record->dash_count = count;
    record->dash_phase = phase;
}

void KwMetaContext::setLineAttributes(uint16_t width, uint16_t style, uint16_t cap,
                                      uint16_t join) {
    // The flag bits are dropped before the comparison; otherwise the same cap passed with a flag
    // would seem a change each time and start new records.
    cap &= uint16_t(~kKwCapStyleFlags);
    if (stroke_ != nullptr && stroke_->width == width && stroke_->style == style &&
        stroke_->cap == cap && stroke_->join == join)
        return;
    if (KwMetaStrokeAttributes* record = changeStroke()) {
        record->width = width;
        record->style = style;
        record->cap = cap;
        record->join = join;
    }
}

void KwMetaContext::getLineAttributes(uint16_t& r_width, uint16_t& r_style, uint16_t& r_cap,
                                      uint16_t& r_join) const {
    r_width = stroke_ != nullptr ? stroke_->width : 0;
    r_style = stroke_ != nullptr ? stroke_->style : 0;
    r_cap = stroke_ != nullptr ? stroke_->cap : uint16_t(kKwCapStyleButt);
    r_join = stroke_ != nullptr ? stroke_->join : uint16_t(kKwJoinStyleBevel);
}

void KwMetaContext::setMiterLimit(double limit) {
    if (stroke_ != nullptr && stroke_->miter_limit == limit)
        return;
    if (KwMetaStrokeAttributes* record = changeStroke())
        record->miter_limit = limit;
}

double KwMetaContext::getMiterLimit() const {
    return stroke_ != nullptr ? stroke_->miter_limit : 0;
}

// Marks

template <typename Mark> Mark* KwMetaContext::recordShape(uint8_t kind, bool stroked) {
    // The records are secured before the mark is made, so a mark that reaches the list has its
    // paint. A stroked shape takes the fill record too, since its colour comes from there.
    if ((stroked && !takeStroke()) || !takeFill())
        return nullptr;
    Mark* mark = newMark<Mark>(kind);
    if (mark == nullptr)
        return nullptr;
    mark->stroke = stroked ? stroke_ : nullptr;
    mark->fill = fill_;
    return mark;
}

void KwMetaContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (auto* mark = recordShape<KwMetaLineMark>(kKwMetaMarkLine, true)) {
        mark->x1 = x1, mark->y1 = y1;
        mark->x2 = x2, mark->y2 = y2;
    }
}

void KwMetaContext::drawSegments(const KwSegment* segments, uint32_t count) {
    // Every segment becomes a mark of its own, and all share one stroke and one fill record, as no
    // setter runs in between.
    for (uint32_t i = 0; i < count; i++)
        drawLine(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
}

void KwMetaContext::recordPolygon(const KwPoint* points, uint32_t count, bool closed,
                                  bool stroked) {
    if (count == 0)
        return;
    // The caller's points are copied because the mark is read long after this call returns.
    auto* copy = static_cast<KwPoint*>(allocate(count * sizeof(KwPoint)));
    if (copy == nullptr)
        return;
    std::memcpy(copy, points, count * sizeof(KwPoint));
    if (auto* mark = recordShape<KwMetaPolygonMark>(kKwMetaMarkPolygon, stroked)) {
        mark->points = copy;
        mark->count = count;
        mark->closed = closed;
    }
}

void KwMetaContext::drawLines(const KwPoint* points, uint32_t count, bool closed) {
    recordPolygon(points, count, closed, true);
}

void KwMetaContext::fillPolygon(const KwPoint* points, uint32_t count) {
    recordPolygon(points, count, true, false);
}

void KwMetaContext::drawText(float x, int16_t y, KwStringRef text, KwFont* font, bool image,
                             bool split_into_runs, bool right_to_left) {
    drawTextSubstring(x, y, text, 0, KwStringGetLength(text), font, image, split_into_runs,
                      right_to_left);
}

void KwMetaContext::drawTextSubstring(float x, int16_t y, KwStringRef text, uint32_t start,
                                      uint32_t length, KwFont* font, bool image, bool,
                                      bool) {
    uint32_t text_length = KwStringGetLength(text);
    if (start >= text_length || length == 0)
        return;
    // Cuts the length to what is left of the text: start 3 and length 10 in a text of 5 give 2.
    // The test above ensures that the subtraction cannot wrap.
    length = std::min(length, text_length - start);
    bool unicode = !KwStringIsNative(text);
    size_t unit = unicode ? sizeof(unichar_t) : sizeof(char_t);
    void* chars = allocate(length * unit);
    if (chars == nullptr)
        return;
    if (unicode) {
        KwStringGetChars(text, start, length, static_cast<unichar_t*>(chars));
    } else {
        uindex_t native_length;
        const char_t* native = KwStringGetNativeCharPtrAndLength(text, native_length);
        std::memcpy(chars, native + start, length);
    }
    // The image flag counts only once a background has been set; the white default is not made up
    // for text here.
    bool with_background = image && background_ != nullptr;
    if (!takeFill())
        return;
    auto* mark = newMark<KwMetaTextMark>(kKwMetaMarkText);
    if (mark == nullptr)
        return;
    mark->fill = fill_;
    if (with_background) {
        // Taken only when the mark really exists, so a failed allocation leaves the background
        // record open to changes.
        mark->background = background_;
        background_used_ = true;
    }
    // The mark outlives the drawing that lent the font: it keeps a reference of its own.
    if (font != nullptr && Kwdrawingservices.retainFont != nullptr && Kwdrawingservices.releaseFont != nullptr) {
        fonts_.push_back(font);
        Kwdrawingservices.retainFont(font);
    }
    mark->font = font;
    // The fraction is cut off, not rounded: 10.75 is recorded as 10.
    mark->x = int16_t(x);
    mark->y = y;
    mark->chars = chars;
    mark->length = length;
    mark->unicode = unicode;
}

// The width is copied into the mark because a fill carries no stroke record from which it could be
// read later.
uint16_t KwMetaContext::insideWidth(bool inside) const {
    return inside && stroke_ != nullptr ? stroke_->width : 0;
}

void KwMetaContext::drawRect(KwRectangle rect, bool inside) {
    uint16_t width = insideWidth(inside);
    if (auto* mark = recordShape<KwMetaRectangleMark>(kKwMetaMarkRectangle, true)) {
        mark->rect = rect;
        mark->inside_width = width;
    }
}

void KwMetaContext::fillRect(KwRectangle rect, bool inside) {
    uint16_t width = insideWidth(inside);
    if (auto* mark = recordShape<KwMetaRectangleMark>(kKwMetaMarkRectangle, false)) {
        mark->rect = rect;
        mark->inside_width = width;
    }
}

void KwMetaContext::fillRects(const KwRectangle* rects, uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        fillRect(rects[i], false);
}

void KwMetaContext::recordRoundRect(KwRectangle rect, uint16_t radius, bool inside,
                                    bool stroked) {
    uint16_t width = insideWidth(inside);
    if (auto* mark = recordShape<KwMetaRoundRectangleMark>(kKwMetaMarkRoundRectangle, stroked)) {
        mark->rect = rect;
        mark->radius = radius;
        mark->inside_width = width;
    }
}

void KwMetaContext::drawRoundRect(KwRectangle rect, uint16_t radius, bool inside) {
    recordRoundRect(rect, radius, inside, true);
}

void KwMetaContext::fillRoundRect(KwRectangle rect, uint16_t radius, bool inside) {
    recordRoundRect(rect, radius, inside, false);
}

void KwMetaContext::recordArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside,
                              bool stroked, bool segment) {
    // Read before recordShape, which may make the first stroke record; that one has width 0, so
    // the result is the same.
    uint16_t width = insideWidth(inside);
    if (auto* mark = recordShape<KwMetaArcMark>(kKwMetaMarkArc, stroked)) {
        mark->rect = rect;
        mark->start = start;
        mark->angle = angle;
        mark->segment = segment;
        mark->inside_width = width;
    }
}

void KwMetaContext::drawArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) {
    recordArc(rect, start, angle, inside, true, false);
}

void KwMetaContext::drawSegmentArc(KwRectangle rect, uint16_t start, uint16_t angle,
                                   bool inside) {
    recordArc(rect, start, angle, inside, true, true);
}

void KwMetaContext::fillArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) {
    // A fill records the segment form and no stroke; the outline calls differ from each other only
    // in that flag.
    recordArc(rect, start, angle, inside, false, true);
}

void KwMetaContext::recordPath(KwPath* path, bool stroked, bool even_odd) {
    if (path == nullptr)
        return;
    uint32_t command_count, point_count;
    path->countPoints(command_count, point_count);
    // Both arrays are copied before the mark is made, so the caller may change or free the path
    // afterwards. A path without points still gives a mark, holding its commands.
    auto* commands = static_cast<uint8_t*>(allocate(command_count));
    auto* points = static_cast<KwPathPoint*>(allocate(point_count * sizeof(KwPathPoint)));
    if (commands == nullptr || (point_count > 0 && points == nullptr))
        return;
    std::memcpy(commands, path->commands, command_count);
    std::memcpy(points, path->points, point_count * sizeof(KwPathPoint));
    if (auto* mark = recordShape<KwMetaPathMark>(kKwMetaMarkPath, stroked)) {
        mark->commands = commands;
        mark->command_count = command_count;
        mark->points = points;
        mark->point_count = point_count;
        mark->even_odd = even_odd;
    }
}

void KwMetaContext::drawPath(KwPath* path) {
    recordPath(path, true, false);
}

void KwMetaContext::fillPath(KwPath* path, bool even_odd) {
    recordPath(path, false, even_odd);
}

void KwMetaContext::drawData(const void* bytes, uint32_t length, bool copy, KwRectangle a,
                             KwRectangle b) {
    const void* kept = bytes;
    if (copy) {
        void* memory = allocate(length);
        if (memory == nullptr)
            return;
        std::memcpy(memory, bytes, length);
        // Without copy the mark keeps the caller's pointer, so those bytes must stay valid for as
        // long as the marks are read. The mark takes neither fill nor stroke.
        kept = memory;
    }
    if (auto* mark = newMark<KwMetaDataMark>(kKwMetaMarkData)) {
        mark->bytes = kept;
        mark->length = length;
        mark->copied = copy;
        mark->a = a;
        mark->b = b;
    }
}

void KwMetaContext::drawImage(const KwImageDescriptor& image, int16_t sx, int16_t sy, uint16_t sw,
                              uint16_t sh, int16_t dx, int16_t dy) {
    if (image.image == nullptr)
        return;
    // A translucent image, or one drawn with another ink or opacity, composites as a group of its
    // own, so the device sees the ink and opacity only on groups.
    bool grouped = !KwGImageIsOpaque(image.image) || ink_ != kKwInkSrcCopy || opacity_ != 255;
    KwRectangle clip = clip_;
    // Narrowed before the begin, so that the group mark has the image's bounds too. With a clip of
    // 0, 0, 100, 100, a 20 by 20 image at 90, 10 gets 90, 10, 10, 20. Source and destination have
    // the same size: nothing is scaled.
    clip_ = KwRectangleIntersect(KwRectangle{dx, dy, sw, sh}, clip_);
    if (grouped)
        begin(true);
    if (auto* mark = newMark<KwMetaImageMark>(kKwMetaMarkImage)) {
        mark->descriptor = image;
        // The mark's own reference, which lets the caller release the image straight away; the
        // destructor gives it back through the images_ list.
        mark->descriptor.image = KwGImageRetain(image.image);
        mark->sx = sx, mark->sy = sy;
        mark->sw = sw, mark->sh = sh;
        mark->dx = dx, mark->dy = dy;
        mark->next_image = images_;
        images_ = mark;
    }
    if (grouped)
        end();
    // The end above gives back only the narrowed clip recorded by the group, and an ungrouped
    // image has no end at all, so the caller's clip is put back here in both cases.
    clip_ = clip;
}

void KwMetaContext::drawLink(KwStringRef link, KwRectangle region) {
    char_t* chars;
    uindex_t length;
    if (!KwStringConvertToNative(link, chars, length))
        return;
    void* copy = allocate(length);
    if (copy != nullptr) {
        // The length is stored beside the text, and no terminator is copied.
        std::memcpy(copy, chars, length);
        if (auto* mark = newMark<KwMetaLinkMark>(kKwMetaMarkLink)) {
            mark->text = static_cast<const char_t*>(copy);
            mark->length = length;
            mark->region = region;
        }
    }
    // The converted string belongs to this method and is freed on every path after the conversion,
    // even when no mark was made.
    free(chars);
}

bool KwMetaContext::drawTheme(uint32_t control_type, const KwThemeDrawInfo* info) {
    if (Kwdrawingservices.getThemeDrawInfoSize == nullptr || info == nullptr)
        return false;
    uint32_t size = Kwdrawingservices.getThemeDrawInfoSize();
    void* copy = allocate(size);
    if (copy == nullptr)
        return false;
    // Copied before the begin, so that running out of memory here leaves no empty group behind.
    // The size comes from the service because the layout of the info is its own.
    std::memcpy(copy, info, size);
    // Forced, so a theme part has a group of its own even at full opacity with a normal ink.
    begin(true);
    auto* mark = newMark<KwMetaThemeMark>(kKwMetaMarkTheme);
    if (mark != nullptr) {
        mark->control_type = control_type;
        mark->info = static_cast<const KwThemeDrawInfo*>(copy);
    }
    end();
    return mark != nullptr;
}

bool KwMetaContext::lockGContext(KwGContextRef& r_context) {
    // The saved clip is the link to unlockGContext, which uses it for the image's place and size.
    // Saves made while the context is lent must be restored before the unlock, or it would take
    // the wrong one.
    save();
    if (KwRectangleIsEmpty(clip_) || !KwGContextCreate(clip_.width, clip_.height, true, r_context)) {
        restore();
        return false;
    }
    // Lets the borrower draw in page coordinates: with the clip at 20, 30, the page point 25, 40
    // falls on 5, 10 of the context.
    KwGContextTranslateCTM(r_context, -clip_.x, -clip_.y);
    return true;
}

void KwMetaContext::unlockGContext(KwGContextRef context) {
    // Brings back the clip of the lock first, so a clip changed in the meantime does not move or
    // resize the image.
    restore();
    KwGImageRef image = nullptr;
    bool copied = KwGContextCopyImage(context, image);
    KwGContextRelease(context);
    if (!copied)
        return;
    KwImageDescriptor descriptor;
    descriptor.image = image;
    drawImage(descriptor, 0, 0, clip_.width, clip_.height, clip_.x, clip_.y);
    // Drops this method's reference only; a recorded mark has retained the image for itself.
    KwGImageRelease(image);
}

// The base context's device renders nothing natively and has no raster areas.

bool KwMetaContext::canRenderNatively(const KwMetaMark&) {
    return false;
}

void KwMetaContext::renderNatively(const KwMetaMark&) {}

// On false no area is lent and the reference is left untouched.
bool KwMetaContext::beginRaster(KwRectangle, KwGContextRef&) {
    return false;
}

void KwMetaContext::endRaster(int) {}
