// The Engine module's target functions: the object the current message was sent to.
#include "objects/exec-engine-target.h"

#include "exec/exec-context.h"
#include "objects/message-path.h"
#include "objects/object.h"

namespace {
constexpr uint32_t kPropertyName = 216;
constexpr uint32_t kPropertyText = 568;

bool evalTarget(KwExecContext& ctxt, bool contents, KwStringRef& r_value) {
    KwObject* target = Kwtarget.getObject();
    if (target == nullptr) {
        r_value = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
        return true;
    }
    bool text = contents && target->getType() == kKwObjectTypeField;
    KwStringRef value = nullptr;
    target->getStringProperty(ctxt, Kwtargetpart, text ? kPropertyText : kPropertyName, false,
                              value);
    if (value == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    r_value = value;
    return true;
}
} // namespace

bool KwEngineEvalTarget(KwExecContext& ctxt, KwStringRef& r_value) {
    return evalTarget(ctxt, false, r_value);
}

bool KwEngineEvalTargetContents(KwExecContext& ctxt, KwStringRef& r_value) {
    return evalTarget(ctxt, true, r_value);
}
