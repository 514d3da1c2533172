// Properties of a range of a field's text: the target that chunk rows receive, the walkers over
// the blocks and paragraphs a range covers (uniform-or-mixed reads, writes that split blocks at
// the range's edges), and the entry points that chunk expressions call.
#pragma once

#include "exec/exec-value.h"
#include "foundation.h"

#include <cstdint>
#include <functional>

class KwBlock;
class KwExecContext;
class KwField;
class KwObject;
class KwParagraph;

// The chunk types of the field's range rows.
enum : uint32_t {
    kKwChunkRowCharacters = 1, // the blocks of a character range
    kKwChunkRowParagraphs = 2, // every paragraph the range touches
};

// What a range row's accessors receive: the object, part and element key laid out as the target
// of every keyed row, then the range [start, finish) in UTF-16 code units of the part's text, in
// which each paragraph is followed by one break. A getter that finds the range not uniform sets
// mixed and the answer becomes "mixed".
struct KwFieldRangeTarget {
    KwObject* object;
    uint32_t part;
    KwNameRef index;
    int32_t start;
    int32_t finish;
    mutable bool mixed;
};

inline const KwFieldRangeTarget& KwFieldRangeOfTarget(const void* target) {
    return *static_cast<const KwFieldRangeTarget*>(target);
}
KwField& KwFieldOfRangeTarget(const void* target);

// Reads or writes the property of [start, finish) of the part's text through the field's range
// rows: those of paragraphs first when the chunk names whole lines, else those of characters,
// then the other kind. False with the status error; a missing row or accessor adds 348 (read) or
// 361 (write).
bool KwFieldGetRangeProperty(KwExecContext& ctxt, KwField& field, uint32_t part, int32_t start,
                             int32_t finish, bool whole_lines, uint32_t property, KwNameRef index,
                             bool effective, KwExecValue& r_value);
bool KwFieldSetRangeProperty(KwExecContext& ctxt, KwField& field, uint32_t part, int32_t start,
                             int32_t finish, bool whole_lines, uint32_t property, KwNameRef index,
                             bool effective, KwExecValue& x_value);

// --- walkers ---

// The paragraph of the part that holds start, start and finish made relative to it; a start past
// the text gives the last paragraph with both at its end. Null only when memory runs out.
KwParagraph* KwFieldRangeFirstParagraph(KwField& field, uint32_t part, int32_t& x_start,
                                        int32_t& x_finish, int32_t* r_number = nullptr);

// The characters (graphemes) of the part's text before the position, each break counting one;
// false when the text cannot be measured.
bool KwFieldCharactersBefore(KwField& field, uint32_t part, int32_t position, int32_t& r_count);
// The code-unit position of the 0-based character of the part's text (each break counting one);
// a character past the end gives the end.
int32_t KwFieldPositionOfCharacter(KwField& field, uint32_t part, int32_t character);

// Visits the blocks the range covers in order (the one holding start first) until visit answers
// false. A range ending at a paragraph's end or just after its break stays in that paragraph.
void KwFieldRangeVisitBlocks(KwField& field, uint32_t part, int32_t start, int32_t finish,
                             const std::function<bool(KwBlock&)>& visit);
// Visits every paragraph the range touches, the first always, until visit answers false; each
// with the range relative to it (start 0 in every later one, finish less the paragraphs before).
void KwFieldRangeVisitParagraphs(
    KwField& field, uint32_t part, int32_t start, int32_t finish,
    const std::function<bool(KwParagraph&, int32_t start, int32_t finish)>& visit);

// A range read: the kept value of the first item, folded with each later one. Items without a
// value count as the default when there is one; otherwise a value and no value differ.
template <typename T> class KwRangeReading {
  public:
    explicit KwRangeReading(const T* default_value = nullptr) : default_(default_value) {}
    // Folds one more item in; false once the range is mixed (the walk then stops).
    template <typename Equal> bool fold(bool has, const T& value, Equal equal) {
        if (first_) {
            first_ = false;
            has_ = has;
            if (has)
                value_ = value;
            return true;
        }
        bool same;
        if (has_ && has)
            same = equal(value_, value);
        else if (!has_ && !has)
            same = true;
        else if (default_ == nullptr)
            same = false;
        else
            same = has_ ? equal(value_, *default_) : equal(*default_, value);
        mixed_ = !same;
        return same;
    }
    bool isMixed() const { return mixed_; }
    // Whether the answer has a value: the kept one, else the default.
    bool hasValue() const { return has_ || default_ != nullptr; }
    const T& value() const { return has_ ? value_ : *default_; }

  private:
    const T* default_;
    bool first_ = true;
    bool has_ = false;
    bool mixed_ = false;
    T value_{};
};

// Writes over the range: every block it covers (split at its edges) or every paragraph it
// touches gets the setter. A write that changes the layout lays the field out once at the end,
// keeping its selection and scroll; the others redraw the touched paragraphs. Stops after the
// paragraph in which the context reported an error; what changed so far stays.
void KwFieldRangeSetBlocks(KwExecContext& ctxt, KwField& field, bool layout, uint32_t part,
                           int32_t start, int32_t finish,
                           const std::function<void(KwBlock&)>& setter);
void KwFieldRangeSetParagraphs(KwExecContext& ctxt, KwField& field, bool layout, uint32_t part,
                               int32_t start, int32_t finish,
                               const std::function<void(KwParagraph&)>& setter);
// The block part of a write within one paragraph, [start, finish) relative to it (clipped to its
// text): splits the blocks at the edges and calls the setter on each block inside. Text
// importers set runs of a paragraph they build with it.
void KwParagraphSetBlocksInRange(KwParagraph& paragraph, int32_t start, int32_t finish,
                                 const std::function<void(KwBlock&)>& setter);
