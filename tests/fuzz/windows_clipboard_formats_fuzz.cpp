// Fuzz target: arbitrary bytes as another program's Windows clipboard data (the first byte picks
// the reader: the "HTML Format" header, a DROPFILES list, a DIB to make a bitmap file of, or text
// with its terminator); each reader fails or gives a result inside the data.
#include "fuzz-support.h"
#include "platform/clipboard-format-rules.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    if (size == 0)
        return 0;
    const uint8_t* bytes = data + 1;
    size_t length = size - 1;
    std::string input(reinterpret_cast<const char*>(bytes), length);
    switch (data[0] % 4) {
    case 0:
        FuzzRequire(KwHtmlClipboardUnwrap(input).size() <= length);
        break;
    case 1: {
        KwStringRef list = nullptr;
        if (KwDropFilesDecode(bytes, length, list)) {
            FuzzRequire(KwStringGetLength(list) <= length);
            KwValueRelease(list);
        }
        break;
    }
    case 2: {
        // A file made of the DIB points inside itself and gives the DIB back.
        std::string file, dib;
        if (KwBitmapFileOfDib(input, file)) {
            uint32_t offset = uint32_t(uint8_t(file[10])) | uint32_t(uint8_t(file[11])) << 8 |
                              uint32_t(uint8_t(file[12])) << 16 | uint32_t(uint8_t(file[13])) << 24;
            FuzzRequire(offset <= file.size());
            FuzzRequire(KwDibOfBitmapFile(file, dib) && dib == input);
        }
        break;
    }
    default:
        for (uint32_t format : {kKwFormatText, kKwFormatUnicodeText, kKwFormatFileList})
            FuzzRequire(KwClipboardLengthWithoutTerminator(format, bytes, length) <= length);
        break;
    }
    FuzzDropPendingError();
    return 0;
}
