// Script-only stack files: a header line `script "<name>"` and then the stack's script, as text.
#include "stacks/script-only-stack.h"

#include "base/mode-hooks.h"
#include "base/script-run-globals.h"
#include "base/text-normalize.h"
#include "base/value-helpers.h"
#include "objects/object.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/file-replacement.h"
#include "system/system-interface.h"
#include "system/system-settings.h"

#include <cerrno>
#include <cstring>

namespace {

// Shared by both directions: reading skips these three bytes, and saving writes them so that the
// file is decoded as UTF-8 when read back.
const uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

// The length is compared first, so memcmp is not run on a file shorter than the mark; an empty
// file matches no mark.
bool StartsWith(const uint8_t* bytes, uint32_t length, const uint8_t* mark, uint32_t count) {
    return length >= count && memcmp(bytes, mark, count) == 0;
}

// The file's text by its byte-order mark, the mark itself skipped.
bool DecodeFileText(const uint8_t* bytes, uint32_t length, KwStringRef& r_text) {
    // The little-endian UTF-32 mark begins with the two bytes of the UTF-16 one, so it has to be
    // tested before it. In the other order FF FE 00 00 would be taken for UTF-16 text that starts
    // with a null character.
    static const uint8_t kUtf32LittleMark[] = {0xFF, 0xFE, 0x00, 0x00};
    static const uint8_t kUtf32BigMark[] = {0x00, 0x00, 0xFE, 0xFF};
    static const uint8_t kUtf16LittleMark[] = {0xFF, 0xFE};
    static const uint8_t kUtf16BigMark[] = {0xFE, 0xFF};
    uint32_t skip = 0;
    // These defaults stand when no mark matches: nothing is skipped and the whole file is native
    // text.
    KwStringEncoding encoding = kKwStringEncodingNative;
    if (StartsWith(bytes, length, kUtf8Mark, 3)) {
        skip = 3;
        encoding = kKwStringEncodingUTF8;
    } else if (StartsWith(bytes, length, kUtf32LittleMark, 4) ||
               StartsWith(bytes, length, kUtf32BigMark, 4)) {
        skip = 4; // recognised, but what follows is read as native text
    } else if (StartsWith(bytes, length, kUtf16LittleMark, 2)) {
        skip = 2;
        encoding = kKwStringEncodingUTF16LE;
    } else if (StartsWith(bytes, length, kUtf16BigMark, 2)) {
        skip = 2;
        encoding = kKwStringEncodingUTF16BE;
    }
    return KwStringCreateWithBytes(bytes + skip, length - skip, encoding, false, r_text);
}

// The stack's name and the text after the header line, when the text starts with one.
bool SplitHeader(KwStringRef text, KwStringRef& r_name, KwStringRef& r_script) {
    // The header is read with the script tokenizer, so the word and the quoted name are recognised
    // by the tokenizer's rules, not by fixed positions in the text.
    KwScriptTokenizer tokenizer(text);
    uint32_t type = 0;
    if (tokenizer.next(type) != kKwParseOk || !tokenizer.tokenIs("script"))
        return false;
    if (tokenizer.next(type) != kKwParseOk || type != kKwCharClassQuote)
        return false;
    uindex_t name_start = tokenizer.tokenTextStart();
    uindex_t name_length = tokenizer.tokenLength();
    // Nothing but the end of the line may follow the name, or the text is no script-only stack.
    // The end of the script counts too, so a file with only a header is accepted.
    KwParseStatus end = tokenizer.next(type);
    if (end != kKwParseEndOfLine && end != kKwParseEndOfScript)
        return false;
    uindex_t line_end;
    uindex_t length = KwStringGetLength(text);
    // The search starts after the name, so the line feed found is the one that ends the header. In
    // script "Foo" followed by a line feed and put 1, the name is at 8 with length 3, the line
    // feed is at 12 and the script starts at 13. Without a line feed the start is the text's
    // length, which gives an empty script.
    uindex_t script_start = KwStringFirstIndexOfChar(text, '\n', name_start + name_length,
                                                     kKwStringOptionExact, line_end)
                                ? line_end + 1
                                : length;
    if (!KwStringCopySubstring(text, name_start, name_length, r_name))
        return false;
    if (!KwStringCopySubstring(text, script_start, length - script_start, r_script)) {
        KwValueRelease(r_name);
        return false;
    }
    return true;
}

// Puts the reason in the result and answers error in one step, so each failing path of the save
// can be a single return.
KwIOStatus SaveFailure(const char* reason) {
    KwResultSetText(reason);
    return kKwIOStatusError;
}

// "script "<name>"" and the script, line ends made line feeds, as UTF-8 after the mark.
bool ScriptOnlyFileBytes(KwStack* stack, uint8_t*& r_bytes, uindex_t& r_count) {
    KwStringRef text = nullptr, normalized = nullptr;
    KwNameRef stack_name = stack->getName();
    // The chain stops at the first step that fails, leaving later values null; the loop below
    // therefore releases just what was made. On success r_bytes belongs to the caller, who has to
    // deallocate it.
    bool made =
        KwStringFormat(text, "script \"%@\"\n%@",
                       stack_name != nullptr ? KwNameGetString(stack_name) : kKwEmptyString,
                       stack->getScript() != nullptr ? stack->getScript() : kKwEmptyString) &&
        KwStringNormalizeLineEndings(text, normalized) &&
        KwStringConvertToBytes(normalized, kKwStringEncodingUTF8, false, r_bytes, r_count);
    for (KwStringRef owned : {text, normalized})
        if (owned != nullptr)
            KwValueRelease(owned);
    return made;
}

} // namespace

// A status of normal does not mean that a stack was read: text without the header leaves it normal
// with r_stack null, so callers have to test both. Error covers text that can't be decoded and a
// stack or name that can't be made.
KwIOStatus KwDispatcherReadScriptOnlyStack(KwStringRef path, const uint8_t* bytes, uint32_t length,
                                           KwObject* owner, KwStack*& r_stack) {
    r_stack = nullptr;
    KwStringRef decoded = nullptr, text = nullptr, name_text = nullptr, script = nullptr;
    KwNameRef name = nullptr;
    KwIOStatus status = kKwIOStatusNormal;
    // Line ends are normalised before the header is split, because SplitHeader looks for a line
    // feed; a file that uses carriage returns alone would otherwise seem to have no script after
    // its header.
    if (!DecodeFileText(bytes, length, decoded) || !KwStringNormalizeLineEndings(decoded, text)) {
        status = kKwIOStatusError;
    } else if (SplitHeader(text, name_text, script)) {
        KwStack* stack = nullptr;
        if (!KwNameCreate(name_text, name) || !Kwmodehooks.createStack(stack)) {
            status = kKwIOStatusError;
        } else {
            stack->setAsScriptOnly(script);
            // Without a user interface nobody would see a script that fails to parse: say so.
            if (Kwnoui)
                stack->setScriptAndReport(script);
            stack->assignName(name);
            stack->setOwner(owner);
            stack->assignFileName(path);
            stack->setFlag(false, kKwObjectFlagVisible);
            r_stack = stack;
        }
    }
    for (KwValueRef owned : {KwValueRef(decoded), KwValueRef(text), KwValueRef(name_text),
                             KwValueRef(script), KwValueRef(name)})
        if (owned != nullptr)
            KwValueRelease(owned);
    return status;
}

// The checks run from cheapest to most costly: the mode layer's veto, the path, then the
// permissions. Only after them is a replacement begun, so a refused save has not started on the
// file.
KwIOStatus KwDispatcherSaveScriptOnlyStack(KwStack* stack, KwStringRef path) {
    if (Kwmodehooks.canSaveStack(stack) != 0)
        return kKwIOStatusError; // the mode layer has said why
    // The path given wins over the stack's own file name, which is only the fallback; with neither
    // there is nowhere to write.
    if (KwStringIsEmpty(path))
        path = stack->getFileName();
    if (KwStringIsEmpty(path))
        return SaveFailure("stack does not have a filename");
    if (Kwsysteminterface != nullptr &&
        (Kwsysteminterface->folderExists(path) || Kwsysteminterface->isReadOnly(path)))
        return SaveFailure("can't open stack script file, no permission");

    KwFileReplacement replacement;
    if (!replacement.begin(path)) {
        // errno is read straight after the failed begin, before another call can change it, and
        // picks the wording of the reason.
        if (errno == ENOENT || errno == ENOTDIR)
            return SaveFailure("can't open stack script file, bad path");
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return SaveFailure("can't open stack script file, no permission");
        return SaveFailure("can't open stack script file");
    }
    uint8_t* bytes = nullptr;
    uindex_t count = 0;
    // The text is converted before anything is written, then the mark goes out ahead of it. A
    // failure at any step skips the rest.
    bool written =
        ScriptOnlyFileBytes(stack, bytes, count) &&
        KwS_write(kUtf8Mark, 1, sizeof kUtf8Mark, replacement.handle()) == kKwIOStatusNormal &&
        KwS_write(bytes, 1, count, replacement.handle()) == kKwIOStatusNormal;
    // Freed before the outcome is tested, so the failing and the successful path share one
    // release.
    KwMemoryDeallocate(bytes);
    if (!written)
        return SaveFailure("error writing stack script file");
    // The new text takes the old file's place only here; each return above leaves without a
    // commit.
    switch (replacement.commit()) {
    case KwFileReplacement::Outcome::kReplaced:
        break;
    case KwFileReplacement::Outcome::kBackupFailed:
        return SaveFailure("can't open stack backup file");
    case KwFileReplacement::Outcome::kWriteFailed:
    case KwFileReplacement::Outcome::kRenameFailed:
        return SaveFailure("error writing stack script file");
    }
    // Set only after a successful commit, so a failed save under a new path leaves the stack with
    // its former file name.
    stack->assignFileName(path);
    return kKwIOStatusNormal;
}
