// The Interface module's intersect function.
#include "render/exec-interface-intersect.h"

#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "render/object-intersection.h"

// Answers whether two objects overlap by handing both, which must not be null, to
// KwObjectIntersects. The plain form passes threshold 0; the other first turns its text into a
// number.
bool KwInterfaceEvalIntersect(KwExecContext&, KwObject* first, uint32_t, KwObject* second,
                              uint32_t) {
    return KwObjectIntersects(*first, *second, 0);
}

bool KwInterfaceEvalIntersectWithThreshold(KwExecContext& ctxt, KwObject* first, uint32_t,
                                           KwObject* second, uint32_t, KwStringRef threshold) {
    static const struct {
        const char* name;
        uint32_t alpha;
    } kNamedThresholds[] = {{"bounds", 0}, {"pixels", 1}, {"opaque pixels", 255}};
    int32_t number;
    uint32_t alpha = 0;
    // A negative number such as "-1" counts as unknown, matches no name below and ends in the
    // error.
    bool known = KwStringToInteger(threshold, number) && number >= 0;
    if (known)
        alpha = uint32_t(number);
    // Names are tried only when the text was no usable number, and ignore case.
    for (const auto& named : kNamedThresholds)
        if (!known && KwStringIsEqualToCString(threshold, named.name, kKwStringOptionCaseless)) {
            alpha = named.alpha;
            known = true;
        }
    if (!known) {
        ctxt.throwError(kKwExecErrorIntersectThreshold, threshold);
        return false;
    }
    return KwObjectIntersects(*first, *second, alpha);
}
