// The position a caller's own chunk walk over a whole text reached, kept for its next walk.
#include "chunk-internal.h"
#include "foundation-string-compare.h"
#include "foundation-value.h"
#include "string-internal.h"

namespace {

// One position, as the delimited chunks keep theirs: the text is not retained, and the string
// module forgets it when the text dies, is thawed in place or is about to be edited.
struct WalkMemo {
    KwStringRef text = nullptr;
    uint32_t kind = 0;
    KwStringRef delimiter = nullptr; // retained
    KwStringOptions option = kKwStringOptionExact;
    uindex_t passed = 0;
    uindex_t position = 0;
};

WalkMemo s_walk;

void ReleaseWalk() {
    if (s_walk.delimiter != nullptr)
        KwValueRelease(s_walk.delimiter);
    s_walk = WalkMemo();
    g_kw_walk_remembered_text = nullptr;
}

} // namespace

const void* g_kw_walk_remembered_text = nullptr;

void KwChunkForgetWalk(KwStringRef text) {
    if (s_walk.text == text)
        ReleaseWalk();
}

void KwChunkWalkMemoFinalize() {
    ReleaseWalk();
}

void KwTextWalkRemember(KwStringRef text, uint32_t kind, KwStringRef delimiter,
                        KwStringOptions option, uindex_t passed, uindex_t position) {
    if (passed == 0)
        return; // the start is known without a memo, and keeping it would lose a further one
    bool same = s_walk.text == text && s_walk.kind == kind && s_walk.option == option &&
                s_walk.delimiter == delimiter;
    if (!same) {
        ReleaseWalk();
        s_walk.text = text;
        s_walk.kind = kind;
        s_walk.delimiter = static_cast<KwStringRef>(KwValueRetain(delimiter));
        s_walk.option = option;
        g_kw_walk_remembered_text = text;
    }
    s_walk.passed = passed;
    s_walk.position = position;
}

bool KwTextWalkRecall(KwStringRef text, uint32_t kind, KwStringRef delimiter,
                      KwStringOptions option, uindex_t before, uindex_t& r_passed,
                      uindex_t& r_position) {
    if (s_walk.text != text || s_walk.kind != kind || s_walk.option != option ||
        s_walk.passed > before ||
        !(s_walk.delimiter == delimiter ||
          KwStringIsEqualTo(s_walk.delimiter, delimiter, kKwStringOptionExact)))
        return false;
    r_passed = s_walk.passed;
    r_position = s_walk.position;
    return true;
}
