// The open and close commands: channels opened and closed by name, and open as a go to a stack.
#include "syntax/channel-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "controls/exec-printing.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "exec/exec-network.h"
#include "exec/exec-strings.h"
#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-windows.h"
#include "stacks/stack.h"
#include "syntax/channel-kinds.h"
#include "syntax/chunk.h"
#include "syntax/syntax-factories.h"
#include "system/open-file-table.h"

namespace {

constexpr uint32_t kCommandGo = 46;
constexpr uint32_t kSocketConnections = 0; // "connections", "on", "port"
constexpr uint32_t kSocketDatagram = 1;
constexpr uint32_t kSocketSecure = 2;
constexpr uint32_t kModifierElevated = 9;
constexpr uint32_t kModifierWithout = 12;
constexpr uint32_t kModifierHost = 33;
constexpr uint32_t kRepeatFor = 2;
constexpr uint32_t kRepeatWith = 7;
constexpr uint32_t kCertificateVerification = 2;
constexpr uint32_t kOpenModeText = 6;
constexpr uint32_t kOpenModeBinary = 7;
constexpr uint32_t kModifierOptions = 5;
constexpr uint32_t kLockDialog = 3;
constexpr uint32_t kDialogSheet = 15;
constexpr uint32_t kPrepositionAs = 2;

// The file encodings of the text encodings a file can be opened for; ascii, macroman and
// iso88591 have none.
bool FileEncodingOf(KwStringEncoding encoding, uint32_t& r_file_encoding) {
    static constexpr struct {
        KwStringEncoding text;
        uint32_t file;
    } kEncodings[] = {
        {kKwStringEncodingNative, kKwFileTextNative},
        {kKwStringEncodingUTF8, kKwFileTextUTF8},
        {kKwStringEncodingUTF16, kKwFileTextUTF16},
        {kKwStringEncodingUTF16LE, kKwFileTextUTF16LE},
        {kKwStringEncodingUTF16BE, kKwFileTextUTF16BE},
        {kKwStringEncodingUTF32, kKwFileTextUTF32},
        {kKwStringEncodingUTF32LE, kKwFileTextUTF32LE},
        {kKwStringEncodingUTF32BE, kKwFileTextUTF32BE},
    };
    for (const auto& row : kEncodings)
        if (row.text == encoding) {
            r_file_encoding = row.file;
            return true;
        }
    return false;
}

// "without verification", when "without" follows: clears x_verify.
KwParseStatus ParseWithoutVerification(KwScriptTokenizer& sp, bool& x_verify) {
    if (!KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePreposition, kModifierWithout))
        return kKwParseOk;
    if (!KwParseAccepts(sp, kKwKeywordSubTableCertificate, kKwTokenTypePlain,
                        kCertificateVerification))
        return KwParseFail(sp, kKwParseErrorOpenWith);
    x_verify = false;
    return kKwParseOk;
}

} // namespace

KwOpen::~KwOpen() {
    delete name_;
    delete message_;
    delete encoding_;
    delete host_;
    delete stack_open_;
    delete print_options_;
    if (print_destination_ != nullptr)
        KwValueRelease(print_destination_);
}

uint32_t KwOpen::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseAccepts(sp, kKwKeywordSubTableSocket, kKwTokenTypePlain, kSocketSecure))
        secure_ = true;
    else if (KwParseAccepts(sp, kKwKeywordSubTableSocket, kKwTokenTypePlain, kSocketDatagram))
        datagram_ = true;
    else if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierElevated))
        elevated_ = true;
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableOpenKind, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorOpenNothing);
    if (row == nullptr) {
        // Anything else opens a stack, as go does.
        sp.backup();
        Kwerrorlock++;
        stack_open_ = KwSyntaxNewStatement(kCommandGo);
        bool parsed = stack_open_ != nullptr && stack_open_->parse(sp) == kKwParseOk;
        Kwerrorlock--;
        return parsed ? kKwParseOk : KwParseFail(sp, kKwParseErrorOpenStack);
    }
    kind_ = row->id;
    if (kind_ == kKwChannelPrinting)
        return parsePrinting(sp);
    if (KwChannelFind(kind_) == nullptr)
        return KwChannelRefuse(sp, "open", kind_);
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorOpenName, name_) != kKwParseOk)
        return kKwParseError;
    if (parseMode(sp) != kKwParseOk || parseClauses(sp) != kKwParseOk)
        return kKwParseError;
    return kKwParseOk;
}

KwParseStatus KwOpen::parsePrinting(KwScriptTokenizer& sp) {
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0)) {
        if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith) &&
            KwParseAccepts(sp, kKwKeywordSubTableLockTarget, kKwTokenTypePlain, kLockDialog)) {
            with_dialog_ = true;
            as_sheet_ =
                KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition,
                               kPrepositionAs) &&
                KwParseAccepts(sp, kKwKeywordSubTableDialog, kKwTokenTypePlain, kDialogSheet);
        }
        return kKwParseOk;
    }
    uint32_t type;
    if (sp.next(type) != kKwParseOk || !sp.copyTokenText(print_destination_))
        return KwParseFail(sp, kKwParseErrorOpenPrintingDestination);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorOpenPrintingFile, name_) !=
        kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith))
        return kKwParseOk;
    if (!KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierOptions))
        return KwParseFail(sp, kKwParseErrorOpenPrintingOptions);
    return KwParseClauseExpression(sp, false, true, kKwParseErrorOpenPrintingOptions,
                                   print_options_);
}

// "for" [encoding] [text | binary] mode.
KwParseStatus KwOpen::parseMode(KwScriptTokenizer& sp) {
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatFor))
        return kKwParseOk;
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableOpenMode, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorOpenModeMissing);
    if (row == nullptr) {
        sp.backup();
        if (KwParseClauseExpression(sp, true, true, kKwParseErrorOpenEncoding, encoding_) !=
            kKwParseOk)
            return kKwParseError;
        row = KwParseNextWord(sp, kKwKeywordSubTableOpenMode, none);
        if (row == nullptr)
            return KwParseFail(sp, kKwParseErrorOpenMode);
        if (row->id == kOpenModeBinary)
            return KwParseFail(sp, kKwParseErrorOpenBinaryEncoding);
    }
    if (row->id == kOpenModeText || row->id == kOpenModeBinary) {
        text_mode_ = row->id == kOpenModeText;
        row = KwParseNextWord(sp, kKwKeywordSubTableOpenMode, none);
        if (none)
            return KwParseFail(sp, kKwParseErrorOpenModeMissing);
        if (row == nullptr)
            return KwParseFail(sp, kKwParseErrorOpenMode);
    }
    mode_ = row->id;
    return kKwParseOk;
}

// The callback message and the verification of a socket. "with verification" may also come
// without a message before it: a connection opened to wait for may name the host to check too.
KwParseStatus KwOpen::parseClauses(KwScriptTokenizer& sp) {
    bool with = KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith);
    bool verification = with && KwParseAccepts(sp, kKwKeywordSubTableCertificate,
                                               kKwTokenTypePlain, kCertificateVerification);
    if (with && !verification) {
        KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypeChunk,
                       0); // "message", "callback" ...
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorOpenWith, message_) != kKwParseOk)
            return kKwParseError;
        if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith)) {
            if (!KwParseAccepts(sp, kKwKeywordSubTableCertificate, kKwTokenTypePlain,
                                kCertificateVerification))
                return KwParseFail(sp, kKwParseErrorOpenWith);
            verification = true;
        }
    }
    if (verification &&
        KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatFor)) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierHost))
            return KwParseFail(sp, kKwParseErrorOpenNoHost);
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorOpenHost, host_) != kKwParseOk)
            return kKwParseError;
    }
    return ParseWithoutVerification(sp, verify_);
}

bool KwOpen::evalEncoding(KwExecContext& ctxt, uint32_t& r_encoding) {
    if (encoding_ == nullptr) {
        r_encoding = text_mode_ ? kKwFileTextDetect : kKwFileTextBinary;
        return true;
    }
    KwStringRef name;
    if (!ctxt.evalExprAsString(encoding_, kKwExecErrorOpenUnknownEncoding, name))
        return false;
    KwStringEncoding encoding;
    bool known = KwStringIsEqualToCString(name, "binary", kKwStringOptionCaseless);
    if (known)
        r_encoding = kKwFileTextBinary;
    else if (!(known = KwStringsLookUpTextEncoding(name, encoding)))
        ctxt.throwError(kKwExecErrorOpenUnknownEncoding);
    else if (!(known = FileEncodingOf(encoding, r_encoding)))
        ctxt.throwError(kKwExecErrorOpenUnsupportedEncoding);
    KwValueRelease(name);
    return known;
}

void KwOpen::exec(KwExecContext& ctxt) {
    if (stack_open_ != nullptr) {
        stack_open_->exec(ctxt);
        return;
    }
    ctxt.setTheResultToEmpty();
    if (kind_ == kKwChannelPrinting) {
        openPrinting(ctxt);
        return;
    }
    KwNameRef name;
    if (!ctxt.evalExprAsName(name_, kKwExecErrorOpenName, name))
        return;
    uint32_t encoding;
    const KwChannelRoutines* channel = KwChannelFind(kind_);
    if (evalEncoding(ctxt, encoding)) {
        if (kind_ == kKwChannelProcess && elevated_)
            KwFilesExecOpenElevatedProcess(ctxt, name, mode_, encoding);
        else if (kind_ == kKwChannelSocket)
            openSocket(ctxt, name);
        else if (channel->open != nullptr)
            channel->open(ctxt, name, mode_, encoding);
    }
    KwValueRelease(name);
}

void KwOpen::openSocket(KwExecContext& ctxt, KwNameRef name) {
    KwNameRef message, host = nullptr;
    if (!KwChannelEvalMessage(ctxt, message_, message))
        return;
    bool evaluated = host_ == nullptr || ctxt.evalExprAsName(host_, kKwExecErrorOpenHost, host);
    if (evaluated && secure_)
        KwNetworkExecOpenSecureSocket(ctxt, name, message, host, verify_);
    else if (evaluated)
        (datagram_ ? KwNetworkExecOpenDatagramSocket : KwNetworkExecOpenSocket)(ctxt, name,
                                                                               message, host);
    for (KwNameRef held : {message, host})
        if (held != nullptr)
            KwValueRelease(held);
}

void KwOpen::openPrinting(KwExecContext& ctxt) {
    if (print_destination_ == nullptr) {
        if (with_dialog_)
            KwPrintingExecOpenPrintingWithDialog(ctxt, as_sheet_);
        else
            KwPrintingExecOpenPrinting(ctxt);
        return;
    }
    KwStringRef file;
    if (!ctxt.evalExprAsString(name_, kKwExecErrorOpenName, file))
        return;
    KwArrayRef options = nullptr;
    if (ctxt.evalOptionalExprAsArray(print_options_, kKwExecErrorOpenPrintingOptions, options))
        KwPrintingExecOpenPrintingToDestination(ctxt, print_destination_, file, options);
    if (options != nullptr)
        KwValueRelease(options);
    KwValueRelease(file);
}

KwClose::~KwClose() {
    delete name_;
    delete object_;
}

namespace {
constexpr uint32_t kShowHideWindow = 14; // "window" of the show and hide words
} // namespace

// A close without a channel word closes a stack: the one the chunk names, or after a window
// word (as "close window") the default stack.
uint32_t KwClose::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableOpenKind, none);
    if (none)
        return KwParseFail(sp, kKwParseErrorCloseNothing);
    if (row != nullptr && row->id == kKwChannelPrinting) {
        kind_ = kKwChannelPrinting;
        return kKwParseOk;
    }
    if (row == nullptr) {
        // A visual-effect word ("close", "card" ...) with at most "window" after it is the
        // default stack; anything longer names an object ("close card 2").
        const KwKeywordRow* effect;
        if (sp.lookup(kKwKeywordSubTableVisualEffect, effect) == kKwParseOk) {
            KwScriptTokenizer ahead(sp);
            KwParseAccepts(ahead, kKwKeywordSubTableShowHide, kKwTokenTypePlain, kShowHideWindow);
            KwScriptTokenizer end(ahead);
            uint32_t type;
            if (KwParseIsLineEnd(end.next(type))) {
                sp = ahead;
                return kKwParseOk;
            }
        }
        sp.backup();
        return KwChunkParseClause(sp, false, kKwParseErrorCloseObject, object_);
    }
    if (KwChannelFind(row->id) == nullptr)
        return KwChannelRefuse(sp, "close", row->id);
    kind_ = row->id;
    return KwParseClauseExpression(sp, false, true, kKwParseErrorCloseName, name_);
}

void KwClose::exec(KwExecContext& ctxt) {
    if (kind_ == kKwChannelStack) {
        closeStack(ctxt);
        return;
    }
    if (kind_ == kKwChannelPrinting) {
        KwPrintingExecClosePrinting(ctxt);
        return;
    }
    KwNameRef name;
    if (!ctxt.evalExprAsName(name_, kKwExecErrorCloseName, name))
        return;
    const KwChannelRoutines* channel = KwChannelFind(kind_);
    if (channel->close != nullptr)
        channel->close(ctxt, name);
    KwValueRelease(name);
}

KwAccept::~KwAccept() {
    delete port_;
    delete message_;
}

uint32_t KwAccept::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseAccepts(sp, kKwKeywordSubTableSocket, kKwTokenTypePlain, kSocketSecure))
        secure_ = true;
    else if (KwParseAccepts(sp, kKwKeywordSubTableSocket, kKwTokenTypePlain, kSocketDatagram))
        datagram_ = true;
    for (int i = 0; i < 3; i++) // "connections", "on" and "port", in any order
        KwParseAccepts(sp, kKwKeywordSubTableSocket, kKwTokenTypePlain, kSocketConnections);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorAccept, port_) != kKwParseOk)
        return kKwParseError;
    KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith);
    KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypeChunk, 0); // "message" ...
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorAccept, message_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith)) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableCertificate, kKwTokenTypePlain,
                            kCertificateVerification))
            return KwParseFail(sp, kKwParseErrorOpenWith);
    }
    bool verify = false; // read for the grammar's sake: only a secure listener would take it
    if (ParseWithoutVerification(sp, verify) != kKwParseOk)
        return kKwParseError;
    // A TLS server needs a certificate and a private key of its own, and nothing names where a
    // listener would take them from: secure listeners are refused ("accept secure socket").
    if (secure_)
        return KwChannelRefuse(sp, "accept secure", kKwChannelSocket);
    return kKwParseOk;
}

void KwAccept::exec(KwExecContext& ctxt) {
    uint32_t port;
    if (!ctxt.evalExprAsUInt(port_, kKwExecErrorAcceptOperand, port))
        return;
    KwNameRef message;
    if (!ctxt.evalExprAsName(message_, kKwExecErrorAcceptOperand, message))
        return;
    // A port past 65535 names none: it does not wrap round onto another one.
    if (port > 65535)
        ctxt.setTheResultToCString("not a valid port");
    else if (datagram_)
        KwNetworkExecAcceptDatagramConnectionsOnPort(ctxt, uint16_t(port), message);
    else
        KwNetworkExecAcceptConnectionsOnPort(ctxt, uint16_t(port), message);
    KwValueRelease(message);
}

void KwClose::closeStack(KwExecContext& ctxt) {
    if (object_ == nullptr) {
        KwInterfaceExecCloseDefaultStack(ctxt);
        return;
    }
    KwObjectAndPart found;
    if (!object_->getObjectOrThrow(ctxt, found, true) ||
        found.object->getType() != kKwObjectTypeStack) {
        ctxt.throwError(kKwExecErrorCloseNotAStack);
        return;
    }
    KwInterfaceExecCloseStack(ctxt, KwStackFromObject(found.object));
}
