// The stack object: the document that owns cards, controls, clips and substacks and hands out ids.
#pragma once

#include "base/exec-status.h"
#include "base/external-services.h"
#include "objects/stack-base.h"
#include "base/color.h"
#include "base/rectangle.h"
#include "stacks/object-id-cache.h"

#include <memory>
#include <vector>

class KwCard;
class KwExecContext;
class KwParameter;

// Bits of the stack's flag word as its record saves them.
enum : uint32_t {
    kKwStackFlagStyleMask = 0x7, // 0 top-level, 1 modeless, 2 palette, 3 modal, 4 sheet
    kKwStackFlagCantDelete = 0x4000,
    kKwStackFlagCantModify = 0x40000,
    kKwStackFlagDecorationsSet = 0x200000,
    kKwStackFlagHcAddressing = 0x400000,
    kKwStackFlagHcStack = 0x800000,
    kKwStackFlagResizable = 0x1000000,
    // opaque, visible, decorations set, resizable
    kKwStackFlagsDefault = 0x40 | 0x800 | kKwStackFlagDecorationsSet | kKwStackFlagResizable,
};

// Bits of the stack's state word (run-time only) that this file reads.
enum : uint32_t {
    kKwStackStateOnlyMarked = 0x20000,
    kKwStackStateIconic = 0x40000,
    kKwStackStateBeingDeleted = 0x1000000,
};

// Bits of the second flag word.
enum : uint32_t {
    kKwStackFlag2TransientlyOpen = 0x400000,
    kKwStackFlag2BehaviorSource = 0x800000,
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
    KwObject* findControlById(KwObjectTypeCode type, uint32_t id, bool search_groups) override;

    bool visitSelf(KwObjectVisitor& visitor) override;
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    void recompute() override;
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
    void cacheObject(KwObject* object);
    void uncacheObject(KwObject* object);
    KwObject* findCachedObject(uint32_t id) const;
    const KwIdCache* getIdCache() const { return id_cache_; }

    // --- lists ---

    KwCard* getCards() const;
    KwObject* getControls() const { return static_cast<KwObject*>(controls_); }
    KwStack* getSubstacks() const { return static_cast<KwStack*>(substacks_); }
    void setCurrentCard(KwCard* card) { current_card_ = card; }
    // The card joins the card list after the given card (at the end when null); owner the stack.
    void insertCard(KwCard* card, KwCard* after);
    // Takes the card out of the card list; the current card moves to its neighbour.
    void removeCard(KwCard* card);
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

    // --- lookups (stack-lookup.cpp) ---

    KwCard* findCardInList(uint32_t id) const;
    KwObject* findControlByName(KwObjectTypeCode type, KwNameRef name) const;
    KwObject* findClipById(KwObjectTypeCode type, uint32_t id) const;
    bool findClipByName(KwObjectTypeCode type, KwNameRef name, KwObject*& r_clip) const;
    // Within the family: this stack, its main stack and that stack's substacks; then every main
    // stack of the dispatcher.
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

    int32_t getMode() const { return mode_; }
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
    uint16_t getMinWidth() const { return min_width_; }
    uint16_t getMinHeight() const { return min_height_; }
    uint16_t getMaxWidth() const { return max_width_; }
    uint16_t getMaxHeight() const { return max_height_; }
    uint8_t getAppliedOpacity() const { return applied_opacity_; }
    int32_t getVerticalScroll() const { return vertical_scroll_; }
    void setVerticalScroll(int32_t scroll) { vertical_scroll_ = scroll; }
    double getScaleFactor() const { return scale_factor_; }
    void setScaleFactor(double factor) { scale_factor_ = factor; }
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
    void releaseExternalHandlers();

    // The link colours a stack may set for its text, each with the colour's name as given.
    struct KwLinkColors {
        KwColor colors[3]; // link, hilite, visited
        KwStringRef names[3]; // owned; null for none
        uint8_t underline;
        ~KwLinkColors() {
            for (KwStringRef name : names)
                if (name != nullptr)
                    KwValueRelease(name);
        }
    };
    KwIOStatus saveFields(KwFileHandle* handle, uint32_t version) const;
    KwIOStatus loadFields(KwFileHandle* handle, uint32_t version);
    KwIOStatus saveChildren(KwFileHandle* handle, uint32_t version);
    KwIOStatus loadChildren(KwFileHandle* handle, uint32_t version);
    void ensureFirstCard();
    void copyFrom(const KwStack& source);
    void nameAfterCurrentTime();
    void renameForPaste();
    KwObject* findControlInList(KwObject* list, KwObjectTypeCode type, uint32_t id,
                                bool search_groups) const;
    KwObject* findInStack(KwStack* stack, KwObjectTypeCode type, uint32_t id);
    KwObject* findInStackByName(KwStack* stack, KwObjectTypeCode type, KwNameRef name);
    void appendClip(KwListNode*& x_list, KwObject* clip, const char* message);
    void removeClip(KwListNode*& x_list, KwObject* clip, const char* message);

    struct KwAccelerator {
        uint32_t key;
        KwObjectHandle control;
    };
    struct KwStackFileEntry {
        KwNameRef stack_name; // owned
        KwStringRef file_path; // owned
    };

    KwListNode* substacks_ = nullptr;
    KwListNode* cards_ = nullptr;
    KwCard* current_card_ = nullptr;
    KwListNode* controls_ = nullptr;
    KwObjectHandle edited_background_;
    KwListNode* saved_cards_ = nullptr; // set aside while a background is edited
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
    uint8_t applied_opacity_ = 100;
    std::vector<KwStackFileEntry> stack_files_;
    KwStringRef externals_;
    KwExternalHandlerList* external_handlers_ = nullptr; // a copy of the stack starts without
    KwStringRef file_name_;
    KwNameRef menu_bar_;
    KwIdleCallback idle_callback_ = nullptr;
    uint32_t flags2_ = 0;
    KwObjectHandle owner_stack_;
    int32_t vertical_scroll_ = 0;
    double scale_factor_ = 1.0; // the view's content scale
    uint8_t stack_bits_ = 0;
    KwStringRef document_file_name_;
    int32_t show_invisibles_ = kKwShowInvisiblesInherit;
    uint8_t shown_as_button_menu_ = 0;
    std::unique_ptr<KwLinkColors> link_colors_;
    mutable KwIdCache* id_cache_ = nullptr; // made on the first insertion
};

// The stack's mapping of a rectangle from window to stack (card) coordinates: the content moved
// down by the menu-bar scroll and divided by the view's scale.
KwRectangle KwStackMapRect(const KwStack* stack, KwRectangle r);

