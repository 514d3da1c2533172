// The grammar and running of import and export.
#include "syntax/import-export-commands.h"

#include "base/display-colors.h"
#include "base/exec-errors.h"
#include "controls/exec-import-media.h"
#include "controls/exec-interface-widgets.h"
#include "controls/hc-conversion.h"
#include "controls/widget.h"
#include "exec/exec-context.h"
#include "script/exec-extensions.h"
#include "images/exec-import-export.h"
#include "images/image-export.h"
#include "objects/object.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"

#include <new>
#include <string>
#include <vector>

namespace {

// Ids from several keyword tables, compared with a row's id. kSourceArray is also stored in
// source_ and format_ beside the format ids, so it must differ from all of them. The raw formats
// are tested as ranges (17 to 21, and 18 to 21 for the channel orders), so a new id inside those
// ranges would count as raw.
enum : uint32_t {
    kFormatAudioClip = 1,
    kFormatDisplay = 2,
    kFormatEps = 3,
    kFormatGif = 4,
    kFormatMask = 6,
    kFormatPng = 7,
    kFormatSnapshot = 8,
    kFormatStack = 9,
    kFormatVideoClip = 10,
    kFormatRaw = 17,
    kFormatArgb = 18,
    kFormatBgra = 21,
    kFormatRawIndexed = 26,
    kSourceArray = 28,
    kChunkStack = 41,
    kChunkWidget = 59,
    kPropertyRectangle = 263,
    kPropertySize = 354,
    kPropertyMetadata = 591,
    kPrepositionAs = 2,
    kChannelFile = 3,
};

// True for 17 to 21 and for 26; the ids 22 to 25 between them are not raw.
bool IsRaw(uint32_t format) {
    return (format >= kFormatRaw && format <= kFormatBgra) || format == kFormatRawIndexed;
}

// The next token as a format word (its id), else 0 with the token stepped back over.
uint32_t NextFormat(KwScriptTokenizer& sp) {
    bool none;
    const KwKeywordRow* row = KwParseNextWord(sp, kKwKeywordSubTableImportExport, none);
    if (row != nullptr)
        return row->id;
    // Only a word that was read but is not in the table has to be given back; with none set the
    // position is left alone.
    if (!none)
        sp.backup();
    return 0;
}

bool ParseChunk(KwScriptTokenizer& sp, bool destination, KwChunk*& r_chunk) {
    // r_chunk keeps the chunk even when its parse fails. Callers pass a member of the statement or
    // its clause, whose destructor deletes it, so nothing is freed here.
    r_chunk = new (std::nothrow) KwChunk(destination);
    return r_chunk != nullptr && r_chunk->parse(sp, false) == kKwParseOk;
}

// After "from" of a snapshot: a rectangle, a window or an object; then the size clause.
KwParseStatus ParseSnapshotClause(KwScriptTokenizer& sp, KwSnapshotClause& x_clause) {
    // For the failures found here; KwParseClauseExpression is handed the error code itself, so its
    // failures are returned as they are.
    auto fail = [&]() { return KwParseFail(sp, kKwParseErrorSnapshotClause); };
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0)) {
        // Cleared when a rectangle comes without an "of" after it. "from rect 0,0,50,50" thus
        // skips both branches below, while adding "of" and a window goes into the first. An object
        // is taken only when there is no rectangle, so the clause never holds both a window and an
        // object.
        bool window_follows = true;
        if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty,
                           kPropertyRectangle)) {
            if (KwParseClauseExpression(sp, false, true, kKwParseErrorSnapshotClause,
                                        x_clause.rectangle) != kKwParseOk)
                return kKwParseError;
            window_follows = KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
        }
        if (window_follows &&
            KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkStack)) {
            if (KwParseClauseExpression(sp, false, true, kKwParseErrorSnapshotClause,
                                        x_clause.window) != kKwParseOk)
                return kKwParseError;
            // The "of" and the display are both optional; without the display word the window
            // stands alone and x_clause.display stays null.
            KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
            if (NextFormat(sp) == kFormatDisplay &&
                KwParseClauseExpression(sp, false, true, kKwParseErrorSnapshotClause,
                                        x_clause.display) != kKwParseOk)
                return kKwParseError;
        } else if (window_follows && x_clause.rectangle == nullptr) {
            if (!ParseChunk(sp, false, x_clause.object))
                return fail();
            bool with = KwParseAcceptsWord(sp, "with");
            // Tried only when "with" was absent. "with effects" sets the flag, "without effects"
            // clears it, and when neither word is there the clause keeps its default.
            bool without = !with && KwParseAcceptsWord(sp, "without");
            if (with && KwParseAcceptsWord(sp, "metadata")) {
                sp.backup(); // the metadata clause: "with" is read again there
                sp.backup();
            } else if (with || without) {
                if (!KwParseAcceptsWord(sp, "effects"))
                    return fail();
                x_clause.effects = with;
            }
        }
    }
    // Checked whether or not there was a "from", so a size can be given on its own.
    if (KwParseAcceptsWord(sp, "at")) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertySize))
            return fail();
        return KwParseClauseExpression(sp, false, true, kKwParseErrorSnapshotClause, x_clause.size);
    }
    return kKwParseOk;
}

// The snapshot the clause names, its texts and optional rectangle and size evaluated into the
// caller's storage; false with an error.
struct EvaluatedSnapshot {
    // Points into the other members (rectangle, size and the two strings), so this struct has to
    // stay alive, and stay where it is, until the call that uses the request has returned.
    KwSnapshotRequest request;
    KwRectangle rectangle{};
    KwPoint size{};
    KwStringRef window = nullptr, display = nullptr;
    // Releases the strings however evaluate ended, including when the window evaluated and the
    // display then failed.
    ~EvaluatedSnapshot() {
        for (KwStringRef text : {window, display})
            if (text != nullptr)
                KwValueRelease(text);
    }
    bool evaluate(KwExecContext& ctxt, const KwSnapshotClause& clause, uint16_t rect_error,
                  uint16_t size_error, uint16_t operand_error) {
        // Both pointers start at this struct's storage and go in with nullptr as the default, so a
        // clause that was not written can reach the request as null instead of as a zero rectangle
        // or point.
        KwRectangle* rect = &rectangle;
        KwPoint* at = &size;
        if (!ctxt.evalOptionalExprAsRect(clause.rectangle, nullptr, rect_error, rect) ||
            !ctxt.evalOptionalExprAsPoint(clause.size, nullptr, size_error, at))
            return false;
        request.rectangle = rect;
        request.size = at;
        request.effects = clause.effects;
        // With neither an object nor a window the request keeps its default source, and just the
        // rectangle, size and effects are filled in.
        if (clause.object != nullptr) {
            KwObjectAndPart object;
            if (!clause.object->getObjectOrThrow(ctxt, object, true)) {
                ctxt.throwError(operand_error);
                return false;
            }
            request.source = KwSnapshotSource::kObject;
            request.object = object.object;
        } else if (clause.window != nullptr) {
            if (!ctxt.evalExprAsString(clause.window, operand_error, window) ||
                !ctxt.evalOptionalExprAsString(clause.display, operand_error, display))
                return false;
            request.source = KwSnapshotSource::kWindow;
            request.window = window;
            request.display = display;
        }
        return true;
    }
};

// Lines of colours; false when there are none or one does not read.
bool ParseColorList(KwStringRef text, std::vector<KwPaletteColor>& r_colors) {
    char* chars = nullptr;
    if (!KwStringConvertToCString(text, chars))
        return false;
    std::string all(chars);
    // The copy in all is what the loop reads, so the buffer can go at once and the early returns
    // below have nothing to free.
    KwMemoryDeallocate(chars);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        std::string line =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Steps past the newline, or to the end when there is none. For "red\nblue\n" start goes
        // 0, 4, 9 and stops at the size of 9, so a closing newline adds no empty line. An empty
        // line in the middle is still handed to parseColor.
        start = end == std::string::npos ? all.size() : end + 1;
        KwStringRef piece = nullptr, name = nullptr;
        KwColor color;
        bool read = KwStringCreateWithCString(line.c_str(), piece) &&
                    KwDisplayColors::parseColor(piece, color, name);
        // Released before the result is tested, because either string may exist even when the
        // colour did not read.
        for (KwStringRef s : {piece, name})
            if (s != nullptr)
                KwValueRelease(s);
        // Colours read before the bad line stay in r_colors, so the list may be used only when the
        // answer is true.
        if (!read)
            return false;
        r_colors.push_back({color.red, color.green, color.blue});
    }
    // An empty text never enters the loop and is refused here, which the caller reports as a
    // palette error.
    return !r_colors.empty();
}

} // namespace

// The parse fills in only what was written; deleting the members left null does nothing.
KwSnapshotClause::~KwSnapshotClause() {
    delete rectangle;
    delete window;
    delete display;
    delete object;
    delete size;
}

KwExport::~KwExport() {
    delete file_;
    delete mask_file_;
    delete palette_colors_;
    delete color_count_;
    delete object_;
    delete destination_;
    delete metadata_;
}

uint32_t KwExport::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    // Read and given back only to tell a statement with nothing after it from one whose first word
    // is wrong.
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorExportNothing);
    sp.backup();
    // source_ is what gets exported and format_ how it is written. They start equal and an "as"
    // clause changes only format_: "export snapshot to file f as png" ends with source_ 8 and
    // format_ 7. Zero means the word was no format, so an object chunk is read from it.
    source_ = format_ = NextFormat(sp);
    if (source_ == 0 && !ParseChunk(sp, false, object_))
        return KwParseFail(sp, kKwParseErrorExportFormat);
    if (source_ == kFormatSnapshot && ParseSnapshotClause(sp, snapshot_) != kKwParseOk)
        return kKwParseError;
    // The metadata stands before the "to". A "with" that ParseSnapshotClause stepped back over is
    // read again here.
    if (KwParseAcceptsWord(sp, "with") || KwParseAcceptsWord(sp, "and")) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyMetadata))
            return KwParseFail(sp, kKwParseErrorSnapshotClause);
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorSnapshotClause, metadata_) !=
            kKwParseOk)
            return kKwParseError;
    }
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorExportTo);
    // Not tried once metadata was given. The earlier source is overwritten, which sends exec into
    // its array branch, where neither a format nor a snapshot clause is looked at.
    if (metadata_ == nullptr && KwParseAcceptsWord(sp, "array")) {
        source_ = kSourceArray;
        return ParseChunk(sp, true, destination_) ? kKwParseOk
                                                  : KwParseFail(sp, kKwParseErrorExportArray);
    }
    // From here on exactly one of file_ and destination_ is set; exec relies on this when it has
    // data to put.
    if (KwParseAccepts(sp, kKwKeywordSubTableOpenKind, kKwTokenTypePlain, kChannelFile)) {
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorExportFile, file_) != kKwParseOk)
            return kKwParseError;
    } else if (!ParseChunk(sp, true, destination_)) {
        return KwParseFail(sp, kKwParseErrorExportDestination);
    }
    // Before the "as" clause a "with" can only introduce the mask file; after it, "with"
    // introduces a palette.
    if (KwParseAcceptsWord(sp, "with")) {
        if (NextFormat(sp) != kFormatMask)
            return KwParseFail(sp, kKwParseErrorExportMaskWord);
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorExportMaskFile, mask_file_) !=
            kKwParseOk)
            return kKwParseError;
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAs)) {
        format_ = NextFormat(sp);
        if (format_ == 0)
            return KwParseFail(sp, kKwParseErrorExportFormat);
        if (format_ == kFormatRaw) {
            // An optional channel order after raw. Ids 18 to 21 replace the format; another format
            // word is stepped back over here, while for 0 NextFormat has already done so.
            uint32_t order = NextFormat(sp);
            if (order >= kFormatArgb && order <= kFormatBgra)
                format_ = order;
            else if (order != 0)
                sp.backup();
        }
    }
    // For the other formats a "with" is left unread.
    if ((format_ == kFormatGif || format_ == kFormatPng || IsRaw(format_)) &&
        KwParseAcceptsWord(sp, "with")) {
        auto fail = [&]() { return KwParseFail(sp, kKwParseErrorExportPalette); };
        if (KwParseAcceptsWord(sp, "palette")) {
            palette_kind_ = KwExportPalette::kGiven;
            if (KwParseClauseExpression(sp, false, true, kKwParseErrorExportPalette,
                                        palette_colors_) != kKwParseOk)
                return kKwParseError;
            // Plain raw with a given palette becomes the indexed form; a channel order that was
            // written out is kept.
            if (format_ == kFormatRaw)
                format_ = kFormatRawIndexed;
            return kKwParseOk;
        }
        if (KwParseAcceptsWord(sp, "standard")) {
            if (!KwParseAcceptsWord(sp, "palette"))
                return fail();
            palette_kind_ = KwExportPalette::kWeb;
        } else {
            // Covers "optimized palette" and a count: "with 16 colors optimized palette" stores 16
            // in color_count_ and then skips the second, optional "optimized". Without a count
            // color_count_ stays null.
            palette_kind_ = KwExportPalette::kOptimised;
            if (!KwParseAcceptsWord(sp, "optimized")) {
                if (KwParseClauseExpression(sp, false, true, kKwParseErrorExportPalette,
                                            color_count_) != kKwParseOk)
                    return kKwParseError;
                if (!KwParseAcceptsWord(sp, "color") && !KwParseAcceptsWord(sp, "colors"))
                    return fail();
                KwParseAcceptsWord(sp, "optimized");
            }
            if (!KwParseAcceptsWord(sp, "palette"))
                return fail();
        }
    }
    // Raw without a channel order defaults to ARGB, so exec never hands plain kFormatRaw to an
    // image export.
    if (format_ == kFormatRaw)
        format_ = kFormatArgb;
    return kKwParseOk;
}

void KwExport::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (source_ == kSourceArray) {
        // A widget exports its kind and its module's state; any other object the empty array.
        KwObjectAndPart object;
        // Possible because "to array" is also accepted after a format word such as snapshot, where
        // no object chunk was read.
        if (object_ == nullptr) {
            ctxt.throwError(kKwExecErrorExportNotImage);
            return;
        }
        if (!object_->getObjectOrThrow(ctxt, object, true)) {
            ctxt.throwError(kKwExecErrorExportSource);
            return;
        }
        KwArrayRef described = nullptr;
        KwWidget* widget = KwWidgetFromObject(object.object);
        // described stays null for an object that is no widget. This is not an error: the shared
        // empty array is put instead, and that one is not released below.
        if (widget != nullptr && !widget->copyAsArray(described)) {
            KwExtensionCatchError(ctxt);
            return;
        }
        if (!destination_->put(ctxt, 7, described != nullptr ? described : kKwEmptyArray))
            ctxt.throwError(kKwExecErrorExportWrite);
        if (described != nullptr)
            KwValueRelease(described);
        return;
    }
    // All start null so that finish can run at any point. Past this line each return has to call
    // finish first, or the references and the palette settings leak.
    KwStringRef file = nullptr, mask_file = nullptr;
    KwArrayRef metadata_array = nullptr;
    KwImagePaletteSettings palette;
    KwImageMetadata metadata{};
    KwDataRef data = nullptr;
    auto finish = [&]() {
        for (KwValueRef value : {KwValueRef(file), KwValueRef(mask_file),
                                 KwValueRef(metadata_array), KwValueRef(data)})
            if (value != nullptr)
                KwValueRelease(value);
        KwImagePaletteSettingsFree(palette);
    };
    // Stops at the first failure, so later expressions are not evaluated; finish releases whatever
    // was obtained by then.
    if (!ctxt.evalOptionalExprAsString(file_, kKwExecErrorExportFileName, file) ||
        !ctxt.evalOptionalExprAsString(mask_file_, kKwExecErrorExportFileName, mask_file) ||
        !ctxt.evalOptionalExprAsArray(metadata_, kKwExecErrorExportSource, metadata_array) ||
        (metadata_array != nullptr && !KwImageMetadataFromArray(ctxt, metadata_array, metadata))) {
        finish();
        return;
    }
    // Left as constructed when the statement named a format instead of an object.
    KwObjectAndPart object;
    if (object_ != nullptr && !object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorExportSource);
        finish();
        return;
    }
    if (palette_kind_ == KwExportPalette::kWeb) {
        KwInterfaceEvalWebSafeImagePaletteSettings(ctxt, palette);
    } else if (palette_kind_ == KwExportPalette::kOptimised) {
        // Zero stands for no count and is passed on as null, so a written count of 0 acts as if it
        // had been left out.
        uint32_t count = 0;
        if (ctxt.evalOptionalExprAsUInt(color_count_, 0, kKwExecErrorOptimalPalette, count))
            KwInterfaceEvalOptimalImagePaletteSettings(ctxt, count != 0 ? &count : nullptr,
                                                       palette);
    } else if (palette_kind_ == KwExportPalette::kGiven) {
        KwStringRef text = nullptr;
        std::vector<KwPaletteColor> colors;
        if (ctxt.evalExprAsString(palette_colors_, kKwExecErrorCustomPalette, text)) {
            // The text is released after either outcome, since it was evaluated successfully.
            if (ParseColorList(text, colors))
                KwInterfaceEvalCustomImagePaletteSettings(ctxt, colors.data(),
                                                          uint32_t(colors.size()), palette);
            else
                ctxt.throwError(kKwExecErrorCustomPalette);
            KwValueRelease(text);
        }
    }
    // The palette branches record their errors in the context without returning; this one check
    // stops the export for all of them.
    if (ctxt.hasError()) {
        finish();
        return;
    }
    // Holds the addresses of the local palette and metadata, so finish may run only after the
    // export call. A palette kind of 0 means none was asked for and is passed as null.
    KwExportRequest request{format_, palette.kind != 0 ? &palette : nullptr,
                            metadata_array != nullptr ? &metadata : nullptr};
    if (source_ == kFormatSnapshot) {
        // Lives to the end of this block, which keeps the strings and rectangle its request points
        // to valid during the export.
        EvaluatedSnapshot snapshot;
        if (snapshot.evaluate(ctxt, snapshot_, kKwExecErrorImportOperand, kKwExecErrorExportSource,
                              kKwExecErrorExportSource)) {
            if (file != nullptr)
                KwInterfaceExecExportSnapshotToFile(ctxt, snapshot.request, request, file,
                                                    mask_file);
            else
                KwInterfaceExecExportSnapshot(ctxt, snapshot.request, request, data);
        }
    } else if (file != nullptr) {
        KwInterfaceExecExportImageToFile(ctxt, object.object, request, file, mask_file);
    } else {
        KwInterfaceExecExportImage(ctxt, object.object, request, data);
    }
    // data is filled only by the exports without a file, and in that case the parse has set
    // destination_. An export that failed puts nothing, so the destination keeps its old value.
    if (!ctxt.hasError() && data != nullptr && !destination_->put(ctxt, 7, data))
        ctxt.throwError(kKwExecErrorExportWrite);
    finish();
}

KwImport::~KwImport() {
    delete file_;
    delete mask_file_;
    delete container_;
}

uint32_t KwImport::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorImportNothing);
    sp.backup();
    format_ = NextFormat(sp);
    // The widget word is in the factor table and not among the formats. NextFormat has stepped
    // back over it, so it can be looked up again here; the widget is then recorded by its source,
    // an array.
    if (format_ == 0 && KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkWidget))
        format_ = kSourceArray;
    if (format_ == 0)
        return KwParseFail(sp, kKwParseErrorImportFormat);
    // The clause is the whole statement: no file, mask or container is read, and exec returns
    // before it would need one.
    if (format_ == kFormatSnapshot)
        return ParseSnapshotClause(sp, snapshot_);
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0))
        return KwParseFail(sp, kKwParseErrorImportFrom);
    // A widget comes from an array and nothing else does.
    if (format_ == kSourceArray) {
        if (!KwParseAcceptsWord(sp, "array"))
            return KwParseFail(sp, kKwParseErrorImportChannel);
        // For a widget file_ holds the array's expression and not a file name; exec evaluates it
        // as an array for this format only.
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorImportArray, file_) != kKwParseOk)
            return kKwParseError;
    } else if (!KwParseAccepts(sp, kKwKeywordSubTableOpenKind, kKwTokenTypePlain, kChannelFile)) {
        return KwParseFail(sp, kKwParseErrorImportChannel);
    } else if (KwParseClauseExpression(sp, false, true, kKwParseErrorSnapshotClause, file_) !=
               kKwParseOk) {
        return kKwParseError;
    }
    if (format_ != kSourceArray && KwParseAcceptsWord(sp, "with")) { // a mask file for a picture
        if (NextFormat(sp) == 0)
            return KwParseFail(sp, kKwParseErrorImportMaskWord);
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorImportMaskFile, mask_file_) !=
            kKwParseOk)
            return kKwParseError;
    }
    // The container is optional. Its chunk is parsed as no destination, because it names the
    // object that will hold the import and no value is put into it.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0) ||
        KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, 0)) {
        if (!ParseChunk(sp, false, container_))
            return KwParseFail(sp, kKwParseErrorCreateContainer);
    }
    return kKwParseOk;
}

void KwImport::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (format_ == kFormatSnapshot) {
        EvaluatedSnapshot snapshot;
        if (snapshot.evaluate(ctxt, snapshot_, kKwExecErrorImportOperand, kKwExecErrorImportSize,
                              kKwExecErrorImportOperand))
            KwInterfaceExecImportSnapshot(ctxt, snapshot.request);
        return;
    }
    // Stacks, clips and EPS files each have their routine of one file.
    void (*import_file)(KwExecContext&, KwStringRef) =
        format_ == kFormatStack       ? KwLegacyExecImportHypercardStack
        : format_ == kFormatAudioClip ? KwInterfaceExecImportAudioClip
        : format_ == kFormatVideoClip ? KwInterfaceExecImportVideoClip
        : format_ == kFormatEps       ? KwLegacyExecImportEps
                                      : nullptr;
    // These formats finish here, so a container or mask file in the statement is not evaluated for
    // them.
    if (import_file != nullptr) {
        KwStringRef file = nullptr;
        if (ctxt.evalOptionalExprAsString(file_, kKwExecErrorImportOperand, file)) {
            import_file(ctxt, file != nullptr ? file : kKwEmptyString);
            // Only an evaluated string is released; the shared empty string that stands in for a
            // missing one is not.
            if (file != nullptr)
                KwValueRelease(file);
        }
        return;
    }
    // Widgets and images go into a card or a group (the default stack's current card without one).
    KwObject* container = nullptr;
    if (container_ != nullptr) {
        KwObjectAndPart object;
        if (!container_->getObjectOrThrow(ctxt, object, true))
            return;
        // Checked before the file or array is evaluated, so a wrong kind of container stops the
        // statement with nothing imported.
        KwObjectTypeCode type = object.object->getType();
        if (type != kKwObjectTypeGroup && type != kKwObjectTypeCard) {
            ctxt.throwError(kKwExecErrorCreateContainer);
            return;
        }
        container = object.object;
    }
    if (format_ == kSourceArray) {
        KwArrayRef array = nullptr;
        // The array is released here once the import call returns; a failed evaluation skips both.
        if (ctxt.evalExprAsArray(file_, kKwExecErrorImportWidgetArray, array)) {
            KwInterfaceExecImportWidgetFromArray(ctxt, array, container);
            KwValueRelease(array);
        }
        return;
    }
    KwStringRef file = nullptr, mask_file = nullptr;
    // A missing mask file is passed on as null, whereas a missing file name becomes the empty
    // string.
    if (ctxt.evalOptionalExprAsString(file_, kKwExecErrorImportOperand, file) &&
        ctxt.evalOptionalExprAsString(mask_file_, kKwExecErrorImportOperand, mask_file))
        KwInterfaceExecImportImage(ctxt, file != nullptr ? file : kKwEmptyString, mask_file,
                                   container);
    // Runs after a failure too: when the mask's expression fails, the file name is already held
    // and must be released.
    for (KwStringRef text : {file, mask_file})
        if (text != nullptr)
            KwValueRelease(text);
}
