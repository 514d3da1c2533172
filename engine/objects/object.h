// The base class of every engine object: identity, names, flags, geometry, colour and pattern
// slots, open and close, deletion, and the virtual operations the engine calls on any object.
#pragma once

#include "base/exec-status.h"
#include "foundation.h"

#include "base/color.h"
#include "base/list-node.h"
#include "base/rectangle.h"
#include "objects/object-handle.h"
#include "system/file-handle.h"
#include <initializer_list>

class KwControl;
class KwExecContext;
struct KwExecValue;
struct KwObjectPropertyTable;
class KwObjectInputStream;
class KwObjectOutputStream;
struct KwCustomPropertySet;
struct KwBitmapEffects;
struct KwFont;
class KwScopedObjectFont;

// Where text drawn at the origin lies: top is minus the ascent, height ascent plus descent.
struct KwTextBounds {
    int32_t left, top, width, height;
};
class KwHandler;
class KwHandlerList;
class KwObjectVisitor;
class KwParameter;
class KwParentScript;
class KwParentScriptUse;
struct KwCallSite;
class KwStackBase;
class KwNativeLayer;
struct KwObjectPoolFrame;
struct KwPattern;
struct KwUndoRecord;

// The codes getType answers. Codes are ordered: 0x30 and above are controls, 0x32 and above are
// controls other than groups.
enum KwObjectTypeCode : uint8_t {
    kKwObjectTypeNone = 0, // the base, the styled-text object and the dispatcher
    kKwObjectTypeStack = 0x29,
    kKwObjectTypeAudioClip = 0x2b,
    kKwObjectTypeVideoClip = 0x2c,
    kKwObjectTypeCard = 0x2e,
    kKwObjectTypeGroup = 0x30,
    kKwObjectTypeAnyControl = 0x31, // only as a search argument
    kKwObjectTypeButton = 0x32,
    kKwObjectTypeScrollbar = 0x34,
    kKwObjectTypePlayer = 0x35,
    kKwObjectTypeImage = 0x36,
    kKwObjectTypeGraphic = 0x37,
    kKwObjectTypeEps = 0x38,
    kKwObjectTypeMagnifier = 0x39,
    kKwObjectTypeColorPalette = 0x3a,
    kKwObjectTypeWidget = 0x3b,
    kKwObjectTypeField = 0x3c,
};

// Bits of the flag word known to the base; classes add their own.
enum : uint32_t {
    kKwObjectFlagFontRecord = 0x8, // in a stack file: a font record follows
    kKwObjectFlagScript = 0x10, // in a stack file: the script follows; kept for the script status
    kKwObjectFlagShowBorder = 0x20,
    kKwObjectFlagOpaque = 0x40,
    kKwObjectFlagShadow = 0x80,
    kKwObjectFlagThreeD = 0x100,
    kKwObjectFlagTextAlignMask = 0x600, // 0 left, 0x200 centre, 0x400 right, 0x600 justify
    kKwObjectFlagTextAlignCenter = 0x200,
    kKwObjectFlagTextAlignRight = 0x400,
    kKwObjectFlagVisible = 0x800,
    kKwObjectFlagDisabled = 0x1000,
    kKwObjectFlagTraversalOn = 0x2000,
    kKwObjectFlagLockLocation = 0x8000000,
    kKwObjectFlagsDefault = 0x960, // showBorder, opaque, threeD, visible
};

// Bits of the run-time state word the base reads or writes.
enum : uint32_t {
    kKwObjectStateMessagesBlocked = 0x1,
    kKwObjectStateSelected = 0x8, // then on the selection list
    kKwObjectStateFocused = 0x10,
    kKwObjectStateMenuMouseDown = 0x20,
    kKwObjectStateMenuShowing = 0x80000000,
};

// Bits of the extra flags.
enum : uint8_t {
    kKwObjectExtraCantSelect = 0x1,
    kKwObjectExtraClassFlag = 0x2, // a class's own, kept, copied and saved
    kKwObjectExtraHideFocusBorder = 0x4,
};

// Bits of the font-attribute byte.
enum : uint8_t {
    kKwFontAttributeName = 0x1,
    kKwFontAttributeStyle = 0x2,
    kKwFontAttributeSize = 0x4,
    kKwFontAttributesAll = 0x7,
    kKwFontAttributeUnicode = 0x40,
    kKwFontAttributeUnicodeFromTable = 0x80,
};

// Bits of the change-reporting byte.
enum : uint8_t {
    kKwObjectReportsChanges = 0x1,
    kKwObjectChangePropertiesKind = 0x2,
    kKwObjectChangeKindsMask = 0x7e,
    kKwObjectInIdCache = 0x80, // set and cleared by the stack
};

// Bits of the script flags: the messages the object's own script handles, and a failed parse.
enum : uint8_t {
    kKwScriptFlagIdle = 0x01,
    kKwScriptFlagMouseWithin = 0x02,
    kKwScriptFlagMouseStillDown = 0x04,
    kKwScriptFlagParseFailed = 0x08,
    kKwScriptFlagOpenControl = 0x10,
    kKwScriptFlagPreOpenControl = 0x20,
    kKwScriptFlagResizeControl = 0x40,
    kKwScriptFlagCloseControl = 0x80,
};

// Bits of the private byte.
enum : uint8_t {
    kKwObjectBehaviorSource = 0x2,
    kKwObjectPoolRedirected = 0x4,
};

// The name and id forms, by their property ids.
enum KwObjectNameForm : uint16_t {
    kKwNameFormName = 216,
    kKwNameFormShortName = 217,
    kKwNameFormAbbreviatedName = 218,
    kKwNameFormLongName = 219,
    kKwNameFormId = 220,
    kKwNameFormShortId = 221,
    kKwNameFormAbbreviatedId = 222,
    kKwNameFormLongId = 223,
};

// Present while any of the name, style and size attribute bits is set.
struct KwObjectFontAttributes {
    KwNameRef name; // owned, or null
    uint16_t style;
    uint16_t size;
};

// A set pattern slot; the image is locked in the pattern cache while the object is open.
struct KwObjectPattern {
    uint32_t id;
    KwPattern* image;
};

// Every engine object derives from KwObject. Objects are owned by their stack (or their owner);
// every other long-lived reference is a KwObjectHandle, never a pointer. An object is deleted by
// scheduleDeletion, which queues it in its object-pool frame; the pool frees it when the frame is
// drained, while its handles read empty from removeReferences (or the destructor) on.
//
// The object is itself a list node: the lists that own objects and the deletion queue of a pool
// frame link objects through it, so an object is in at most one such list.
//
// Colour and pattern slots 0-7 (fore, back, hilite, border, top, bottom, shadow, focus) take room
// only when set: the set slots lie in slot order in compact arrays, and slot n's index is the
// number of set slots below n.
//
// This class holds the operations of identity, flags, geometry, slots, open and close, focus,
// deletion, visits, custom property sets and the common stack-file record; the message path,
// scripts, properties, behaviours and fonts add theirs as they are built.
class KwObject : public KwListNode {
  public:
    static constexpr int kSlotCount = 8;

    KwObject();
    // Copies the object's settings, not its identity: the copy has id 0, is not selected, open or
    // in any list, has its own handle and joins the current pool frame.
    KwObject(const KwObject& source);
    KwObject& operator=(const KwObject&) = delete;
    ~KwObject() override;

    // --- virtual operations, with the base behaviour ---

    virtual KwObjectTypeCode getType() const { return kKwObjectTypeNone; }
    virtual const char* getTypeName() const { return "control"; }

    // The walk over the object and, with kKwVisitRecursive, its children (object-visitor.h).
    virtual bool visit(uint32_t flags, uint32_t part, KwObjectVisitor& visitor);
    virtual bool visitSelf(KwObjectVisitor& visitor);
    virtual bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor);
    // The oldest stack-file version that holds the object with everything it contains.
    uint32_t getRequiredFileVersion();

    // The first open gives an object of a live owner its id (when it has none) and locks its
    // pattern images; the last close undoes what open did and drops references to the object that
    // only matter while it is shown.
    virtual void open();
    virtual void close();

    virtual void keyboardFocus() {}
    // Whether the object can take the keyboard focus: traversalOn, not focused already, visible
    // (or its stack shows invisible objects) and enabled.
    virtual bool focusNext(bool /*from_start*/) { return canTakeFocus(); }
    virtual bool focusPrevious(bool /*from_start*/) { return canTakeFocus(); }
    virtual void keyboardUnfocus() {}
    // Passed on to the owner; nothing when the owner is gone.
    virtual void mouseFocusChild(KwControl* control);
    virtual void mouseUnfocus() {}
    virtual bool doubleDown(uint16_t) { return false; }
    virtual bool doubleUp(uint16_t) { return false; }
    // A pending message come due (the display connection's queue keeps the parameters), sent
    // as a message (object-timer.cpp). "idle" goes only to an open object whose script handles
    // it, under the browse tool, and queues the next one unless it failed; any other message
    // that no handler takes runs as a statement on the object, as a send's does.
    virtual uint32_t timer(KwNameRef name, KwParameter* parameters);
    virtual uint16_t getFocusMargin() const { return 0; }
    // Stores the rectangle; an open object tells its native layer.
    virtual void applyRect(KwRectangle rectangle);
    // The rectangle, as a move or resize by script or tool sets it: what hangs on it follows.
    virtual void setRect(KwRectangle rectangle) { applyRect(rectangle); }
    virtual void select() { state_ |= kKwObjectStateSelected; }
    virtual void deselect() { state_ &= ~kKwObjectStateSelected; }
    // Asks the object to take itself out of its owner; the base agrees and does nothing.
    virtual bool deleteObject(bool) { return true; }
    // Classes that cannot be pasted or undone say so on standard error.
    virtual void paste();
    virtual void undo(KwUndoRecord* record);
    virtual void freeUndo(KwUndoRecord*) {}
    // Run before the object leaves the tree: every handle reads empty from here on.
    virtual void removeReferences();
    // The stack the object lives in: its owner's, or the default stack for an object without one.
    virtual KwObjectHandle getStack() const;
    virtual void recompute() {}
    // With effective, grown on every side by the focus margin.
    virtual KwRectangle getRectangle(bool effective) const;
    virtual KwRectangle mapNativeLayerRect(KwRectangle rectangle) const { return rectangle; }

    // --- native layer: a system view shown in the stack's window in place of the object ---
    KwNativeLayer* getNativeLayer() const { return native_layer_; }
    // The layer's system view; false without a layer.
    bool getNativeLayerView(void*& r_view) const;
    // A layer of the platform's kind for the view (null: a plain child window the layer makes),
    // in place of the one the object had, set up as the object stands: opened when the object
    // is open, given its geometry, viewport, tool and visibility. False when none could be made:
    // the object keeps the layer it had.
    bool setNativeLayer(void* view);
    void dropNativeLayer();
    // What the object's native layer is told, passed on by containers to their controls.
    // The tool in force for the object changed.
    virtual void nativeLayerToolChanged();
    // The object's visibility as the layer must follow it (a control in a hidden group is hidden).
    virtual void nativeLayerVisibilityChanged(bool visible);
    // The object's rectangle changed; the layer gets it through mapNativeLayerRect.
    virtual void nativeLayerGeometryChanged();
    // The part of the card the object is seen through changed.
    virtual void nativeLayerViewportChanged(KwRectangle viewport);
    virtual void nativeLayerRelayer();
    // The stack's window was made or is going.
    virtual void nativeLayerAttach();
    virtual void nativeLayerDetach();
    // The part of the card the object is seen through: its owning groups' rectangles, cut by
    // one another; unbounded on a card.
    KwRectangle getNativeLayerViewport() const;
    // Visible, and so are the groups that hold it.
    bool isVisibleThroughGroups() const;
    // Queues the object for deletion in its pool frame, its handles reading empty from now on;
    // as_child means an owner being deleted frees it, so nothing is done.
    virtual void scheduleDeletion(bool as_child);
    // Whether the object may be deleted now; adds execution error 347 when not.
    virtual bool isDeletable();
    // Execution error 347 with the object's long name.
    void addNotDeletableError() const;
    virtual bool iconChanged() { return false; }
    // The oldest stack-file version that can hold the object itself.
    virtual uint32_t getMinimumFileVersion() const { return 2400; }

    // --- properties (object-properties.cpp) ---

    // The class's table of property rows, chained to its parent class's; and the mode table,
    // consulted after the chain, which is empty in this system.
    virtual const KwObjectPropertyTable* getPropertyTable() const;
    virtual const KwObjectPropertyTable* getModePropertyTable() const;
    // Reads or sets one property through its row. A non-empty index asks for the keyed row. No
    // row, or a row without the accessor, adds 348 (read) or 361 (set) at line 0 and answers
    // false with the status unchanged; conversion and accessor failures answer false with the
    // status error. The set consumes the value.
    virtual bool getProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index,
                             bool effective, KwExecValue& r_value);
    virtual bool setProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index,
                             bool effective, KwExecValue value);
    // One property in one form, without an index. A getter leaves the out alone on failure; a
    // setter whose property refuses the value leaves the status error. Setters lend the value.
    void getBooleanProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                            bool& r_value);
    void setBooleanProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                            bool value);
    void getIntegerProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                            int32_t& r_value);
    void setIntegerProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                            int32_t value);
    void getUnsignedProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                             uint32_t& r_value);
    void setUnsignedProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                             uint32_t value);
    void getDoubleProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                           double& r_value);
    // r_value is the caller's reference.
    void getStringProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                           KwStringRef& r_value);
    void setStringProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                           KwStringRef value);
    void getValueProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                          KwValueRef& r_value);
    void setValueProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
                          KwValueRef value);

    // The setters classes refine (object-identity-properties.cpp). Setting the id to 0 or to the
    // current id does nothing; an id another control or card of the stack has fails with 257;
    // a new id sends "idChanged" with the old and new id. A name has its line feeds replaced by
    // "_" and a change (of case too) sends "nameChanged" with the old and new name.
    virtual void setId(KwExecContext& ctxt, uint32_t id);
    virtual void setName(KwExecContext& ctxt, KwStringRef name);
    // Stores the script (with a final line feed) and parses it when the object has an id, the
    // parse errors going to the result; 360 while one of the object's handlers runs.
    void setScript(KwExecContext& ctxt, KwStringRef script);
    // compiled 0, uncompiled 1, error 3.
    int32_t getScriptStatus();
    // --- the common stack-file record (object-record.cpp) ---

    // The common part of the object's class record, for the file version. A part other than 0
    // writes the id as 0; force_extension asks for an extension block from 2700 on (classes pass
    // it when they have extension data of their own). Load is given a new object; a failed load
    // leaves the fields read so far, and the caller discards the object.
    virtual KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                            uint32_t version);
    virtual KwIOStatus load(KwFileHandle* handle, uint32_t version);
    // The extension data inside the block: the base writes its one tagged sub-record, and reads it
    // given the bytes the block has left. Classes with a record of their own put it first.
    virtual KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version);
    virtual KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                                    uint32_t remaining);

    // --- identity ---

    uint32_t getId() const { return id_; }
    void assignId(uint32_t id) { id_ = id; }
    KwNameRef getName() const { return name_; } // lent
    // Null for a non-native name; for diagnostics.
    const char* getNameAsCString() const;
    bool hasName(KwNameRef name) const;
    // Takes a new reference to name.
    void assignName(KwNameRef name);
    bool assignNameFromCString(const char* name);
    // The name or id form (216-223) as a new string; false, with nothing in r_string, when
    // formatting or the owner's form fails.
    bool getNameForm(KwObjectNameForm form, KwStringRef& r_string) const;

    // --- owner and stack ---

    KwObject* getOwner() const { return owner_.getObject(); }
    const KwObjectHandle& getOwnerHandle() const { return owner_; }
    void setOwner(const KwObject* owner) { owner_.setObject(owner); }
    // The object's stack while it lives, else null.
    KwStackBase* getStackObject() const;
    // The card of that id in the object's stack, or its current card for id 0.
    KwObject* getCard(uint32_t id) const;
    // The object's own handle record, shared by every holder.
    KwObjectHandleRecord* getHandleRecord() const { return handle_; }
    // An object put back into the tree (an undone deletion) takes a new handle record, as the
    // old one reads empty for good.
    void renewHandle() {
        if (handle_ == nullptr)
            handle_ = KwObjectHandleRecord::create(this);
    }

    // --- flags and state ---

    uint32_t getFlags() const { return flags_; }
    bool getFlag(uint32_t bits) const { return (flags_ & bits) != 0; }
    void setFlag(bool set, uint32_t bits) { flags_ = set ? flags_ | bits : flags_ & ~bits; }
    bool changeFlag(bool set, uint32_t bits) { return change(flags_, set, bits); }
    uint32_t getState() const { return state_; }
    bool getState(uint32_t bits) const { return (state_ & bits) != 0; }
    void setState(bool set, uint32_t bits) { state_ = set ? state_ | bits : state_ & ~bits; }
    bool changeState(bool set, uint32_t bits) { return change(state_, set, bits); }
    uint8_t getExtraFlags() const { return extra_flags_; }
    void setExtraFlag(bool set, uint8_t bits) {
        extra_flags_ = uint8_t(set ? extra_flags_ | bits : extra_flags_ & ~bits);
    }
    bool changeExtraFlag(bool set, uint8_t bits) { return change(extra_flags_, set, bits); }
    void setMessagesEnabled(bool enabled) { setState(!enabled, kKwObjectStateMessagesBlocked); }
    uint8_t getPrivateBits() const { return private_bits_; }
    void setPrivateBit(bool set, uint8_t bits) {
        private_bits_ = uint8_t(set ? private_bits_ | bits : private_bits_ & ~bits);
    }

    // --- geometry ---

    KwRectangle getRect() const { return rectangle_; }
    // Horizontal codes 1-5 put the object left of, left-aligned with, centred on, right-aligned
    // with or right of r; vertical codes 6-10 above, top-aligned, centred, bottom-aligned, below.
    // Other codes leave that coordinate. Results are clamped to the 16-bit coordinate range.
    void alignToRect(KwRectangle r, uint16_t horizontal, uint16_t vertical);

    // --- colour and pattern slots ---

    uint16_t getSlotMask() const { return slot_mask_; }
    // Whether slot n is set; r_index is where it is or would go in the compact array.
    bool getColorIndex(uint32_t slot, uint16_t& r_index) const;
    bool getPatternIndex(uint32_t slot, uint16_t& r_index) const;
    const KwColor& getColorAt(uint16_t index) const { return colors_[index]; }
    KwColor& colorAt(uint16_t index) { return colors_[index]; }
    KwStringRef getColorNameAt(uint16_t index) const { return color_names_[index]; } // lent
    const KwObjectPattern& getPatternAt(uint16_t index) const { return patterns_[index]; }
    uint16_t getColorCount() const { return color_count_; }
    uint16_t getPatternCount() const { return pattern_count_; }
    // Make room for slot n (a zero colour and no name; pattern id 0 and no image), answering its
    // index; false when memory runs out. The slot must not be set.
    bool createColorSlot(uint32_t slot, uint16_t& r_index);
    bool createPatternSlot(uint32_t slot, uint16_t& r_index);
    // Release the slot at its index; the caller unlocks a pattern image first.
    void destroyColorSlot(uint32_t slot, uint16_t index);
    void destroyPatternSlot(uint32_t slot, uint16_t index);
    // Empty text removes the slot's pattern; an unsigned number sets it (numbers below 136 name
    // the built-in patterns from 136 up) and removes the slot's colour. Anything else adds
    // execution error 359 with the text and answers false, changing nothing.
    bool setPatternFromString(uint32_t slot, KwStringRef text);
    // Up to eight lines set slots 0-7 in turn, a missing line counting as empty; the first failure
    // stops.
    bool setPatternsFromList(KwStringRef text);

    // --- colour and pattern properties (object-color-properties.cpp) ---

    // The slot's own colour and name (lent, null when unnamed); false when the slot is not set.
    bool fetchSlotColor(uint32_t slot, KwColor& r_color, KwStringRef& r_name) const;
    // The colour the object draws the slot with: its own, else the nearest owner's that sets it,
    // else the theme's (unnamed), else "black" ("white" for the back and hilite slots). False
    // only when the theme is asked and the object has no theme property for the slot.
    void getEffectiveSlotColor(uint32_t slot, KwColor& r_color, KwStringRef& r_name) const;
    // What the object draws with for the colour code (0-7 the slots; 8-14 stand for slots 0, 1
    // and 2): its own colour or pattern of the slot, the display's gray for a disabled
    // foreground, the theme's background for an opaque object under a look other than Motif
    // (with use_theme), the owners', the theme's for the caller, and last the fixed defaults
    // (reverse exchanges black and white). True with a colour; false with a pattern, its
    // script number and the origin it is tiled from (the owner's that sets it).
    bool getEffectiveColor(uint32_t code, bool reverse, bool use_theme, KwColor& r_color,
                           uint32_t& r_pattern, int16_t& r_origin_x, int16_t& r_origin_y,
                           const KwObject& caller, bool hilited) const;
    // The script's number of the slot's own pattern; false when it has none.
    bool fetchSlotPattern(uint32_t slot, uint32_t& r_number) const;
    // Its own, else the nearest owner's; false when none on the chain has one.
    bool getEffectiveSlotPattern(uint32_t slot, uint32_t& r_number) const;
    // An empty name removes the slot's colour; any other colour is stored with the name (null
    // for none) and removes the slot's pattern. An open control redraws.
    void setSlotColor(uint32_t slot, const KwColor& color, KwStringRef name);
    // The pixel's 8-bit channels become the slot's colour, unnamed; the pattern stays.
    void setSlotPixel(uint32_t slot, uint32_t pixel);
    // Null or 0 removes the pattern; a number is stored as KwPatternSlotIdFromNumber gives it and
    // removes the slot's colour. An open control redraws.
    void setSlotPattern(uint32_t slot, const uint32_t* number);
    // A colour or pattern is about to be given to the slot (not taken away): a class whose slot
    // can be painted otherwise (a graphic's gradients) gives that up.
    virtual void slotPaintChanging(uint32_t /*slot*/) {}

    // --- theme queries ---

    // The theme's control type (the explicit theme class for the base), part and state bits
    // (0x1 disabled, 0x80000000 legacy theme).
    virtual uint32_t getThemeControlType() const { return theme_class_; }
    virtual uint32_t getThemeControlPart() const { return 0; }
    virtual uint32_t getThemeControlState() const;
    // The first theme set on the chain of owners, 1 (native) when none is.
    uint32_t getEffectiveTheme() const;
    // The theme property and value kind (0 font, 1 colour, 2 integer) the theme answers a
    // property of the object with, and the type, part and state to ask with; false for a
    // property the theme does not give.
    bool getThemeProperty(uint32_t property, uint32_t& r_type, uint32_t& r_part, uint32_t& r_state,
                          uint32_t& r_theme_property, uint32_t& r_kind) const;
    // After a change of the object's look (colours, patterns, text, theme, blend level and the
    // like): an open control redraws all of itself; a stack redraws what inherits it.
    virtual void redrawAppearance();
    // The end of a change of the object's own font attributes, given the font mapped before it:
    // an open object (or a substack) recomputes its fonts from its owner's, forced when its font
    // changed (or force asks), and when that reports a change it lays itself out again and an
    // open control redraws.
    void fontAttributesChanged(const KwScopedObjectFont& font_before, bool force = false);

    // --- text attribute properties (object-text-properties.cpp) ---

    // The name up to its first comma becomes the object's own font, empty text clears it.
    virtual void setTextFont(KwExecContext& ctxt, KwStringRef font);
    // A size of 0 clears the object's own size; the explicit text height is cleared too.
    virtual void setTextSize(uint32_t size);
    // A style of 0 clears the object's own style.
    virtual void setTextStyle(uint16_t style);
    virtual void setTextHeight(uint32_t height);
    // The object's own font name (null clears it), size and text-style word at once, as an
    // import gives them; the text height stays.
    void setFontName(KwNameRef name, uint16_t size, uint16_t style);
    // The explicit text height, else four thirds of the effective size.
    uint32_t getEffectiveTextHeight() const;
    // The style of the first object up the owners that sets its own, else plain.
    uint16_t getEffectiveTextStyle() const;

    // --- geometry and appearance properties (object-geometry-properties.cpp) ---

    // The common rectangle setter: an effective rectangle is first made plain by the difference
    // of the two forms; the current rectangle is left as it is; a control takes it by setRect,
    // any other object by applyRect.
    void setRectangle(bool effective, KwRectangle rectangle);
    // The size becomes at least 1; unless the location is locked the centre stays.
    void setWidth(bool effective, uint32_t width);
    void setHeight(bool effective, uint32_t height);
    // A level of 100 or more draws the object fully transparent.
    void setBlendLevel(uint32_t level);
    // An open control's area is drawn again (or erased) and visibilityUpdated follows.
    virtual void setVisible(bool visible);
    // After the visible flag changed: an object with the keyboard focus gives it up, a control
    // lets go of the mouse, and when the mouse was over the object (in its rectangle when shown,
    // it or inside it the card's control under the mouse when hidden) the card under the mouse
    // gets a mouse move, so that enter and leave messages follow.
    void visibilityUpdated();
    // A disabled object loses the keyboard focus of its card.
    virtual void setDisabled(uint32_t part, bool disabled);
    void setShadow(bool is_flag, int32_t value);
    // The low 8 bits are kept; an open control redraws.
    void setBorderWidth(uint32_t width);
    void setShadowOffset(int32_t offset);
    // An open control redraws its rectangle grown by the focus margin it had, so that a border
    // taken away is erased.
    void setShowFocusBorder(bool show);
    void setInk(uint32_t ink);
    void setCantSelect(bool cant_select);
    // Selection goes through the selection list, which sets and clears the state bit.
    void setSelected(bool selected);
    // Both store the value; an open control redraws.
    void setTheme(uint32_t theme);
    void setThemeClass(uint32_t theme_class);

    // --- visibility, selection, relations ---

    // Plain: the visible flag. Effective: also every owner while the owner is a group.
    bool isVisible(bool effective) const;
    // Plain: cantSelect is clear. Effective: also on every owner from cards down.
    bool isSelectable(bool effective) const;
    bool showsInvisibles() const;
    // Whether other is this object or lies in this group at any depth through groups.
    bool isAncestorOrSelf(const KwObject* other) const;

    // --- fonts ---

    uint8_t getFontAttributeBits() const { return font_attributes_; }
    bool hasFontAttributes() const { return (font_attributes_ & kKwFontAttributesAll) != 0; }
    const KwObjectFontAttributes* getFontAttributes() const { return font_record_; }
    // Frees the record and clears the name, style and size bits.
    void clearFontAttributes();
    // Some font attribute or the Unicode mark, a text height, or an owner with the Unicode mark.
    bool needsFontRecord() const;
    // The index of the object's effective font in the logical font table of stack files.
    uint16_t getFontIndex() const;
    // The same, the font added to the table first when it is not there (the table's build).
    uint16_t addFontToTable() const;
    // The fonts the object's own text refers to (a field's blocks) join the table, after the
    // object's own font (the table's build). Nothing in the base.
    virtual void addTextFontsToTable() {}
    // Sets the attributes the object marks as present from the font-table entry; an entry used
    // by Unicode text adds kKwFontAttributeUnicodeFromTable.
    void setFontFromIndex(uint16_t index);
    // The font name, size and text-style word the object draws with: each its own where it sets
    // it, else its nearest owner's (the default stack's above a stack), else the desktop's font
    // for its kind of control, else "Helvetica" 14 with style 0. The name is lent.
    void getEffectiveFont(KwNameRef& r_name, uint16_t& r_size, uint16_t& r_style) const;
    // The desktop's font face and size for the object's theme control type, part and state;
    // false when the desktop gives none.
    bool getThemeFont(KwNameRef& r_name, uint16_t& r_size) const;
    // A retained font of the effective name, size and style (packed into the font list's compact
    // style), mapped for the caller; false when the font list makes none. The name "(Default)"
    // takes the theme font, which without a theme is Helvetica 14 plain. Objects hold no font of
    // their own: the font list shares one record per name, style and size, so mapping at each use
    // gives the same font and nothing goes stale when an owner's font changes.
    bool getFontRetained(KwFont*& r_font) const;
    // After a font of the object or of an owner changed: what holds a font mapped from the
    // object's maps it again, the owner's font given as parent_font (null when there is none).
    // True when a font the object or its contents draw with changed, and always with force; the
    // caller then lays the object out again. The base holds no font and answers force.
    virtual bool recomputeFonts(KwFont* parent_font, bool force);
    // Whether the object's fonts are printer fonts: its stack, or a stack above it, is formatted
    // for printing or drawn scaled.
    bool mapsPrinterFonts() const;
    // The text in the object's font, its width measured as the object's stack draws it on its
    // device; false when no font can be mapped.
    bool measureText(KwStringRef text, KwTextBounds& r_bounds) const;

    // --- behaviour ---

    // The behaviour the object names: a button by id in a stack named by its name, or a stack
    // (id 0). Kept as the record holds it, for the behaviour table to resolve; the stack name is
    // null when the object names none.
    uint32_t getBehaviorId() const { return behavior_id_; }
    KwNameRef getBehaviorStackName() const { return behavior_stack_; } // lent
    // Takes a new reference to stack_name; null clears the behaviour.
    void assignBehavior(uint32_t id, KwNameRef stack_name);

    // --- custom property sets (object-custom-properties.cpp) ---

    // The sets are a list, the current set at its head; the default set has the empty name. In
    // every lookup below the empty name stands for the current set, and set names compare
    // without regard to case.
    bool hasCustomPropertySets() const { return custom_sets_ != nullptr; }
    const KwCustomPropertySet* getCustomPropertySets() const { return custom_sets_; }
    // The name of the current set; the empty name when there are none. Lent.
    KwNameRef getCustomPropertySetName() const;
    // Makes the set current, creating it (and the default set before it) when needed.
    bool setCustomPropertySetName(KwNameRef name);
    // The names of the sets with a name, in list order, one per line.
    bool copyCustomPropertySetNames(KwStringRef& r_names) const;
    // Rebuilds the list in the order given: named sets keep their properties, the rest are
    // destroyed but the default set, which goes first (and is made when the list is not empty).
    bool setCustomPropertySetNames(KwStringRef names);
    // The keys of a set, one per line (empty for a set that does not exist).
    bool copyCustomKeys(KwNameRef set_name, KwStringRef& r_keys) const;
    // The set keeps exactly the keys given, with their old values (keys matched without regard
    // to case) or the empty string; empty text empties an existing set.
    bool setCustomKeys(KwNameRef set_name, KwStringRef keys);
    // An immutable copy of the set's array, or the empty string for a set that does not exist.
    bool copyCustomProperties(KwNameRef set_name, KwValueRef& r_properties) const;
    // An array replaces the set's properties (creating the set); anything else empties it.
    bool setCustomProperties(KwNameRef set_name, KwValueRef properties);
    // A custom property as scripts read and write it: first a getprop or setprop message along
    // the object's message path (named by the property for the default set, with the empty name
    // as first parameter; else by the set, with the property), then, when no handler takes it,
    // the stored value, whose key matches as the context's case rule says. A path into the value
    // is not supported: false at once. Callers of the current set pass its name.
    virtual bool getCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property,
                                   const KwNameRef* path, KwExecValue& r_value);
    // Consumes x_value.
    virtual bool setCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property,
                                   const KwNameRef* path, KwExecValue& x_value);
    // The stored value of a custom property, once no getprop or setprop handler took it: the set
    // is named exactly (the empty name is the default set). A missing set or key reads as the
    // empty string; storing creates the set.
    bool fetchCustomProperty(KwNameRef set_name, KwNameRef property, bool case_sensitive,
                             KwValueRef& r_value) const;
    bool storeCustomProperty(KwNameRef set_name, KwNameRef property, bool case_sensitive,
                             KwValueRef value);
    // The set records that follow the object's own record in a stack file: from 7000 every set
    // (the current one first) with its typed array; before, the sets with a name, as the default
    // set's array lies inside the common record.
    KwIOStatus saveCustomPropertySets(KwFileHandle* handle, uint32_t version) const;
    // Reads set records while the next byte is their tag, giving the first other byte back.
    KwIOStatus loadCustomPropertySets(KwFileHandle* handle, uint32_t version);

    // --- property-change reporting ---

    uint8_t getChangeReporting() const { return change_reporting_; }
    void setChangeReporting(uint8_t bits) { change_reporting_ = bits; }
    // The id custom property stores are reported under: the custom property set property's,
    // whose changes are not recorded.
    static constexpr uint16_t kKwPropertyIdCustomPropertySet = 362;
    // Records a property change (any but the custom property set property) when reporting.
    void markPropertiesChanged(uint16_t property_id);
    // ORs the kind bits (six of them) in, shifted left by one, when reporting.
    void markPropertyChangeKind(uint8_t kind);

    // --- the rest of the base's fields ---

    KwStringRef getScript() const { return script_; } // lent
    void assignScript(KwStringRef script);
    KwStringRef getTooltip() const { return tooltip_; } // lent
    void assignTooltip(KwStringRef tooltip);
    uint32_t getOpenCount() const { return open_count_; }
    uint32_t getRunningHandlers() const { return running_handlers_; }
    void enterHandler() { running_handlers_++; }
    void leaveHandler() { running_handlers_--; }
    uint16_t getTextHeight() const { return text_height_; }
    uint16_t getAltId() const { return alt_id_; }
    void assignAltId(uint16_t alt_id) { alt_id_ = alt_id; }
    uint8_t getScriptFlags() const { return script_flags_; }
    uint8_t getBorderWidth() const { return border_width_; }
    int8_t getShadowOffset() const { return shadow_offset_; }
    uint8_t getInk() const { return ink_; }
    void assignInk(uint8_t ink) { ink_ = ink; }
    uint8_t getBlendValue() const { return blend_value_; }
    uint32_t getTheme() const { return theme_; }
    uint32_t getThemeClass() const { return theme_class_; }

    // --- input the object receives (object-input.cpp; the base takes no mouse input) ---

    // A key press: "rawKeyDown" with the code, then a named-key message ("tabKey", "arrowKey"
    // ...; an unhandled Tab moves the card's focus, backwards with Shift) or "commandKeyDown",
    // "optionKeyDown" or "keyDown"; then, with Command and the shortcuts on, the editing message
    // of C, V, X or Z. True when one of them was handled; a handled message ends the chain.
    virtual bool keyDown(KwStringRef text, uint32_t key);
    // "rawKeyUp", then "keyUp" with the text unless it is a control character or an arrow key.
    virtual bool keyUp(KwStringRef text, uint32_t key);
    virtual bool mouseMove(int32_t, int32_t) { return false; }
    // A card's control under the mouse (inside groups too); null for other objects.
    virtual KwObject* getMouseFocusedObject() { return nullptr; }
    virtual bool mouseDown(uint16_t) { return false; }
    // release: the button went up outside the object.
    virtual bool mouseUp(uint16_t, bool) { return false; }
    // The pointer moved far enough with a button held for a drag and drop: "dragStart", and the
    // object becomes the drag source, whose handler may put data on the drag board.
    virtual void dragStart();

    // --- the script as handlers (object-scripts.cpp) ---

    // The handler list of the script, parsed on first need without reporting (lent); null when
    // the script does not parse, which is not tried again until the script changes.
    KwHandlerList* getHandlers();
    // Parses on demand: report sends "scriptParsingError" on a failure, force parses again even
    // when a handler list exists or the last parse failed. False when the script did not parse.
    bool parseScript(bool report, bool force);
    // A handler of the kind (a KwHandlerKind) and name in the object's script.
    bool findHandler(uint32_t kind, KwNameRef name, KwHandler*& r_handler);
    bool hasHandlerOfKind(uint32_t kind, KwNameRef name) {
        KwHandler* handler;
        return findHandler(kind, name, handler);
    }
    // Whether the object or a behaviour on its chain has, in a script already parsed, a public
    // message handler, a before or an after handler of the name.
    bool hasHandler(KwNameRef name);
    // Runs the text as the statements of a handler of the object; 1 when they ran to the end,
    // else 0 (with clear_errors the execution errors go).
    KwExecStatus doScript(KwStringRef text, bool clear_errors);
    // The value of the expression text in the context, or "Error parsing expression\n" with the
    // context's status set to error.
    void evalExpression(KwExecContext& ctxt, KwStringRef expression, KwValueRef& r_value);
    // Sends "editScript" with the object's long id (and the extra value) to its stack's card.
    void editScript(KwValueRef extra);

    // --- the behaviour (object-scripts.cpp) ---

    KwParentScriptUse* getBehaviorUse() const { return behavior_use_; }
    KwParentScript* getBehaviorEntry() const;
    // Takes over the use (null for none), releasing the previous one.
    void setBehaviorUse(KwParentScriptUse* use);
    // Resolves the behaviour chain from the object; false when it runs out of memory or comes
    // back to itself.
    virtual bool resolveParentScript();
    // The stack says one of its objects is a behaviour source.
    void markBehaviorSourceStack();
    // "behavior": the named behaviour as a reference ("button id 3 of stack "s"" or "stack
    // "s""); null when the object names none. False when the text cannot be made.
    bool copyBehaviorReference(KwStringRef& r_reference) const;
    // The behaviour becomes the button or stack the text names (673 for anything else, 678 when
    // its chain comes back to this object); empty text drops it.
    void setBehavior(KwExecContext& ctxt, KwStringRef reference);

    // --- the message path (message-path.cpp) ---

    // The object and, unless from is null, its owners in turn while the message is passed or not
    // handled. Classes add their own steps (cards their backgrounds, stacks their main stack).
    virtual KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                                KwObject* from);
    // The behaviours' before handlers, the own handler, the behaviours, their after handlers.
    KwExecStatus handleSelf(uint32_t kind, KwNameRef message, KwParameter* parameters);
    KwExecStatus handleInBehaviors(uint32_t kind, KwNameRef message, KwParameter* parameters);
    // Runs one handler in a new context and answers its completion status.
    KwExecStatus execHandler(KwHandler* handler, KwParameter* parameters);
    KwExecStatus execHandlerInBehavior(KwHandler* handler, KwParameter* parameters,
                                       KwParentScriptUse* use);
    // The handler of its own script that handleSelf runs first for a call of the kind, where
    // nothing else decides it: no behaviour, the script parsed and the object in place, and no
    // card (whose step first tidies its backgrounds). Null otherwise. Changes nothing.
    KwHandler* findDecidingHandler(uint32_t kind, KwNameRef message) const;
    // A call site's handler runs as handleSelf runs it, in the call site's own frame.
    friend KwExecStatus KwHandleFromCallSite(KwObject* object, uint32_t kind, KwNameRef message,
                                             KwParameter* parameters, KwCallSite& x_site);
    // Sends the message to the object: front scripts, then the object's path. change_default
    // makes the object's stack the default stack and the object the target; send is a script's
    // send command; send_to_disabled delivers to a disabled object under the browse tool.
    KwExecStatus message(KwNameRef name, KwParameter* parameters = nullptr,
                         bool change_default = true, bool send = false,
                         bool send_to_disabled = false);
    // The send with one to four values (or signed numbers), each one parameter.
    KwExecStatus messageWithValue(KwNameRef name, KwValueRef value) {
        return messageWithValues(name, {value});
    }
    KwExecStatus messageWithTwoValues(KwNameRef name, KwValueRef first, KwValueRef second) {
        return messageWithValues(name, {first, second});
    }
    KwExecStatus messageWithThreeValues(KwNameRef name, KwValueRef first, KwValueRef second,
                                        KwValueRef third) {
        return messageWithValues(name, {first, second, third});
    }
    KwExecStatus messageWithFourValues(KwNameRef name, KwValueRef first, KwValueRef second,
                                       KwValueRef third, KwValueRef fourth) {
        return messageWithValues(name, {first, second, third, fourth});
    }
    KwExecStatus messageWithNumber(KwNameRef name, int32_t number) {
        return messageWithNumbers(name, {number});
    }
    KwExecStatus messageWithTwoNumbers(KwNameRef name, int32_t first, int32_t second) {
        return messageWithNumbers(name, {first, second});
    }
    KwExecStatus messageWithThreeNumbers(KwNameRef name, int32_t first, int32_t second,
                                         int32_t third) {
        return messageWithNumbers(name, {first, second, third});
    }
    KwExecStatus messageWithFourNumbers(KwNameRef name, int32_t first, int32_t second,
                                        int32_t third, int32_t fourth) {
        return messageWithNumbers(name, {first, second, third, fourth});
    }
    KwExecStatus messageHelp();
    // Sends only when the object or a behaviour has a script flag among the bits.
    KwExecStatus messageIfFlagged(uint8_t bits, KwNameRef name);
    // Delivery of a message native code sends: no lock, disabled, abort or error-dialog steps.
    KwExecStatus handleFromExtension(uint32_t kind, KwNameRef name, KwParameter* parameters);
    // Queues the "errorDialog" message for the pending execution (and parsing) errors.
    void sendErrorDialog();
    void notifyMessageWatcher(uint32_t kind, KwNameRef name, bool handled);

    // --- the object pool ---

    // Joins the current frame (objects made before the pool starts belong to none).
    void enterPool();
    // Around a message to the object: the object's frame moves one frame out, so that a handler
    // deleting the object queues it where it outlives the delivery. restorePoolFrame undoes it
    // (saved is null when the frame was already moved by an outer delivery) and needs the object
    // alive, as the delivery's own frame is not drained before it returns.
    void redirectPoolFrame(KwObjectPoolFrame*& r_saved);
    void restorePoolFrame(KwObjectPoolFrame* saved);
    KwObjectPoolFrame* getPoolFrame() const { return pool_frame_; }

  protected:
    // The pair of extension operations of classes without extension data of their own: an empty
    // class record (tag 0, length 0) before the base's sub-record; and, when the block holds
    // anything, one class record skipped before the base's is read.
    KwIOStatus saveWithEmptyClassRecord(KwObjectOutputStream& stream, uint32_t part,
                                        uint32_t version);
    KwIOStatus loadSkippingClassRecord(KwObjectInputStream& stream, uint32_t version,
                                       uint32_t remaining);

    // The colour and pattern slots lifted out whole, and put back. A class that keeps something
    // else in its record's colour table (an image keeps its palette there) sets its own slots
    // aside around a save, and replaces what a load read.
    struct SlotTable {
        KwColor* colors = nullptr;
        KwStringRef* names = nullptr;
        KwObjectPattern* patterns = nullptr;
        uint16_t mask = 0, color_count = 0, pattern_count = 0;
    };
    // The object is left without slots.
    SlotTable takeSlots();
    // The slots the object has are freed and the table's taken over.
    void putSlots(SlotTable table);
    static void freeSlots(SlotTable& x_table);
    // A colour table of a new colours with no slots, as a record may carry a palette in it.
    static bool makeColorTable(const KwColor* colors, uint16_t count, uint16_t mask, SlotTable& r_table);
    // Whether a record's colour table holding more colours than its mask has slots is read whole
    // (a palette), its colours at indices 0 .. count - 1; others refuse such a table.
    virtual bool readsColorTableAsPalette() const { return false; }
    // What a control adds to the base's extended record: its bitmap effects and its layer-mode
    // hint. Other objects have neither; one read from a record meant for a control is dropped.
    virtual const KwBitmapEffects* getRecordBitmapEffects() const { return nullptr; }
    virtual KwBitmapEffects** recordBitmapEffectsSlot() { return nullptr; }
    virtual int8_t getRecordLayerModeHint() const { return 0; }
    virtual void setRecordLayerModeHint(int8_t) {}
    // Moves the open count by one without the steps of opening or closing, for a stack that
    // is prepared while it stays closed.
    void stepOpenCount(bool up) {
        if (up)
            open_count_++;
        else if (open_count_ != 0)
            open_count_--;
    }

  private:
    // execHandlerInBehavior's work, inline into it and into a call site's run of its handler.
    [[gnu::always_inline]] inline KwExecStatus
    runHandler(KwHandler* handler, KwParameter* parameters, KwParentScriptUse* use);
    // Its run in a context of its own, counted as running on owner by the caller: an error adds
    // the owner's long id.
    [[gnu::always_inline]] inline KwExecStatus runCountedHandler(KwObject* owner,
                                                                 KwHandler* handler,
                                                                 KwParameter* parameters,
                                                                 KwParentScriptUse* use);
    // At most four values or numbers, as the send variants pass.
    KwExecStatus messageWithValues(KwNameRef name, std::initializer_list<KwValueRef> values);
    KwExecStatus messageWithNumbers(KwNameRef name, std::initializer_list<int32_t> numbers);
    template <typename Word> static bool change(Word& x_word, bool set, Word bits) {
        Word old = x_word;
        x_word = set ? Word(x_word | bits) : Word(x_word & ~bits);
        return x_word != old;
    }
    bool canTakeFocus() const;
    bool isPatternLive() const;
    void removePattern(uint32_t slot);
    void dropPoolFrame();
    bool getStackNameForm(bool& r_done, KwStringRef& r_string) const;
    // Pieces of the common record (object-record.cpp).
    bool needsExtension(bool force_extension, uint32_t version) const;
    uint16_t computeExtendedFlags(uint32_t version) const;
    KwIOStatus saveColors(KwFileHandle* handle, bool unicode) const;
    KwIOStatus loadColors(KwFileHandle* handle, bool unicode, uint16_t& r_pattern_mask);
    KwIOStatus savePatterns(KwFileHandle* handle) const;
    KwIOStatus loadPatterns(KwFileHandle* handle, uint16_t count, uint16_t pattern_mask);
    KwIOStatus saveOptionalFields(KwFileHandle* handle, uint16_t extended, uint32_t version) const;
    KwIOStatus loadOptionalFields(KwFileHandle* handle, uint16_t extended, uint32_t version);
    KwIOStatus saveExtensionBlock(KwFileHandle* handle, uint32_t part, uint32_t version);
    KwIOStatus loadExtensionBlock(KwFileHandle* handle, uint32_t version);
    KwObjectFontAttributes& ensureFontRecord();
    // Pieces of the custom property sets (object-custom-properties.cpp).
    KwCustomPropertySet* findCustomPropertySet(KwNameRef name, bool empty_is_current) const;
    KwCustomPropertySet* findOrCreateCustomPropertySet(KwNameRef name, bool empty_is_current);
    KwCustomPropertySet* findDefaultCustomPropertySet() const;
    void destroyCustomPropertySets();
    void copyCustomPropertySets(const KwCustomPropertySet* source);
    KwExecStatus sendCustomPropertyMessage(KwExecContext& ctxt, uint32_t kind, KwNameRef set_name,
                                           KwNameRef property, KwValueRef value);
    uint32_t measureNestedCustomPropertySets() const;
    KwIOStatus saveNestedCustomPropertySets(KwObjectOutputStream& stream) const;
    KwIOStatus loadNestedCustomPropertySets(KwObjectInputStream& stream);
    KwIOStatus saveLegacyDefaultSet(KwFileHandle* handle) const;
    KwIOStatus loadLegacyDefaultSet(KwFileHandle* handle);
    // The handler list goes now, or once the handlers running from it have ended.
    void dropHandlers();
    void deleteHandlers();

    uint32_t id_ = 0;
    KwObjectHandle owner_;
    KwNameRef name_;
    uint32_t flags_ = kKwObjectFlagsDefault;
    KwRectangle rectangle_{};
    KwColor* colors_ = nullptr;
    KwStringRef* color_names_ = nullptr; // parallel to colors_; owned names or null
    KwStringRef script_;
    KwObjectPattern* patterns_ = nullptr;
    uint32_t state_ = 0;
    uint32_t running_handlers_ = 0;
    uint16_t text_height_ = 0; // 0: four thirds of the effective text size
    uint16_t slot_mask_ = 0;   // bit n: colour slot n; bit 8 + n: pattern slot n
    uint16_t color_count_ = 0;
    uint16_t pattern_count_ = 0;
    uint16_t alt_id_ = 0;
    uint8_t script_flags_ = 0;
    uint8_t border_width_ = 2;
    int8_t shadow_offset_ = 4;
    uint8_t ink_ = 3; // copy
    uint8_t extra_flags_ = 0;
    uint8_t blend_value_ = 100; // 100 minus the script's blend level
    uint8_t font_attributes_ = 0;
    uint8_t change_reporting_ = 0;
    uint8_t private_bits_ = 0;
    uint32_t theme_ = 0;
    uint32_t theme_class_ = 0;
    KwStringRef tooltip_;
    // The own reference; detached (and null) once removeReferences, scheduleDeletion or the
    // destructor ran. Made with new: an object does not exist without its record.
    KwObjectHandleRecord* handle_;
    uint32_t open_count_ = 0;
    KwObjectFontAttributes* font_record_ = nullptr;
    KwObjectPoolFrame* pool_frame_ = nullptr;    // holds a count on the frame
    KwCustomPropertySet* custom_sets_ = nullptr; // owned, null until the first set is needed
    uint32_t behavior_id_ = 0;
    KwNameRef behavior_stack_ = nullptr; // owned; null while the object names no behaviour
    // Parsed from script_ (the script flags' parse-failed bit says when it would not); a list
    // whose handlers are running outlives a change of the script
    // until they end (handlers_stale_).
    KwHandlerList* handlers_ = nullptr;
    bool handlers_stale_ = false;
    KwParentScriptUse* behavior_use_ = nullptr;
    KwNativeLayer* native_layer_ = nullptr; // owned
};

KwRunningHandlerGuard::KwRunningHandlerGuard(KwObject* object)
    : handle_(object != nullptr ? object->getHandleRecord() : nullptr) {
    if (object != nullptr)
        object->enterHandler();
}

KwRunningHandlerGuard::~KwRunningHandlerGuard() {
    if (KwObject* object = handle_.getObject())
        object->leaveHandler();
}

// The object's font mapped for the length of a scope (KwObject::getFontRetained); null when the
// font list makes none.
class KwScopedObjectFont {
  public:
    explicit KwScopedObjectFont(const KwObject* object);
    ~KwScopedObjectFont();
    KwScopedObjectFont(const KwScopedObjectFont&) = delete;
    KwScopedObjectFont& operator=(const KwScopedObjectFont&) = delete;
    KwFont* get() const { return font_; }

  private:
    KwFont* font_ = nullptr;
};
