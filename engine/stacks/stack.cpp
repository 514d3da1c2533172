// The stack object: construction, copies, clones and pastes, script-only stacks, the id counter,
// the message path's end, and the stack's small registries.
#include "stacks/stack.h"

#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/stack-services.h"
#include "base/value-helpers.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/object-visitor.h"
#include "objects/stack-messages.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"
#include "stacks/stack-members.h"
#include "stacks/stack-properties.h"
#include "system/system-interface.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <ctime>

namespace {
KwStringRef retainedEmpty() {
    return static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
}

// Deletes every object of a ring that the stack owns.
void deleteRing(KwListNode*& x_list) {
    while (x_list != nullptr)
        delete x_list; // the node's destructor moves the list past it
}

uint32_t currentSeconds() {
    if (Kwstackservices.currentSeconds != nullptr)
        return Kwstackservices.currentSeconds();
    return uint32_t(time(nullptr));
}

// Accelerator keys compare folded: character codes to lower case, other codes as they are.
uint32_t foldKey(uint32_t key) {
    return key >= 'A' && key <= 'Z' ? key + ('a' - 'A') : key;
}

// Passed on, the owner's not handled keeps it passed.
KwExecStatus combinePassed(KwExecStatus before, KwExecStatus after) {
    return before == kKwExecStatusPass && after == kKwExecStatusNotHandled ? kKwExecStatusPass
                                                                           : after;
}
} // namespace

KwStack::KwStack()
    : title_(retainedEmpty()), externals_(retainedEmpty()), file_name_(retainedEmpty()),
      menu_bar_(static_cast<KwNameRef>(KwValueRetain(kKwEmptyName))),
      document_file_name_(retainedEmpty()) {
    assignId(kFirstId);
    applyRect(KwRectangleMake(0, 0, 256, 256));
    setFlag(false, ~0u);
    setFlag(true, kKwStackFlagsDefault);
}

KwStack::KwStack(const KwStack& source)
    : KwStackBase(source), title_(static_cast<KwStringRef>(KwValueRetain(source.title_))), icon_(0),
      window_shape_(source.window_shape_), min_width_(source.min_width_),
      min_height_(source.min_height_), max_width_(source.max_width_),
      max_height_(source.max_height_), decorations_(source.decorations_),
      option_menu_offset_(source.option_menu_offset_), applied_opacity_(source.getBlendValue()),
      defer_screen_updates_(source.defer_screen_updates_),
      externals_(static_cast<KwStringRef>(KwValueRetain(source.externals_))),
      file_name_(retainedEmpty()),
      menu_bar_(static_cast<KwNameRef>(KwValueRetain(source.menu_bar_))),
      stack_bits_(source.stack_bits_ & (kKwStackBitScriptOnly | kKwStackBitNotRecorded)),
      document_file_name_(retainedEmpty()), shown_as_button_menu_(source.shown_as_button_menu_),
      link_colors_(source.link_colors_ != nullptr ? source.link_colors_->copy() : nullptr) {
    assignId(source.getId()); // the copy is a separate id space with the same counter
    if (KwNameIsEmpty(getName()))
        nameAfterCurrentTime();
    KwRectangle rect = getRect();
    rect.height = uint16_t(rect.height + source.vertical_scroll_);
    applyRect(rect);
    for (const KwStackFileEntry& entry : source.stack_files_)
        stack_files_.push_back({static_cast<KwNameRef>(KwValueRetain(entry.stack_name)),
                                static_cast<KwStringRef>(KwValueRetain(entry.file_path))});
    copyFrom(source);
    // The view is made for the whole copy, its cards and controls in place.
    if (const KwStackViewBase* view = source.peekView())
        copyViewSettings(*view);
}

// The copy's own view starts with the source view's settings.
void KwStack::copyViewSettings(const KwStackViewBase& source) {
    KwStackViewBase* view = getView();
    if (view == nullptr)
        return;
    view->setFullscreenMode(source.getFullscreenMode());
    view->setScaleFactor(source.getScaleFactor());
    if (uint32_t type = source.getCompositorType(); type != 0) {
        view->setCompositorType(type);
        view->setCompositorTileSize(source.getCompositorTileSize());
        view->setCompositorCacheLimit(source.getCompositorCacheLimit());
    }
}

// Ids are never renumbered: each copy keeps its source's id.
void KwStack::copyFrom(const KwStack& source) {
    if (KwObject* first = source.getControls()) {
        KwObject* control = first;
        do {
            KwCardControl* copy = static_cast<KwCardControl*>(control)->cloneControl();
            copy->assignId(control->getId());
            copy->setOwner(this);
            copy->appendTo(controls_);
            control = static_cast<KwObject*>(control->next());
        } while (control != first);
    }
    if (KwCard* first = source.getCards()) {
        KwCard* card = first;
        do {
            auto* copy = new KwCard(*card);
            copy->assignId(card->getId());
            linkCard(copy, nullptr);
            card = static_cast<KwCard*>(card->next());
        } while (card != first);
        current_card_ = getCards();
    }
    const std::pair<KwListNode*, KwListNode**> clip_lists[] = {
        {source.audio_clips_, &audio_clips_}, {source.video_clips_, &video_clips_}};
    for (auto [first, list] : clip_lists) {
        KwListNode* node = first;
        if (node == nullptr)
            continue;
        do {
            auto* clip = static_cast<KwClipBase*>(node);
            KwClipBase* copy = clip->cloneClip();
            copy->assignId(clip->getId());
            copy->setOwner(this);
            copy->appendTo(*list);
            node = node->next();
        } while (node != first);
    }
}

// "Stack t" the first time a second t is used, then "Stack t.2", "Stack t.3" ...
void KwStack::nameAfterCurrentTime() {
    static uint32_t last_seconds = 0;
    static uint32_t copies_in_second = 0;
    uint32_t seconds = currentSeconds();
    char name[48];
    if (seconds != last_seconds || copies_in_second == 0) {
        last_seconds = seconds;
        copies_in_second = 1;
        snprintf(name, sizeof name, "Stack %u", seconds);
    } else {
        snprintf(name, sizeof name, "Stack %u.%u", seconds, ++copies_in_second);
    }
    assignNameFromCString(name);
}

KwStack::~KwStack() {
    closeTransient(false);
    deleteRing(cards_);
    deleteRing(saved_cards_);
    Kwrecent.removeStack(this);
    Kwpushedcards.removeStack(this);
    current_card_ = nullptr;
    deleteRing(controls_);
    deleteRing(saved_controls_);
    deleteRing(audio_clips_);
    deleteRing(video_clips_);
    deleteRing(substacks_);
    delete id_cache_;
    id_cache_ = nullptr;
    for (KwStackFileEntry& entry : stack_files_) {
        KwValueRelease(entry.stack_name);
        KwValueRelease(entry.file_path);
    }
    KwValueRelease(title_);
    releaseExternalHandlers();
    KwValueRelease(externals_);
    KwValueRelease(file_name_);
    KwValueRelease(menu_bar_);
    KwValueRelease(document_file_name_);
    destroyWindow();
}

// --- the object base's operations ---

uint32_t KwStack::newObjectId() {
    assignId(getId() + 1);
    return getId();
}

KwObject* KwStack::getCurrentCard() const {
    return current_card_;
}

bool KwStack::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnStack(this);
}

// Cards, then controls, then (when the visit recurses) substacks. The control list holds only
// the controls directly on cards: groups visit their own.
bool KwStack::visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    auto visitRing = [&](KwListNode* first) {
        KwListNode* node = first;
        if (node == nullptr)
            return true;
        do {
            if (!static_cast<KwObject*>(node)->visit(flags, part, visitor))
                return false;
            node = node->next();
        } while (node != first);
        return true;
    };
    if (!visitRing(cards_) || !visitRing(controls_))
        return false;
    return (flags & kKwVisitRecursive) == 0 || visitRing(substacks_);
}

bool KwStack::recomputeFonts(KwFont* parent_font, bool force) {
    if (!KwStackBase::recomputeFonts(parent_font, force))
        return false;
    KwScopedObjectFont font(this);
    if (current_card_ != nullptr && current_card_->getOpenCount() != 0)
        current_card_->recomputeFonts(font.get(), force);
    if (KwListNode* first = substacks_)
        for (KwListNode* node = first;;) {
            auto* substack = static_cast<KwStack*>(node);
            if (substack->isOpen())
                substack->recomputeFonts(font.get(), force);
            node = node->next();
            if (node == first)
                break;
        }
    return true;
}

void KwStack::refresh() {
    if (recomputeFonts(nullptr, true))
        recompute();
    dirtyAll();
}

void KwStack::redrawAppearance() {
    if (Kwstacks != nullptr)
        Kwstacks->dirtyAll();
}

void KwStack::recompute() {
    if (current_card_ != nullptr)
        current_card_->recompute();
}

void KwStack::nativeLayerToolChanged() {
    if (current_card_ != nullptr)
        current_card_->nativeLayerToolChanged();
}

void KwStack::nativeLayerRelayer() {
    if (current_card_ != nullptr)
        current_card_->nativeLayerRelayer();
}

void KwStack::nativeLayerAttach() {
    if (current_card_ != nullptr)
        current_card_->nativeLayerAttach();
}

void KwStack::nativeLayerDetach() {
    if (current_card_ != nullptr)
        current_card_->nativeLayerDetach();
}

KwExecStatus KwStack::handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                             bool pass_on) {
    KwExecStatus status = Kwstackservices.handleSelf != nullptr
                              ? Kwstackservices.handleSelf(this, kind, message, parameters)
                              : kKwExecStatusNotHandled;
    // The handlers of the stack's externals come after its script.
    if (external_handlers_ != nullptr &&
        (status == kKwExecStatusPass || status == kKwExecStatusNotHandled)) {
        KwExecStatus external =
            Kwexternalservices.handle(external_handlers_, this, kind, message, parameters);
        status = external == kKwExecStatusNotHandled ? status : external;
    }
    if (pass_on && (status == kKwExecStatusPass || status == kKwExecStatusNotHandled)) {
        // A substack passes to its main stack; a main stack (owned by the first main stack or
        // by the dispatcher) goes straight to the dispatcher, skipping the first main stack.
        KwExecStatus next = kKwExecStatusNotHandled;
        if (!isMainStack())
            next = getMainStack()->handle(kind, message, parameters, true);
        else if (Kwstackservices.dispatcherHandle != nullptr)
            next = Kwstackservices.dispatcherHandle(kind, message, parameters, this);
        status = combinePassed(status, next);
    }
    if (status == kKwExecStatusError && !Kwerrorobject.isValid())
        Kwerrorobject.setObject(this);
    return status;
}

// --- copies ---

KwStack* KwStack::clone() {
    auto* copy = new KwStack(*this);
    KwStack* first =
        KwFirstMainStack();
    copy->setOwner(first);
    if (Kwstackservices.appendStack != nullptr)
        Kwstackservices.appendStack(copy);
    KwObject* default_stack = Kwdefaultstack.getObject();
    if (default_stack != nullptr) {
        copy->alignToRect(default_stack->getRect(), 3, 8);
        KwRectangle rect = copy->getRect();
        copy->applyRect(KwRectangleOffset(rect, 32, 32));
    }
    KwStackSendMessage(copy, "newStack");
    return copy;
}

// "Copy of %@", then "Copy (2) of %@", "Copy (3) of %@" ... until no stack has the name.
void KwStack::renameForPaste() {
    if (Kwstackservices.findStackFile == nullptr ||
        Kwstackservices.findStackFile(getName()) == nullptr)
        return;
    KwStringRef base = KwNameIsEmpty(getName()) ? nullptr : KwNameGetString(getName());
    KwStringRef unnamed = nullptr;
    if (base == nullptr) {
        if (!KwStringCreateWithCString("Unnamed", unnamed))
            return;
        base = unnamed;
    }
    for (uint32_t n = 1;; n++) {
        KwStringRef text = nullptr;
        bool made = n == 1 ? KwStringFormat(text, "Copy of %@", base)
                           : KwStringFormat(text, "Copy (%u) of %@", n, base);
        KwNameRef name = nullptr;
        if (!made || !KwNameCreate(text, name)) {
            if (text != nullptr)
                KwValueRelease(text);
            break;
        }
        KwValueRelease(text);
        bool taken = Kwstackservices.findStackFile(name) != nullptr;
        if (!taken)
            assignName(name);
        KwValueRelease(name);
        if (!taken)
            break;
    }
    if (unnamed != nullptr)
        KwValueRelease(unnamed);
}

void KwStack::paste() {
    renameForPaste();
    setOwner(KwFirstMainStack());
    if (Kwstackservices.appendStack != nullptr)
        Kwstackservices.appendStack(this);
    if (KwObject* default_stack = Kwdefaultstack.getObject())
        alignToRect(default_stack->getRect(), 3, 8);
}

void KwStack::setAsScriptOnly(KwStringRef script) {
    assignScript(script);
    stack_bits_ |= kKwStackBitScriptOnly;
    ensureFirstCard();
}

bool KwStack::setScriptAndReport(KwStringRef script) {
    assignScript(script);
    uint32_t handlers = 0, line = 0, column = 0;
    if (Kwstackservices.parseScript == nullptr)
        return false;
    bool parsed = Kwstackservices.parseScript(this, handlers, line, column);
    if (parsed && handlers != 0)
        return true;
    KwStringRef executable = nullptr;
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->getExecutablePath(executable))
        executable = nullptr;
    const char* path = executable != nullptr ? KwStringGetCString(executable) : nullptr;
    if (path == nullptr)
        path = "";
    if (parsed) {
        fprintf(stderr, "%s: Script has no handlers\n", path);
    } else {
        fprintf(stderr, "%s: Script parsing error at line %u, column %u\n", path, line, column);
        Kwscriptfailurereported = true;
    }
    if (executable != nullptr)
        KwValueRelease(executable);
    return false;
}

bool KwStack::saveRequest(KwStringRef path, int32_t version) {
    KwExecStatus status = KwStackSendMessage(current_card_, "saveStackRequest");
    if (status != kKwExecStatusPass && status != kKwExecStatusNotHandled)
        return true; // a handler took the request: nothing is saved
    if (Kwstackservices.saveStack == nullptr)
        return false;
    return Kwstackservices.saveStack(getMainStack(), path, version);
}

// --- the id and the id cache ---

const KwObjectPropertyTable* KwStack::getPropertyTable() const {
    return &kKwStackPropertyTable;
}

void KwStack::setId(KwExecContext& ctxt, uint32_t id) {
    uint32_t old_id = getId();
    if (id < old_id) {
        ctxt.throwError(kKwExecErrorStackIdBelowCounter);
        return;
    }
    if (id == old_id)
        return;
    assignId(id);
    KwStackSendMessageWithNumbers(this, "idChanged", old_id, id);
}

namespace {
// Whether every object of the ring passes the test; true for an empty ring.
template <typename Test> bool allOfRing(KwObject* first, Test test) {
    KwObject* object = first;
    if (object != nullptr)
        do {
            KwObject* following = static_cast<KwObject*>(object->next());
            if (!test(object))
                return false;
            object = following;
        } while (object != first);
    return true;
}
} // namespace

bool KwStack::isDeletable(bool check_cant_delete) {
    bool first_main = KwFirstMainStack() == this;
    if (!getOwnerHandle().isValid() || getRunningHandlers() != 0 ||
        (check_cant_delete && getFlag(kKwStackFlagCantDelete)) || first_main || isEditingGroup() ||
        Kwmenuobject.refersTo(this)) {
        addNotDeletableError();
        return false;
    }
    return allOfRing(getCards(), [](KwObject* card) { return static_cast<KwCard*>(card)->isDeletable(true); }) &&
           allOfRing(getControls(), [](KwObject* control) { return control->isDeletable(); }) &&
           allOfRing(getSubstacks(), [](KwObject* substack) {
               return static_cast<KwStack*>(substack)->isDeletable(false);
           });
}

void KwStack::setName(KwExecContext& ctxt, KwStringRef name) {
    KwStringRef text = nullptr;
    bool made = KwStringIsEmpty(name) ? KwStringCreateWithCString("Untitled", text)
                                      : KwStringMutableCopy(name, text) &&
                                            KwStringFindAndReplaceChar(text, ',', '_',
                                                                       kKwStringOptionExact);
    if (!made) {
        if (text != nullptr)
            KwValueRelease(text);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwObject::setName(ctxt, text);
    KwValueRelease(text);
    if (!ctxt.hasError())
        dirtyWindowTitle();
}

void KwStack::cacheObject(KwObject* object) {
    if (id_cache_ == nullptr) {
        id_cache_ = new KwIdCache;
        if (!id_cache_->grow(1)) {
            delete id_cache_;
            id_cache_ = nullptr;
            return;
        }
    }
    id_cache_->insert(object);
}

void KwStack::uncacheObject(KwObject* object) {
    if (id_cache_ != nullptr)
        id_cache_->remove(object);
}

KwObject* KwStack::findCachedObject(uint32_t id) const {
    return id_cache_ != nullptr ? id_cache_->find(id) : nullptr;
}

// --- lists ---

KwCard* KwStack::getCards() const {
    return static_cast<KwCard*>(cards_);
}

void KwStack::linkCard(KwCard* card, KwCard* after) {
    card->setOwner(this);
    if (after == nullptr || cards_ == nullptr)
        card->appendTo(cards_);
    else
        after->insertAfter(card);
}

// There are no template objects yet: the template card is a card with the defaults.
KwCard* KwStack::makeCardFromTemplate() {
    auto* card = new KwCard;
    card->assignId(newObjectId());
    card->setOwner(this);
    return card;
}

void KwStack::appendControl(KwObject* control) {
    KwControlsChanged(); // entries waiting for this id may now resolve
    control->appendTo(controls_);
}

void KwStack::removeControl(KwObject* control) {
    control->remove(controls_);
}

void KwStack::appendClip(KwListNode*& x_list, KwObject* clip, const char* message) {
    clip->appendTo(x_list);
    clip->assignId(newObjectId());
    clip->setOwner(this);
    KwStackSendMessage(clip, message);
}

void KwStack::removeClip(KwListNode*& x_list, KwObject* clip, const char* message) {
    KwStackSendMessage(clip, message);
    clip->remove(x_list);
}

void KwStack::appendAudioClip(KwObject* clip) {
    appendClip(audio_clips_, clip, "newAudioclip");
}

void KwStack::appendVideoClip(KwObject* clip) {
    appendClip(video_clips_, clip, "newVideoclip");
}

void KwStack::removeAudioClip(KwObject* clip) {
    removeClip(audio_clips_, clip, "deleteAudioclip");
}

void KwStack::removeVideoClip(KwObject* clip) {
    removeClip(video_clips_, clip, "deleteVideoclip");
}

void KwStack::appendSubstack(KwStack* substack) {
    substack->setOwner(this);
    substack->appendTo(substacks_);
}

void KwStack::removeSubstack(KwStack* substack) {
    substack->remove(substacks_);
}

// --- registries ---

void KwStack::runIdleCallback() {
    if (idle_callback_ != nullptr)
        idle_callback_(this);
}

void KwStack::addAccelerator(KwObject* control, uint32_t key) {
    accelerators_.push_back({foldKey(key), KwObjectHandle(control)});
}

void KwStack::removeAccelerator(const KwObject* control) {
    auto it =
        std::find_if(accelerators_.begin(), accelerators_.end(),
                     [control](const KwAccelerator& a) { return a.control.refersTo(control); });
    if (it != accelerators_.end())
        accelerators_.erase(it);
}

KwObject* KwStack::findAccelerator(uint32_t key) const {
    uint32_t folded = foldKey(key);
    for (const KwAccelerator& accelerator : accelerators_)
        if (accelerator.key == folded)
            return accelerator.control.getObject();
    return nullptr;
}

void KwStack::addDependant(KwObject* object) {
    dependants_.emplace_back(object);
}

void KwStack::removeDependant(const KwObject* object) {
    auto it = std::find_if(dependants_.begin(), dependants_.end(),
                           [object](const KwObjectHandle& h) { return h.refersTo(object); });
    if (it != dependants_.end())
        dependants_.erase(it);
}

// --- queries ---

bool KwStack::getEffectiveShowInvisibles() const {
    if (show_invisibles_ == kKwShowInvisiblesInherit)
        return Kwshowinvisibles;
    return show_invisibles_ == kKwShowInvisiblesOn;
}

bool KwStack::changeFlags2(bool on, uint32_t bits) {
    uint32_t old = flags2_;
    flags2_ = on ? flags2_ | bits : flags2_ & ~bits;
    return flags2_ != old;
}

void KwStack::assignTitle(KwStringRef title) {
    KwValueAssign(title, title_);
}

KwStack::KwLinkColors Kwlinkattributes = {
    {{0, 0, 0xEFBE}, {0xFFFF, 0, 0}, {0x5144, 0x1861, 0x8038}}, {nullptr, nullptr, nullptr}, 1};

const KwStack::KwLinkColors& KwStack::getLinkAttributes() const {
    return link_colors_ != nullptr ? *link_colors_ : Kwlinkattributes;
}

std::unique_ptr<KwStack::KwLinkColors> KwStack::KwLinkColors::copy() const {
    auto copy = std::make_unique<KwLinkColors>();
    copy->underline = underline;
    for (int i = 0; i < 3; i++) {
        copy->colors[i] = colors[i];
        if (names[i] != nullptr)
            copy->names[i] = static_cast<KwStringRef>(KwValueRetain(names[i]));
    }
    return copy;
}

KwStack::KwLinkColors& KwStack::ensureOwnLinkAttributes() {
    if (link_colors_ == nullptr)
        link_colors_ = Kwlinkattributes.copy();
    return *link_colors_;
}

bool KwStack::isMenuBar(KwNameRef group_name) const {
    return menu_bar_ != nullptr && !KwNameIsEmpty(menu_bar_) && group_name != nullptr &&
           KwNameIsEqualTo(menu_bar_, group_name);
}

void KwStack::assignMenuBarName(KwNameRef name) {
    KwValueAssign(name, menu_bar_);
    setFlag(!KwNameIsEmpty(name), kKwStackFlagHasMenuBar);
}

void KwStack::assignDocumentFileName(KwStringRef path) {
    KwValueAssign(path, document_file_name_);
}

void KwStack::assignFileName(KwStringRef path) {
    KwValueAssign(path, file_name_);
}

KwStack* KwStack::getOwnerStack() const {
    KwObject* owner = owner_stack_.getObject();
    return owner != nullptr ? static_cast<KwStack*>(owner) : nullptr;
}

bool KwStack::forEachStack(bool (*callback)(KwStack*, void*), void* context) {
    bool answer = callback(this, context);
    KwStack* first = getSubstacks();
    if (!answer || first == nullptr)
        return answer;
    KwStack* substack = first;
    do {
        answer = callback(substack, context);
        substack = static_cast<KwStack*>(substack->next());
    } while (answer && substack != first);
    return answer;
}

bool KwStack::forEachAttachedStack(bool (*callback)(KwStack*, void*), void* context) {
    KwStack* first = getSubstacks();
    if (first == nullptr)
        return true;
    KwStack* substack = first;
    do {
        if (!substack->owner_stack_.isValid())
            substack->owner_stack_.reset();
        else if (substack->getOwnerStack() == this && !callback(substack, context))
            return false;
        substack = static_cast<KwStack*>(substack->next());
    } while (substack != first);
    return true;
}

KwRectangle KwStackMapRect(const KwStack* stack, KwRectangle r) {
    const KwStackViewBase* view = stack->peekView();
    double scale = view != nullptr ? view->getScaleFactor() : 1;
    if (scale <= 0)
        scale = 1;
    return KwRectangleMake(int32_t(r.x / scale), int32_t(r.y / scale) + stack->getVerticalScroll(),
                           int32_t(r.width / scale), int32_t(r.height / scale));
}

void KwStack::markBehaviorSource() {
    flags2_ |= kKwStackFlag2BehaviorSource;
    if (!isMainStack())
        getMainStack()->flags2_ |= kKwStackFlag2BehaviorSource;
}
