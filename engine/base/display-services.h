// What the layers below the application shell ask of the display connection: one table.
#pragma once

#include "base/color-space-description.h"
#include "base/display-colors.h"
#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;
class KwParameter;
class KwStackBase;
class KwScriptEnvironment;
struct KwImageBitmap;
typedef struct __KwCursor* KwCursorRef;

// The standard cursors of the engine's table are numbered 1 to this (0 shows no cursor of the
// engine's); the paint tools' pictures take the numbers below.
inline constexpr uint32_t kKwStandardCursorCount = 28;
enum : uint32_t {
    kKwCursorBrush = 2,
    kKwCursorSpray = 3,
    kKwCursorEraser = 4,
};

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
    // A frame of a visual effect was drawn on the stack's window surface: show it now.
    void (*flushStackWindow)(KwStackBase* stack);

    // Pending messages (the connection's queue): a message with two text parameters, now; one
    // delayed by milliseconds, the object's of that name cancelled first; the object's messages of
    // that name (every one for a null name) whose first parameter holds value (any for null)
    // cancelled; the script message with the id cancelled.
    void (*addMessage)(KwObject* object, KwNameRef name, KwStringRef first, KwStringRef second);
    // A message now with a parameter for each value (text or binary data), which it holds.
    void (*addMessageWithValues)(KwObject* object, KwNameRef name, const KwValueRef* values,
                                 uint32_t count);
    void (*delayMessage)(KwObject* object, KwNameRef name, double milliseconds);
    // The same with one parameter holding the value; the object's of that name and value are
    // cancelled first.
    void (*delayMessageWithValue)(KwObject* object, KwValueRef value, KwNameRef name,
                                  double milliseconds);
    void (*cancelMessage)(KwObject* object, KwNameRef name, KwValueRef value);
    void (*cancelMessageById)(uint32_t id);
    // A script's send in time: false, the parameters left with the caller, when it is refused.
    bool (*queuePostedMessage)(KwObject* object, KwNameRef name, double due,
                               KwParameter* parameters);
    // The scripts' pending messages, "id,due,name,long id" one a line; false when the text
    // cannot be made.
    bool (*listPendingMessages)(KwExecContext& ctxt, KwStringRef& r_text);

    // Moving objects: a move along the points (the duration written back when 0 asked for the
    // move speed), the end of an object's move (put at its segment's end with finish), whether
    // the object is moving, and the long ids of those moving, one a line.
    void (*addMove)(KwObject* object, const KwPoint* points, uint16_t count, double& x_duration,
                    bool quiet);
    void (*stopMove)(KwObject* object, bool finish);
    bool (*isMoving)(const KwObject* object);
    bool (*listMovingControls)(KwStringRef& r_text);

    // The cursor table loaded afresh (the standard cursors and the script's).
    void (*resetCursors)();
    // The pointer's events go to the stack's window until the button that holds it is released;
    // held, across presses and releases until it is let go.
    void (*grabPointer)(KwStackBase* stack);
    void (*holdPointer)(KwStackBase* stack);
    void (*releasePointer)();
    // A cursor of the bitmap (null when the connection makes none), and one of the two cursors
    // made from images (0 the cursor, 1 the default cursor) replaced; the old one is released.
    KwCursorRef (*createCursor)(KwImageBitmap* bitmap, KwPoint hot_spot);
    void (*setGlobalCursor)(uint32_t which, KwCursorRef cursor);
    // The standard cursor of the number (a paint tool's) replaced; the old one is released.
    void (*setStandardCursor)(uint32_t number, KwCursorRef cursor);
    // The stack's window shows the cursor of that number: an image's id shows the cursor made
    // from it, when one is.
    void (*showCursor)(KwStackBase* stack, uint32_t cursor);

    // Move locking, and the menu bar brought up to date.
    bool (*getLockMoves)();
    void (*setLockMoves)(bool locked);
    void (*updateMenubar)();

    // A font file made available to this process, or to every program with the globally flag,
    // and taken away again; the handle is the connection's own. False when it cannot.
    bool (*loadFontFile)(KwStringRef path, bool globally, void*& r_handle);
    bool (*unloadFontFile)(KwStringRef path, bool globally, void* handle);

    // What the interface functions read. Modifier bits: 0x01 shift, 0x02 command and control
    // (one key here), 0x04 option, 0x80 caps lock; held now, or recorded with the event being
    // handled.
    uint16_t (*queryModifiers)();
    uint16_t (*eventModifiers)();
    // The codes of the keys held down, as a comma-separated list (a new reference).
    bool (*getKeysDown)(KwStringRef& r_list);
    // The mouse on the screen, and where the last click was in its stack's card.
    void (*queryMouse)(int16_t& r_x, int16_t& r_y);
    // The mouse position the engine keeps (in the mouse stack's card) becomes the point, as when
    // a menu is popped up at a point.
    void (*setMousePosition)(int32_t x, int32_t y);
    void (*getClickLocation)(int32_t& r_x, int32_t& r_y);
    // Whether the press being handled is the third of a triple click.
    bool (*isTripleClick)();
    // The mouse buttons held in the event being handled: bit n for button n + 1.
    uint16_t (*mouseButtonState)();
    // Simulated input in the default stack, as the click, drag and type commands make it; each
    // reports its own errors through the context.
    void (*click)(KwExecContext& ctxt, uint16_t button, KwPoint point, uint16_t modifiers);
    void (*drag)(KwExecContext& ctxt, uint16_t button, KwPoint from, KwPoint to,
                 uint16_t modifiers);
    void (*type)(KwExecContext& ctxt, KwStringRef text, uint16_t modifiers);
    // Whether the button (0 any) was clicked since the last test; r_aborted when the wait for it
    // was interrupted.
    bool (*getMouseClick)(uint32_t button, bool& r_aborted);
    // The screen: its depth and visual class, the display's and the vendor's names (lent), and
    // the first screen's rectangle, whole or its working area, from the screen list as cached or
    // read afresh (effective; false when there is no screen).
    uint16_t (*getScreenDepth)();
    uint16_t (*getVisualClass)();
    KwNameRef (*getDisplayName)();
    KwNameRef (*getVendorName)();
    bool (*getFirstScreenRect)(bool working, bool effective, KwRectangle& r_rect);
    // Discards the pending events of the type (0: all).
    void (*flushEvents)(uint32_t type);
    // The pixels of the rectangle (x and y -32768 with no size: all of it) of the window (0: the
    // screen) on the display (null: the connection's own), scaled to the size when one is given;
    // the caller owns the bitmap. Null when none can be taken.
    KwImageBitmap* (*snapshot)(KwRectangle rect, uintptr_t window, KwNameRef display,
                               const KwPoint* size);
    // How many waits are running inside one another.
    uint32_t (*getWaitDepth)();

    // The connection's standard colours; the defaults without a connection.
    void (*getStandardColors)(KwStandardColors& r_colors);
    // The global "hilitecolor"; null before the shell lands.
    KwColor (*getHiliteColor)();
    // The accent colour of selected items; null before the shell lands.
    KwColor (*getAccentColor)();
    // Typing into the focused text starts (true) or ends.
    void (*activateTextInput)(bool active);
    // A retained environment of the installed script language; null when there is none.
    KwScriptEnvironment* (*createScriptEnvironment)(KwStringRef language);

    // Colour management of decoded pictures: a transform from the colour space described
    // (KwColorSpaceDescription bytes) to the display's, null when the display offers none; the
    // bitmap's pixels converted in place through it (false when they cannot be); its release.
    KwColorTransformRef (*createColorTransform)(KwDataRef description);
    bool (*transformImageColors)(KwColorTransformRef transform, KwImageBitmap* bitmap);
    void (*freeColorTransform)(KwColorTransformRef transform);
};

extern KwDisplayServices Kwdisplayservices;
