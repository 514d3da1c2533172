// The visual effect command.
#include "syntax/visual-effect-command.h"

#include "base/exec-errors.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "objects/visual-effect-queue.h"
#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"

#include <new>

namespace {
// The direction ids are tested as one run, both ends included, so an id placed between close and
// top in the table counts as a direction.
bool IsDirection(int32_t id) {
    return id >= kKwVisualEffectClose && id <= kKwVisualEffectTop;
}

bool IsSpeed(int32_t id) {
    return id == kKwVisualEffectVery || (id >= kKwVisualEffectSlow && id <= kKwVisualEffectFast);
}

bool IsTargetImage(int32_t id) {
    return id >= kKwVisualEffectBlack && id <= kKwVisualEffectWhite;
}

bool AcceptsEffectWord(KwScriptTokenizer& sp, int32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableVisualEffect, kKwTokenTypeVisualEffect,
                          uint32_t(id));
}

// A speed word after the speed so far: after "very", "fast" is very fast and any other very slow.
int32_t NextSpeed(int32_t speed, int32_t word) {
    // "very" alone is only remembered as the speed, and the next speed word settles it. "very
    // fast" gives very, then very fast; in "very slow fast" the last word wins and leaves plain
    // fast.
    if (speed == kKwVisualEffectVery)
        return word == kKwVisualEffectFast ? kKwVisualEffectVeryFast : kKwVisualEffectVerySlow;
    return word;
}
} // namespace

// Argument has no destructor of its own, so the names and values held in the list are freed here.
KwVisual::~KwVisual() {
    delete effect_;
    delete sound_;
    for (Argument& argument : arguments_) {
        if (argument.name != nullptr)
            KwValueRelease(argument.name);
        delete argument.value;
    }
}

// Reads one effect expression, then words in any order until the line ends, a token that is no
// word, or an "else". "with" may come only last, since what follows it goes to parseWith. The
// fields set before an error stay set, which exec relies on when it parses a text.
uint32_t KwVisual::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    AcceptsEffectWord(sp, kKwVisualEffectWordEffect);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorVisualEffect);
    const KwKeywordRow* row;
    // This only peeks at the first word to note its kind. The token is then put back whether or
    // not it was in the table, because the effect expression has to read it again.
    if (sp.lookup(kKwKeywordSubTableVisualEffect, row) == kKwParseOk &&
        int32_t(row->id) != kKwVisualEffectWordEffect)
        kind_ = int32_t(row->id);
    sp.backup();
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorVisualEffect, effect_) !=
        kKwParseOk)
        return kKwParseError;
    for (;;) {
        if (sp.next(type) != kKwParseOk)
            return kKwParseOk;
        // Anything but a word or a quoted word ends the effect, and so does an "else".
        if ((type != kKwCharClassIdentifier && type != kKwCharClassQuote) || KwParseIsElse(sp)) {
            // The token belongs to whatever follows the effect, such as the rest of a statement
            // that has it as a clause, so it is put back.
            sp.backup();
            return kKwParseOk;
        }
        if (sp.lookup(kKwKeywordSubTableVisualEffect, row) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorVisualEffect);
        auto id = int32_t(row->id);
        if (IsDirection(id)) {
            // Zero means no direction yet. A second one is an error even if it repeats the first,
            // while a later speed or target image simply replaces the earlier one.
            if (direction_ != 0)
                return KwParseFail(sp, kKwParseErrorVisualEffectTwoDirections);
            direction_ = id;
        } else if (IsSpeed(id)) {
            speed_ = NextSpeed(speed_, id);
        } else if (IsTargetImage(id)) {
            image_ = id;
        } else if (id == kKwVisualEffectWith) {
            return parseWith(sp);
        }
        // Any other effect word (a kind, "effect", "to", "from", "option") is passed over.
    }
}

// After "with": the sound, and after it (with "and") or at once the extra arguments.
KwParseStatus KwVisual::parseWith(KwScriptTokenizer& sp) {
    if (AcceptsEffectWord(sp, kKwVisualEffectSound)) {
        if (KwParseClauseExpression(sp, true, false, kKwParseErrorVisualEffect, sound_) !=
            kKwParseOk)
            return kKwParseError;
        // After a sound, only "and" leads on to the arguments. Without a sound they start right
        // after "with".
        if (!KwParseAcceptsWord(sp, "and"))
            return kKwParseOk;
    }
    parseArguments(sp);
    return kKwParseOk;
}

// Arguments joined by "and"; one without a name or a value is reported and left out, and the
// effect still parses.
void KwVisual::parseArguments(KwScriptTokenizer& sp) {
    do {
        uint32_t type;
        Argument argument;
        // Without a name there is nothing to resume from, so the list ends here; the arguments
        // already read are kept.
        if (sp.next(type) != kKwParseOk || !sp.copyTokenText(argument.name)) {
            KwParseFail(sp, kKwParseErrorVisualEffectArgument);
            return;
        }
        argument.with_id = KwParseAcceptsWord(sp, "id");
        if (sp.parseExpression(true, false, argument.value) != kKwParseOk) {
            // This argument never reaches the list, so the destructor would not see it and its
            // parts are freed here.
            delete argument.value;
            KwValueRelease(argument.name);
            KwParseFail(sp, kKwParseErrorVisualEffectArgument);
            // In a do loop this jumps to the test below, so an "and" after the bad argument still
            // starts the next one.
            continue;
        }
        // From here the list owns the name and the value expression.
        arguments_.push_back(argument);
    } while (KwParseAcceptsWord(sp, "and"));
}

// On failure the pairs made so far stay in r_pairs, and the caller frees them in either case.
bool KwVisual::evalArguments(KwExecContext& ctxt, std::vector<KwVisualEffectArgument>& r_pairs) {
    for (const Argument& argument : arguments_) {
        KwStringRef value = nullptr;
        if (!ctxt.evalExprAsString(argument.value, kKwExecErrorVisualEffect, value))
            return false;
        KwVisualEffectArgument pair;
        bool made =
            KwInterfaceEvalVisualEffectArgument(ctxt, value, argument.name, argument.with_id, pair);
        // The text is released before the result is tested, so that both outcomes let go of it.
        KwValueRelease(value);
        if (!made)
            return false;
        r_pairs.push_back(pair);
    }
    return true;
}

void KwVisual::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwStringRef text = nullptr, sound = nullptr;
    if (!ctxt.evalExprAsString(effect_, kKwExecErrorVisualEffect, text))
        return;
    if (!ctxt.evalOptionalExprAsString(sound_, kKwExecErrorVisualEffect, sound)) {
        KwValueRelease(text);
        return;
    }
    // The evaluated text read as effect words, its errors not recorded: its kind, direction,
    // speed and target image count for this run, the statement's own where it gives none.
    int32_t kind = kind_, direction = direction_, speed = speed_, image = image_;
    {
        // A temporary statement parses the text and is destroyed with this block; a sound or
        // arguments found in the text go with it. The parse status is ignored, so words read
        // before an error still count.
        KwScriptTokenizer words(ctxt, text);
        KwVisual from_text;
        Kwerrorlock++;
        from_text.parse(words);
        Kwerrorlock--;
        if (from_text.kind_ != 0)
            kind = from_text.kind_;
        if (from_text.direction_ != 0)
            direction = from_text.direction_;
        // Speed and image are compared with their defaults, not with zero. A text that says normal
        // speed therefore counts as saying nothing, and the statement's own speed stays.
        if (from_text.speed_ != kKwVisualEffectNormal)
            speed = from_text.speed_;
        if (from_text.image_ != kKwVisualEffectCard)
            image = from_text.image_;
    }
    std::vector<KwVisualEffectArgument> pairs;
    KwVisualEffect effect;
    // The order matters: pairs.data() may be taken only after evalArguments has filled the vector.
    // The effect is freed only if it was made.
    if (evalArguments(ctxt, pairs) &&
        KwInterfaceEvalVisualEffect(ctxt, text, sound, pairs.data(), uint32_t(pairs.size()), kind,
                                    direction, speed, image, effect)) {
        KwInterfaceExecVisualEffect(ctxt, effect);
        KwVisualEffectFree(effect);
    }
    // Runs on failure too, when the vector may hold only the first few pairs.
    for (KwVisualEffectArgument& pair : pairs)
        KwVisualEffectArgumentFree(pair);
    KwValueRelease(text);
    if (sound != nullptr)
        KwValueRelease(sound);
}

// r_effect is written only on success, and the caller then owns the statement. On failure the
// delete also frees whatever parts had been parsed.
KwParseStatus KwVisualParseClause(KwScriptTokenizer& sp, uint16_t error, KwVisual*& r_effect) {
    auto* effect = new (std::nothrow) KwVisual;
    if (effect == nullptr || effect->parse(sp) != kKwParseOk) {
        delete effect;
        return KwParseFail(sp, error);
    }
    r_effect = effect;
    return kKwParseOk;
}
