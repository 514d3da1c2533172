// The interface's global properties: their accessors, their rows and the backdrop.
#include "app/interface-global-properties.h"

#include "app/display-base.h"
#include "app/pixel-scale.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/interface-services.h"
#include "base/main-loop-services.h"
#include "base/script-run-globals.h"
#include "base/value-helpers.h"
#include "controls/tool-choice.h"
#include "exec/exec-context.h"
#include "exec/exec-interface-enums.h"
#include "exec/global-properties.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "images/pattern-cache.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/redraw.h"
#include "stacks/card-list.h"
#include "stacks/image-lookup.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"
#include "syntax/object-description.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Holds the interface's global properties as a table of rows, each pairing a property id with a
// getter and mostly a setter, next to the globals those accessors read and write.
// KwInterfaceInstallServices publishes the table lookup and the screen rectangles through
// Kwinterfaceservices. A setter stores its value, then pushes it on where something must react: to
// the display connection, the open stacks or the selection. Kwscreen may be null, so accessors
// that need it test it first. KwInterfaceGlobalsInitialize gives the globals their starting values
// and KwInterfaceGlobalsFinalize releases what they hold.
uint16_t Kwdragdelta = 4;
uint32_t Kwicon = 0;
// Like the two status icon texts below, an owned reference that is null until
// KwInterfaceGlobalsInitialize runs and again after KwInterfaceGlobalsFinalize. Readers here put
// the empty string in place of null.
KwStringRef Kwiconmenu = nullptr;
uint32_t Kwstatusicon = 0;
KwStringRef Kwstatusiconmenu = nullptr;
KwStringRef Kwstatusicontooltip = nullptr;
KwRectangle Kwwindowboundingrect = {};
// The object whose script last set lockErrorDialogs, whether it turned the lock on or off.
KwObjectHandle Kwerrordialogowner;
// Holds a group once set, because setDefaultMenubar accepts no other type. When the handle gives
// no object, the property reads as empty.
KwObjectHandle Kwdefaultmenubar;

namespace {

// The ids that tie a request to its row in kInterfaceProperties. The numbers ascend here as they
// must in the table, so a new id needs its row at the matching place. kPropertyEditBackground is
// also handed on to the default stack as the id of the stack's own property.
enum : uint32_t {
    kPropertyCursor = 21,
    kPropertyDefaultCursor = 22,
    kPropertyMoveSpeed = 24,
    kPropertyEditBackground = 25,
    kPropertyDefaultStack = 26,
    kPropertyLockCursor = 29,
    kPropertyLockErrorDialogs = 30,
    kPropertyLockMenus = 31,
    kPropertyLockMessages = 32,
    kPropertyLockMoves = 33,
    kPropertyLockRecent = 34,
    kPropertyLockScreen = 35,
    kPropertyBeepLoudness = 37,
    kPropertyBeepPitch = 38,
    kPropertyBeepDuration = 39,
    kPropertyBeepSound = 40,
    kPropertyIdleRate = 46,
    kPropertyIdleTicks = 47,
    kPropertyBlinkRate = 49,
    kPropertyRepeatRate = 51,
    kPropertyRepeatDelay = 52,
    kPropertyEffectRate = 55,
    kPropertyDontUseNS = 56,
    kPropertyDoubleClickInterval = 59,
    kPropertyDoubleClickDelta = 60,
    kPropertyExtendKey = 66,
    kPropertyPointerFocus = 69,
    kPropertyRaiseMenus = 71,
    kPropertyActivatePalettes = 72,
    kPropertyHidePalettes = 73,
    kPropertyRaisePalettes = 74,
    kPropertyProportionalThumbs = 75,
    kPropertyScreenSharedMemory = 76,
    kPropertyDragDelta = 119,
    kPropertyScreenMouseLoc = 128,
    kPropertyScreenGamma = 129,
    kPropertyBufferHiddenImages = 132,
    kPropertyBackdrop = 133,
    kPropertySystemFileSelector = 138,
    kPropertySystemColorSelector = 139,
    kPropertySystemPrintSelector = 140,
    kPropertyStackFileType = 142,
    kPropertyStackFileVersion = 143,
    kPropertyShowInvisibles = 159,
    kPropertyDefaultMenubar = 162,
    kPropertyAccentColor = 163,
    kPropertyJpegQuality = 164,
    kPropertyPaintCompression = 166,
    kPropertyEmacsKeyBindings = 167,
    kPropertyRelayerGroupedControls = 169,
    kPropertySelectGroupedControls = 170,
    kPropertySelectionHandleColor = 171,
    kPropertySelectionMode = 172,
    kPropertyWindowBoundingRect = 173,
    kPropertyLinkColor = 174,
    kPropertyLinkHiliteColor = 175,
    kPropertyLinkVisitedColor = 176,
    kPropertyShowGroups = 177, // also "underlinelinks"
    kPropertyAllowInlineInput = 190,
    kPropertyHideBackdrop = 192,
    kPropertyRaiseWindows = 194,
    kPropertyProcessType = 195,
    kPropertyIconMenu = 197,
    kPropertyStatusIcon = 198,
    kPropertyStatusIconMenu = 199,
    kPropertyStatusIconTooltip = 200,
    kPropertyHiliteColor = 240, // also "markercolor" and "thirdcolor"
    kPropertyFillBack = 279,
    kPropertyPenBack = 290,
    kPropertyRecentCards = 329,
    kPropertyRecentNames = 330, // also "backlist"
    kPropertyTooltipDelay = 367,
    kPropertyIcon = 470,
    kPropertyPixelScale = 636,
    kPropertySystemPixelScale = 637,
    kPropertyUsePixelScaling = 638,
    kPropertyScreenPixelScale = 639,
    kPropertyScreenPixelScales = 640,
};

constexpr uint32_t kBusyCursor = 6;
// The busy cursor's frames are the cursors 16 to 23; busy_frame counts 0 to 7 and is added to the
// first.
constexpr uint32_t kFirstBusyFrame = 16, kBusyFrames = 8;
constexpr uint32_t kArrowCursor = 1; // what 29 means when no image has that id
// Beyond the standard cursors, this is the one id that is accepted without an image; others raise
// an error in resolveCursor.
constexpr uint32_t kMissingImageFallback = 29;
constexpr uint16_t kLargestJpegQuality = 100;

// The backdrop last set. It is kept even when there is no display connection, so the property
// reads back the same either way.
KwInterfaceBackdrop backdrop = {};
KwPatternRef backdrop_pattern = nullptr; // locked in the pattern cache while shown
// The frame the next animated busy cursor will use. It moves on once for each setting of the
// cursor, not with time.
uint32_t busy_frame = 0;

// The names the colour properties were given by (owned, or null).
KwStringRef accent_name, hilite_name, selection_handle_name;


// The text a getter hands out: a new reference, empty for none.
KwStringRef textOrEmpty(KwStringRef text) {
    return KwValueRetain(text != nullptr ? text : kKwEmptyString);
}

// Every open stack draws its view again.
void updateOpenStacks() {
    // A property can be set before there is a list of stacks; then there is nothing to redraw.
    if (Kwstacks == nullptr)
        return;
    // Positions in the stack list count from 1, so the last one is count() itself. A position that
    // gives no stack is skipped.
    for (uint32_t n = 1; n <= Kwstacks->count(); n++)
        if (KwStack* stack = Kwstacks->stackAt(n))
            stack->dirtyAll();
}

// The step that follows a change of the selection handle colour. It goes through a main loop hook,
// which may not be installed.
void redrawSelection() {
    if (Kwmainloopservices.redrawSelection != nullptr)
        Kwmainloopservices.redrawSelection();
}

// Fills the "changed" argument of colorRow for the accent and hilite colours, where storing the
// value is all there is to do.
void nothingMore() {}

// The stack under the mouse chooses its cursor again, else the default stack.
void resetCursorOfMouseStack() {
    if (KwStack* stack = KwCursorStack(nullptr))
        stack->resetCursor(true);
}

// --- flags and numbers whose setter does more than store ---

template <bool* flag> void setFlagAndUpdateStacks(KwExecContext&, const void*, bool value) {
    *flag = value;
    // The flag is stored first, so the redraw asked for here sees the new value.
    updateOpenStacks();
}

// Serves the row kPropertyShowGroups, whose id "underlinelinks" shares. The value lives with the
// link colours in Kwlinkattributes, so changing it redraws the open stacks just as a link colour
// does.
void getUnderlineLinks(KwExecContext&, const void*, bool& r_value) {
    r_value = Kwlinkattributes.underline != 0;
}
void setUnderlineLinks(KwExecContext&, const void*, bool value) {
    Kwlinkattributes.underline = value ? 1 : 0;
    updateOpenStacks();
}

void setLockMenus(KwExecContext&, const void*, bool value) {
    // Stored before the menubar is updated, so that the update runs under the new lock state.
    Kwlockmenus = value;
    if (Kwscreen != nullptr)
        Kwscreen->updateMenubar();
}

void setJpegQuality(KwExecContext&, const void*, uint32_t value) {
    // Larger values are brought down to 100 before the cast to 16 bits: 250 gives 100, and 65537
    // also gives 100 where a bare cast would wrap it to 1.
    Kwjpegquality = uint16_t(value > kLargestJpegQuality ? kLargestJpegQuality : value);
}

// The idle rate in ticks of a sixtieth of a second.
void getIdleTicks(KwExecContext&, const void*, uint32_t& r_value) {
    // The rate is kept in thousandths of a second: 50 reads as 50 * 60 / 1000 = 3 ticks. The
    // product is taken in 64 bits so a large rate can't overflow, and the division drops the
    // remainder, so 16 reads as 0.
    r_value = uint32_t(uint64_t(Kwidlerate) * 60 / 1000);
}
void setIdleTicks(KwExecContext&, const void*, uint32_t value) {
    // The reverse conversion: 3 ticks become 3 * 1000 / 60 = 50. It also rounds down, so 4 ticks
    // are stored as 66 and read back as 3. The result is capped before it is narrowed to 32 bits.
    auto rate = uint32_t(std::min<uint64_t>(uint64_t(value) * 1000 / 60, UINT32_MAX));
    // The idle rate must not become 0, so 0 ticks are stored as a rate of 1.
    Kwidlerate = rate < 2 ? 1 : rate;
}

void getScreenGamma(KwExecContext&, const void*, double& r_value) {
    r_value = Kwscreengamma;
}
void setScreenGamma(KwExecContext&, const void*, double value) {
    Kwscreengamma = value;
}

// The property is an enumeration while the global is a flag: 1 stands for true, and the setter
// takes any other value as false.
void getSelectionMode(KwExecContext&, const void*, int32_t& r_value) {
    r_value = Kwselectionmode ? 1 : 0;
}
void setSelectionMode(KwExecContext&, const void*, int32_t value) {
    Kwselectionmode = value == 1;
}

// The enumeration type passes int32_t and the global is unsigned, hence the casts in both
// directions.
void getPaintCompression(KwExecContext&, const void*, int32_t& r_value) {
    r_value = int32_t(Kwpaintcompression);
}
void setPaintCompression(KwExecContext&, const void*, int32_t value) {
    Kwpaintcompression = uint32_t(value);
}

void getWindowBoundingRect(KwExecContext&, const void*, KwRectangle& r_value) {
    r_value = Kwwindowboundingrect;
}
void setWindowBoundingRect(KwExecContext&, const void*, KwRectangle value) {
    Kwwindowboundingrect = value;
}

// The row's custom type passes its value as an untyped pointer, which both accessors take to be a
// uint32_t. The getter widens the stored version to that size and the setter cuts it back to 16
// bits, so the record type and these casts must change together.
void getStackFileVersion(KwExecContext&, const void*, void* r_record) {
    *static_cast<uint32_t*>(r_record) = Kwstackfileversion;
}
void setStackFileVersion(KwExecContext&, const void*, const void* record) {
    Kwstackfileversion = uint16_t(*static_cast<const uint32_t*>(record));
}

// "fillback" and "penback" read as empty and take any value.
void getNoPaint(KwExecContext&, const void*, KwStringRef& r_value) {
    r_value = KwValueRetain(kKwEmptyString);
}
// An empty setter still gives the row a setter, so a script's assignment is accepted and dropped;
// a row built without one carries a null setter instead.
void setNoPaint(KwExecContext&, const void*, KwStringRef) {}

// --- colours ---

template <KwColor* color, KwStringRef* name>
void getNamedColor(KwExecContext&, const void*, void* r_record) {
    // The record carries both the colour and the name it was given by, so a colour set by name can
    // be read back by name.
    KwInterfaceNamedColorMake(*color, *name, *static_cast<KwInterfaceNamedColor*>(r_record));
}
template <KwColor* color, KwStringRef* name, void (*changed)()>
void setNamedColor(KwExecContext&, const void*, const void* record) {
    // Colour and name are both replaced before the changed step runs, so a redraw started there
    // already uses the new colour.
    KwInterfaceNamedColorUnpack(*color, *name, *static_cast<const KwInterfaceNamedColor*>(record));
    changed();
}

// --- locks ---

void getLockScreen(KwExecContext&, const void*, bool& r_value) {
    // The lock belongs to the redraw code; no flag is kept here, so this also reports locks taken
    // elsewhere.
    r_value = KwRedrawIsScreenLocked();
}
// The value isn't compared with the present state: setting true twice calls KwRedrawLockScreen
// twice, and each false makes one call to unlock.
void setLockScreen(KwExecContext&, const void*, bool value) {
    if (value)
        KwRedrawLockScreen();
    else
        KwRedrawUnlockScreen(); // at 0 the pending update goes through
}

void setLockCursor(KwExecContext& ctxt, const void*, bool value) {
    // The flag has to be cleared before the reset below, or the stack would choose its cursor
    // while the lock still held. Turning the lock on leaves the present cursor as it is.
    Kwlockcursor = value;
    if (!value)
        if (KwStack* stack = KwStackOfObject(ctxt.getObject()))
            stack->resetCursor(true);
}

void setLockErrorDialogs(KwExecContext& ctxt, const void*, bool value) {
    // The owner is recorded on unlocking too, so it names the last object that touched the
    // property, not just the one that holds a lock.
    Kwerrordialogowner.setObject(ctxt.getObject());
    Kwlockerrordialogs = value;
}

// The display connection keeps this state. Without one the property reads as false and a new value
// is dropped.
void getLockMoves(KwExecContext&, const void*, bool& r_value) {
    r_value = Kwscreen != nullptr && Kwscreen->getLockMoves();
}
void setLockMoves(KwExecContext&, const void*, bool value) {
    if (Kwscreen != nullptr)
        Kwscreen->setLockMoves(value);
}

// --- cursors ---

// The cursor an id names: a built-in one (the busy cursor, when animated, one of its frames in
// turn) or the image with that id, which becomes the global cursor which (0 the cursor, 1 the
// default cursor) that windows show for the id; 451 when neither.
bool resolveCursor(KwExecContext& ctxt, uint32_t id, bool animate, uint32_t which,
                   uint32_t& r_cursor) {
    // Ids up to kKwStandardCursorCount are built in and never looked up as images, so an image
    // with such a small id can't replace a standard cursor. Larger ids are resolved from the
    // object whose script is running.
    KwImage* image = id > kKwStandardCursorCount
                         ? KwImageFromObject(KwObjectResolveImageById(ctxt.getObject(), id))
                         : nullptr;
    if (image != nullptr) {
        // The image registers itself for the slot and the id is returned unchanged, so the stored
        // property still names the image.
        image->setGlobalCursor(which);
        r_cursor = id;
        return true;
    }
    // An unknown id fails before the global cursor or r_cursor is touched. The callers then return
    // early, and the previous cursor stays in force.
    if (id > kKwStandardCursorCount && id != kMissingImageFallback) {
        ctxt.throwError(kKwExecErrorCursorImage);
        return false;
    }
    // The slot may still hold the image of an earlier setting, so it is emptied before a built-in
    // cursor takes over.
    if (Kwscreen != nullptr)
        Kwscreen->setGlobalCursor(which, nullptr);
    if (id == kMissingImageFallback) {
        r_cursor = kArrowCursor;
    } else if (animate && id == kBusyCursor) {
        // Setting cursor 6 over and over gives 16, 17 and so on to 23, then 16 again. A script
        // that sets it on each turn of a loop thereby animates it. The frame number is what gets
        // stored, so the cursor property reads back 16 to 23 and not 6.
        r_cursor = kFirstBusyFrame + busy_frame;
        busy_frame = (busy_frame + 1) % kBusyFrames;
    } else {
        r_cursor = id;
    }
    return true;
}

// An optional value: the caller provides the storage r_value points at, and setting the pointer to
// null says there is none.
void getCursor(KwExecContext&, const void*, uint32_t*& r_value) {
    if (Kwcursor == 0) // none set, or the turn's reset cleared it
        r_value = nullptr;
    else
        *r_value = Kwcursor;
}
void setCursor(KwExecContext& ctxt, const void*, const uint32_t* value) {
    uint32_t cursor;
    // No value counts as 0, which is a built-in id and passes through unchanged. Kwcursor then
    // becomes 0, the state getCursor reports as none, and the image slot is emptied as well.
    if (!resolveCursor(ctxt, value != nullptr ? *value : 0, true, 0, cursor))
        return;
    Kwcursor = cursor;
    resetCursorOfMouseStack();
}

void setDefaultCursor(KwExecContext& ctxt, const void*, uint32_t value) {
    uint32_t cursor;
    // Uses slot 1 and no animation: a default cursor of 6 stays 6, and the busy frame does not
    // move on.
    if (!resolveCursor(ctxt, value, false, 1, cursor))
        return;
    Kwdefaultcursor = cursor;
    resetCursorOfMouseStack();
}

// --- the screen and the process ---

void getBackdrop(KwExecContext& ctxt, const void*, void* r_record) {
    KwInterfaceGetBackdrop(ctxt, *static_cast<KwInterfaceBackdrop*>(r_record));
}
void setBackdrop(KwExecContext& ctxt, const void*, const void* record) {
    // The row names kKwCustomBackdrop as its type, and this cast relies on the record having that
    // layout. The work is left to the public function, which other code can call with a typed
    // backdrop.
    KwInterfaceSetBackdrop(ctxt, *static_cast<const KwInterfaceBackdrop*>(record));
}

void getScreenMouseLoc(KwExecContext&, const void*, KwPoint& r_value) {
    // Zeros stand when there is no display connection to ask, so the property then reads as 0,0.
    int16_t x = 0, y = 0;
    if (Kwscreen != nullptr)
        Kwscreen->callQueryMouse(x, y);
    r_value = {x, y};
}
void setScreenMouseLoc(KwExecContext&, const void*, KwPoint value) {
    // The display takes 16-bit coordinates, so the point's values are narrowed to that size.
    if (Kwscreen != nullptr)
        Kwscreen->setMouse(int16_t(value.x), int16_t(value.y));
}

// A process on this host runs in the foreground and cannot be sent to the background.
constexpr int32_t kProcessForeground = 1;
void getProcessType(KwExecContext&, const void*, int32_t& r_value) {
    r_value = kProcessForeground;
}
void setProcessType(KwExecContext& ctxt, const void*, int32_t value) {
    // Asking for the type the process already has succeeds without doing anything; any other type
    // is an error.
    if (value != kProcessForeground)
        ctxt.throwError(kKwExecErrorProcessType);
}

void getPixelScale(KwExecContext&, const void*, double& r_value) {
    r_value = KwGetPixelScale();
}
void setPixelScale(KwExecContext& ctxt, const void*, double value) {
    // The range is checked before the platform, so a script that gives 0 or less gets the range
    // error even where the scale can't be changed at all.
    if (value <= 0) {
        ctxt.throwError(kKwExecErrorPixelScaleRange);
        return;
    }
    if (!Kwpixelscaleplatform.canChangeScaling()) {
        ctxt.throwError(kKwExecErrorPixelScaleFixed);
        return;
    }
    // With scaling turned off, a valid value is ignored without an error; usePixelScaling has to
    // be on first. An unchanged scale is not set again.
    if (KwPixelScaleIsEnabled() && value != KwGetPixelScale())
        KwSetPixelScale(value);
}

void getUsePixelScaling(KwExecContext&, const void*, bool& r_value) {
    r_value = KwPixelScaleIsEnabled();
}
void setUsePixelScaling(KwExecContext& ctxt, const void*, bool value) {
    // The error comes even when the value equals the present setting, because the platform is
    // asked before the values are looked at.
    if (!Kwpixelscaleplatform.canChangeScaling()) {
        ctxt.throwError(kKwExecErrorPixelScalingFixed);
        return;
    }
    KwSetPixelScalingEnabled(value);
}

void getSystemPixelScale(KwExecContext&, const void*, double& r_value) {
    double scale =
        Kwpixelscaleplatform.getUIScale != nullptr ? Kwpixelscaleplatform.getUIScale() : 1.0;
    // A platform with no hook, or one that reports 0 or less, counts as unscaled, so the result is
    // positive in each case.
    r_value = scale > 0 ? scale : 1.0;
}

// The scale of every screen, one a line.
bool formatScreenScales(KwStringRef& r_value) {
    // KwListScreenPixelScales fills this with an array that the caller must free with delete[], as
    // is done below once the text is built.
    double* scales = nullptr;
    uint32_t count = 0;
    if (!KwListScreenPixelScales(true, scales, count))
        return false;
    std::string text;
    for (uint32_t i = 0; i < count; i++) {
        char number[32];
        // The %g format drops trailing zeros: scales of 2.0 and 1.5 give the lines "2" and "1.5".
        // The line break goes before each entry but the first, so the text has none at its end.
        snprintf(number, sizeof number, "%g", scales[i]);
        text += (i == 0 ? "" : "\n") + std::string(number);
    }
    delete[] scales;
    return KwStringCreateWithCString(text.c_str(), r_value);
}
void getScreenPixelScale(KwExecContext& ctxt, const void*, double& r_value) {
    double* scales = nullptr;
    uint32_t count = 0;
    // Passes false where formatScreenScales passes true, and uses just the first scale of the
    // list.
    if (!KwListScreenPixelScales(false, scales, count)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // An empty list is not a failure; it reads as the unscaled 1.0. The array is freed after its
    // first entry has been copied out.
    r_value = count != 0 ? scales[0] : 1.0;
    delete[] scales;
}
void getScreenPixelScales(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, formatScreenScales(r_value));
}

// --- icons ---

void setIcon(KwExecContext&, const void*, uint32_t value) {
    // Kept even without a display connection, so the property reads back what was set.
    Kwicon = value;
    if (Kwscreen != nullptr)
        Kwscreen->setIcon(value);
}

template <KwStringRef* text> void getText(KwExecContext&, const void*, KwStringRef& r_value) {
    r_value = textOrEmpty(*text);
}

void setIconMenu(KwExecContext&, const void*, KwStringRef value) {
    // The global takes its own hold on the text first, and the display is handed the global, not
    // the caller's value.
    KwValueAssign(value, Kwiconmenu);
    if (Kwscreen != nullptr)
        Kwscreen->setIconMenu(Kwiconmenu);
}

// The status icon, its menu and its tooltip go to the display connection together, and only when
// one of them changed.
void showStatusIcon() {
    // The one place that sends the status icon on. It reads all three globals, so callers must
    // store their change before calling it.
    if (Kwscreen != nullptr)
        Kwscreen->setStatusIcon(
            Kwstatusicon, Kwstatusiconmenu != nullptr ? Kwstatusiconmenu : kKwEmptyString,
            Kwstatusicontooltip != nullptr ? Kwstatusicontooltip : kKwEmptyString);
}
void setStatusIcon(KwExecContext&, const void*, uint32_t value) {
    // Setting the same icon again leaves the display alone.
    if (value == Kwstatusicon)
        return;
    Kwstatusicon = value;
    showStatusIcon();
}
template <KwStringRef* text>
void setStatusIconText(KwExecContext&, const void*, KwStringRef value) {
    // A null global is compared as the empty string, so setting empty text before anything was set
    // counts as no change. The comparison is exact, so a change of letter case alone still goes to
    // the display.
    if (KwStringIsEqualTo(value, *text != nullptr ? *text : kKwEmptyString, kKwStringOptionExact))
        return;
    // Must come before showStatusIcon, which takes the text from the global and not from this
    // argument.
    KwValueAssign(value, *text);
    showStatusIcon();
}

// --- the beep ---

template <const char* attribute>
void getBeepAttribute(KwExecContext&, const void*, int32_t& r_value) {
    // Gives a defined answer of 0 when there is no display connection to fill it in.
    r_value = 0;
    if (Kwscreen != nullptr)
        Kwscreen->getBeepAttribute(KwNAME(attribute), r_value);
}
template <const char* attribute> void setBeepAttribute(KwExecContext&, const void*, int32_t value) {
    if (Kwscreen != nullptr)
        Kwscreen->setBeepAttribute(KwNAME(attribute), value);
}
// A string literal can't be a template argument, so each attribute name is an array with its own
// name, which beepRow passes on to both accessors.
constexpr char kBeepLoudness[] = "beeploudness";
constexpr char kBeepPitch[] = "beeppitch";
constexpr char kBeepDuration[] = "beepduration";

void getBeepSound(KwExecContext&, const void*, KwStringRef& r_value) {
    // The display either fills in the text or says it couldn't; both that case and having no
    // display read as empty.
    if (Kwscreen == nullptr || !Kwscreen->getBeepSound(r_value))
        r_value = KwValueRetain(kKwEmptyString);
}
void setBeepSound(KwExecContext& ctxt, const void*, KwStringRef value) {
    // Unlike the numeric beep attributes, which are dropped in silence without a display, a sound
    // that can't be set puts the context into the error state.
    if (Kwscreen == nullptr || !Kwscreen->setBeepSound(value))
        ctxt.setStatus(kKwExecStatusError);
}

// --- stacks and cards ---

// The short name, which setting the property takes back.
void getDefaultStack(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    if (KwStack* stack = KwDefaultStack()) {
        stack->getStringProperty(ctxt, 0, kKwNameFormShortName, false, r_value);
        return;
    }
    r_value = KwValueRetain(kKwEmptyString);
}
void setDefaultStack(KwExecContext& ctxt, const void*, KwStringRef value) {
    // The name is looked up from the present default stack. Without one nothing can be found, and
    // the property then fails with the not-found error.
    KwStack* from = KwDefaultStack();
    KwNameRef name = nullptr;
    if (!KwNameCreate(value, name)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwStack* stack = from != nullptr ? from->findStackByName(name) : nullptr;
    // Released straight after the lookup, so both the error path and the normal one leave nothing
    // behind.
    KwValueRelease(name);
    if (stack == nullptr) {
        ctxt.throwError(kKwExecErrorDefaultStackNotFound, value);
        return;
    }
    // Both handles move together, so the recorded default stack is the same as the new one after a
    // script sets the property.
    Kwrecordeddefaultstack.setObject(stack);
    Kwdefaultstack.setObject(stack);
}

void getDefaultMenubar(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    if (KwObject* group = Kwdefaultmenubar.getObject()) {
        // The long form is used where defaultStack uses the short one; the setter can resolve such
        // a full description as well as a plain group name.
        group->getStringProperty(ctxt, 0, kKwNameFormLongName, false, r_value);
        return;
    }
    r_value = KwValueRetain(kKwEmptyString);
}
void setDefaultMenubar(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwObject* group = nullptr;
    // A plain name is tried first, among the groups of the default stack. With no default stack,
    // or no group of that name, the text is read as an object description instead.
    if (KwStack* stack = KwDefaultStack()) {
        KwNameRef name = nullptr;
        if (KwNameCreate(value, name)) {
            group = stack->findObjectByTypeAndName(kKwObjectTypeGroup, name);
            KwValueRelease(name);
        }
    }
    KwObjectAndPart described;
    // A description that resolves to something other than a group is treated as not found.
    if (group == nullptr && KwInterfaceResolveObjectDescription(ctxt, value, true, described) &&
        described.object != nullptr && described.object->getType() == kKwObjectTypeGroup)
        group = described.object;
    if (group == nullptr) {
        ctxt.throwError(kKwExecErrorDefaultMenubarNotFound, value);
        return;
    }
    // Reached only with a group in hand, so a failed setting keeps the old menubar. The handle is
    // set before the display is told to update.
    Kwdefaultmenubar.setObject(group);
    if (Kwscreen != nullptr)
        Kwscreen->updateMenubar();
}

void getEditBackground(KwExecContext& ctxt, const void*, bool& r_value) {
    // Without a default stack the property reads as false, and setting it does nothing.
    r_value = false;
    if (KwStack* stack = KwDefaultStack())
        stack->getBooleanProperty(ctxt, 0, kPropertyEditBackground, false, r_value);
}
void setEditBackground(KwExecContext& ctxt, const void*, bool value) {
    if (KwStack* stack = KwDefaultStack())
        stack->setBooleanProperty(ctxt, 0, kPropertyEditBackground, false, value);
}

// One body serves two read-only rows: recentCards asks for long ids and recentNames for short
// names.
template <uint32_t form> void getRecent(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, Kwrecent.getRecentNames(nullptr, form, r_value));
}

void getStackFileType(KwExecContext&, const void*, KwStringRef& r_value) {
    r_value = textOrEmpty(Kwstackfiletype);
}
void setStackFileType(KwExecContext&, const void*, KwStringRef value) {
    KwValueAssign(value, Kwstackfiletype);
}

// --- the rows ---

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* type_info = nullptr) {
    // A row built without a setter gets a null one, as the recent cards, the system pixel scale
    // and the screen scales do. The type_info pointer is given for the custom and enumeration
    // types, whose values need a description beyond the type.
    return {id, false, type, type_info, getter, setter, false, false, 0};
}
// For a flag that is read straight from its global but needs more than a plain store when set.
template <bool* flag, void (*Set)(KwExecContext&, const void*, bool)>
constexpr KwPropertyInfo flagRow(uint32_t id) {
    return row(id, kKwPropertyTypeBool, KwPropertyAccess(KwGlobalFlagGet<flag>),
               KwPropertyAccess(Set));
}
// For flags that change how stacks are drawn: each setting marks the open stacks for redrawing.
template <bool* flag> constexpr KwPropertyInfo viewFlagRow(uint32_t id) {
    return flagRow<flag, setFlagAndUpdateStacks<flag>>(id);
}
// Both accessors are made from the same colour and name globals, so a row can't read one pair and
// write another. The third argument is run after each setting.
template <KwColor* color, KwStringRef* name, void (*changed)()>
constexpr KwPropertyInfo colorRow(uint32_t id) {
    return row(id, kKwPropertyTypeCustom, KwPropertyAccess(getNamedColor<color, name>),
               KwPropertyAccess(setNamedColor<color, name, changed>), &kKwCustomNamedColor);
}
// A link colour by its index among the link attributes (an element's address cannot be a
// template argument for every compiler).
template <size_t index> void getLinkColor(KwExecContext&, const void*, void* r_record) {
    KwInterfaceNamedColorMake(Kwlinkattributes.colors[index], Kwlinkattributes.names[index],
                              *static_cast<KwInterfaceNamedColor*>(r_record));
}
// The index picks the colour and its name in parallel arrays: 0 for links, 1 for the hilite
// colour, 2 for visited links. An index must have an entry in both.
template <size_t index> void setLinkColor(KwExecContext&, const void*, const void* record) {
    KwInterfaceNamedColorUnpack(Kwlinkattributes.colors[index], Kwlinkattributes.names[index],
                                *static_cast<const KwInterfaceNamedColor*>(record));
    updateOpenStacks();
}
template <size_t index> constexpr KwPropertyInfo linkColorRow(uint32_t id) {
    return row(id, kKwPropertyTypeCustom, KwPropertyAccess(getLinkColor<index>),
               KwPropertyAccess(setLinkColor<index>), &kKwCustomNamedColor);
}
// Usable only for the menu and tooltip of the status icon, since its setter sends the status icon
// on.
template <KwStringRef* text> constexpr KwPropertyInfo statusTextRow(uint32_t id) {
    return row(id, kKwPropertyTypeString, KwPropertyAccess(getText<text>),
               KwPropertyAccess(setStatusIconText<text>));
}
// The row type is 16 bits wide but the accessors pass int32_t, just as the UInt16 rows here pass
// uint32_t. An accessor must follow this and not the width in the type's name.
template <const char* attribute> constexpr KwPropertyInfo beepRow(uint32_t id) {
    return row(id, kKwPropertyTypeInt16, KwPropertyAccess(getBeepAttribute<attribute>),
               KwPropertyAccess(setBeepAttribute<attribute>));
}
// Builds a row from one name by pasting it after get and set: Cursor gives getCursor and
// setCursor, so both must exist. Extra arguments become the type information, and ## drops the
// comma before them when there are none. It is undefined again after the table.
#define KW_ROW(id, type, name, ...)                                                                \
    row(id, type, KwPropertyAccess(get##name), KwPropertyAccess(set##name), ##__VA_ARGS__)

// Sorted by id.
const KwPropertyInfo kInterfaceProperties[] = {
    KW_ROW(kPropertyCursor, kKwPropertyTypeOptionalUInt32, Cursor),
    row(kPropertyDefaultCursor, kKwPropertyTypeUInt32,
        KwPropertyAccess(KwGlobalNumberGet<&Kwdefaultcursor>), KwPropertyAccess(setDefaultCursor)),
    KwGlobalNumberRow<&Kwmovespeed>(kPropertyMoveSpeed),
    KW_ROW(kPropertyEditBackground, kKwPropertyTypeBool, EditBackground),
    KW_ROW(kPropertyDefaultStack, kKwPropertyTypeString, DefaultStack),
    flagRow<&Kwlockcursor, setLockCursor>(kPropertyLockCursor),
    flagRow<&Kwlockerrordialogs, setLockErrorDialogs>(kPropertyLockErrorDialogs),
    flagRow<&Kwlockmenus, setLockMenus>(kPropertyLockMenus),
    KwGlobalFlagRow<&Kwlockmessages>(kPropertyLockMessages),
    KW_ROW(kPropertyLockMoves, kKwPropertyTypeBool, LockMoves),
    KwGlobalFlagRow<&Kwlockrecent>(kPropertyLockRecent),
    KW_ROW(kPropertyLockScreen, kKwPropertyTypeBool, LockScreen),
    beepRow<kBeepLoudness>(kPropertyBeepLoudness),
    beepRow<kBeepPitch>(kPropertyBeepPitch),
    beepRow<kBeepDuration>(kPropertyBeepDuration),
    KW_ROW(kPropertyBeepSound, kKwPropertyTypeString, BeepSound),
    KwGlobalNonZeroNumberRow<&Kwidlerate>(kPropertyIdleRate),
    KW_ROW(kPropertyIdleTicks, kKwPropertyTypeUInt16, IdleTicks),
    KwGlobalNonZeroNumberRow<&Kwblinkrate>(kPropertyBlinkRate),
    KwGlobalNonZeroNumberRow<&Kwrepeatrate>(kPropertyRepeatRate),
    KwGlobalNumberRow<&Kwrepeatdelay>(kPropertyRepeatDelay),
    KwGlobalNumberRow<&Kweffectrate>(kPropertyEffectRate),
    KwGlobalFlagRow<&Kwdontusens>(kPropertyDontUseNS),
    KwGlobalNumberRow<&Kwdoubleclickinterval>(kPropertyDoubleClickInterval),
    KwGlobalNumberRow<&Kwclickdelta>(kPropertyDoubleClickDelta),
    KwGlobalNumberRow<&Kwextendkey>(kPropertyExtendKey),
    KwGlobalFlagRow<&Kwpointerfocus>(kPropertyPointerFocus),
    KwGlobalFlagRow<&Kwraisemenus>(kPropertyRaiseMenus),
    KwGlobalFlagRow<&Kwactivatepalettes>(kPropertyActivatePalettes),
    KwGlobalFlagRow<&Kwhidepalettes>(kPropertyHidePalettes),
    KwGlobalFlagRow<&Kwraisepalettes>(kPropertyRaisePalettes),
    // No theme of this build keeps thumbs of its own, so the setting always holds.
    viewFlagRow<&Kwproportionalthumbs>(kPropertyProportionalThumbs),
    KwGlobalFlagRow<&Kwscreensharedmemory>(kPropertyScreenSharedMemory),
    KwGlobalNumberRow<&Kwdragdelta>(kPropertyDragDelta),
    KW_ROW(kPropertyScreenMouseLoc, kKwPropertyTypePoint, ScreenMouseLoc),
    KW_ROW(kPropertyScreenGamma, kKwPropertyTypeDouble, ScreenGamma),
    KwGlobalFlagRow<&Kwbufferhiddenimages>(kPropertyBufferHiddenImages),
    KW_ROW(kPropertyBackdrop, kKwPropertyTypeCustom, Backdrop, &kKwCustomBackdrop),
    KwGlobalFlagRow<&Kwsystemfileselector>(kPropertySystemFileSelector),
    KwGlobalFlagRow<&Kwsystemcolorselector>(kPropertySystemColorSelector),
    KwGlobalFlagRow<&Kwsystemprintselector>(kPropertySystemPrintSelector),
    KW_ROW(kPropertyStackFileType, kKwPropertyTypeString, StackFileType),
    KW_ROW(kPropertyStackFileVersion, kKwPropertyTypeCustom, StackFileVersion,
           &kKwCustomStackFileVersion),
    viewFlagRow<&Kwshowinvisibles>(kPropertyShowInvisibles),
    KW_ROW(kPropertyDefaultMenubar, kKwPropertyTypeString, DefaultMenubar),
    colorRow<&Kwaccentcolor, &accent_name, nothingMore>(kPropertyAccentColor),
    row(kPropertyJpegQuality, kKwPropertyTypeUInt16,
        KwPropertyAccess(KwGlobalNumberGet<&Kwjpegquality>), KwPropertyAccess(setJpegQuality)),
    KW_ROW(kPropertyPaintCompression, kKwPropertyTypeEnum, PaintCompression,
           &kKwInterfacePaintCompressionEnum),
    KwGlobalFlagRow<&Kwemacskeybindings>(kPropertyEmacsKeyBindings),
    KwGlobalFlagRow<&Kwrelayergroupedcontrols>(kPropertyRelayerGroupedControls),
    KwGlobalFlagRow<&Kwselectgroupedcontrols>(kPropertySelectGroupedControls),
    colorRow<&Kwselectionhandlecolor, &selection_handle_name, redrawSelection>(
        kPropertySelectionHandleColor),
    KW_ROW(kPropertySelectionMode, kKwPropertyTypeEnum, SelectionMode,
           &kKwInterfaceSelectionModeEnum),
    KW_ROW(kPropertyWindowBoundingRect, kKwPropertyTypeRectangle, WindowBoundingRect),
    // The link rows set the link attributes of every stack that has none of its own.
    linkColorRow<0>(kPropertyLinkColor),
    linkColorRow<1>(kPropertyLinkHiliteColor),
    linkColorRow<2>(kPropertyLinkVisitedColor),
    KW_ROW(kPropertyShowGroups, kKwPropertyTypeBool, UnderlineLinks),
    KwGlobalFlagRow<&Kwallowinlineinput>(kPropertyAllowInlineInput),
    KwGlobalFlagRow<&Kwhidebackdrop>(kPropertyHideBackdrop),
    KwGlobalFlagRow<&Kwraisewindows>(kPropertyRaiseWindows),
    KW_ROW(kPropertyProcessType, kKwPropertyTypeEnum, ProcessType, &kKwInterfaceProcessTypeEnum),
    row(kPropertyIconMenu, kKwPropertyTypeString, KwPropertyAccess(getText<&Kwiconmenu>),
        KwPropertyAccess(setIconMenu)),
    row(kPropertyStatusIcon, kKwPropertyTypeUInt32,
        KwPropertyAccess(KwGlobalNumberGet<&Kwstatusicon>), KwPropertyAccess(setStatusIcon)),
    statusTextRow<&Kwstatusiconmenu>(kPropertyStatusIconMenu),
    statusTextRow<&Kwstatusicontooltip>(kPropertyStatusIconTooltip),
    colorRow<&Kwhilitecolor, &hilite_name, nothingMore>(kPropertyHiliteColor),
    KW_ROW(kPropertyFillBack, kKwPropertyTypeString, NoPaint),
    KW_ROW(kPropertyPenBack, kKwPropertyTypeString, NoPaint),
    row(kPropertyRecentCards, kKwPropertyTypeString,
        KwPropertyAccess(getRecent<kKwNameFormLongId>)),
    row(kPropertyRecentNames, kKwPropertyTypeString,
        KwPropertyAccess(getRecent<kKwNameFormShortName>)),
    KwGlobalNumberRow<&Kwtooltipdelay>(kPropertyTooltipDelay),
    row(kPropertyIcon, kKwPropertyTypeUInt32, KwPropertyAccess(KwGlobalNumberGet<&Kwicon>),
        KwPropertyAccess(setIcon)),
    KW_ROW(kPropertyPixelScale, kKwPropertyTypeDouble, PixelScale),
    row(kPropertySystemPixelScale, kKwPropertyTypeDouble, KwPropertyAccess(getSystemPixelScale)),
    KW_ROW(kPropertyUsePixelScaling, kKwPropertyTypeBool, UsePixelScaling),
    row(kPropertyScreenPixelScale, kKwPropertyTypeDouble, KwPropertyAccess(getScreenPixelScale)),
    row(kPropertyScreenPixelScales, kKwPropertyTypeString, KwPropertyAccess(getScreenPixelScales)),
};
#undef KW_ROW

const KwPropertyInfo* findInterfaceProperty(uint32_t property, bool effective, bool keyed) {
    // The effective and keyed forms of a request are passed on with the id, so the shared search
    // decides which rows answer them.
    return KwGlobalPropertyRowFind(kInterfaceProperties, property, effective, keyed);
}

void unlockBackdropPattern() {
    // Without a pattern cache there is nothing to give the lock back to. The pointer is cleared in
    // both cases, so a second call does nothing.
    if (backdrop_pattern != nullptr && Kwpatterns != nullptr)
        Kwpatterns->unlockImage(backdrop_pattern);
    backdrop_pattern = nullptr;
}

// The display connection shows the backdrop's colour, or its pattern's picture over it.
void showBackdrop(KwExecContext& ctxt) {
    // Stays null for a plain colour, for an image that isn't found and for a bitmap that can't be
    // copied; the display then gets the colour alone. Kwscreen is not tested here, so the caller
    // must have done so.
    KwImageBitmap* picture = nullptr;
    if (backdrop.kind == kKwBackdropPattern) {
        KwImage* image =
            KwImageFromObject(KwObjectResolveImageById(ctxt.getObject(), backdrop.pattern));
        if (image != nullptr && !image->copyBitmap(true, picture))
            picture = nullptr;
    }
    // Configured before it is enabled, so the backdrop does not come up with its previous look.
    Kwscreen->configureBackdrop(backdrop.color.color, backdrop.pattern, picture);
    Kwscreen->enableBackdrop(false);
    // The copy belongs to this function and goes away here, so the display connection must not
    // hold on to the pointer after the calls above.
    if (picture != nullptr)
        KwImageBitmapDestroy(picture);
}

} // namespace

void KwInterfaceGetBackdrop(KwExecContext&, KwInterfaceBackdrop& r_backdrop) {
    r_backdrop = backdrop;
    // The whole record is assigned first, then the colour is copied again through its own helper,
    // because it carries a name besides the plain numbers. KwInterfaceSetBackdrop does the same in
    // the other direction.
    KwInterfaceNamedColorCopy(backdrop.color, r_backdrop.color);
}

void KwInterfaceSetBackdrop(KwExecContext& ctxt, const KwInterfaceBackdrop& value) {
    // Setting an equal backdrop changes nothing: the pattern lock is kept and the display isn't
    // called.
    if (KwInterfaceBackdropEqual(value, backdrop))
        return;
    // What the old record holds must be freed before the assignment overwrites it.
    KwInterfaceBackdropFree(ctxt, backdrop);
    backdrop = value;
    KwInterfaceNamedColorCopy(value.color, backdrop.color);
    // The old pattern is unlocked before the new one is locked, since both use backdrop_pattern.
    // The other way round, the old lock would be lost and the new one given back at once.
    unlockBackdropPattern();
    if (backdrop.kind == kKwBackdropPattern && Kwpatterns != nullptr)
        backdrop_pattern = Kwpatterns->lockImage(backdrop.pattern, ctxt.getObject());
    // The backdrop and its pattern lock are already stored by now; without a display connection
    // only the showing is left out.
    if (Kwscreen == nullptr)
        return;
    if (backdrop.kind != kKwBackdropNone) {
        showBackdrop(ctxt);
        return;
    }
    // The backdrop is turned off first, then set back to the screen's own background colour with
    // no pattern and no picture.
    Kwscreen->disableBackdrop(false);
    Kwscreen->configureBackdrop(Kwscreen->getBackground(), 0, nullptr);
}

void KwInterfaceGetScreenRects(KwExecContext& ctxt, bool working, bool effective,
                               KwStringRef& r_text) {
    const KwDisplayInfo* displays = nullptr;
    // Without a display connection the count is 0, the loop is skipped and the result is empty
    // text.
    uint32_t count = Kwscreen != nullptr ? Kwscreen->getDisplays(effective, displays) : 0;
    std::string text;
    for (uint32_t i = 0; i < count; i++) {
        const KwRectangle& area = working ? displays[i].work_area : displays[i].screen;
        char line[64];
        // The last two numbers are the right and bottom edges, not the size: an area at 100,50
        // that is 800 wide and 600 high gives "100,50,900,650". Four numbers of up to 11
        // characters with their separators fit in the 64 bytes.
        snprintf(line, sizeof line, "%s%d,%d,%d,%d", i == 0 ? "" : "\n", area.x, area.y,
                 area.x + int32_t(area.width), area.y + int32_t(area.height));
        text += line;
    }
    KwPropertyAccessorCheck(ctxt, KwStringCreateWithCString(text.c_str(), r_text));
}

void KwInterfaceGlobalsInitialize() {
    // Releases anything left from an earlier run first, so initializing again neither leaks the
    // texts nor keeps an old backdrop.
    KwInterfaceGlobalsFinalize();
    Kwdragdelta = 4;
    Kwdefaultcursor = 0;
    Kwicon = Kwstatusicon = 0;
    // The three texts start as held references to the empty string, which
    // KwInterfaceGlobalsFinalize later lets go like any other text.
    Kwiconmenu = KwValueRetain(kKwEmptyString);
    Kwstatusiconmenu = KwValueRetain(kKwEmptyString);
    Kwstatusicontooltip = KwValueRetain(kKwEmptyString);
    Kwwindowboundingrect = {};
    busy_frame = 0;
}

void KwInterfaceGlobalsFinalize() {
    // No script is running at this point; the context exists because KwInterfaceBackdropFree takes
    // one.
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwInterfaceBackdropFree(ctxt, backdrop);
    // Cleared after the free, which still needs the old contents. With an empty record a second
    // call finds nothing to release.
    backdrop = {};
    unlockBackdropPattern();
    // Assigning null lets go of each text and leaves its global null, so this can run more than
    // once. A new owned name for a colour property has to be added to this list.
    for (KwStringRef* text :
         {&Kwiconmenu, &Kwstatusiconmenu, &Kwstatusicontooltip, &accent_name, &hilite_name,
          &Kwlinkattributes.names[0], &Kwlinkattributes.names[1], &Kwlinkattributes.names[2],
          &selection_handle_name})
        KwValueAssign(KwStringRef(nullptr), *text);
    // Both handles are emptied so that neither refers to an object from before the shutdown or
    // restart.
    Kwerrordialogowner.reset();
    Kwdefaultmenubar.reset();
}

// findInterfaceProperty is local to this file, so this pointer is the way other code reaches the
// rows. Until it is set, Kwinterfaceservices does not lead to this table.
void KwInterfaceInstallServices() {
    Kwinterfaceservices.findGlobalProperty = findInterfaceProperty;
    Kwinterfaceservices.getScreenRects = KwInterfaceGetScreenRects;
}
