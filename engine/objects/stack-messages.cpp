// Messages sent by name through the stacks' message slot, with numbers or values as parameters.
#include "objects/stack-messages.h"

#include "base/stack-services.h"
#include "script/parameter.h"

#include <cstring>

namespace {
// The parameters are a list of numbers, owned by the caller.
KwExecStatus send(KwObject* object, const char* message, KwParameter* parameters) {
    // An unset slot or a null object ends the call here, before a name exists, so there is nothing
    // to release on this path.
    if (Kwstackservices.sendMessage == nullptr || object == nullptr)
        return kKwExecStatusNotHandled;
    // The name is made for this one send. When creation fails, the slot is not called and the
    // caller sees the same status as for a message that nothing handled.
    KwNameRef name;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(message),
                                     uindex_t(strlen(message)), name))
        return kKwExecStatusNotHandled;
    // The status is kept in a local because the name has to stay alive through the send and be
    // released after it.
    KwExecStatus status = Kwstackservices.sendMessage(object, name, parameters);
    KwValueRelease(name);
    return status;
}
} // namespace

KwExecStatus KwStackSendMessage(KwObject* object, const char* message) {
    return send(object, message, nullptr);
}

KwExecStatus KwStackSendName(KwObject* object, KwNameRef message) {
    // The caller's name goes straight to the slot, with no creation or release here, so the
    // caller's reference is untouched. Unlike the C string versions, this one also accepts a null
    // message and answers not handled.
    if (Kwstackservices.sendMessage == nullptr || object == nullptr || message == nullptr)
        return kKwExecStatusNotHandled;
    return Kwstackservices.sendMessage(object, message, nullptr);
}

KwExecStatus KwStackSendMessageWithNumber(KwObject* object, const char* message, double number) {
    KwParameter parameter;
    parameter.setNumber(number);
    return send(object, message, &parameter);
}

KwExecStatus KwStackSendMessageWithNumbers(KwObject* object, const char* message, double first,
                                           double second) {
    KwParameter first_parameter, second_parameter;
    first_parameter.setNumber(first);
    second_parameter.setNumber(second);
    // The slot receives only the head of the list and reaches the second number through this link,
    // so the order of linking is the order of the parameters.
    first_parameter.setNext(&second_parameter);
    KwExecStatus status = send(object, message, &first_parameter);
    first_parameter.setNext(nullptr); // both live on this frame
    return status;
}

KwExecStatus KwStackSendMessageWithValues(KwObject* object, const char* message, KwValueRef first,
                                          KwValueRef second) {
    KwParameter first_parameter, second_parameter;
    first_parameter.setValueRef(first);
    second_parameter.setValueRef(second);
    first_parameter.setNext(&second_parameter);
    KwExecStatus status = send(object, message, &first_parameter);
    // Locals are destroyed in reverse order, so second_parameter goes first. Cutting the link
    // keeps first_parameter from pointing at it by then.
    first_parameter.setNext(nullptr);
    return status;
}

KwExecStatus KwStackSendMessageIfHandled(KwObject* object, const char* message) {
    if (Kwstackservices.hasHandler == nullptr || object == nullptr)
        return kKwExecStatusNotHandled;
    KwNameRef name;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(message),
                                     uindex_t(strlen(message)), name))
        return kKwExecStatusNotHandled;
    // This name serves only the query. The send below builds its own from the same C string, and
    // it makes its own test of the sendMessage slot.
    bool handled = Kwstackservices.hasHandler(object, name);
    KwValueRelease(name);
    return handled ? send(object, message, nullptr) : kKwExecStatusNotHandled;
}
