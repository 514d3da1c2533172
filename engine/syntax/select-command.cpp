// "select": its grammar, and the Interface routines it calls.
#include "syntax/select-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"
#include "text/exec-interface-field-text.h"
#include "text/field.h"

#include <vector>

namespace {
constexpr uint32_t kSortWordText = 7; // "text" among the sort words
} // namespace

KwSelect::~KwSelect() {
    KwChunk::deleteList(chunks_);
}

// Leaves one of three shapes for exec: no chunks for "select empty", a chunk list with text_ or
// preposition_ set, or a plain chunk list. "select before text of field 1" sets preposition_ to 4
// and text_ to true, then reads "field 1" as the chunk.
uint32_t KwSelect::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwParseAcceptsWord(sp, "the");
    if (KwParseAccepts(sp, kKwKeywordSubTableSort, kKwTokenTypePlain, kSortWordText)) {
        text_ = true;
    } else {
        uint32_t type;
        if (sp.next(type) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorSelectNothing);
        // Returning before any chunk is read leaves chunks_ null, and that null is the only mark
        // exec has for "select empty".
        if (sp.tokenIs("empty"))
            return kKwParseOk;
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
            row->token_type == kKwTokenTypePreposition) {
            preposition_ = row->id;
            text_ = KwParseAccepts(sp, kKwKeywordSubTableSort, kKwTokenTypePlain, kSortWordText);
        } else {
            // The token was no preposition, so it is the first word of the chunk, and the chunk
            // parser has to see it again.
            sp.backup();
        }
    }
    // The result is ignored on purpose of the grammar: "text of field 1" has the word and "button
    // 1" does not, and both go on to the chunk list.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
    if (KwStatement::parseChunkList(sp, chunks_, true) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorSelectChunk);
    return kKwParseOk;
}

void KwSelect::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (chunks_ == nullptr) {
        KwInterfaceExecSelectEmpty(ctxt);
        return;
    }
    // A single chunk goes to execText even without "text", because only marking it tells whether
    // it names an object or a range inside one. When text_ is set, a longer list goes there too
    // and just its first chunk is used.
    if (text_ || chunks_->getNextChunk() == nullptr) {
        execText(ctxt);
        return;
    }
    std::vector<KwObject*> objects;
    // Every chunk is resolved before anything is selected, so one that names no object ends the
    // command with the selection routine not yet called.
    for (KwChunk* chunk = chunks_; chunk != nullptr; chunk = chunk->getNextChunk()) {
        KwObjectAndPart object;
        if (!chunk->getObjectOrThrow(ctxt, object, true)) {
            ctxt.throwError(kKwExecErrorSelectObject);
            return;
        }
        objects.push_back(object.object);
    }
    KwInterfaceExecSelectObjects(ctxt, objects.data(), uint32_t(objects.size()));
}

void KwSelect::execText(KwExecContext& ctxt) {
    KwObjectTextChunk chunk;
    KwChunkTextRange range;
    if (!chunks_->markObjectText(ctxt, false, false, chunk, range)) {
        ctxt.throwError(kKwExecErrorSelectObject);
        return;
    }
    KwObject* object = chunk.object;
    // "select field 1" is whole, with no "text" and no preposition, so the field itself is
    // selected as an object. "select word 2 of field 1" is not whole, and "select after field 1"
    // has preposition_ 1, so both go on to the text.
    bool names_text = text_ || !chunk.whole || preposition_ != 0;
    if (!names_text) {
        KwInterfaceExecSelectObjects(ctxt, &object, 1);
        return;
    }
    if (object->getType() == kKwObjectTypeButton) { // a button's text is its menu
        if (chunk.whole && preposition_ == 0)
            KwInterfaceExecSelectAllTextOfButton(ctxt, object, chunk.part);
        else
            KwInterfaceExecSelectTextOfButton(ctxt, chunk);
        return;
    }
    // Buttons have been dealt with above, so from here on an object that gives no field has no
    // text to select and raises the error.
    KwField* field = KwFieldFromObject(object);
    if (field == nullptr) {
        ctxt.throwError(kKwExecErrorChunkPropertyNotText);
        return;
    }
    // The whole text without a preposition has its own routine. With a preposition the whole text
    // is spelled out as a range, so a count of 6 gives 0 and 5, while a partial chunk passes the
    // range that markObjectText found.
    if (chunk.whole && preposition_ == 0)
        KwInterfaceExecSelectAllTextOfField(ctxt, field, chunk.part);
    else if (chunk.whole)
        KwInterfaceExecSelectTextOfField(ctxt, preposition_, field, chunk.part, 0,
                                         uindex_t(field->countChars()) - 1);
    else
        KwInterfaceExecSelectTextOfField(ctxt, preposition_, field, chunk.part, chunk.first,
                                         chunk.end);
}
