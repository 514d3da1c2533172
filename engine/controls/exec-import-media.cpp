// Importing sound, movie and EPS files into the default stack.
#include "controls/exec-import-media.h"

#include "base/exec-errors.h"
#include "controls/audio-clip.h"
#include "controls/eps.h"
#include "controls/video-clip.h"
#include "exec/exec-context.h"
#include "controls/tool-choice.h"
#include "objects/object-globals.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/system-files.h"

#include <memory>

namespace {

// Brings a file from disk into the default stack, either as a clip in the stack's own list or as
// an EPS control on its current card. The import commands first ask ImportTarget for a stack that
// may be changed, then build an empty object, and let ReadFile open the file and pass the stream
// to that object's import method. The object joins the stack or card only after a successful read,
// so a failed import leaves no half-filled object behind.
constexpr uint32_t kPlaceCentred = 3;

// The default stack when disk access is allowed and the stack may be changed; null, with the
// error raised, otherwise.
KwStack* ImportTarget(KwExecContext& ctxt) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return nullptr;
    KwObject* object = Kwdefaultstack.getObject();
    // The type is checked before the cast, so a missing default object and one that is not a stack
    // both end in the same error as a locked stack.
    auto* stack = object != nullptr && object->getType() == kKwObjectTypeStack
                      ? static_cast<KwStack*>(object)
                      : nullptr;
    if (stack == nullptr || stack->isCantModify()) {
        ctxt.throwError(kKwExecErrorImportCantModify);
        return nullptr;
    }
    return stack;
}

// Opens the file and lets read take it in, under the busy cursor; the errors of a file that does
// not open (262) or does not read (263).
template <typename Read>
bool ReadFile(KwExecContext& ctxt, KwStack* stack, KwStringRef file, Read read) {
    KwInterfaceShowBusyCursor(stack, false);
    KwFileHandle* stream = KwS_open(file, kKwFileOpenRead, false, false, 0);
    // A null stream short-circuits to false, so read is never called without an open file.
    bool done = stream != nullptr && read(stream);
    if (stream != nullptr)
        KwS_close(stream);
    // The cursor is restored before either error is raised, so it is undone on each path.
    KwInterfaceClearBusyCursor(stack, false);
    if (stream == nullptr) {
        ctxt.throwError(kKwExecErrorImportOpen);
        return false;
    }
    if (!done)
        ctxt.throwError(kKwExecErrorImportRead);
    return done;
}

template <typename Clip>
void ImportClip(KwExecContext& ctxt, KwStringRef file,
                bool (Clip::*import)(KwStringRef, KwFileHandle*),
                void (KwStack::*append)(KwObject*)) {
    KwStack* stack = ImportTarget(ctxt);
    if (stack == nullptr)
        return;
    // Owns the clip until release() hands it to the append method; if the read fails, it deletes
    // the clip.
    std::unique_ptr<Clip> clip(new (std::nothrow) Clip);
    if (clip == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (ReadFile(ctxt, stack, file,
                 [&](KwFileHandle* stream) { return (*clip.*import)(file, stream); }))
        (stack->*append)(clip.release());
}

} // namespace

void KwInterfaceExecImportAudioClip(KwExecContext& ctxt, KwStringRef file) {
    ImportClip(ctxt, file, &KwAudioClip::importSound, &KwStack::appendAudioClip);
}

void KwInterfaceExecImportVideoClip(KwExecContext& ctxt, KwStringRef file) {
    ImportClip(ctxt, file, &KwVideoClip::importFile, &KwStack::appendVideoClip);
}

void KwLegacyExecImportEps(KwExecContext& ctxt, KwStringRef file) {
    KwStack* stack = ImportTarget(ctxt);
    if (stack == nullptr)
        return;
    auto* eps = static_cast<KwEps*>(KwTemplateNewControlIn(kKwTemplateEps, stack->getCurrentCard()));
    if (eps == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The control is a raw pointer and not yet attached, so the failing branch has to delete it
    // itself.
    if (ReadFile(ctxt, stack, file,
                 [&](KwFileHandle* stream) { return eps->importFile(file, stream); }))
        eps->attach(kPlaceCentred, false);
    else
        delete eps;
}
