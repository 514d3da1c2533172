// The Text module over the font list and the engine's fonts.
#include "text/exec-text.h"

#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "base/text-style.h"
#include "base/value-helpers.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "system/system-paths.h"
#include "text/font-list.h"
#include "text/font.h"

#include <cmath>

namespace {

// The count has to match the number of placeholders in the format, because it decides how many
// arguments are passed. The bounds hold an origin and a size, so the four-number form works out
// the right and bottom edges: left 2, top -12, width 40, height 15 gives "2,-12,42,3".
bool FormatNumbers(KwStringRef& r_result, const char* format, const KwTextBounds& b,
                   uint32_t count) {
    switch (count) {
    case 1:
        return KwStringFormat(r_result, format, b.width);
    case 2:
        return KwStringFormat(r_result, format, b.width, b.height);
    default:
        return KwStringFormat(r_result, format, b.left, b.top, b.left + b.width, b.top + b.height);
    }
}

// The native characters of the text read as UTF-16 code units in the machine's order.
bool TextFromUnicodeData(KwStringRef text, KwStringRef& r_text) {
    // Encoding gives one byte per native character, and decoding takes those bytes in pairs, so
    // two native characters become one code unit. On a little-endian machine characters 65 and 0
    // give "A". The data in between is released whether or not the decoding works.
    KwDataRef data;
    if (!KwStringEncode(text, kKwStringEncodingNative, false, data))
        return false;
    bool made = KwStringDecode(data, kKwStringEncodingUTF16, false, r_text);
    KwValueRelease(data);
    return made;
}

} // namespace

// The type goes only to the font list, so the seven interface names are answered whatever type is
// asked for.
void KwTextEvalFontNames(KwExecContext& ctxt, KwStringRef type, KwStringRef& r_names) {
    KwStringRef families;
    if (!KwFontListCopyNames(type, families)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool made = KwStringFormat(r_names, "%@\n%@\n%@\n%@\n%@\n%@\n%@\n%@", KwN_fontDefault,
                               KwN_fontStyledText, KwN_fontMenu, KwN_fontText,
                               KwN_fontMessage, KwN_fontTooltip, KwN_fontSystem,
                               families);
    KwValueRelease(families);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void KwTextEvalFontLanguage(KwExecContext&, KwStringRef name, KwNameRef& r_language) {
    r_language = static_cast<KwNameRef>(KwValueRetain(KwCharsetNumberToName(KwFontListGetCharset(name))));
}

void KwTextEvalFontSizes(KwExecContext& ctxt, KwStringRef name, KwStringRef& r_sizes) {
    if (!KwFontListCopySizes(name, r_sizes))
        ctxt.setStatus(kKwExecStatusError);
}

void KwTextEvalFontStyles(KwExecContext& ctxt, KwStringRef, uint32_t, KwStringRef& r_styles) {
    if (!KwStringCreateWithCString("plain\nbold\nitalic\nbold-italic", r_styles))
        ctxt.setStatus(kKwExecStatusError);
}

void KwTextExecStartUsingFont(KwExecContext&, KwStringRef path, bool globally) {
    KwStringRef resolved;
    // The path is released only inside the branch, as it is set only when resolving succeeds. A
    // path that cannot be resolved and a file that cannot be loaded end in the same result text.
    bool loaded = KwS_resolvepath(path, resolved);
    if (loaded) {
        loaded = KwFontLoadFile(resolved, globally);
        KwValueRelease(resolved);
    }
    if (loaded)
        KwResultClear();
    else
        KwResultSetText("can't load font file");
}

void KwTextExecStopUsingFont(KwExecContext&, KwStringRef path) {
    KwStringRef resolved;
    bool unloaded = KwS_resolvepath(path, resolved);
    if (unloaded) {
        unloaded = KwFontUnloadFile(resolved);
        KwValueRelease(resolved);
    }
    if (unloaded)
        KwResultClear();
    else
        KwResultSetText("can't unload font file");
}

void KwTextGetFontFilesInUse(KwExecContext& ctxt, KwStringRef& r_paths) {
    uindex_t count;
    KwStringRef* paths;
    KwListRef list;
    // On success both the array and each string in it belong to this function.
    if (!KwFontListLoadedFiles(count, paths)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool made = KwListCreateMutable('\n', list);
    // The loop runs to the end even after an append has failed, since every path still has to be
    // released; the && only stops further appends.
    for (uindex_t i = 0; i < count; i++) {
        made = made && KwListAppend(list, paths[i]);
        KwValueRelease(paths[i]);
    }
    KwMemoryDeleteArray(paths);
    // This call uses up the list whether it succeeds or not, so only the other branch releases it.
    if (made)
        made = KwListCopyAsStringAndRelease(list, r_paths);
    else if (list != nullptr)
        KwValueRelease(list);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void KwTextEvalMeasureText(KwExecContext& ctxt, KwObject* object, KwStringRef text,
                           KwStringRef mode, bool unicode, KwStringRef& r_result) {
    static const struct {
        const char* name;
        const char* format;
        uint32_t count;
    } kModes[] = {{"width", "%d", 1}, {"size", "%d,%d", 2}, {"bounds", "%d,%d,%d,%d", 4}};
    // No mode means the first row, the width. A given mode starts from null instead, so that a
    // name matching no row is seen as a failure below.
    const auto* chosen = &kModes[0];
    if (mode != nullptr) {
        chosen = nullptr;
        for (const auto& row : kModes)
            if (KwStringIsEqualToCString(mode, row.name, kKwStringOptionFolded))
                chosen = &row;
    }
    KwStringRef measured = nullptr;
    KwTextBounds bounds;
    // The order matters: the mode is checked before its format is used, and the text is set before
    // it is measured. The comma expression takes a reference to the text and yields true, so both
    // branches leave one to release.
    bool done = chosen != nullptr &&
                (unicode ? TextFromUnicodeData(text, measured)
                         : (measured = static_cast<KwStringRef>(KwValueRetain(text)), true)) &&
                object->measureText(measured, bounds) &&
                FormatNumbers(r_result, chosen->format, bounds, chosen->count);
    KwValueRelease(measured);
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

bool KwUnicodeCharsToNative(const unichar_t* units, uindex_t count, char_t& r_native) {
    if (count == 1) {
        unichar_t unit = units[0];
        // These units keep their number, so 233 comes back as 233. Units 128 to 159 and those
        // above 255 go through the mapping, which may find no native character.
        if (unit < 128 || (unit >= 160 && unit <= 255)) {
            r_native = char_t(unit);
            return true;
        }
        return KwUnicodeCodepointToNativeChar(unit, r_native);
    }
    // The base must lie from "A" to "z" and the mark from 768 to 807, so 101 followed by 769 asks
    // for an e with an acute accent. Any other pair, an empty run or a longer one is answered
    // false.
    if (count == 2 && units[0] >= 65 && units[0] <= 122 && units[1] >= 768 && units[1] <= 807)
        return KwUnicodeComposeToNativeChar(units[0], units[1], r_native);
    return false;
}
