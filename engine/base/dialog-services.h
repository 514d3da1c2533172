// What the dialog commands ask of the display connection: the system's own file, folder and
// colour dialogs, and the colour dialog's custom colours.
#pragma once

#include "base/color.h"
#include "foundation.h"

#include <cstdint>

// The flags the file and folder dialogs take.
enum : uint32_t {
    kKwPlatformDialogAsSheet = 1 << 0,
    kKwPlatformDialogPlural = 1 << 1, // several items may be chosen
};

inline constexpr uint32_t kKwCustomColorCount = 16;

// A file dialog's request: to open existing files or (save) to name one to write, with a filter
// or a list of types (one type a string); every text is lent and may be null.
struct KwPlatformFileRequest {
    bool save;
    KwStringRef title;
    KwStringRef prompt;
    KwStringRef filter;
    const KwStringRef* types;
    uint32_t type_count;
    KwStringRef initial_path;
    uint32_t flags;
};

// The shell fills the slots with forwarders to the connection; a program without a connection
// leaves them null, and a null slot means the system dialog is not there. Every dialog answers
// false when cancelled; on success the out texts are new references.
struct KwDialogServices {
    // Whether the connection has the system file and folder dialogs, and the colour dialog.
    bool (*hasFileDialogs)();
    bool (*hasColorDialog)();
    // The chosen path, or several one a line, and the chosen type (null when none was offered).
    bool (*fileDialog)(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                       KwStringRef& r_type);
    bool (*folderDialog)(KwStringRef title, KwStringRef prompt, KwStringRef initial_folder,
                         uint32_t flags, KwStringRef& r_folders);
    bool (*colorDialog)(KwStringRef title, const KwColor& initial, bool as_sheet, KwColor& r_color);
    // The colour dialog's custom colours, 16-bit channels.
    void (*getCustomColors)(KwColor (&r_colors)[kKwCustomColorCount]);
    void (*setCustomColors)(const KwColor (&colors)[kKwCustomColorCount]);
};

extern KwDialogServices Kwdialogservices;
