// The commands that change the object tree.
#include "syntax/object-commands.h"

#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "exec/exec-strings.h"
#include "images/exec-selection-edits.h"
#include "objects/exec-urls.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/exec-pasteboard.h"
#include "stacks/object-templates.h"
#include "syntax/chunk.h"
#include "text/exec-interface-field-text.h"
#include "text/exec-pasteboard-data.h"
#include "text/field.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// An id means something only together with its sub-table and token type: 32 is both a modifier and
// a chunk word here, and 7 is both a preposition and a start/stop word. Compare one of these only
// after the table and type are known.
enum : uint32_t {
    kPropertyInvisible = 271, // also "inv" and "hidden"
    kPropertyFolder = 43,     // "folder", "directory" and "defaultfolder"
    kPropertyScript = 318,
    kModifierOnly = 32, // sub-table 27
    kModifierReplacing = 40,
    kModifierPreserving = 41,
    kModifierStyles = 42,
    kChunkAlias = 32,
    kChunkWidget = 59,
    kPrepositionAs = 2,
    kPrepositionInto = 7,
    kFileSystemFolder = 1, // sub-table 28
    kFileSystemFile = 2,
    kFileSystemUrl = 4,
    kStartStopSession = 7, // sub-table 26
};

// The chunk words that "create" accepts as the kind of a new object. A chunk word outside this
// list, apart from the alias word, makes the statement fail to parse.
bool IsObjectKind(uint32_t id) {
    switch (id) {
    case kKwChunkTypeStack:
    case kKwChunkTypeBackground:
    case kKwChunkTypeCard:
    case kKwChunkTypeGroup:
    case kKwChunkTypeButton:
    case kKwChunkTypeMenu:
    case 52: // scrollbar
    case 53: // player
    case 54: // image
    case 55: // graphic
    case 56: // EPS
    case kChunkWidget:
    case kKwChunkTypeField:
        return true;
    default:
        return false;
    }
}

// An expression when one parses here, quietly; the tokenizer is put back when none does.
KwExpression* ParseOptionalExpression(KwScriptTokenizer& sp) {
    // The copy is the way back: a failed attempt may have read several tokens before it gave up.
    KwScriptTokenizer before(sp);
    // The lock is raised by one and not simply set, so a quiet attempt inside another one stays
    // quiet, and each return path puts the old count back.
    KwScopedRestore<uint32_t> quiet(Kwerrorlock, Kwerrorlock + 1);
    KwExpression* expression = nullptr;
    if (sp.parseExpression(false, true, expression) != kKwParseOk) {
        // A failed parse may still have built part of a tree, which nobody else would free.
        delete expression;
        sp = before;
        return nullptr;
    }
    return expression;
}

// A chunk list when one parses here, quietly; the tokenizer is put back when none does.
KwChunk* ParseOptionalChunkList(KwScriptTokenizer& sp) {
    KwScriptTokenizer before(sp);
    KwScopedRestore<uint32_t> quiet(Kwerrorlock, Kwerrorlock + 1);
    KwChunk* chunks = nullptr;
    if (KwStatement::parseChunkList(sp, chunks, true) != kKwParseOk) {
        // The list may be partly built when a later chunk fails, so the whole of it is freed
        // before the tokenizer goes back.
        KwChunk::deleteList(chunks);
        sp = before;
        return nullptr;
    }
    return chunks;
}

// The objects of every chunk of the list; false (with the status error, and the code when it is
// not 0) at the first that does not resolve.
bool CollectObjects(KwExecContext& ctxt, KwChunk* chunks, uint16_t code,
                    std::vector<KwObjectAndPart>& r_objects) {
    // On failure r_objects keeps the objects found so far, so a caller must use it only after
    // true.
    for (KwChunk* chunk = chunks; chunk != nullptr; chunk = chunk->getNextChunk()) {
        KwObjectAndPart object;
        if (!chunk->getObjectOrThrow(ctxt, object, true)) {
            if (code != 0)
                ctxt.throwError(code);
            return false;
        }
        r_objects.push_back(object);
    }
    return true;
}
} // namespace

// --- create ---

KwCreate::~KwCreate() {
    delete name_;
    delete target_;
    delete kind_;
    delete container_;
}

uint32_t KwCreate::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // The word for an invisible object stands before the kind, and visible_ is handed on negated
    // when the object is made.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyInvisible))
        visible_ = false;
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorCreateNothing);
    const KwKeywordRow* row;
    // The kind must be a known word of the factor table; unlike the name, it cannot be an
    // expression.
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorCreateWord);
    if (row->token_type == kKwTokenTypeChunk) {
        // The alias word is a chunk word but no object kind, so it has to be tested before
        // IsObjectKind would refuse it.
        if (row->id == kChunkAlias)
            alias_ = true;
        else if (IsObjectKind(row->id))
            object_kind_ = row->id;
        else
            return KwParseFail(sp, kKwParseErrorCreateKind);
        // A control whose class this build lacks is refused where it is named, as other unbuilt
        // forms are: creating nothing would leave it naming no new object.
        uint32_t template_id = KwTemplateIdForControlType(object_kind_);
        // A template id of 0 means there is no class to ask about, and the kind is let through.
        if (template_id != 0 && !KwTemplateHasClass(template_id)) {
            // The hint names the refused form by its table word, so a row named "player" gives
            // "create player".
            std::string hint = std::string("create ") + row->name;
            Kwparsingerrors.addCString(kKwParseErrorBadStatement, sp.getLine(), sp.errorColumn(),
                                       hint.c_str());
            return kKwParseError;
        }
    } else if (row->token_type == kKwTokenTypeProperty && row->id == kPropertyScript) {
        // After "script" both "only" and "stack" must follow, in that order.
        if (!KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierOnly) ||
            !KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkTypeStack))
            return KwParseFail(sp, kKwParseErrorCreateKind);
        script_only_ = true;
    } else if (row->token_type == kKwTokenTypeProperty && row->id == kPropertyFolder) {
        folder_ = true;
    }
    name_ = ParseOptionalExpression(sp);
    // An object can go without a name, but a folder or an alias is made at the path that the name
    // gives.
    if ((folder_ || alias_) && name_ == nullptr)
        return KwParseFail(sp, kKwParseErrorCreateName);
    if (alias_) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
            return KwParseFail(sp, kKwParseErrorCreateAliasTo);
        // The word for file or folder may be left out, and which one was read is not kept: the
        // target expression alone says what the alias points to.
        if (!KwParseAccepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain,
                            kFileSystemFile))
            KwParseAccepts(sp, kKwKeywordSubTableFileSystemKind, kKwTokenTypePlain,
                           kFileSystemFolder);
        return KwParseClauseExpression(sp, false, true, kKwParseErrorCreateAliasTarget, target_);
    }
    if (folder_)
        return kKwParseOk;
    // A widget has to say "as" and its kind before any container clause.
    if (object_kind_ == kChunkWidget) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAs))
            return KwParseFail(sp, kKwParseErrorCreateKind);
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorCreateKind, kind_) != kKwParseOk)
            return kKwParseError;
    }
    // Looking for "with" uses up a token, so the place is kept. In "create stack x with group y"
    // the word is taken and the container starts at "group"; for a button the token goes back.
    KwScriptTokenizer before(sp);
    bool in = KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0);
    if (!in) {
        in = sp.next(type) == kKwParseOk && sp.tokenIs("with") &&
             (object_kind_ == kKwChunkTypeStack || script_only_);
        if (!in)
            sp = before;
    }
    if (!in)
        return kKwParseOk;
    // A script-only stack takes no container, so either word after its name is an error.
    if (script_only_)
        return KwParseFail(sp, kKwParseErrorCreateKind);
    return KwChunkParseClause(sp, false, kKwParseErrorCreateContainer, container_);
}

void KwCreate::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (folder_ || alias_) {
        KwStringRef path = nullptr;
        // For an alias, name_ is the path of the alias itself and target_ is what it points to.
        // The parser made sure that name_ is there for both forms.
        if (!ctxt.evalExprAsString(
                name_, alias_ ? kKwExecErrorCreateAliasPath : kKwExecErrorCreateName, path))
            return;
        KwStringRef target = nullptr;
        // When the target cannot be evaluated no alias is made, but control still reaches the
        // release of path below.
        if (!folder_ && ctxt.evalExprAsString(target_, kKwExecErrorCreateName, target)) {
            KwFilesExecCreateAlias(ctxt, target, path);
            KwValueRelease(target);
        } else if (folder_) {
            KwFilesExecCreateFolder(ctxt, path);
        }
        KwValueRelease(path);
        return;
    }
    KwStringRef name = nullptr;
    // The name stays null when the script gave none, and execObject passes that on to the creating
    // routines.
    if (!ctxt.evalOptionalExprAsString(name_, kKwExecErrorCreateName, name))
        return;
    execObject(ctxt, name);
    if (name != nullptr)
        KwValueRelease(name);
}

// The caller keeps ownership of name, so the early returns here have nothing to release.
void KwCreate::execObject(KwExecContext& ctxt, KwStringRef name) {
    if (script_only_) {
        KwInterfaceExecCreateScriptOnlyStack(ctxt, name);
        return;
    }
    // Without a container clause the object in here stays null, and that null is what the creating
    // routines receive.
    KwObjectAndPart container;
    if (container_ != nullptr) {
        container_->evalObjectReference(ctxt, container, true);
        // A reference that found no object shows up as a null object; it gets the type none, which
        // fits nothing and ends in the container error.
        KwObjectTypeCode type =
            container.object != nullptr ? container.object->getType() : kKwObjectTypeNone;
        // A group passes for any kind, a stack only for a new stack: "create button in stack x" is
        // refused here, "create stack in stack x" is not.
        bool fits = type == kKwObjectTypeGroup ||
                    (object_kind_ == kKwChunkTypeStack && type == kKwObjectTypeStack);
        if (!fits) {
            ctxt.throwError(kKwExecErrorCreateContainer);
            return;
        }
    }
    if (object_kind_ == kKwChunkTypeStack) {
        // A group as container selects another routine, which builds the stack with that group.
        // Otherwise the container is a stack or null.
        if (container.object != nullptr && container.object->getType() == kKwObjectTypeGroup)
            KwInterfaceExecCreateStackWithGroup(ctxt, container.object, name, !visible_);
        else
            KwInterfaceExecCreateStack(ctxt, container.object, name, !visible_);
    } else if (object_kind_ == kKwChunkTypeCard) {
        KwInterfaceExecCreateCard(ctxt, name);
    } else if (object_kind_ == kChunkWidget) {
        // The kind is read; no widget class is built, so nothing is created.
        KwNameRef kind = nullptr;
        if (ctxt.evalOptionalExprAsName(kind_, kKwExecErrorCreateName, kind) && kind != nullptr)
            KwValueRelease(kind);
    } else {
        // The remaining kinds are controls, which share one routine and are told apart by the
        // kind's id.
        KwInterfaceExecCreateControl(ctxt, name, object_kind_, !visible_, container.object);
    }
}

// --- clone ---

KwClone::~KwClone() {
    delete object_;
    delete name_;
}

uint32_t KwClone::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyInvisible))
        visible_ = false;
    if (KwChunkParseClause(sp, false, kKwParseErrorCloneObject, object_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAs))
        return KwParseClauseExpression(sp, false, true, kKwParseErrorCloneName, name_);
    return kKwParseOk;
}

void KwClone::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwObjectAndPart object;
    // The object is resolved before the name is evaluated, so a missing object is reported without
    // running the name's expression.
    if (!object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorCloneObject);
        return;
    }
    KwStringRef name = nullptr;
    if (!ctxt.evalOptionalExprAsString(name_, kKwExecErrorCloneName, name))
        return;
    KwInterfaceExecClone(ctxt, object.object, name, !visible_);
    // An absent name is null and must not reach the release.
    if (name != nullptr)
        KwValueRelease(name);
}

// --- define and undefine ---

KwDefine::~KwDefine() {
    delete object_;
}

uint32_t KwDefine::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    const KwKeywordRow* row;
    // The test is the reverse of the one in "create": the word must not be in the factor table, so
    // a successful lookup is the failure.
    if (sp.next(type) != kKwParseOk || sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk)
        return KwParseFail(sp, kKwParseErrorDefineWord);
    // The result is ignored because "of" may be left out.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
    return KwChunkParseClause(sp, false, kKwParseErrorDefineObject, object_);
}

// --- delete ---

KwDelete::~KwDelete() {
    // A parse fills at most one of these three, and exec tells the forms apart by which one is not
    // null.
    delete path_;
    KwChunk::deleteList(chunks_);
    delete variable_;
}

uint32_t KwDelete::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // The declaration word comes first because it settles the form: after it a variable must
    // follow, and no other reading is tried.
    if (KwParseAccepts(sp, kKwKeywordSubTableHandler, kKwTokenTypeDeclaration, 0)) {
        uint32_t type;
        // The order matters: the token has to be read before its name can be tested and looked up,
        // and findVariable fills variable_ on success.
        bool found = sp.next(type) == kKwParseOk && sp.tokenName() != nullptr &&
                     sp.findVariable(sp.tokenName(), variable_) == kKwParseOk;
        if (!found)
            return KwParseFail(sp, kKwParseErrorDeleteVariable);
        // Keys behind the variable's name are read by the reference itself, so one element can be
        // removed instead of the whole variable.
        return variable_->parseKeys(sp) ? kKwParseOk : kKwParseError;
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableStartStop, kKwTokenTypePlain, kStartStopSession)) {
        session_ = true;
        return kKwParseOk;
    }
    KwScriptTokenizer before(sp);
    uint32_t type;
    const KwKeywordRow* row;
    if (sp.next(type) == kKwParseOk &&
        sp.lookup(kKwKeywordSubTableFileSystemKind, row) == kKwParseOk &&
        (row->id == kFileSystemFile || row->id == kFileSystemFolder || row->id == kFileSystemUrl)) {
        // Only the URL is marked. A file and a folder are not told apart, and both go to
        // KwFilesExecDeleteFile.
        url_ = row->id == kFileSystemUrl;
        return KwParseClauseExpression(sp, false, true, kKwParseErrorDeletePath, path_);
    }
    // The word just read may be the start of a chunk, as "button" is in "delete button x", so it
    // has to be read again.
    sp = before;
    // A null list is no error: it is the bare "delete", which exec passes to
    // KwInterfaceExecDelete.
    chunks_ = ParseOptionalChunkList(sp);
    return kKwParseOk;
}

void KwDelete::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (variable_ != nullptr) {
        variable_->remove(ctxt);
        return;
    }
    if (path_ != nullptr) {
        KwStringRef path = nullptr;
        if (!ctxt.evalExprAsString(path_, kKwExecErrorDeletePath, path))
            return;
        if (url_)
            KwNetworkExecDeleteUrl(ctxt, path);
        else
            KwFilesExecDeleteFile(ctxt, path);
        KwValueRelease(path);
        return;
    }
    if (chunks_ == nullptr) {
        if (session_)
            ctxt.throwError(kKwExecErrorNotSupported);
        else
            KwInterfaceExecDelete(ctxt);
        return;
    }
    // The first chunk chooses the route, and the chosen method then checks that the rest of the
    // list is of the same sort.
    if (chunks_->isVariableChunk())
        execVariableChunks(ctxt);
    else if (chunks_->isTextChunk())
        execObjectTextChunks(ctxt);
    else
        execObjects(ctxt);
}

void KwDelete::execVariableChunks(KwExecContext& ctxt) {
    // Every range is marked before the first comes out.
    std::vector<KwChunkDeletion> ranges;
    for (KwChunk* chunk = chunks_; chunk != nullptr; chunk = chunk->getNextChunk()) {
        if (!chunk->isVariableChunk()) {
            // No range has come out yet at this point, so a mixed list fails without removing the
            // chunks that came before.
            ctxt.throwError(kKwExecErrorChunkListMixed);
            return;
        }
        KwChunkDeletion range;
        if (!chunk->markDeletion(ctxt, range))
            return;
        ranges.push_back(range);
    }
    // From the end backwards, so that every range still names the characters it was marked at.
    std::stable_sort(
        ranges.begin(), ranges.end(),
        [](const KwChunkDeletion& a, const KwChunkDeletion& b) { return a.start > b.start; });
    // With "abcde" and the ranges 1 to 2 and 3 to 4, the later one goes first and leaves "abce",
    // then the earlier one leaves "ace". The other way round, the first removal would move "d" out
    // of its marked place and "e" would go instead. The end is exclusive, so end minus start is
    // the count.
    for (KwChunkDeletion& range : ranges)
        if (!range.variable->deleteRange(ctxt, uint32_t(range.start),
                                         uint32_t(range.end - range.start)))
            return;
}

void KwDelete::execObjects(KwExecContext& ctxt) {
    KwObjectAndPart first;
    // The first chunk is resolved ahead of the check for mixed lists, so an object that is not
    // there is reported before a mixture.
    if (!chunks_->getObjectOrThrow(ctxt, first, true))
        return;
    for (KwChunk* chunk = chunks_; chunk != nullptr; chunk = chunk->getNextChunk())
        if (chunk->isTextChunk()) {
            ctxt.throwError(kKwExecErrorChunkListMixed);
            return;
        }
    std::vector<KwObjectAndPart> objects;
    // The code 0 adds no error of its own to what the failed resolving left behind.
    if (!CollectObjects(ctxt, chunks_, 0, objects))
        return;
    // The objects are handed over in one call after the last one is resolved, so no chunk is
    // looked up in a tree that this statement has already changed.
    KwInterfaceExecDeleteObjects(ctxt, objects.data(), uint32_t(objects.size()));
}

void KwDelete::execObjectTextChunks(KwExecContext& ctxt) {
    // Every chunk is marked before the first comes out, as for a variable's chunks.
    std::vector<KwObjectTextChunk> marked;
    // The padded texts belong to this method once they are in marked, so each way out after the
    // first push has to go through here.
    auto release_marked = [&] {
        for (KwObjectTextChunk& chunk : marked)
            if (chunk.padded != nullptr)
                KwValueRelease(chunk.padded);
    };
    for (KwChunk* chunk = chunks_; chunk != nullptr; chunk = chunk->getNextChunk()) {
        KwObjectTextChunk text_chunk;
        if (!chunk->isTextChunk()) {
            ctxt.throwError(kKwExecErrorChunkListMixed);
            release_marked();
            return;
        }
        if (!chunk->markObjectTextDeletion(ctxt, text_chunk)) {
            release_marked();
            return;
        }
        marked.push_back(text_chunk);
    }
    // Objects in the order the chunks first name them; within one object's text from the end
    // backwards, so that every chunk still names the characters it was marked at.
    auto first_named = [&](const KwObjectTextChunk& chunk) {
        // The index of the first marked chunk with the same object and part serves as the sort
        // key. The search needs no bound, because the chunk itself is in marked and ends it at the
        // latest.
        size_t i = 0;
        while (marked[i].object != chunk.object || marked[i].part != chunk.part)
            i++;
        return i;
    };
    // The keys are worked out into a separate list because first_named reads marked, which must
    // keep its order until the last key is known.
    std::vector<std::pair<size_t, KwObjectTextChunk>> ordered;
    for (const KwObjectTextChunk& chunk : marked)
        ordered.emplace_back(first_named(chunk), chunk);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        // Chunks at 2 in A, 5 in B and 9 in A get the keys 0, 1 and 0, so they come out as A at 9,
        // A at 2, then B at 5.
        return a.first != b.first ? a.first < b.first : a.second.first > b.second.first;
    });
    // This only reorders the same elements, so release_marked still frees each padded text once.
    for (size_t i = 0; i < ordered.size(); i++)
        marked[i] = ordered[i].second;
    for (const KwObjectTextChunk& chunk : marked) {
        // The removal runs through the routine that puts text into an object. It stops at the
        // first error, and chunks already taken out stay out.
        KwPutIntoObjectText(ctxt, kKwEmptyString, kKwPutPrepositionInto, chunk);
        if (ctxt.hasError())
            break;
    }
    // The loop is left by break and not by return, so that the padded texts are released after an
    // error too.
    release_marked();
}

// --- copy and cut ---

KwCopy::~KwCopy() {
    KwChunk::deleteList(chunks_);
    delete target_;
}

uint32_t KwCopy::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // The list is optional and a target clause is read either way. A null list makes exec take the
    // bare form.
    chunks_ = ParseOptionalChunkList(sp);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwChunkParseClause(sp, false, kKwParseErrorCopyTarget, target_);
    return kKwParseOk;
}

void KwCopy::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (chunks_ == nullptr) {
        (cut_ ? KwPasteboardExecCut : KwPasteboardExecCopy)(ctxt);
        return;
    }
    KwObjectAndPart first;
    if (!chunks_->getObjectOrThrow(ctxt, first, true))
        return;
    if (chunks_->isTextChunk()) {
        if (chunks_->getNextChunk() != nullptr) {
            ctxt.throwError(kKwExecErrorChunkListMixed);
            return;
        }
        KwObjectTextChunk chunk;
        KwChunkTextRange range;
        if (!chunks_->markObjectText(ctxt, false, false, chunk, range)) {
            ctxt.throwError(kKwExecErrorCopyTextRange);
            return;
        }
        KwField* field = KwFieldFromObject(chunk.object);
        int32_t start = chunk.whole ? 0 : int32_t(chunk.first);
        int32_t end = chunk.whole && field != nullptr ? field->countChars() - 1 : int32_t(chunk.end);
        (cut_ ? KwPasteboardExecCutTextToClipboard : KwPasteboardExecCopyTextToClipboard)(
            ctxt, chunk.object, start, end);
        return;
    }
    std::vector<KwObjectAndPart> objects;
    for (KwChunk* chunk = chunks_; chunk != nullptr; chunk = chunk->getNextChunk()) {
        if (chunk->isTextChunk()) {
            ctxt.throwError(kKwExecErrorChunkListMixed);
            return;
        }
        KwObjectAndPart object;
        if (!chunk->getObjectOrThrow(ctxt, object, true)) {
            ctxt.throwError(kKwExecErrorCopyObject);
            return;
        }
        objects.push_back(object);
    }
    KwObjectAndPart target;
    if (target_ != nullptr && !target_->getObjectOrThrow(ctxt, target, true)) {
        ctxt.throwError(kKwExecErrorCopyObject);
        return;
    }
    uint32_t count = uint32_t(objects.size());
    if (target.object != nullptr) {
        if (cut_)
            KwInterfaceExecCutObjectsToContainer(ctxt, objects.data(), count, target);
        else
            KwInterfaceExecCopyObjectsToContainer(ctxt, objects.data(), count, target);
    } else if (cut_) {
        KwPasteboardExecCutObjectsToClipboard(ctxt, objects.data(), count);
    } else {
        KwPasteboardExecCopyObjectsToClipboard(ctxt, objects.data(), count);
    }
}

void KwPaste::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwPasteboardExecPaste(ctxt);
}

void KwUndo::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwInterfaceExecUndo(ctxt);
}

// --- group and ungroup ---

KwGroupCommand::~KwGroupCommand() {
    KwChunk::deleteList(controls_);
}

uint32_t KwGroupCommand::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    controls_ = ParseOptionalChunkList(sp);
    return kKwParseOk;
}

void KwGroupCommand::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (controls_ == nullptr) {
        KwInterfaceExecGroupSelection(ctxt);
        return;
    }
    std::vector<KwObjectAndPart> controls;
    if (!CollectObjects(ctxt, controls_, 0, controls))
        return;
    for (const KwObjectAndPart& control : controls)
        if (control.object->getType() < kKwObjectTypeGroup) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
    KwInterfaceExecGroupControls(ctxt, controls.data(), uint32_t(controls.size()));
}

KwUngroup::~KwUngroup() {
    delete group_;
}

uint32_t KwUngroup::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    KwScriptTokenizer before(sp);
    KwScopedRestore<uint32_t> quiet(Kwerrorlock, Kwerrorlock + 1);
    if (KwChunkParseClause(sp, true, kKwParseErrorBadStatement, group_) != kKwParseOk) {
        delete group_;
        group_ = nullptr;
        sp = before;
    }
    return kKwParseOk;
}

void KwUngroup::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (group_ == nullptr) {
        KwInterfaceExecUngroupSelection(ctxt);
        return;
    }
    KwObjectAndPart group;
    if (!group_->getObjectOrThrow(ctxt, group, true)) {
        ctxt.throwError(kKwExecErrorUngroupObject);
        return;
    }
    if (group.object->getType() != kKwObjectTypeGroup) {
        ctxt.throwError(kKwExecErrorUngroupNotGroup);
        return;
    }
    KwInterfaceExecUngroupObject(ctxt, group.object);
}

// --- replace ---

KwReplace::~KwReplace() {
    delete pattern_;
    delete replacement_;
    delete container_;
}

uint32_t KwReplace::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorReplaceExpression, pattern_) !=
        kKwParseOk)
        return kKwParseError;
    KwScriptTokenizer before(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk || !sp.tokenIs("with"))
        sp = before;
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorReplaceExpression, replacement_) !=
        kKwParseOk)
        return kKwParseError;
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0);
    if (KwChunkParseClause(sp, true, kKwParseErrorReplaceContainer, container_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierReplacing))
        style_mode_ = 1;
    else if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierPreserving))
        style_mode_ = 2;
    if (style_mode_ != 0 &&
        !KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierStyles))
        return KwParseFail(sp, kKwParseErrorReplaceStyles);
    return kKwParseOk;
}

void KwReplace::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwStringRef pattern = nullptr;
    if (!ctxt.evalExprAsString(pattern_, kKwExecErrorReplacePattern, pattern))
        return;
    KwStringRef replacement = nullptr;
    KwStringRef text = nullptr;
    if (KwStringGetLength(pattern) == 0) {
        ctxt.throwError(kKwExecErrorReplacePattern);
    } else if (ctxt.evalExprAsString(replacement_, kKwExecErrorReplaceText, replacement)) {
        if (style_mode_ != 0) {
            // Styles live in field text: the field replaces in its own text.
            KwObjectTextChunk chunk;
            KwChunkTextRange range;
            bool marked;
            {
                KwScopedRestore<uint32_t> quiet(Kwerrorlock, Kwerrorlock + 1);
                marked = container_->markObjectText(ctxt, false, false, chunk, range);
            }
            ctxt.setStatus(kKwExecStatusNormal);
            if (!marked || chunk.object->getType() != kKwObjectTypeField)
                ctxt.throwError(kKwExecErrorReplaceNotField);
            else
                KwInterfaceExecReplaceInField(ctxt, pattern, replacement,
                                              static_cast<KwField*>(chunk.object), chunk,
                                              style_mode_ == 2);
        } else if (ctxt.evalExprAsString(container_, kKwExecErrorReplaceContainer, text)) {
            KwStringRef changed = nullptr;
            if (KwStringMutableCopy(text, changed)) {
                KwStringsExecReplace(ctxt, pattern, replacement, changed);
                if (!ctxt.hasError())
                    container_->put(ctxt, kPrepositionInto, changed);
                KwValueRelease(changed);
            } else {
                ctxt.throwError(kKwExecErrorOutOfMemory);
            }
        }
    }
    KwValueRelease(pattern);
    if (replacement != nullptr)
        KwValueRelease(replacement);
    if (text != nullptr)
        KwValueRelease(text);
}
