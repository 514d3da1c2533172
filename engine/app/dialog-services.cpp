// The dialog commands' seam filled with forwarders to the display connection (Kwscreen).
#include "app/dialog-services.h"

#include "app/display-base.h"
#include "base/dialog-services.h"

namespace {
// The display connection's feature numbers of the system dialogs.
constexpr uint32_t kFeatureFileDialogs = 1;
// The number is passed to hasFeature as it stands, so it has to match the numbering the display
// connection uses.
constexpr uint32_t kFeatureColorDialog = 2;
} // namespace

// The lambdas capture nothing and read Kwscreen afresh at each call. The slots can therefore be
// filled before a display connection exists, and they follow Kwscreen if it changes later.
void KwDialogInstallServices() {
    Kwdialogservices.hasFileDialogs = [] {
        return Kwscreen != nullptr && Kwscreen->hasFeature(kFeatureFileDialogs);
    };
    Kwdialogservices.hasColorDialog = [] {
        return Kwscreen != nullptr && Kwscreen->hasFeature(kFeatureColorDialog);
    };
    Kwdialogservices.fileDialog = [](const KwPlatformFileRequest& request, KwStringRef& r_paths,
                                     KwStringRef& r_type) {
        // Without a connection the && stops before the call: the answer is false, and r_paths and
        // r_type stay as the caller left them. The folder and color dialogs below work the same
        // way.
        return Kwscreen != nullptr && Kwscreen->fileDialog(request, r_paths, r_type);
    };
    Kwdialogservices.folderDialog = [](KwStringRef title, KwStringRef prompt,
                                       KwStringRef initial_folder, uint32_t flags,
                                       KwStringRef& r_folders) {
        return Kwscreen != nullptr &&
               Kwscreen->folderDialog(title, prompt, initial_folder, flags, r_folders);
    };
    Kwdialogservices.colorDialog = [](KwStringRef title, const KwColor& initial, bool as_sheet,
                                      KwColor& r_color) {
        return Kwscreen != nullptr && Kwscreen->colorDialog(title, initial, as_sheet, r_color);
    };
    Kwdialogservices.getCustomColors = [](KwColor(&r_colors)[kKwCustomColorCount]) {
        // There is no result to report a missing connection, so r_colors then keeps what the
        // caller had in it; a caller should fill the array beforehand.
        if (Kwscreen != nullptr)
            Kwscreen->getCustomColors(r_colors);
    };
    Kwdialogservices.setCustomColors = [](const KwColor(&colors)[kKwCustomColorCount]) {
        if (Kwscreen != nullptr)
            Kwscreen->setCustomColors(colors);
    };
}
