// The play and prepare commands: their grammar, and the multimedia routine each form runs.
#include "syntax/play-command.h"

#include "base/exec-errors.h"
#include "base/script-error-list.h"
#include "controls/exec-multimedia.h"
#include "exec/exec-context.h"
#include "images/exec-graphics-prepare.h"
#include "images/image.h"
#include "objects/object-and-part.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/chunk.h"

#include <new>

namespace {
// The words of keyword sub-table 19.
enum : uint32_t {
    // Parses the play and prepare commands into flags and optional expressions, then picks one
    // multimedia or graphics routine from them. Parsing settles what is played and which operation
    // is meant, and leaves clip_ null when the operation needs no named clip; exec branches on
    // that before it evaluates a name. The image forms take a path of their own in both phases.
    // The expressions and chunks belong to the statement and are deleted with it.
    kWordAudioClip = 1,
    kWordBack = 2,
    kWordForward = 3,
    kWordLooping = 4,
    kWordOptions = 5,
    kWordPause = 6,
    kWordPlayer = 7,
    kWordResume = 8,
    kWordStep = 9,
    kWordStop = 10,
    kWordTempo = 11,
    kWordVideoClip = 12,
    kWordVideo = 13,
};
constexpr uint32_t kChunkImage = 54, kChunkUrl = 30, kChunkBackground = 45, kChunkCard = 46;
constexpr uint32_t kShowHideBackground = 3, kShowHideCard = 5, kFileKindFile = 2;
constexpr uint32_t kPropertyId = 220, kPrepositionAt = 3;

bool AcceptsPlayWord(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTablePlay, kKwTokenTypePlain, id);
}

bool ParseChunk(KwScriptTokenizer& sp, KwChunk*& r_chunk) {
    // On a failed parse the chunk stays in r_chunk; callers pass a member, so the destructor
    // deletes it.
    r_chunk = new (std::nothrow) KwChunk(false);
    return r_chunk != nullptr && r_chunk->parse(sp, false) == kKwParseOk;
}

// An expression parsed with errors locked out; false, nothing kept, when it does not parse.
bool TryExpression(KwScriptTokenizer& sp, KwExpression*& r_expression) {
    Kwerrorlock++;
    KwExpression* expression = nullptr;
    bool parsed = sp.parseExpression(false, true, expression) == kKwParseOk;
    // The lock is a count, so it is lowered before the outcome is tested and both paths leave it
    // balanced. The tokenizer is not put back here; a caller that goes on parsing after a failure
    // has to restore it.
    Kwerrorlock--;
    if (!parsed) {
        delete expression;
        return false;
    }
    r_expression = expression;
    return true;
}
} // namespace

KwPlay::~KwPlay() {
    delete clip_;
    delete tempo_;
    delete location_;
    delete options_;
    delete stack_;
}

uint32_t KwPlay::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (is_prepare_ && KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkImage)) {
        if (KwParseAccepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain, kFileKindFile)) {
            prepare_image_file_ = true;
            return KwParseClauseExpression(sp, false, true, kKwParseErrorPlayNoClip, clip_);
        }
        // The test above consumed the image word, but it is the start of the object reference, so
        // it is given back before the chunk is parsed.
        sp.backup();
        prepare_image_ = true;
        return ParseChunk(sp, stack_) ? kKwParseOk : KwParseFail(sp, kKwParseErrorPlayStack);
    }
    if (AcceptsPlayWord(sp, kWordVideo)) {
        // This form takes just one expression and returns, so the clauses of parseClipClauses (of,
        // looping, at, options) are not read for it.
        video_ = true;
        return KwParseClauseExpression(sp, false, true, kKwParseErrorPlayNoClip, clip_);
    }
    // The words that say what to play and how may come in any order ("play videoclip stop",
    // "play stop videoclip").
    for (bool more = true; more;) {
        // A pass that accepts no word ends the loop. "stop videoclip" is taken in one pass because
        // stop is tested first, while "videoclip stop" needs two; in both cases a further pass
        // finds nothing and ends it.
        more = false;
        auto flag = [&](bool& r_flag, uint32_t word) {
            if (AcceptsPlayWord(sp, word))
                r_flag = more = true;
        };
        if (AcceptsPlayWord(sp, kWordStep)) {
            step_forward_ = AcceptsPlayWord(sp, kWordForward);
            step_back_ = !step_forward_ && AcceptsPlayWord(sp, kWordBack);
            // A step implies video, so "play step forward" with no clip reaches the operation on
            // the last video clip in exec.
            video_ = more = true;
        }
        flag(pause_, kWordPause);
        flag(resume_, kWordResume);
        flag(stop_, kWordStop);
        flag(audio_, kWordAudioClip);
        flag(video_, kWordVideoClip);
        if (KwParseAccepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowHideBackground))
            owner_kind_ = kChunkBackground, more = true;
        if (KwParseAccepts(sp, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowHideCard))
            owner_kind_ = kChunkCard, more = true;
        flag(player_, kWordPlayer);
        if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyId))
            name_kind_ = kKwPlayNameById, more = true;
    }
    // Returns before a clip is looked for, so clip_ stays null and exec takes that with audio_ as
    // the order to stop playing.
    if (stop_ && !video_ && !player_) {
        audio_ = true; // stop the audio clip
        return kKwParseOk;
    }
    if (!audio_ && !video_ && !player_)
        audio_ = true;
    // The result is dropped because the word is optional and does not change how the clip is
    // parsed.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkUrl);
    if (!TryExpression(sp, clip_)) // an operation on the last video clip needs none
        return step_back_ || step_forward_ || stop_ ? kKwParseOk
                                                     : KwParseFail(sp, kKwParseErrorPlayNoClip);
    return parseClipClauses(sp);
}

uint32_t KwPlay::parseClipClauses(KwScriptTokenizer& sp) {
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) && !ParseChunk(sp, stack_))
        return KwParseFail(sp, kKwParseErrorPlayStack);
    looping_ = AcceptsPlayWord(sp, kWordLooping);
    // A player also comes this way, unless a videoclip or step word has set video_.
    if (!video_) {
        // A tempo and a trailing expression are read for old scripts and not used.
        if (AcceptsPlayWord(sp, kWordTempo) &&
            KwParseClauseExpression(sp, false, true, kKwParseErrorPlayTempo, tempo_) != kKwParseOk)
            return kKwParseError;
        // The trial may read tokens before it fails. Copying the tokenizer first lets them be
        // given back, so the statement ends after its last real clause.
        KwScriptTokenizer before = sp;
        if (!TryExpression(sp, location_))
            sp = before;
        return kKwParseOk;
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt) &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorPlayAt, location_) != kKwParseOk)
        return kKwParseError;
    if (AcceptsPlayWord(sp, kWordOptions) &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorPlayOptions, options_) != kKwParseOk)
        return kKwParseError;
    return kKwParseOk;
}

// The argument matters only when pause and a step are both set: with true the answer is pause,
// with false it is the step. exec passes true when a clip or player is named and false for the
// last video clip.
uint32_t KwPlay::operation(bool pause_first) const {
    if (pause_first && pause_)
        return kKwPlayOperationPause;
    if (step_forward_)
        return kKwPlayOperationStepForward;
    if (step_back_)
        return kKwPlayOperationStepBack;
    if (pause_)
        return kKwPlayOperationPause;
    if (stop_)
        return kKwPlayOperationStop;
    if (resume_)
        return kKwPlayOperationResume;
    return kKwPlayOperationPlay;
}

void KwPlay::execPrepareImage(KwExecContext& ctxt) {
    if (prepare_image_) {
        KwObjectAndPart image;
        stack_->evalObjectReference(ctxt, image, true);
        // A missing object and one of another type give the same error. The type test is also what
        // makes the cast to KwImage below valid.
        if (image.object == nullptr || image.object->getType() != kKwObjectTypeImage) {
            ctxt.throwError(kKwExecErrorPlayClip);
            return;
        }
        KwGraphicsExecPrepareImage(ctxt, static_cast<KwImage*>(image.object));
        return;
    }
    KwStringRef path = nullptr;
    if (!ctxt.evalExprAsString(clip_, kKwExecErrorPlayClip, path))
        return;
    KwGraphicsExecPrepareImageFile(ctxt, path);
    KwValueRelease(path);
}

void KwPlay::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    // Cleared before any branch, so a result set by one of the routines is not wiped afterwards.
    ctxt.setTheResultToEmpty();
    if (prepare_image_ || prepare_image_file_) {
        execPrepareImage(ctxt);
        return;
    }
    if (clip_ == nullptr) {
        if (video_)
            KwMultimediaExecPlayLastVideoOperation(ctxt, operation(false));
        else if (audio_)
            KwMultimediaExecStopPlaying(ctxt);
        return;
    }
    // The stack is resolved before the name is evaluated, so the error return in this block has no
    // string to release. Without an "of" clause the routines receive a null stack.
    KwObject* stack = nullptr;
    if (stack_ != nullptr) {
        KwObjectAndPart target;
        stack_->evalObjectReference(ctxt, target, true);
        if (target.object == nullptr || target.object->getType() != kKwObjectTypeStack) {
            ctxt.throwError(kKwExecErrorPlayClip);
            return;
        }
        stack = target.object;
    }
    KwStringRef name = nullptr;
    if (!ctxt.evalExprAsString(clip_, kKwExecErrorPlayClip, name))
        return;
    // Tested before video_ because a step sets that flag too: "play step forward player" must
    // reach the player routine.
    if (player_) {
        KwMultimediaExecPlayPlayerOperation(ctxt, stack, name_kind_, name, owner_kind_,
                                            operation(true));
    } else if (video_) {
        uint32_t op = operation(true);
        if (op != kKwPlayOperationPlay) {
            KwMultimediaExecPlayVideoOperation(ctxt, stack, name_kind_, name, op);
        } else {
            KwPoint point{};
            // The helper receives this pointer by reference and null as the default, so a location
            // is optional for the routine.
            KwPoint* at = &point;
            KwStringRef options = nullptr;
            if (ctxt.evalOptionalExprAsPoint(location_, nullptr, kKwExecErrorPlayLocation, at) &&
                ctxt.evalOptionalExprAsString(options_, kKwExecErrorPlayOptions, options)) {
                // Both routines take the same arguments, so the word that began the command only
                // selects which one is called.
                auto routine = is_prepare_ ? KwMultimediaExecPrepareVideoClip
                                           : KwMultimediaExecPlayVideoClip;
                routine(ctxt, stack, name_kind_, name, looping_, at, options);
            }
            // Released outside the test above, whichever way it went. When the location fails, the
            // options are not evaluated and the pointer is still null.
            if (options != nullptr)
                KwValueRelease(options);
        }
    } else {
        KwMultimediaExecPlayAudioClip(ctxt, stack, name_kind_, name, looping_);
    }
    KwValueRelease(name);
}
