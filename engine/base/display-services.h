// What the layers below the application shell ask of the display connection: one table.
#pragma once

#include "base/display-colors.h"
#include "foundation.h"

#include <cstdint>

class KwObject;
class KwParameter;
class KwStackBase;

// The shell fills every slot with a forwarder to the connection (Kwscreen) it makes. Without a
// connection a forwarder answers as a null slot does: nothing is done, a test answers false and a
// wait ends at once.
struct KwDisplayServices {
    // The abort key combination was pressed since the last look.
    bool (*abortKeyPressed)();
    // One beep; false when there is no connection to sound it.
    bool (*beep)();
    // The engine's wait for the duration, dispatching unless blocking: true when it is to quit.
    bool (*waitFor)(double duration, bool blocking);
    // The connection's own wait, as the debugger runs it: true when the wait ended the loop.
    bool (*wait)(double duration, bool dispatch, bool any_event);
    // The stack is about to get a message.
    void (*willSendMessage)(KwStackBase* stack);

    // Pending messages (the connection's queue): a message with two text parameters, now; one
    // delayed by milliseconds, the object's of that name cancelled first; the object's messages of
    // that name (every one for a null name) whose first parameter holds value (any for null)
    // cancelled; the script message with the id cancelled.
    void (*addMessage)(KwObject* object, KwNameRef name, KwStringRef first, KwStringRef second);
    void (*delayMessage)(KwObject* object, KwNameRef name, double milliseconds);
    void (*cancelMessage)(KwObject* object, KwNameRef name, KwValueRef value);
    void (*cancelMessageById)(uint32_t id);
    // A script's send in time: false, the parameters left with the caller, when it is refused.
    bool (*queuePostedMessage)(KwObject* object, KwNameRef name, double due,
                               KwParameter* parameters);

    // Move locking, and the menu bar brought up to date.
    bool (*getLockMoves)();
    void (*setLockMoves)(bool locked);
    void (*updateMenubar)();

    // The connection's standard colours; the defaults without a connection.
    void (*getStandardColors)(KwStandardColors& r_colors);
};

extern KwDisplayServices Kwdisplayservices;
