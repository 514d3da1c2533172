// The display base's queue operations, run-loop actions, nested loops, move lock and screens.
#include "app/display-base.h"

#include "app/event-queue.h"
#include "app/notifications.h"
#include "app/simulated-input.h"
#include "app/system-seam.h"
#include "base/engine-settings.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "script/parameter.h"
#include "script/variable.h"

#include <algorithm>
#include <cstring>
#include <utility>

KwDisplayBase* Kwscreen = nullptr;
uint16_t Kwsiguser1 = 0;
uint16_t Kwsiguser2 = 0;
uint32_t Kwwaitdepth = 0;
KwColor Kwhilitecolor{0, 0, 0x8080};
KwColor Kwaccentcolor{0, 0, 0};
KwColor Kwselectioncolor{0, 0, 0};
KwColor Kwbackgroundcolor{0xFFFF, 0xFFFF, 0xFFFF};

// The process-wide cache of the screen list and the effective flag it was fetched with.
static KwDisplayInfo* s_displays = nullptr;
static uint32_t s_display_count = 0;
static bool s_displays_effective = false;

// More than this many pending messages refuse a script's send.
static constexpr uint32_t kMaxPostedMessages = 65535;

// An object leaving the tree takes its pending messages with it.
static void CancelPendingMessagesFor(KwObject* object) {
    if (Kwscreen != nullptr)
        Kwscreen->cancelMessage(object, nullptr, nullptr);
}

KwDisplayBase::KwDisplayBase() {
    KwNotifyInitialize();
    Kwobjectservices.cancelPendingMessages = CancelPendingMessagesFor;
    Kwpencolor = black_;
    Kwselectioncolor = black_;
    Kwbrushcolor = white_;
    Kwbackgroundcolor = white_;
    Kwhilitecolor = KwColor{0, 0, 0x8080};
    Kwaccentcolor = KwColor{0, 0, 0x8080};
}

KwDisplayBase::~KwDisplayBase() {
    pending_.clear();
    while (KwRunloopAction* action = runloop_actions_) {
        runloop_actions_ = action->next;
        delete action;
    }
    if (beep_sound_ != nullptr)
        KwValueRelease(beep_sound_);
    clearDisplayInfo();
    KwNotifyFinalize();
}

// --- pending messages ---

uint32_t KwDisplayBase::takeNextId() {
    return ++message_id_;
}

void KwDisplayBase::insertMessage(KwObject* object, KwNameRef name, double due, uint32_t id,
                                  KwParameter* parameters) {
    KwPendingMessage message;
    message.target.setObject(object);
    message.name = KwValueRetain(name);
    message.due = due;
    message.parameters = parameters;
    message.id = id;
    pending_.insert(std::move(message));
}

void KwDisplayBase::addTimedMessageWithId(KwObject* object, KwNameRef name, double due, uint32_t id,
                                          KwParameter* parameters) {
    std::lock_guard guard(pending_lock_);
    insertMessage(object, name, due, id, parameters);
}

void KwDisplayBase::addTimedMessage(KwObject* object, KwNameRef name, double due,
                                    KwParameter* parameters) {
    {
        std::lock_guard guard(pending_lock_);
        insertMessage(object, name, due, takeNextId(), parameters);
    }
    if (!KwNotifyIsEngineThread())
        notifyWake();
}

// A parameter holding the text; null when there is no text or no memory.
static KwParameter* MakeTextParameter(KwStringRef text) {
    if (text == nullptr)
        return nullptr;
    auto* parameter = new (std::nothrow) KwParameter;
    if (parameter != nullptr)
        parameter->setValueRef(text);
    return parameter;
}

void KwDisplayBase::addMessage(KwObject* object, KwNameRef name, KwStringRef first,
                               KwStringRef second) {
    KwParameter* parameters = MakeTextParameter(first);
    KwParameter* rest = MakeTextParameter(second);
    if (parameters == nullptr)
        parameters = rest;
    else
        parameters->setNext(rest);
    addTimedMessage(object, name, Kwruntimesystem.currentTime(), parameters);
}

void KwDisplayBase::addMessageWithValues(KwObject* object, KwNameRef name,
                                         const KwValueRef* values, uint32_t count) {
    KwParameter* first = nullptr;
    KwParameter* last = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        auto* parameter = new (std::nothrow) KwParameter;
        if (parameter == nullptr)
            break;
        parameter->setValueRef(values[i]);
        if (last == nullptr)
            first = parameter;
        else
            last->setNext(parameter);
        last = parameter;
    }
    addTimedMessage(object, name, Kwruntimesystem.currentTime(), first);
}

void KwDisplayBase::delayMessage(KwObject* object, KwNameRef name, double milliseconds) {
    cancelMessage(object, name, nullptr);
    addTimedMessageWithId(object, name, Kwruntimesystem.currentTime() + milliseconds / 1000, 0,
                          nullptr);
}

void KwDisplayBase::delayMessageWithValue(KwObject* object, KwValueRef value, KwNameRef name,
                                          double milliseconds) {
    cancelMessage(object, name, value);
    auto* parameter = new (std::nothrow) KwParameter;
    if (parameter != nullptr)
        parameter->setValueRef(value);
    addTimedMessageWithId(object, name, Kwruntimesystem.currentTime() + milliseconds / 1000, 0,
                          parameter);
}

bool KwDisplayBase::queuePostedMessage(KwObject* object, KwNameRef name, double due,
                                       KwParameter* parameters) {
    uint32_t id;
    {
        // One hold of the lock, so that the id reported is the one this message got.
        std::lock_guard guard(pending_lock_);
        if (pending_.count() > kMaxPostedMessages)
            return false;
        id = takeNextId();
        insertMessage(object, name, due, id, parameters);
    }
    KwStringRef text;
    if (Kwresult != nullptr && KwStringFormat(text, "%u", id)) {
        Kwresult->setValueRef(text);
        KwValueRelease(text);
    }
    return true;
}

// Whether the parameter chain's first parameter holds value.
static bool FirstParameterHolds(KwParameter* parameters, KwValueRef value) {
    if (parameters == nullptr)
        return false;
    KwValueRef held = parameters->getValueRef();
    return held != nullptr && KwValueIsEqualTo(held, value);
}

void KwDisplayBase::cancelMessage(KwObject* object, KwNameRef name, KwValueRef value) {
    std::lock_guard guard(pending_lock_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        KwPendingMessage& message = it->second;
        bool matches = message.target.refersTo(object) &&
                       (name == nullptr || KwNameIsEqualTo(message.name, name)) &&
                       (value == nullptr || FirstParameterHolds(message.parameters, value));
        it = matches ? pending_.erase(it) : std::next(it);
    }
}

void KwDisplayBase::cancelMessageById(uint32_t id) {
    if (id == 0) // the engine's own messages: no script's id
        return;
    std::lock_guard guard(pending_lock_);
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->second.id == id) {
            pending_.erase(it);
            return;
        }
}

uint32_t KwDisplayBase::getPendingMessageCount() {
    std::lock_guard guard(pending_lock_);
    return pending_.count();
}

bool KwDisplayBase::listPendingMessages(KwExecContext& ctxt, KwStringRef& r_text) {
    std::lock_guard guard(pending_lock_);
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    bool done = true;
    for (auto it = pending_.begin(); done && it != pending_.end(); ++it) {
        KwPendingMessage& message = it->second;
        KwObject* target = message.target.getObject();
        if (message.id == 0 || target == nullptr)
            continue;
        KwStringRef due = nullptr, long_id = nullptr, line = nullptr;
        done = ctxt.formatReal(message.due, due) &&
               target->getNameForm(kKwNameFormLongId, long_id) &&
               KwStringFormat(line, "%u,%@,%@,%@", message.id, due, message.name, long_id) &&
               KwListAppend(list, line);
        for (KwStringRef text : {due, long_id, line})
            if (text != nullptr)
                KwValueRelease(text);
    }
    done = done && KwListCopyAsStringAndRelease(list, r_text);
    if (!done)
        KwValueRelease(list);
    return done;
}

// --- run-loop actions and nested loops ---

bool KwDisplayBase::addRunloopAction(void (*callback)(void*), void* context,
                                     KwRunloopAction*& r_action) {
    for (KwRunloopAction* action = runloop_actions_; action != nullptr; action = action->next)
        if (action->callback == callback && action->context == context) {
            action->references++;
            r_action = action;
            return true;
        }
    auto* action = new (std::nothrow) KwRunloopAction{callback, context, 1, runloop_actions_};
    if (action == nullptr)
        return false;
    runloop_actions_ = action;
    r_action = action;
    return true;
}

void KwDisplayBase::removeRunloopAction(KwRunloopAction* action) {
    if (--action->references != 0)
        return;
    for (KwRunloopAction** link = &runloop_actions_; *link != nullptr; link = &(*link)->next)
        if (*link == action) {
            *link = action->next;
            delete action;
            return;
        }
}

void KwDisplayBase::pushModalBreak(KwModalBreak* record) {
    record->broken = false;
    record->next = modal_breaks_;
    modal_breaks_ = record;
}

void KwDisplayBase::popModalBreak() {
    if (modal_breaks_ != nullptr)
        modal_breaks_ = modal_breaks_->next;
}

void KwDisplayBase::breakModalLoops() {
    for (KwModalBreak* record = modal_breaks_; record != nullptr; record = record->next) {
        record->callback(record->context);
        record->broken = true;
    }
}

// --- the custom colours of the colour dialog ---

void KwDisplayBase::getCustomColors(KwColor (&r_colors)[kKwCustomColorCount]) const {
    std::copy(std::begin(custom_colors_), std::end(custom_colors_), r_colors);
}

void KwDisplayBase::setCustomColors(const KwColor (&colors)[kKwCustomColorCount]) {
    std::transform(std::begin(colors), std::end(colors), custom_colors_, [](const KwColor& color) {
        return KwColor{uint16_t(color.red >> 8), uint16_t(color.green >> 8),
                       uint16_t(color.blue >> 8)};
    });
}

// --- move locking ---

void KwDisplayBase::setLockMoves(bool locked) {
    if (locked == moves_locked_)
        return;
    moves_locked_ = locked;
    double now = Kwruntimesystem.currentTime();
    if (locked) {
        lock_time_ = now;
        return;
    }
    for (KwMovingObject& move : moving_)
        move.start += now - lock_time_;
}

// --- screens ---

uint32_t KwDisplayBase::getDisplays(bool effective, const KwDisplayInfo*& r_displays) {
    if (s_displays == nullptr || s_displays_effective != effective || !isDisplayInfoCacheable()) {
        clearDisplayInfo();
        KwDisplayInfo* displays;
        uint32_t count;
        if (listDisplays(effective, displays, count)) {
            s_displays = displays;
            s_display_count = count;
            s_displays_effective = effective;
        }
    }
    r_displays = s_displays;
    return s_display_count;
}

void KwDisplayBase::updateDisplayInfo(bool& r_changed) {
    KwDisplayInfo* displays = nullptr;
    uint32_t count = 0;
    if (!listDisplays(s_displays_effective, displays, count)) {
        displays = nullptr;
        count = 0;
    }
    r_changed = count != s_display_count ||
                (count != 0 && std::memcmp(displays, s_displays, count * sizeof *displays) != 0);
    bool effective = s_displays_effective;
    clearDisplayInfo();
    s_displays = displays;
    s_display_count = count;
    s_displays_effective = effective;
}

void KwDisplayBase::clearDisplayInfo() {
    delete[] std::exchange(s_displays, nullptr);
    s_display_count = 0;
}

// The area two rectangles share; 0 when they do not overlap.
static int64_t SharedArea(KwRectangle a, KwRectangle b) {
    int64_t left = std::max<int64_t>(a.x, b.x), top = std::max<int64_t>(a.y, b.y);
    int64_t right = std::min<int64_t>(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t bottom = std::min<int64_t>(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// Twice the centre, to stay in integers.
static int64_t SquaredCentreDistance(KwRectangle a, KwRectangle b) {
    int64_t dx = (2 * int64_t(a.x) + a.width) - (2 * int64_t(b.x) + b.width);
    int64_t dy = (2 * int64_t(a.y) + a.height) - (2 * int64_t(b.y) + b.height);
    return dx * dx + dy * dy;
}

const KwDisplayInfo* KwDisplayBase::getNearestDisplay(KwRectangle rectangle) {
    int32_t index = getNearestDisplayIndex(rectangle);
    return index >= 0 ? &s_displays[index] : nullptr;
}

int32_t KwDisplayBase::getNearestDisplayIndex(KwRectangle rectangle) {
    const KwDisplayInfo* displays;
    uint32_t count = getDisplays(false, displays);
    int32_t best = -1;
    int64_t best_area = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t area = SharedArea(displays[i].work_area, rectangle);
        if (area > best_area) {
            best_area = area;
            best = int32_t(i);
        }
    }
    if (best >= 0)
        return best;
    int64_t best_distance = INT64_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t distance = SquaredCentreDistance(displays[i].work_area, rectangle);
        if (distance < best_distance) {
            best_distance = distance;
            best = int32_t(i);
        }
    }
    return best;
}

bool KwDisplayBase::getMaxPixelScale(float& r_scale) {
    const KwDisplayInfo* displays;
    uint32_t count = getDisplays(false, displays);
    r_scale = 1.0f;
    for (uint32_t i = 0; i < count; ++i)
        r_scale = i == 0 ? displays[i].pixel_scale : std::max(r_scale, displays[i].pixel_scale);
    return true;
}

// --- virtual operations with more than a one-line default ---

bool KwDisplayBase::setBeepSound(KwStringRef sound) {
    for (const char* known : {"internal", "system"}) {
        KwStringRef text;
        if (!KwStringCreateWithCString(known, text))
            return false;
        bool equal = KwStringIsEqualTo(sound, text, kKwStringOptionCaseless);
        KwValueRelease(text);
        if (equal) {
            if (beep_sound_ != nullptr)
                KwValueRelease(beep_sound_);
            beep_sound_ = KwValueRetain(sound);
            return true;
        }
    }
    return false;
}

bool KwDisplayBase::getBeepSound(KwStringRef& r_sound) {
    if (beep_sound_ != nullptr) {
        r_sound = KwValueRetain(beep_sound_);
        return true;
    }
    return KwStringCreateWithCString("system", r_sound);
}

void KwDisplayBase::notifyWake() {
    KwNotifyWake();
}

void KwDisplayBase::updateMenubar() {
    if (Kwmainloopservices.updateMenubar != nullptr)
        Kwmainloopservices.updateMenubar();
}

// --- module-level helpers ---

void KwWakeEventLoop() {
    if (Kwscreen != nullptr)
        Kwscreen->notifyWake();
}

bool KwWaitFor(double duration, bool blocking) {
    return Kwscreen != nullptr && Kwscreen->wait(duration, !blocking, false);
}


void KwDisplayBase::queryMouse(int16_t& r_x, int16_t& r_y) {
    KwRectangle window = {0, 0, 0, 0};
    if (KwObject* stack = Kwmousestack.getObject())
        window = stack->getRect();
    r_x = int16_t(Kwmousex + window.x);
    r_y = int16_t(Kwmousey + window.y);
}

uint32_t KwDisplayBase::dragAndDrop(KwStack* stack, uint32_t, KwObject*, const KwPoint*) {
    return KwSimulatedDragAndDrop(stack);
}
