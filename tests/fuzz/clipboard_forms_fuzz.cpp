// Fuzz target: arbitrary bytes on the clipboard as one of the forms another program hands over
// (the first byte picks it: styled text, RTF, HTML, a file list or UTF-16 text) read back as
// text, a file list and a field's paragraphs; a read fails or gives a well-formed result.
#include "base/clipboard.h"
#include "base/name-constants.h"
#include "fuzz-engine-support.h"
#include "objects/object-pool.h"
#include "text-import-fuzz-support.h"
#include "text/clipboard-styled-text.h"
#include "text/ring-walk.h"

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    KwClipboardRegisterStyledTextReader();
    return KwObjectPoolInitialize();
}

constexpr KwClipboardType kForms[] = {kKwClipboardTypeStyledText, kKwClipboardTypeRtf,
                                      kKwClipboardTypeHtml, kKwClipboardTypeFileList,
                                      kKwClipboardTypeUtf8Text};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    if (size == 0)
        return 0;
    KwDataRef bytes = nullptr;
    FuzzRequire(KwDataCreateWithBytes(data + 1, uindex_t(size - 1), bytes));
    KwClipboard board(new KwLocalRawClipboard, false);
    FuzzRequire(board.addForm(kForms[data[0] % std::size(kForms)], bytes));
    KwValueRelease(bytes);
    KwStringRef text = nullptr;
    if (board.copyAsText(text))
        KwValueRelease(text);
    if (board.copyAsFileList(text))
        KwValueRelease(text);
    if (board.copyAsHtml(text))
        KwValueRelease(text);
    KwField field;
    KwParagraph* paragraphs = KwClipboardCopyAsParagraphs(board, &field);
    if (paragraphs != nullptr) {
        FuzzCheckParagraphs(paragraphs);
        KwDeleteRing(paragraphs);
    }
    FuzzDropPendingError();
    return 0;
}
