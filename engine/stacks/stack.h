// The stack object: the document that owns cards, controls, clips and substacks and hands out ids.
#pragma once

#include "base/color.h"
#include "base/exec-status.h"
#include "base/external-services.h"
#include "base/rectangle.h"
#include "base/stack-window-services.h"
#include "objects/object-globals.h"
#include "objects/stack-base.h"
#include "stacks/object-id-cache.h"

#include <memory>
#include <vector>

class KwCard;
class KwContext;
class KwExecContext;
class KwExpression;
class KwGroup;
class KwParameter;

// Bits of the stack's flag word as its record saves them.
enum : uint32_t {
    kKwStackFlagStyleMask = 0x7, // 0 top-level, 1 modeless, 2 palette, 3 modal, 4 sheet
    kKwStackFlagCantDelete = 0x4000,
    kKwStackFlagAlwaysBuffer = 0x8000,
    kKwStackFlagCantAbort = 0x10000, // the abort key does not stop its scripts
    kKwStackFlagHasMenuBar = 0x20000,
    kKwStackFlagCantModify = 0x40000,
    kKwStackFlagDynamicPaths = 0x80000,
    kKwStackFlagDecorationsSet = 0x200000,
    kKwStackFlagHcAddressing = 0x400000,
    kKwStackFlagHcStack = 0x800000,
    kKwStackFlagResizable = 0x1000000,
    kKwStackFlagDestroyStack = 0x20000000, // closed, the stack is deleted
    kKwStackFlagHasStackFiles = 0x80000000,
    // opaque, visible, decorations set, resizable
    kKwStackFlagsDefault = 0x40 | 0x800 | kKwStackFlagDecorationsSet | kKwStackFlagResizable,
};

// Bits of the stack's state word (run-time only) that this file reads.
enum : uint32_t {
    kKwStackStateFocused = 0x10, // the stack has the keyboard focus
    kKwStackStateOpening = 0x8000,
    kKwStackStateSuspended = 0x10000,
    kKwStackStateOnlyMarked = 0x20000,
    kKwStackStateIconic = 0x40000,
    kKwStackStateClosing = 0x400000,
    kKwStackStateResizePending = 0x800000, // the window takes the rectangle at the unlock
    kKwStackStateBeingDeleted = 0x1000000,
    kKwStackStateTitleDirty = 0x4000000,
    kKwStackStateEditMenus = 0x8000000,
    kKwStackStateMacRoman = 0x10000000, // the stack's text is in the Mac Roman character set
    kKwStackStateApplyingRect = 0x40000000,
};

// Window modes: the stack's mode while it is open (0 while closed). A request of 16 asks for the
// stack's own mode; 12 is only ever reported, for an iconic stack.
enum : int32_t {
    kKwWindowModeClosed = 0,
    kKwWindowModeTopLevel = 1,
    kKwWindowModeTopLevelLocked = 2, // top-level, not editable
    kKwWindowModeModeless = 3,
    kKwWindowModePalette = 4,
    kKwWindowModeModal = 5,
    kKwWindowModeSheet = 6,
    kKwWindowModePulldown = 7,
    kKwWindowModePopup = 8,
    kKwWindowModeOption = 9,
    kKwWindowModeCascade = 10,
    kKwWindowModeCombo = 11,
    kKwWindowModeIconic = 12,
    kKwWindowModeDrawer = 13,
    kKwWindowModeTooltip = 14,
    kKwWindowModeDefault = 16,
};

// The menu windows: the three a script opens a stack as, and a cascaded submenu.
inline bool KwIsMenuWindowMode(int32_t mode) {
    return mode == kKwWindowModePulldown || mode == kKwWindowModePopup ||
           mode == kKwWindowModeOption || mode == kKwWindowModeCascade;
}

// Bits of the second flag word.
enum : uint32_t {
    kKwStackFlag2IgnoreMouseEvents = 0x20000,
    kKwStackFlag2ModifiedMark = 0x200000,
    kKwStackFlag2TransientlyOpen = 0x400000,
    kKwStackFlag2BehaviorSource = 0x800000,
    kKwStackFlag2Fullscreen = 0x1000000,
};

// Bits of the stack-bits byte.
enum : uint8_t {
    kKwStackBitButtonMenu = 0x1,
    kKwStackBitScriptOnly = 0x2,
    kKwStackBitNotRecorded = 0x4, // never an editable top-level stack; cards not recorded
};

// The ordinal codes of object lookups.
enum : uint32_t {
    kKwOrdinalThis = 10,
    kKwOrdinalFirst = 11,
    kKwOrdinalTenth = 20,
    kKwOrdinalLast = 21,
    kKwOrdinalNext = 22,
    kKwOrdinalPrevious = 23,
    kKwOrdinalMiddle = 24,
    kKwOrdinalAny = 25,
    kKwOrdinalById = 27,
    kKwOrdinalByName = 28, // by name or number
};

// The showInvisibles tri-state.
enum : int32_t { kKwShowInvisiblesInherit = 0, kKwShowInvisiblesOn = 1, kKwShowInvisiblesOff = 2 };

// A stack's id is also its id counter: every object made in it takes counter + 1, so ids of one
// stack are unique and increasing, and a copy keeps every id (it is a separate id space). Stacks
// are found by id through their alt id. The stack owns its substacks, cards, controls (every
// control directly on a card, groups included; a group's controls live in the group) and clips,
// each kept in a ring linked through the objects themselves; every other reference is a handle.
class KwStack : public KwStackBase {
  public:
    static constexpr uint32_t kFirstId = 1001;
    static constexpr uint16_t kDefaultDecorations = 0x21F;

    KwStack();
    // Copies the stack with its controls, cards and clips, keeping every id and the counter;
    // substacks are not copied. An unnamed copy is named after the current second.
    KwStack(const KwStack& source);
    ~KwStack() override;

    // --- the object base's stack interface ---

    uint32_t newObjectId() override;
    void removeFromIdCache(KwObject* object) override { uncacheObject(object); }
    bool isHyperCardAddressing() const override { return getFlag(kKwStackFlagHcAddressing); }
    bool showsInvisibles() const override { return getEffectiveShowInvisibles(); }
    KwStringRef getFileName() const override { return file_name_; }
    KwObject* findCardById(uint32_t id) const override;
    KwObject* getCurrentCard() const override;
    // What the stack's window shows over the card's rectangle: its current card, unless the
    // stack draws something of its own there.
    virtual void drawContent(KwContext& context, KwRectangle dirty);
    KwObject* findControlById(KwObjectTypeCode type, uint32_t id, bool search_groups) override;

    bool visitSelf(KwObjectVisitor& visitor) override;
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    void recompute() override;
    // Passed on to the controls shown.
    void nativeLayerToolChanged() override;
    void nativeLayerRelayer() override;
    void nativeLayerAttach() override;
    void nativeLayerDetach() override;
    // Every open stack is drawn again: any may show what this stack's look gives its substacks.
    void redrawAppearance() override;
    // When the stack's own font changed, the current card of an open stack recomputes from it,
    // then every open substack.
    bool recomputeFonts(KwFont* parent_font, bool force) override;
    // Fonts mapped again from the owner's, the layout recomputed and everything redrawn: after
    // a font, theme or scaling change.
    void refresh();
    const KwObjectPropertyTable* getPropertyTable() const override;

    // The stack's own handlers, then (with pass_on) its main stack, and a main stack's the
    // dispatcher's. An error records the stack as the error object when none is.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters, bool pass_on);
    // The object path's entry: passed on unless from is null.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        return handle(kind, message, parameters, from != nullptr);
    }

    // --- copies ---

    // A new main stack copied from this one, appended to the dispatcher's stacks, centred on the
    // default stack and moved 32 right and down; it is sent "newStack".
    KwStack* clone();
    // A stack read from the clipboard becomes a main stack under a name no other stack has.
    void paste() override;
    // The stack's script, the script-only bit and, when it has no card, a first card.
    void setAsScriptOnly(KwStringRef script);
    // For a script-only stack loaded without a user interface: stores and parses the script,
    // telling standard error when it holds no handler or where its first parse error is. Whether
    // it parsed and holds handlers (false when no parser is installed).
    bool setScriptAndReport(KwStringRef script);
    // Sends "saveStackRequest" to the current card; when no handler takes it the main stack is
    // saved to the path in the version. False only when that save fails.
    bool saveRequest(KwStringRef path, int32_t version);

    // --- the id and the id cache ---

    // A value below the id counter fails with execution error 557; a higher one is stored and
    // "idChanged" is sent with the old and the new id.
    void setId(KwExecContext& ctxt, uint32_t id) override;
    // Commas become underscores (a stack name is one item of the stack lists) and the empty name
    // becomes "Untitled"; then the object's setName, and the window title follows.
    void setName(KwExecContext& ctxt, KwStringRef name) override;
    // Refused (347 with the stack's long name) for a stack without a live owner, with handlers
    // running, with cantDelete when checked, the first main stack, one editing a background, or
    // the menu showing or its owner; then every card, control and substack must be deletable.
    bool isDeletable() override { return isDeletable(true); }
    // The object's visible flag; an open stack's window is shown (its title recomputed) or
    // hidden with it.
    void setVisible(bool visible) override;
    bool isDeletable(bool check_cant_delete);
    // --- deletion (stack-deletion.cpp) ---
    // Deletes the substacks (without the cantDelete check), then detaches the stack: it closes,
    // its current card gets "deleteStack", and every reference to it goes. False when refused;
    // the caller then queues the stack for deletion.
    bool deleteObject(bool check_cant_delete) override;
    // Its objects' references, its place among the main stacks or its owner's substacks, the
    // default stack, its dependants, the stacks in use and its queued events.
    void removeReferences() override;
    // Queues the stack's main stack to be deleted at the end of the main-loop turn when it is
    // closed, marked destroyStack, not the first main stack and has no open substack.
    void destroyIfClosed();
    // A closed stack with substacks (or any, with force) is prepared as opening would prepare
    // it while it still counts as closed; closeTransient undoes that. The flags-2 bit marks it.
    void openTransient(bool force);
    void closeTransient(bool force);
    void cacheObject(KwObject* object);
    void uncacheObject(KwObject* object);
    KwObject* findCachedObject(uint32_t id) const;
    const KwIdCache* getIdCache() const { return id_cache_; }

    // --- lists ---

    KwCard* getCards() const;
    KwObject* getControls() const { return static_cast<KwObject*>(controls_); }
    KwStack* getSubstacks() const { return static_cast<KwStack*>(substacks_); }
    // Only the current-card field: no card opens or closes, no message is sent.
    void setCurrentCard(KwCard* card) { current_card_ = card; }
    // The card joins the card list after the given card (at the end when null); owner the stack.
    void linkCard(KwCard* card, KwCard* after);
    // A new card as the template card gives it, with an id of the stack; in no list yet.
    KwCard* makeCardFromTemplate();
    void appendControl(KwObject* control);
    void removeControl(KwObject* control);
    // The clip takes a new id and the stack as owner, and is sent "newAudioclip" / "newVideoclip".
    void appendAudioClip(KwObject* clip);
    void appendVideoClip(KwObject* clip);
    // The clip is sent "deleteAudioclip" / "deleteVideoclip" and leaves the list.
    void removeAudioClip(KwObject* clip);
    void removeVideoClip(KwObject* clip);
    // The substack joins the end of the substack list, owned by this stack.
    void appendSubstack(KwStack* substack);
    void removeSubstack(KwStack* substack);

    // --- cards by ordinal, number, id and name (stack-card-lookup.cpp) ---

    // The card the ordinal code (with its value for codes 27 and 28) names among the cards that
    // pass the filter (only marked cards, one background), or null; type must be card. A stack
    // without cards gets its first card first.
    KwCard* getCardByChunk(uint32_t ordinal, KwStringRef value, KwObjectTypeCode type);
    // The current card when it has the id, filter or not; else the first passing card with it.
    KwCard* getCardById(uint32_t id);
    // A number n is the n-th passing card; else the first passing card of that name (caseless).
    KwCard* getCardByName(KwStringRef value);
    void setOnlyMarked(bool on) { setState(on, kKwStackStateOnlyMarked); }
    void clearOnlyMarked() { setOnlyMarked(false); }

    // --- opening and closing (stack-opening.cpp) ---

    // The object open: openInWindow with the stack's own rectangle and mode.
    void open() override;
    // Opens the stack in the mode asked (16: its own), or brings an open stack in that mode
    // forward. The current card gets preOpenStack, its backgrounds' preOpenBackground,
    // preOpenCard and its groups' preOpenControl, then the open forms of the four; a handler
    // that moves to another card ends them early without failing. False when one of them failed.
    bool openInWindow(KwRectangle reference, int32_t mode, KwStack* owner, int32_t position = 0,
                      int32_t alignment = 0);
    // The current card gets closeControl for its groups, closeCard, closeControl and
    // closeBackground for its backgrounds and closeStack, none of which can stop the close.
    void close() override;
    bool isOpen() const { return getOpenCount() != 0; }

    // --- input (stack-input.cpp): the window's mouse and keys go to the current card ---

    bool mouseMove(int32_t x, int32_t y) override;
    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    // Passed to the current card.
    void dragStart() override;
    bool doubleDown(uint16_t which) override;
    bool doubleUp(uint16_t which) override;
    void mouseUnfocus() override;
    // A point as the engine reports the pointer, in the card of the stack under the mouse, moved
    // into this stack's window: a pop-up that takes the input of every stack reads the pointer so.
    void mapPointFromMouseStack(int32_t& x_x, int32_t& x_y) const;
    // A point of the card on the screen, through the window's origin and the scroll.
    KwPoint transformPointToScreen(KwPoint card_point) const;
    // Where the pointer last moved on the card.
    int32_t getLastMouseX() const { return last_mouse_x_; }
    int32_t getLastMouseY() const { return last_mouse_y_; }
    // The card's keys first; then the keys the stack itself knows: deleting, cutting, copying
    // and pasting the selection, undo, return for the default button, the arrows through the
    // cards (with navigationArrows, below pulldown mode), command letters and accelerators.
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool keyUp(KwStringRef text, uint32_t key) override;
    // Tab and shift-tab through the card's controls: only under the browse tool.
    bool focusNext(bool from_start) override;
    bool focusPrevious(bool from_start) override;
    // The window became active (the stack is the top and the focused stack, the current card
    // takes the focus under the browse tool) or lost the activation.
    void keyboardFocus() override;
    void keyboardUnfocus() override;
    // The keyboard focus moves to the object on the current card (none: only the window's): an
    // active field elsewhere gives up its text focus first.
    void setKeyboardFocus(KwObject* object);
    bool hasKeyboardFocus() const { return getState(kKwStackStateFocused); }
    // The first accelerator of the key (folded to lower case) whose control shows and is
    // enabled is activated; false when there is none.
    bool activateAccelerator(uint32_t key);
    // "idle" reaches the stack only while it is open, has an idle handler, holds the keyboard
    // focus and the browse tool is in force; it comes again after the idle rate unless it
    // failed. Other messages are the object's.
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;

    // --- tools and cursors (stack-tools.cpp) ---

    // The tool in force for the object: the help tool stays, any mode but top-level browses,
    // and the pointer needs an object that may be edited.
    uint16_t getTool(const KwObject* object) const override;
    // The cursor (a number of the engine's cursor table) that the tool in force shows.
    uint32_t getCursorForTool() const;
    // The busy cursor while busy, else a locked cursor, else the one given becomes the stack's;
    // the window gets it when forced or when it changed.
    void setCursor(uint32_t cursor, bool force);
    void resetCursor(bool force) { setCursor(getCursorForTool(), force); }
    uint32_t getCursor() const { return cursor_; }
    // The cursor table is being rebuilt: a standard cursor stored as the one applied is
    // forgotten, so that the next one applied reaches the window.
    void forgetStandardCursor();
    // The mouse entered (or left) editable text: the text cursor shows while the count is
    // positive.
    void enterTextCursor();
    void updateCursor();
    // The mode a request means: 16 (or 0) the stack's own (its mode when open, else its style),
    // and top-level becomes not editable for a cantModify stack or one never edited.
    int32_t resolveMode(int32_t request) const;
    // This stack is to be shown where other is: other's current card gets its close messages
    // (any failure answers false, other keeping everything); this stack then takes other's
    // window and icon, mode, rectangle, size limits, window flags and state, and other's mode
    // becomes 0.
    bool takeOverWindow(KwStack* other);
    // The window title is to be recomputed (the one the window has is forgotten), and the
    // screen updated.
    void dirtyWindowTitle();

    // --- the stack's window (stack-window.cpp); without a user interface there is none ---

    // The window while the stack is open and not iconic, else null.
    KwWindowRef getWindow() const;
    bool hasWindow() const { return window_ != nullptr; }
    // The window the stack keeps, minimised or not; null when it has none.
    KwWindowRef getWindowRef() const { return window_; }
    // What the window is made from: the mode's kind, the rectangle, decorations, size limits,
    // the owner's window and the drawer's edge.
    KwStackWindowSpec describeWindow() const;
    // Makes the window (not shown) when there is none; false when none could be made.
    bool realizeWindow();
    // Destroys the window; the remembered title is forgotten.
    void destroyWindow();
    // Shows the window when there is one (menus and tooltips above others).
    void showWindow();
    // The title as the stack gives it now: its title or name, marked with the card number and
    // an asterisk in an editable window, or the background being edited.
    bool formatWindowTitle(KwStringRef& r_title);
    // Recomputes the title when it is marked; the window is given it when it changed.
    void updateWindowTitle();
    // The window was minimised by the user: "iconifyStack"; and restored: "uniconifyStack".
    void iconify();
    void uniconify();
    // Only the iconic bit and the count of iconic stacks.
    void setIconic(bool on);
    // The window was moved or resized by the user: the stack takes its size ("resizeStack") and
    // its position ("moveStack" with send_move), and the stacks attached to it follow.
    void syncFromWindow(bool send_move);
    // The stack's rectangle applied to its window; the card follows a new size.
    void updateSizeFromWindow();
    // A script's rectangle: an open stack's window takes it (at the unlock while the screen is
    // locked) and the card gets "resizeStack" when its size changed.
    void setRect(KwRectangle rectangle) override;
    // The screen update: a rectangle set while the screen was locked reaches the window.
    void applyPendingResize();
    // The current card takes the stack's new size and gets "resizeStack" with the old one.
    void applyNewSize(uint16_t old_width, uint16_t old_height);

    // --- a menu taller than its window (stack-menu-scroll.cpp) ---

    // A menu built from a button's items whose full height is recorded and that is scrolled or
    // cut short: it shows scroll arrows and scrolls while the pointer rests on them.
    bool isScrollingMenu() const;
    // The menu's scroll (0 or negative: how far its items moved up) and full height.
    int32_t getMenuScroll() const { return menu_scroll_; }
    uint16_t getMenuHeight() const { return menu_height_; }
    // Every control of the stack moves down by the amount, which the menu scroll adds up.
    void scrollMenu(int32_t amount, bool redraw);
    // The control with the keyboard focus is scrolled into view between the arrow bands.
    void scrollMenuToFocus();
    // The pointer (card coordinates) near the top of a scrolled menu, or near its bottom while
    // items lie below, starts or keeps a scroll; anywhere else it stops one. True while the menu
    // scrolls.
    bool trackMenuScroll(int32_t x, int32_t y);
    // The bands of the scroll arrows over the card rectangle, in card coordinates: the top one
    // while the menu is scrolled, the bottom one while items lie below the window; empty bands
    // have no height.
    void getMenuArrowBands(KwRectangle& r_top, KwRectangle& r_bottom) const;
    // The window takes the rectangle; the engine's own move is not read back.
    void applyRectToWindow(KwRectangle rect);
    // The owner stack's window when that stack is open and not iconic.
    KwWindowRef getOwnerWindow() const;
    // The window is made again from the stack's attributes as they are now (after a change of
    // style, decorations, resizing or size limits): nothing without a window. A stack with a
    // style takes the style's mode; the new window is shown when the stack is open and visible.
    void reopenWindow();
    // The window belongs to the owner stack's window as it is now.
    void refreshWindowOwner();
    // A script set the iconic state of an open stack: the bit, and the window minimised or
    // restored. A closed stack stays as it is.
    void setIconicFromScript(bool on);
    // The platform's handle of the window; 0 without one.
    uintptr_t getWindowId() const;
    // The number of the screen that best holds the stack's rectangle, 1 for the first; 0 when
    // no screen is known.
    uint32_t getScreenNumber() const;
    // Where a drawer comes out of its owner and how it lines up (stored when opened).
    int32_t getWindowPosition() const { return window_position_; }
    int32_t getWindowAlignment() const { return window_alignment_; }
    // Whether the stack shows a card: open, visible and with a current card.
    bool showsCard() const;
    // The card rectangle is to be drawn again (through the view, clipped to what shows).
    void dirtyRect(KwRectangle rect) override;
    // The whole current card is to be drawn again: the view and every control's layer start
    // afresh.
    void dirtyAll();
    // The card's area: the stack's size, taller by the vertical scroll.
    KwRectangle getCardRect() const {
        return KwRectangleMake(0, 0, getRect().width, int32_t(getRect().height) + vertical_scroll_);
    }

    // --- card changes and lookups (stack-navigation.cpp) ---

    // Makes the card current: the card left gets its close messages, the card reached its
    // pre-open and open messages (backgrounds the two share get none), and the card joins the
    // recent cards when asked. True when the card is current at the end or a handler went
    // elsewhere; false when a handler failed with the card unchanged.
    bool goToCard(KwCard* card, bool add_to_recent, bool dynamic);
    // The card becomes card number n: first for n <= 1, last past the end.
    void moveCardToPosition(KwCard* card, int32_t n);
    // The objects of the kind (0x29 substacks, 0x2b and 0x2c clips, 0x2e cards passing the
    // filter, 0x2d the stack's groups, else controls of the type on the current card); with an
    // object, the count up to and including it. Only the first four kinds count in a stack
    // without controls.
    uint32_t countObjects(uint32_t kind, uint8_t qualifier, const KwObject* object);
    // An audio (0x2b) or video (0x2c) clip by ordinal, number, id or name; null when none.
    KwObject* getClipByOrdinal(uint32_t ordinal, KwStringRef value, KwObjectTypeCode type);
    // Backgrounds: groups of the control list, by ordinal (10 this, 22 next, 23 previous and the
    // numbered ones counted against the current card), id, or name or number.
    KwObject* findBackgroundByChunk(uint32_t ordinal, KwStringRef value, KwObjectTypeCode type);
    KwObject* getBackgroundByOrdinal(uint32_t ordinal);
    KwObject* findBackground(uint32_t id);
    KwObject* findBackgroundByName(KwStringRef name);
    void clearBackgroundFilter() { background_filter_ = 0; }
    // Whether the object lies on the card of that id, or on the current card when none has it.
    bool isObjectInGroup(uint32_t card_id, const KwObject* object);
    void installCardAccelerators();
    void removeCardAccelerators();

    // --- background editing (stack-background-editing.cpp) ---

    // The group's controls are shown on a scratch card, the only card while the editing lasts,
    // which has the id of the card that was current; lookups of cards walk the real ones.
    void startEditingGroup(KwGroup* group);
    // The group takes its controls back in the layer order they have on the scratch card.
    void stopEditingGroup();
    // Also in every substack.
    void stopEditingAll();
    KwObject* getEditedBackground() const { return edited_background_.getObject(); }
    // The group on the current card dissolves into loose controls, which are selected; false
    // when it cannot be taken off the card. The empty group is deleted, or with keep left to the
    // caller, in no list.
    bool ungroup(KwGroup* group, bool keep = false);

    // --- operations on the whole card list (stack-card-operations.cpp) ---

    // The card joins after the current card and becomes current (or is the first card), then
    // gets "newCard"; the send's status is the answer.
    KwExecStatus insertCard(KwCard* card);
    // The card leaves the card list; a stack never has no card: the last one's place is taken by
    // a new card. The recent and pushed cards forget it.
    void removeCard(KwCard* card);
    // Every card's mark becomes the value, or only that of the cards for which the condition is
    // true (errors of the condition are locked out).
    void setMarkOnCards(KwExecContext& ctxt, KwExpression* condition, bool mark);
    void markCardsByFind(KwExecContext& ctxt, uint32_t mode, KwStringRef text, KwExpression* field,
                         bool mark);
    // The find command: the next card around the list holding the text; "not found" in the result
    // otherwise.
    void find(KwExecContext& ctxt, uint32_t mode, KwStringRef text, KwExpression* field);
    bool findOnCurrentCard(KwExecContext& ctxt, uint32_t mode, KwStringRef* words, uint32_t count,
                           KwExpression* field, bool continuing);
    // Appends the words find looks for, the caller's: the text cut at white space, or the
    // whole text for the whole and string modes and when it holds no word.
    static bool splitFindText(KwStringRef text, uint32_t mode, std::vector<KwStringRef>& r_words);
    // Goes to each of the next count cards that pass the filter in turn (the show cards command);
    // the abort key stops it with error 488.
    void stepCards(KwExecContext& ctxt, uint32_t count);
    // Sorts the cards by the key the expression gives for each; marked_only keys unmarked cards
    // with the lowest key. False without a key.
    bool sortCards(KwExecContext& ctxt, uint32_t direction, uint32_t type, KwExpression* key,
                   bool marked_only);

    // --- lookups (stack-lookup.cpp) ---

    KwCard* findCardInList(uint32_t id) const;
    KwObject* findControlByName(KwObjectTypeCode type, KwNameRef name) const;
    KwObject* findClipById(KwObjectTypeCode type, uint32_t id) const;
    bool findClipByName(KwObjectTypeCode type, KwNameRef name, KwObject*& r_clip) const;
    // Within the family: this stack, its main stack and that stack's substacks (null for id 0).
    KwObject* findObjectInFamily(KwObjectTypeCode type, uint32_t id);
    KwObject* findObjectInFamilyByName(KwObjectTypeCode type, KwNameRef name);
    // The family first, then every main stack of the dispatcher.
    KwObject* findObjectById(KwObjectTypeCode type, uint32_t id);
    KwObject* findObjectByTypeAndName(KwObjectTypeCode type, KwNameRef name);
    KwStack* findSubstackByName(KwNameRef name);
    KwStack* findSubstackById(uint32_t id);
    KwStack* findStackByName(KwNameRef name);
    KwStack* findStackByString(KwStringRef text);
    KwStack* findStackById(uint32_t id);
    KwStack* findStackInStackFiles(KwNameRef name);
    // Resolves the behaviours of the stack, its cards, its controls and then, recursively, its
    // substacks; false at the first card, control or substack that fails.
    bool resolveParentScripts();
    // The main stack of the family: this stack when it is a main stack, else its owner.
    KwStack* getMainStack();
    bool isMainStack() const override;
    // The path the stackFiles setting gives the stack name; lent, null when none.
    KwStringRef getStackFileFor(KwNameRef name) const;
    // Replaces the stackFiles setting: pairs of stack name and file path.
    void setStackFiles(std::vector<std::pair<KwNameRef, KwStringRef>> entries);

    // --- file references (stack-file-references.cpp) ---

    // The stackFiles path of the name, resolved: a relative path is taken from the folder of the
    // stack's file (when that has a "/"); an absolute one, one with a drive letter, or any path of
    // a stack without a file name stays as it is. A new string; false when the name has none.
    bool resolveStackFileFor(KwNameRef name, KwStringRef& r_path) const;
    // The stackFiles setting as text, one "name,path" line each; and replaced from such text,
    // lines without a path skipped.
    bool copyStackFilesText(KwStringRef& r_text) const;
    bool setStackFilesText(KwStringRef text);
    // The path taken from the folder of the stack's file (else of its owner's), without a leading
    // "./"; false for an empty path or when neither has a folder.
    bool resolveFilename(KwStringRef path, KwStringRef& r_path) const;
    // The path taken from the current folder, without a leading "./"; false for an empty path.
    bool resolveAgainstCurrentFolder(KwStringRef path, KwStringRef& r_path) const;
    // The file name with "." and ".." steps and doubled slashes taken out.
    bool setFilename(KwStringRef path);

    // --- registries ---

    using KwIdleCallback = void (*)(KwStack* stack);
    void setIdleCallback(KwIdleCallback callback) { idle_callback_ = callback; }
    void runIdleCallback();
    void addAccelerator(KwObject* control, uint32_t key);
    void removeAccelerator(const KwObject* control);
    KwObject* findAccelerator(uint32_t key) const;
    void addDependant(KwObject* object);
    void removeDependant(const KwObject* object);
    uint16_t getDependantCount() const { return uint16_t(dependants_.size()); }

    // --- queries ---

    // The mode of an open stack, 12 while iconic, 0 while closed.
    int32_t getMode() const { return isIconic() ? kKwWindowModeIconic : mode_; }
    void setMode(int32_t mode) { mode_ = mode; }
    uint32_t getStyle() const { return getFlags() & kKwStackFlagStyleMask; }
    bool isHyperCardStack() const { return getFlag(kKwStackFlagHcStack); }
    bool isCantModify() const { return getFlag(kKwStackFlagCantModify); }
    bool isIconic() const { return getState(kKwStackStateIconic); }
    bool isEditingGroup() const { return edited_background_.isValid(); }
    int32_t getShowInvisibles() const { return show_invisibles_; }
    void setShowInvisibles(int32_t setting) { show_invisibles_ = setting; }
    bool getEffectiveShowInvisibles() const;
    uint32_t getFlags2() const { return flags2_; }
    void markBehaviorSource() override;
    bool changeFlags2(bool on, uint32_t bits);
    uint8_t getStackBits() const { return stack_bits_; }
    uint16_t getDecorations() const { return decorations_; }
    uint32_t getIconId() const { return icon_; }
    void setIconId(uint32_t id) { icon_ = id; }
    uint32_t getWindowShape() const { return window_shape_; }
    void setWindowShape(uint32_t id) { window_shape_ = id; }
    void assignDecorations(uint16_t decorations) { decorations_ = decorations; }
    void setStackBit(bool on, uint8_t bit) {
        stack_bits_ = uint8_t(on ? stack_bits_ | bit : stack_bits_ & ~bit);
    }
    // The link colours a stack may set for its text, each with the colour's name as given.
    struct KwLinkColors {
        KwColor colors[3];    // link, hilite (pressed), visited
        KwStringRef names[3]; // owned; null for none
        uint8_t underline;
        std::unique_ptr<KwLinkColors> copy() const; // the names retained
        ~KwLinkColors() {
            for (KwStringRef name : names)
                if (name != nullptr)
                    KwValueRelease(name);
        }
    };
    // The stack's own link attributes, else the global ones.
    const KwLinkColors& getLinkAttributes() const;
    bool hasOwnLinkAttributes() const { return link_colors_ != nullptr; }
    // The own attributes, made as a copy of the global ones when the stack has none.
    KwLinkColors& ensureOwnLinkAttributes();
    void dropOwnLinkAttributes() { link_colors_.reset(); }
    // The deferScreenUpdates setting of the stack's view.
    bool getDeferScreenUpdates() const { return defer_screen_updates_; }
    void setDeferScreenUpdates(bool on) { defer_screen_updates_ = on; }
    // Turns full screen on or off: the rectangle the stack had is kept while full screen and
    // taken back after; the view follows.
    void setFullscreen(bool on);
    // The name of the group that serves as the stack's menu bar; empty for none. Setting it sets
    // or clears the has-menu-bar flag.
    KwNameRef getMenuBarName() const { return menu_bar_; }
    void assignMenuBarName(KwNameRef name);
    // Whether a group of the name is the stack's menu bar: the stack names one, and that one.
    bool isMenuBar(KwNameRef group_name) const;
    KwStringRef getDocumentFileName() const { return document_file_name_; }
    void assignDocumentFileName(KwStringRef path);
    // The limits of the width (or the height), as given.
    void setSizeLimits(bool width, uint16_t minimum, uint16_t maximum) {
        (width ? min_width_ : min_height_) = minimum;
        (width ? max_width_ : max_height_) = maximum;
    }
    uint16_t getMinWidth() const { return min_width_; }
    uint16_t getMinHeight() const { return min_height_; }
    uint16_t getMaxWidth() const { return max_width_; }
    uint16_t getMaxHeight() const { return max_height_; }
    uint8_t getAppliedOpacity() const { return applied_opacity_; }
    int32_t getVerticalScroll() const { return vertical_scroll_; }
    void setVerticalScroll(int32_t scroll) { vertical_scroll_ = scroll; }
    KwStringRef getTitle() const { return title_; }
    void assignTitle(KwStringRef title);
    void assignFileName(KwStringRef path);
    uint32_t getBackgroundFilter() const { return background_filter_; }
    void setBackgroundFilter(uint32_t id) { background_filter_ = id; }
    // The stack itself when type is stack and the name is its name or its file name.
    KwStack* matchesName(KwObjectTypeCode type, KwNameRef name);
    // The stack, then each substack in order, while the callback answers true; the last answer.
    bool forEachStack(bool (*callback)(KwStack* stack, void* context), void* context);
    // Each substack whose owner stack is this one, dropping owner handles that died; stops at the
    // first false.
    bool forEachAttachedStack(bool (*callback)(KwStack* stack, void* context), void* context);
    void setOwnerStack(KwStack* stack) { owner_stack_.setObject(stack); }
    KwStack* getOwnerStack() const;

    // --- the stack's record in a stack file (stack-record.cpp) ---

    static constexpr uint8_t kRecordTag = 3;
    // The record of the stack for the version: the tag, the common record, the stack fields, the
    // custom property sets, the cards, controls and clips; a main stack's substacks follow. The
    // font table is rebuilt from the stack first.
    KwIOStatus saveRecord(KwFileHandle* handle, uint32_t version);
    // The record after its tag byte, which must be the stack tag; the stack is new and empty.
    KwIOStatus loadRecord(KwFileHandle* handle, uint32_t version, uint8_t tag);
    // Substack records while the next byte is the stack tag, giving the first other byte back.
    KwIOStatus loadSubstacks(KwFileHandle* handle, uint32_t version);
    // Marks shared every group of the stack that no card or more than one card shows.
    void markSharedGroups();
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    // --- externals (stack-externals.cpp) ---

    // The libraries named one a line; lent.
    KwStringRef getExternals() const { return externals_; }
    // Stores the lines and loads their libraries in place of the earlier ones: with no window
    // system to wait for, a stack is realised as soon as it is given them. Nothing loads while
    // secure mode denies externals, or when the libraries bring no handler.
    bool setExternals(KwStringRef externals);
    // The names of the command (1) or function (2) handlers of its libraries, and the libraries'
    // own names, one a line; empty when it has none.
    bool copyExternalHandlerNames(uint32_t type, KwStringRef& r_names) const;
    bool copyExternalPackageNames(KwStringRef& r_names) const;
    bool hasExternalHandlers() const { return external_handlers_ != nullptr; }

  private:
    // The menu scrolling's steps: one timer step, the menu scrolled back to its top with its full
    // height restored.
    void stepMenuScroll();
    void unscrollMenu();
    void releaseExternalHandlers();
    // Opening's steps (stack-opening.cpp): an open stack brought to the front; the stack placed
    // for its mode against the reference rectangle; a menu or tooltip put above or below it; a
    // menu kept inside the screen; the loop a modal or sheet stack runs until it is closed.
    void bringForward();
    void placeForMode(KwRectangle reference);
    void placeAboveOrBelow(KwRectangle reference);
    void fitMenuToScreen(KwRectangle reference);
    void runModalLoop();

    KwIOStatus saveFields(KwFileHandle* handle, uint32_t version) const;
    KwIOStatus loadFields(KwFileHandle* handle, uint32_t version);
    KwIOStatus saveChildren(KwFileHandle* handle, uint32_t version);
    KwIOStatus loadChildren(KwFileHandle* handle, uint32_t version);
    void ensureFirstCard();
    // The card change's steps (stack-navigation.cpp).
    bool closeCardForChange(KwCard* old_card, KwCard* card);
    bool preOpenCardForChange(KwCard* old_card, KwCard* card);
    bool openCardForChange(KwCard* old_card, KwCard* card, bool refocus, bool stack_focus);
    void copyFrom(const KwStack& source);
    void copyViewSettings(const KwStackViewBase& source);
    void nameAfterCurrentTime();
    void renameForPaste();
    KwObject* findControlInList(KwObject* list, KwObjectTypeCode type, uint32_t id,
                                bool search_groups) const;
    KwObject* findInStack(KwStack* stack, KwObjectTypeCode type, uint32_t id);
    KwObject* findInStackByName(KwStack* stack, KwObjectTypeCode type, KwNameRef name);
    template <typename Find> KwObject* searchFamily(Find find);
    void appendClip(KwListNode*& x_list, KwObject* clip, const char* message);
    void removeClip(KwListNode*& x_list, KwObject* clip, const char* message);

    struct KwAccelerator {
        uint32_t key;
        KwObjectHandle control;
    };
    struct KwStackFileEntry {
        KwNameRef stack_name;  // owned
        KwStringRef file_path; // owned
    };

    KwListNode* substacks_ = nullptr;
    KwListNode* cards_ = nullptr;
    KwCard* current_card_ = nullptr;
    KwListNode* controls_ = nullptr;
    KwObjectHandle edited_background_;
    KwCard* saved_current_card_ = nullptr; // set aside while a background is edited
    KwListNode* saved_cards_ = nullptr;    // set aside while a background is edited
    KwListNode* saved_controls_ = nullptr;
    KwListNode* audio_clips_ = nullptr;
    KwListNode* video_clips_ = nullptr;
    uint32_t background_filter_ = 0;
    int32_t mode_ = 0;
    std::vector<KwAccelerator> accelerators_;
    std::vector<KwObjectHandle> dependants_;
    KwStringRef title_;
    uint32_t icon_ = 0;
    uint32_t window_shape_ = 0;
    uint16_t min_width_ = 32;
    uint16_t min_height_ = 32;
    uint16_t max_width_ = 65535;
    uint16_t max_height_ = 65535;
    uint16_t decorations_ = kDefaultDecorations;
    uint16_t option_menu_offset_ = 0;
    int16_t menu_scroll_ = 0;       // 0 or negative
    uint16_t menu_height_ = 0;      // the full height of a menu taller than its window
    uint8_t menu_direction_ = 0;    // 0 none, 3 slow up, 4 slow down, 5 fast up, 6 fast down
    uint8_t applied_opacity_ = 100;
    std::vector<KwStackFileEntry> stack_files_;
    bool defer_screen_updates_ = false;
    KwRectangle restore_rect_ = {0, 0, 0, 0}; // the rectangle to take back after full screen
    KwStringRef externals_;
    KwExternalHandlerList* external_handlers_ = nullptr; // a copy of the stack starts without
    KwStringRef file_name_;
    KwNameRef menu_bar_;
    KwIdleCallback idle_callback_ = nullptr;
    uint32_t cursor_ = 0; // the cursor last applied
    int32_t last_mouse_x_ = 0, last_mouse_y_ = 0; // where the pointer last moved on the card
    uint32_t flags2_ = 0;
    KwObjectHandle owner_stack_;
    KwWindowRef window_ = nullptr;
    KwStringRef window_title_ = nullptr; // the title the window was last given
    int32_t window_position_ = 0;
    int32_t window_mode_ = 0; // the mode the window was made for
    int32_t window_alignment_ = 0;
    int32_t vertical_scroll_ = 0;
    uint8_t stack_bits_ = 0;
    KwStringRef document_file_name_;
    int32_t show_invisibles_ = kKwShowInvisiblesInherit;
    uint8_t shown_as_button_menu_ = 0;
    std::unique_ptr<KwLinkColors> link_colors_;
    mutable KwIdCache* id_cache_ = nullptr; // made on the first insertion
};

// The link attributes of stacks without their own, which the global link properties set: blue
// links, red while pressed, purple once visited, underlined.
extern KwStack::KwLinkColors Kwlinkattributes;


// The object as a stack, or null. Checked by class, not by type code: other stack bases (the
// doubles of test programs) answer the stack's type code too.
inline KwStack* KwStackFromObject(KwObject* object) {
    return dynamic_cast<KwStack*>(object);
}

// The stack the object belongs to, or null (for none too).
inline KwStack* KwStackOfObject(KwObject* object) {
    return object != nullptr ? KwStackFromObject(object->getStack().getObject()) : nullptr;
}

// The default stack as a stack, or null.
inline KwStack* KwDefaultStack() {
    return KwStackFromObject(Kwdefaultstack.getObject());
}

// The stack holding the keyboard focus, and the stack whose window is frontmost.
extern KwObjectHandle Kwfocusedstack;
extern KwObjectHandle Kwtopstack;
// While positive the mouse is over editable text: the browse tool shows the text cursor.
extern uint16_t Kwtexthovercount;
// The number of iconic stacks; the main loop does not end on its own while it is above 0.
extern uint16_t Kwiconicstacks;

// The stack's mapping of a rectangle from window to stack (card) coordinates: the content moved
// down by the menu-bar scroll and divided by the view's scale.
KwRectangle KwStackMapRect(const KwStack* stack, KwRectangle r);

// The stacks that destroyIfClosed queued: each is deleted (without the cantDelete check) with
// messages locked, at the end of the main-loop turn. Opening a stack takes it off the list.
void KwStacksDestroyPending();
void KwStacksForgetPendingDestroy(KwStack* stack);
