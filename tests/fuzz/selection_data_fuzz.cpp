// Fuzz target: what another program hands over on an X selection. The first byte picks the
// form: a TARGETS list (names split at zero bytes), or the bytes of one target (text in UTF-8
// or Latin-1, HTML, a file list, an image), which are decoded as the clipboard keeps them and
// read back through the clipboard as text, HTML and a file list.
#include "base/clipboard.h"
#include "fuzz-engine-support.h"
#include "platform/selection-targets.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
struct Form {
    const char* target;
    const char* type;
    KwClipboardType kept_as;
};
constexpr Form kForms[] = {
    {"UTF8_STRING", "UTF8_STRING", kKwClipboardTypeUtf8Text},
    {"STRING", "STRING", kKwClipboardTypeUtf8Text},
    {"text/html", "text/html", kKwClipboardTypeHtml},
    {"text/uri-list", "text/uri-list", kKwClipboardTypeFileList},
    {"image/png", "image/png", kKwClipboardTypePng},
};

void CheckOffers(const std::string& list) {
    std::vector<std::string> targets;
    for (size_t start = 0; start <= list.size();) {
        size_t end = std::min(list.find('\0', start), list.size());
        targets.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> names;
    for (const KwSelectionOffer& offer : KwSelectionOffersOfTargets(targets)) {
        // Each offer is read from a target that was offered and shows under a name of its own.
        FuzzRequire(!offer.name.empty());
        FuzzRequire(std::find(targets.begin(), targets.end(), offer.target) != targets.end());
        FuzzRequire(std::find(names.begin(), names.end(), offer.name) == names.end());
        names.push_back(offer.name);
    }
}

void CheckHandedOver(const Form& form, const std::string& bytes) {
    std::string kept = KwSelectionDecodeTarget(form.target, form.type, bytes);
    if (form.kept_as == kKwClipboardTypePng)
        FuzzRequire(kept == bytes);
    if (form.type == std::string("STRING")) // Latin-1 grows into UTF-8 at most twofold
        FuzzRequire(kept.size() + 1 >= bytes.size() && kept.size() <= 2 * bytes.size());
    KwDataRef data = nullptr;
    FuzzRequire(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(kept.data()),
                                      uindex_t(kept.size()), data));
    KwClipboard board(new KwLocalRawClipboard, false);
    FuzzRequire(board.addForm(form.kept_as, data));
    KwValueRelease(data);
    KwStringRef text = nullptr;
    if (board.copyAsText(text))
        KwValueRelease(text);
    if (board.copyAsHtml(text))
        KwValueRelease(text);
    if (board.copyAsFileList(text)) {
        // Every line of the list is a local path: none is empty, each starts at the root.
        uindex_t length = KwStringGetLength(text);
        for (uindex_t i = 0; i < length; i++)
            if (i == 0 || KwStringGetNativeCharAtIndex(text, i - 1) == '\n')
                FuzzRequire(KwStringGetNativeCharAtIndex(text, i) == '/');
        KwValueRelease(text);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t form = data[0] % (std::size(kForms) + 1);
    if (form == 0)
        CheckOffers(bytes);
    else
        CheckHandedOver(kForms[form - 1], bytes);
    FuzzDropPendingError();
    return 0;
}
