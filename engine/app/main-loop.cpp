// One turn of the engine's main loop: the quit test, the wait, and the bookkeeping after handlers.
#include "app/main-loop.h"
#include "base/engine-fiber.h"
#include "objects/debugger.h"

#include "app/display-base.h"
#include "app/system-seam.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/pending-updates.h"
#include "base/script-run-globals.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "stacks/stack.h"

// Each turn first tests whether anything is left to run for. If not, it sends the closing message,
// sets the quit flag and returns without waiting; otherwise it waits, then resets the state that
// handlers run during the wait may have left behind. Screen and services are optional, and steps
// that need a missing one are skipped.
double Kwmaxwait = 60.0;

static void Send(KwObject* target, KwNameRef name) {
    if (target != nullptr && Kwmainloopservices.sendMessage != nullptr)
        Kwmainloopservices.sendMessage(target, name, nullptr);
}

static bool HasNothingLeft() {
    // A missing service or screen counts as zero, so without them only iconic stacks and open
    // sockets keep the engine running.
    uint32_t open_stacks =
        Kwmainloopservices.countOpenStacks != nullptr ? Kwmainloopservices.countOpenStacks() : 0;
    return Kwiconicstacks == 0 &&
           (Kwscreen == nullptr || Kwscreen->getPendingMessageCount() == 0) && open_stacks == 0 &&
           Kwruntimesystem.countOpenSockets() == 0;
}

void KwRedrawUpdateIfPending() {
    // Other pending bits alone, without the redraw bit, cause no update here.
    if ((Kwpendingupdates & kKwPendingUpdateRedraw) != 0 &&
        Kwmainloopservices.updateScreen != nullptr)
        Kwmainloopservices.updateScreen(kKwPendingUpdateRedraw);
}

void KwMainLoopIteration() {
    Kwstackbottom = __builtin_frame_address(0);
    if (HasNothingLeft()) {
        auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
        // Sent before the quit flag is set; with no default stack the target is null and Send
        // drops the message.
        Send(stack != nullptr ? stack->getCurrentCard() : nullptr, KwN_shutDown);
        Kwquitting = true;
        return;
    }
    if (Kwscreen != nullptr)
        Kwscreen->wait(Kwmaxwait, true, true);
    KwInterfaceResetState(true);
    KwRedrawUpdateIfPending();
    // Cleared before the trace message below, so an abort raised during the wait is not still
    // flagged when that is sent.
    Kwabortflag = false;
    if (KwObject* traced = Kwtracetarget.getObject()) {
        Send(traced, KwN_traceDone);
        // Emptied after sending, so later turns do not repeat the message.
        Kwtracetarget.reset();
    }
    if (Kwmainloopservices.destroyPendingStacks != nullptr)
        Kwmainloopservices.destroyPendingStacks();
    if (Kwmainloopservices.purgeScriptLists != nullptr)
        Kwmainloopservices.purgeScriptLists();
    if (Kwscreen != nullptr)
        Kwscreen->handleSignals();
    // Nothing recorded leaves the default as it is.
    if (Kwrecordeddefaultstack.getRecord() != nullptr &&
        Kwrecordeddefaultstack.getRecord() != Kwdefaultstack.getRecord())
        Kwdefaultstack.copyAssign(Kwrecordeddefaultstack);
    Kwruntimesystem.setAlarm(0);
}
