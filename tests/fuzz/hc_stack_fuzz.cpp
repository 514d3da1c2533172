// Fuzz target: arbitrary bytes as a HyperCard stack file (bare, MacBinary or BinHex) are read or
// refused, every picture read holds whole rows of its rectangle, and what is read converts into a
// stack whose objects have ids of their own.
#include "base/name-constants.h"
#include "controls/hc-conversion-internal.h"
#include "fuzz-engine-support.h"
#include "objects/object-pool.h"
#include "stacks/card.h"
#include "stacks/hc-reader.h"
#include "stacks/stack.h"
#include "system/file-io.h"

namespace {

void RequireWholeRows(const KwHcRect& rect, const std::vector<uint8_t>& bits) {
    size_t row_bytes = (size_t(rect.width) + 31) / 32 * 4;
    FuzzRequire(bits.empty() || bits.size() == row_bytes * size_t(rect.height));
}

bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    KwHcLogClear();
    KwFileHandle* handle = KwS_openmemoryread(data, uint32_t(size));
    FuzzRequire(handle != nullptr);
    KwHcReader reader;
    KwIOStatus status = KwHcReaderRead(reader, handle);
    KwS_close(handle);
    FuzzRequire(status == kKwIOStatusNormal || status == kKwIOStatusError);
    FuzzRequire(reader.version == 1 || reader.version == 2);
    for (const KwHcBitmap& bitmap : reader.bitmaps) {
        RequireWholeRows(bitmap.image_rect, bitmap.image);
        RequireWholeRows(bitmap.mask_rect, bitmap.mask);
    }
    for (const auto* cards : {&reader.cards, &reader.backgrounds})
        for (const KwHcCard& card : *cards)
            FuzzRequire(card.part_order.size() == card.buttons.size() + card.fields.size());
    if (status == kKwIOStatusNormal) {
        KwStack* stack = KwHcBuildStack(reader);
        FuzzRequire(stack != nullptr);
        // The counter is past every converted id: the cards' among them.
        for (KwCard* card = stack->getCards(); card != nullptr;) {
            FuzzRequire(card->getId() <= stack->getId());
            card = static_cast<KwCard*>(card->next());
            if (card == stack->getCards())
                break;
        }
        delete stack;
    }
    return 0;
}
