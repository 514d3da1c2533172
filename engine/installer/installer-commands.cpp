// The installer's own command, "_internal", and its sub-commands.
#include "installer/installer-commands.h"

#include "exec/exec-context.h"
#include "installer/binary-patch.h"
#include "installer/executable-section.h"
#include "installer/installer-host.h"
#include "installer/payload-archive.h"
#include "objects/message-path.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "system/file-handle.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// Parse errors: a sub-command that is none of the table's; more after one; its item.
constexpr uint16_t kParseErrorSubcommand = 494;
constexpr uint16_t kParseErrorTrailing = 496;
constexpr uint16_t kParseErrorItem = 301;
// Execution errors of the operands.
constexpr uint16_t kErrorExtractOperand = 465;
constexpr uint16_t kErrorPatchItem = 858;
constexpr uint16_t kErrorPatchBase = 859;
constexpr uint16_t kErrorPatchFile = 827;
constexpr uint16_t kErrorModule = 828;
constexpr uint16_t kErrorFilePath = 829;
constexpr uint16_t kErrorKeyPath = 830;
constexpr uint16_t kErrorNone = 0;

constexpr uint32_t kPrepositionInto = 7;

// The one open payload, from a file or from the program's ".payload" section.
struct OpenPayload {
    KwPayloadArchive* archive = nullptr;
    KwInstallerMappedFile file;
};
OpenPayload Kwpayload;

enum class Verb {
    kPayloadOpen,
    kPayloadClose,
    kPayloadList,
    kPayloadDescribe,
    kPayloadExtract,
    kPayloadPatch,
    kListTasksWithModule,
    kCanDeleteKey,
    kCanDeleteFile,
    kBounce,
    kBounceCancel,
    kShowBalloon,
};

struct SubcommandRow {
    const char* first;
    const char* second; // null: one word
    Verb verb;
};

constexpr SubcommandRow kSubcommands[] = {
    {"payload", "open", Verb::kPayloadOpen},
    {"payload", "close", Verb::kPayloadClose},
    {"payload", "list", Verb::kPayloadList},
    {"payload", "describe", Verb::kPayloadDescribe},
    {"payload", "extract", Verb::kPayloadExtract},
    {"payload", "patch", Verb::kPayloadPatch},
    {"listTasksWithModule", nullptr, Verb::kListTasksWithModule},
    {"canDeleteKey", nullptr, Verb::kCanDeleteKey},
    {"canDeleteFile", nullptr, Verb::kCanDeleteFile},
    {"bounce", nullptr, Verb::kBounce},
    {"bounceCancel", nullptr, Verb::kBounceCancel},
    {"showBalloon", nullptr, Verb::kShowBalloon},
};

// The token just read is a word spelt exactly so.
bool TokenIsWord(const KwScriptTokenizer& sp, uint32_t type, const char* word) {
    return type == kKwCharClassIdentifier &&
           KwStringIsEqualToCString(sp.tokenString(), word, kKwStringOptionExact);
}

// Holds a string for the rest of a scope.
struct HeldString {
    KwStringRef string;
    ~HeldString() { KwValueRelease(string); }
};

bool AtEndOfStatement(KwScriptTokenizer& sp) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseOk)
        sp.backup();
    return status == kKwParseEndOfLine || status == kKwParseEndOfScript;
}

class Subcommand : public KwStatement {
  public:
    explicit Subcommand(Verb verb) : verb_(verb) {}
    ~Subcommand() override {
        delete first_;
        delete second_;
        delete third_;
    }
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void open(KwExecContext& ctxt);
    void list(KwExecContext& ctxt);
    void describe(KwExecContext& ctxt);
    void extract(KwExecContext& ctxt);
    void patch(KwExecContext& ctxt);
    // The operand as a string; the caller's. False, after adding the code, when it fails.
    bool operand(KwExecContext& ctxt, KwExpression* expression, uint16_t code,
                 KwStringRef& r_text) {
        return ctxt.evalExprAsString(expression, code, r_text);
    }

    Verb verb_;
    KwExpression* first_ = nullptr;
    KwExpression* second_ = nullptr;
    KwExpression* third_ = nullptr;
};

KwParseStatus ParseOne(KwScriptTokenizer& sp, uint16_t code, KwExpression*& r_expression) {
    if (sp.parseExpression(false, true, r_expression) == kKwParseOk)
        return kKwParseOk;
    return code != 0 ? KwParseFail(sp, code) : kKwParseError;
}

uint32_t Subcommand::parse(KwScriptTokenizer& sp) {
    if (verb_ == Verb::kBounce || verb_ == Verb::kBounceCancel)
        return kKwParseOk;
    initPosition(sp);
    switch (verb_) {
    case Verb::kPayloadOpen:
        return AtEndOfStatement(sp) ? kKwParseOk : ParseOne(sp, 0, first_);
    case Verb::kPayloadDescribe:
        return ParseOne(sp, kParseErrorItem, first_);
    case Verb::kPayloadExtract:
        if (ParseOne(sp, kParseErrorItem, first_) != kKwParseOk)
            return kKwParseError;
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
            return kKwParseOk;
        return ParseOne(sp, kParseErrorItem, second_);
    case Verb::kPayloadPatch:
        if (ParseOne(sp, 0, first_) != kKwParseOk ||
            !KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0) ||
            ParseOne(sp, 0, second_) != kKwParseOk ||
            !KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition,
                            kPrepositionInto))
            return kKwParseError;
        return ParseOne(sp, 0, third_);
    case Verb::kListTasksWithModule:
    case Verb::kCanDeleteKey:
    case Verb::kCanDeleteFile:
        return ParseOne(sp, 0, first_);
    case Verb::kShowBalloon:
        if (ParseOne(sp, 0, first_) != kKwParseOk)
            return kKwParseError;
        return ParseOne(sp, 0, second_);
    default:
        return kKwParseOk;
    }
}

void Subcommand::exec(KwExecContext& ctxt) {
    KwStringRef text = nullptr;
    switch (verb_) {
    case Verb::kPayloadOpen:
        open(ctxt);
        return;
    case Verb::kPayloadClose:
        KwInstallerPayloadClose();
        return;
    case Verb::kPayloadList:
        list(ctxt);
        return;
    case Verb::kPayloadDescribe:
        describe(ctxt);
        return;
    case Verb::kPayloadExtract:
        extract(ctxt);
        return;
    case Verb::kPayloadPatch:
        patch(ctxt);
        return;
    case Verb::kListTasksWithModule:
        if (operand(ctxt, first_, kErrorModule, text)) {
            KwStringRef lines = nullptr;
            if (KwInstallerListTasksWithModule(text, lines)) {
                ctxt.setTheResultToValue(lines);
                KwValueRelease(lines);
            }
        }
        break;
    case Verb::kCanDeleteKey:
        if (operand(ctxt, first_, kErrorKeyPath, text))
            ctxt.setTheResultToBool(KwInstallerCanDeleteRegistryKey(text));
        break;
    case Verb::kCanDeleteFile:
        if (operand(ctxt, first_, kErrorFilePath, text))
            ctxt.setTheResultToBool(KwInstallerCanDeleteFilePath(text));
        break;
    case Verb::kShowBalloon: {
        // This host's display has no status-area icon to show a balloon on.
        KwStringRef message = nullptr;
        if (ctxt.evalOptionalExprAsString(first_, kErrorNone, text))
            ctxt.evalOptionalExprAsString(second_, kErrorNone, message);
        if (message != nullptr)
            KwValueRelease(message);
        break;
    }
    case Verb::kBounce:
    case Verb::kBounceCancel:
        return;
    }
    if (text != nullptr)
        KwValueRelease(text);
}

// Without a path the payload is the program's ".payload" section: a little-endian byte count
// and the archive after it, which must lie within the section.
void Subcommand::open(KwExecContext& ctxt) {
    if (Kwpayload.archive != nullptr)
        return;
    KwStringRef path = nullptr;
    if (!ctxt.evalOptionalExprAsString(first_, kErrorNone, path))
        return;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (path != nullptr) {
        bool mapped = KwInstallerMapFile(path, Kwpayload.file);
        KwValueRelease(path);
        if (!mapped) {
            ctxt.setTheResultToCString("could not load paylod from file");
            return;
        }
        bytes = Kwpayload.file.data;
        size = Kwpayload.file.size;
    } else {
        uint32_t section_size = 0;
        const uint8_t* section = KwInstallerFindSection(".payload", section_size);
        if (section != nullptr && section_size >= 4) {
            size = uint32_t(section[0] | section[1] << 8 | section[2] << 16) | uint32_t(section[3])
                                                                                   << 24;
            bytes = section + 4;
        }
        if (bytes == nullptr || size <= 16 || size > section_size - 4) {
            ctxt.setTheResultToCString("could not find payload");
            return;
        }
    }
    if (!KwPayloadArchiveOpen(bytes, size, Kwpayload.archive)) {
        Kwpayload.archive = nullptr;
        KwInstallerUnmapFile(Kwpayload.file);
        ctxt.setTheResultToCString("could not open payload");
        return;
    }
    ctxt.setTheResultToEmpty();
}

// Item names separated by the character 4, which no name holds.
void Subcommand::list(KwExecContext& ctxt) {
    if (Kwpayload.archive == nullptr) {
        ctxt.setTheResultToCString("payload not open");
        return;
    }
    KwStringRef names = nullptr;
    if (!KwStringCreateMutable(0, names))
        return;
    struct Listing {
        KwStringRef names;
        bool first = true;
    } listing{names};
    auto append = [](void* context, KwStringRef name) {
        auto& x_listing = *static_cast<Listing*>(context);
        bool appended = (x_listing.first || KwStringAppendChar(x_listing.names, 4)) &&
                        KwStringAppend(x_listing.names, name);
        x_listing.first = false;
        return appended;
    };
    if (KwPayloadArchiveList(Kwpayload.archive, append, &listing))
        ctxt.setItToValue(names);
    KwValueRelease(names);
}

void Subcommand::describe(KwExecContext& ctxt) {
    KwStringRef item;
    if (!operand(ctxt, first_, kErrorExtractOperand, item))
        return;
    KwPayloadItemInfo info;
    if (Kwpayload.archive == nullptr) {
        ctxt.setTheResultToCString("payload not open");
    } else if (KwPayloadArchiveDescribe(Kwpayload.archive, item, info)) {
        char text[48];
        snprintf(text, sizeof text, ",%u,%u,,%u,", info.crc32, info.uncompressed_size,
                 info.compressed_size);
        KwStringRef description = nullptr;
        if (KwStringCreateWithCString(text, description)) {
            ctxt.setItToValue(description);
            KwValueRelease(description);
        }
    } else {
        ctxt.setTheResultToCString("describe failed");
    }
    KwValueRelease(item);
}

// Where an extraction's pieces go: a file, or "it" as text of a character a byte. After each
// piece the target object, while it lives, gets "payloadProgress" with the item, the bytes so
// far and the whole size.
struct Extraction {
    KwStringRef item;
    KwFileHandle* file;
    std::string bytes;
    KwObjectHandle target;
};

bool TakePiece(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset,
               uint32_t total) {
    auto& x_extraction = *static_cast<Extraction*>(context);
    if (x_extraction.file != nullptr) {
        if (!x_extraction.file->write(bytes, count))
            return false;
    } else {
        x_extraction.bytes.append(reinterpret_cast<const char*>(bytes), count);
    }
    if (KwObject* target = x_extraction.target.getObject()) {
        KwNumberRef delivered = nullptr, size = nullptr;
        if (KwNumberCreateWithUnsignedInteger(offset + count, delivered) &&
            KwNumberCreateWithUnsignedInteger(total, size))
            target->messageWithThreeValues(KwNAME("payloadProgress"), x_extraction.item, delivered,
                                           size);
        for (KwNumberRef number : {delivered, size})
            if (number != nullptr)
                KwValueRelease(number);
    }
    return true;
}

// An item is never written out under a name that is absolute or climbs out with "..", and a file
// is never written through a symbolic link.
void Subcommand::extract(KwExecContext& ctxt) {
    KwStringRef item = nullptr, path = nullptr;
    if (!operand(ctxt, first_, kErrorExtractOperand, item) ||
        !ctxt.evalOptionalExprAsString(second_, kErrorExtractOperand, path)) {
        if (item != nullptr)
            KwValueRelease(item);
        return;
    }
    if (Kwpayload.archive == nullptr) {
        ctxt.setTheResultToCString("payload not open");
    } else {
        Extraction extraction{item, nullptr, {}, Kwtarget};
        ctxt.setItToEmpty();
        bool opened = path == nullptr || KwStringIsEmpty(path) ||
                      (extraction.file = KwInstallerOpenOutputFile(path)) != nullptr;
        if (!opened) {
            ctxt.setTheResultToCString("could not open file");
        } else {
            bool extracted =
                KwInstallerItemNameIsSafe(item) &&
                KwPayloadArchiveExtract(Kwpayload.archive, item, TakePiece, &extraction);
            if (extraction.file == nullptr && !extraction.bytes.empty()) {
                KwStringRef text = nullptr;
                if (KwStringCreateWithNativeChars(
                        reinterpret_cast<const char_t*>(extraction.bytes.data()),
                        uindex_t(extraction.bytes.size()), text)) {
                    ctxt.setItToValue(text);
                    KwValueRelease(text);
                }
            }
            if (extracted)
                ctxt.setTheResultToEmpty();
            else
                ctxt.setTheResultToCString("extract failed");
        }
        if (extraction.file != nullptr)
            extraction.file->close();
    }
    KwValueRelease(item);
    if (path != nullptr)
        KwValueRelease(path);
}

void Subcommand::patch(KwExecContext& ctxt) {
    KwStringRef item = nullptr, base = nullptr, path = nullptr;
    bool evaluated = operand(ctxt, first_, kErrorPatchItem, item) &&
                     operand(ctxt, second_, kErrorPatchBase, base) &&
                     operand(ctxt, third_, kErrorPatchFile, path);
    bool patched = false;
    if (evaluated && Kwpayload.archive == nullptr) {
        ctxt.setTheResultToCString("payload not open");
    } else if (evaluated && KwInstallerItemNameIsSafe(item) && KwInstallerItemNameIsSafe(base)) {
        uint8_t *patch_bytes = nullptr, *base_bytes = nullptr;
        uint32_t patch_size = 0, base_size = 0;
        if (KwPayloadArchiveExtractToMemory(Kwpayload.archive, item, patch_bytes, patch_size) &&
            KwPayloadArchiveExtractToMemory(Kwpayload.archive, base, base_bytes, base_size)) {
            if (KwFileHandle* file = KwInstallerOpenOutputFile(path)) {
                KwPatchMemoryStream patch_stream(patch_bytes, patch_size);
                KwPatchMemoryStream old_stream(base_bytes, base_size);
                KwPatchFileOutput output(file);
                patched = KwBinaryPatchApply(patch_stream, old_stream, output);
                file->close();
            }
        }
        KwMemoryDeallocate(patch_bytes);
        KwMemoryDeallocate(base_bytes);
    }
    if (!patched && (!evaluated || Kwpayload.archive != nullptr))
        ctxt.setTheResultToCString("patch failed");
    for (KwStringRef text : {item, base, path})
        if (text != nullptr)
            KwValueRelease(text);
}

} // namespace

void KwInstallerPayloadClose() {
    if (Kwpayload.archive == nullptr)
        return;
    KwPayloadArchiveClose(Kwpayload.archive);
    Kwpayload.archive = nullptr;
    KwInstallerUnmapFile(Kwpayload.file);
}

KwInstallerCommand::~KwInstallerCommand() {
    delete subcommand_;
}

// The first row whose words are the statement's: the words must be spelt exactly so.
uint32_t KwInstallerCommand::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk || type != kKwCharClassIdentifier)
        return KwParseFail(sp, kParseErrorSubcommand);
    HeldString first{KwValueRetain(sp.tokenString())};
    const SubcommandRow* chosen = nullptr;
    for (const SubcommandRow& row : kSubcommands) {
        if (!KwStringIsEqualToCString(first.string, row.first, kKwStringOptionExact))
            continue;
        if (row.second == nullptr) {
            chosen = &row;
            break;
        }
        uint32_t second_type;
        KwParseStatus read = sp.next(second_type);
        if (read == kKwParseOk && TokenIsWord(sp, second_type, row.second)) {
            chosen = &row;
            break;
        }
        if (read == kKwParseOk)
            sp.backup();
    }
    if (chosen == nullptr)
        return KwParseFail(sp, kParseErrorSubcommand);
    subcommand_ = new (std::nothrow) Subcommand(chosen->verb);
    if (subcommand_ == nullptr || subcommand_->parse(sp) != kKwParseOk)
        return kKwParseError;
    if (!AtEndOfStatement(sp)) {
        uint32_t trailing;
        sp.next(trailing);
        return KwParseFail(sp, kParseErrorTrailing);
    }
    return kKwParseOk;
}

void KwInstallerCommand::exec(KwExecContext& ctxt) {
    subcommand_->exec(ctxt);
    if (ctxt.getStatus() != kKwExecStatusNormal)
        ctxt.setStatus(kKwExecStatusError);
}
