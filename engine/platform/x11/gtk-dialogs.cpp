// The desktop's file, folder and colour choosers: GTK's file chooser and colour chooser dialogs,
// run modally from the engine's wait. A connection on which GTK did not start has none, and every
// dialog then answers as cancelled.
#include "platform/x11/gtk-dialogs.h"

#include "platform/file-dialog-filters.h"
#include "platform/x11/gtk-host.h"

#include "base/dialog-services.h"
#include "system/system-paths.h"

#include <algorithm>
#include <sys/stat.h>

namespace {
// The folder the folder dialog chose last, which the next one opens on when given none.
std::string s_last_folder;

// One GTK filter for each pair of texts, in order; a label left without patterns offers none.
std::vector<GtkFileFilter*> AddFilters(GtkFileChooser* chooser,
                                       const KwFileDialogFilterTexts& texts) {
    std::vector<GtkFileFilter*> filters;
    for (size_t i = 0; i + 1 < texts.size(); i += 2) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, texts[i].c_str());
        size_t start = 0;
        const std::string& patterns = texts[i + 1];
        while (start <= patterns.size()) {
            size_t end = std::min(patterns.find(';', start), patterns.size());
            if (end > start)
                gtk_file_filter_add_pattern(filter,
                                            KwFileDialogCaselessPattern(patterns.substr(start, end - start)).c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
        filters.push_back(filter);
    }
    return filters;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The engine path of a script's text, resolved; empty when there is none.
std::string ResolvedPath(KwStringRef path) {
    std::string text = KwGtkTextOf(path);
    if (text.empty())
        return text;
    std::replace(text.begin(), text.end(), '\\', '/');
    KwStringRef given = nullptr, resolved = nullptr;
    if (KwGtkCreateText(text, given) && KwS_resolvepath(given, resolved))
        text = KwGtkTextOf(resolved);
    KwValueRelease(given);
    KwValueRelease(resolved);
    return text;
}

// The chooser opens on the start's folder, offering its file name to a save dialog. A folder that
// is not there opens the chooser where it opens by itself, rather than failing the dialog.
void SetStart(GtkFileChooser* chooser, const KwFileDialogStart& start, bool save) {
    if (IsFolder(start.folder))
        gtk_file_chooser_set_current_folder(chooser, start.folder.c_str());
    if (save && !start.file_name.empty())
        gtk_file_chooser_set_current_name(chooser, start.file_name.c_str());
}

GtkWidget* NewChooser(KwStringRef title, GtkFileChooserAction action, const char* accept) {
    std::string text = KwGtkTextOf(title);
    GtkWidget* dialog = gtk_file_chooser_dialog_new(text.c_str(), nullptr, action, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, accept,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    return dialog;
}

// The chosen paths, one a line.
bool ChosenPaths(GtkFileChooser* chooser, KwStringRef& r_paths) {
    std::string paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
        gchar* utf8 = g_filename_to_utf8(static_cast<const char*>(item->data), -1, nullptr,
                                         nullptr, nullptr);
        if (utf8 != nullptr)
            paths += (paths.empty() ? "" : "\n") + std::string(utf8);
        g_free(utf8);
    }
    g_slist_free_full(names, g_free);
    return !paths.empty() && KwGtkCreateText(paths, r_paths);
}

// The first line of the text.
std::string FirstLine(KwStringRef text) {
    std::string lines = KwGtkTextOf(text);
    return lines.substr(0, lines.find('\n'));
}
} // namespace

bool KwGtkFileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                     KwStringRef& r_type) {
    if (!KwGtkIsRunning())
        return false;
    GtkWidget* dialog = NewChooser(request.title,
                                   request.save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                                : GTK_FILE_CHOOSER_ACTION_OPEN,
                                   request.save ? "_Save" : "_Open");
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(
        chooser, !request.save && (request.flags & kKwPlatformDialogPlural) != 0);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save);
    bool with_types = request.type_count > 0;
    KwFileDialogFilterTexts texts;
    if (with_types) {
        std::vector<std::string> types;
        for (uint32_t i = 0; i < request.type_count; i++)
            types.push_back(KwGtkTextOf(request.types[i]));
        texts = KwFileDialogFilterFromTypes(types);
    } else {
        texts = KwFileDialogFilterFromText(KwGtkTextOf(request.filter));
    }
    std::vector<GtkFileFilter*> filters = AddFilters(chooser, texts);
    std::string initial = ResolvedPath(request.initial_path);
    if (!initial.empty())
        SetStart(chooser, KwFileDialogStartOf(initial, IsFolder(initial), request.save),
                 request.save);
    return KwGtkRunDialog(dialog, [&] {
        if (!ChosenPaths(chooser, r_paths))
            return false;
        if (!with_types)
            return true;
        // The chosen type is told by its label.
        auto chosen = std::find(filters.begin(), filters.end(), gtk_file_chooser_get_filter(chooser));
        size_t index = chosen != filters.end() ? size_t(chosen - filters.begin()) : 0;
        if (KwGtkCreateText(texts[2 * index], r_type))
            return true;
        KwValueRelease(r_paths);
        r_paths = nullptr;
        return false;
    });
}

bool KwGtkFolderDialog(KwStringRef title, KwStringRef initial_folder, uint32_t flags,
                       KwStringRef& r_folders) {
    if (!KwGtkIsRunning())
        return false;
    GtkWidget* dialog = NewChooser(title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, (flags & kKwPlatformDialogPlural) != 0);
    std::string initial = ResolvedPath(initial_folder);
    SetStart(chooser, {initial.empty() ? s_last_folder : initial, {}}, false);
    return KwGtkRunDialog(dialog, [&] {
        if (!ChosenPaths(chooser, r_folders))
            return false;
        s_last_folder = FirstLine(r_folders);
        return true;
    });
}

bool KwGtkColorDialog(KwStringRef title, const KwColor& initial,
                      const KwColor (&custom)[kKwCustomColorCount], KwColor& r_color) {
    if (!KwGtkIsRunning())
        return false;
    std::string text = KwGtkTextOf(title);
    GtkWidget* dialog = gtk_color_chooser_dialog_new(text.c_str(), nullptr);
    auto* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    // The custom colours are offered as a palette of two rows of eight.
    GdkRGBA palette[kKwCustomColorCount];
    for (uint32_t i = 0; i < kKwCustomColorCount; i++)
        palette[i] = {custom[i].red / 255.0, custom[i].green / 255.0, custom[i].blue / 255.0, 1.0};
    gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, int(kKwCustomColorCount),
                                  palette);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    // The dialog starts from the 8-bit colour the channels' high bytes give.
    GdkRGBA start = {(initial.red >> 8) / 255.0, (initial.green >> 8) / 255.0,
                     (initial.blue >> 8) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(chooser, &start);
    return KwGtkRunDialog(dialog, [&] {
        GdkRGBA chosen{};
        gtk_color_chooser_get_rgba(chooser, &chosen);
        r_color = KwColor{KwColorChannelFromFraction(chosen.red),
                          KwColorChannelFromFraction(chosen.green),
                          KwColorChannelFromFraction(chosen.blue)};
        return true;
    });
}
