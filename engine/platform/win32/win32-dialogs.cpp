// The system's file, folder and colour dialogs: the common dialogs, owned by the default stack's
// window and run modally (the system's own loop keeps the engine's windows painted), each
// followed by a flush of the mouse input the dialog left behind.
#include "platform/file-dialog-filters.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-stack-window.h"

#include "app/event-queue.h"
#include "base/dialog-services.h"
#include "stacks/stack.h"
#include "system/system-paths.h"
#include "system/win32-strings.h"
#include "system/windows-path-rules.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// The characters the file dialog may give back: many names for a multiple selection.
constexpr size_t kFileBufferLength = 32768;

// The folder the folder dialog chose last (native form), which the next one opens on when
// given none.
std::wstring s_last_folder;

std::wstring WideOf(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string Utf16Of(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Utf8Of(KwStringRef text) {
    if (text == nullptr)
        return {};
    char* utf8 = nullptr;
    std::string converted;
    if (KwStringConvertToUTF8String(text, utf8))
        converted = utf8;
    KwMemoryDeallocate(utf8);
    return converted;
}

std::wstring WideOfUtf8(const std::string& text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// The engine path of a script's text, resolved, with slashes; empty when there is none.
std::string ResolvedPath(KwStringRef path) {
    std::u16string text;
    if (path == nullptr || !KwStringToUTF16(path, text) || text.empty())
        return {};
    std::replace(text.begin(), text.end(), u'\\', u'/');
    KwStringRef given = nullptr, resolved = nullptr;
    std::string answer;
    if (KwStringCreateWithUTF16(text, given) && KwS_resolvepath(given, resolved))
        answer = Utf8Of(resolved);
    KwValueRelease(given);
    KwValueRelease(resolved);
    return answer;
}

std::wstring NativeOf(const std::string& engine_path) {
    return WideOf(KwWindowsPathToNative(Utf16Of(WideOfUtf8(engine_path))));
}

bool IsFolder(const std::wstring& native) {
    DWORD attributes = GetFileAttributesW(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The engine path of a native one, appended to the lines.
bool AppendPath(const std::wstring& native, std::u16string& x_lines) {
    if (!x_lines.empty())
        x_lines += u'\n';
    x_lines += KwWindowsPathFromNative(Utf16Of(native));
    return true;
}

// The window the dialogs belong to: the default stack's, else the hidden window.
HWND OwnerWindow(KwWin32Display& display) {
    KwStack* stack = KwDefaultStack();
    HWND owner = stack != nullptr ? KwWin32StackWindow::handleOf(stack->getWindowRef()) : nullptr;
    return owner != nullptr ? owner : display.getHiddenWindow();
}

// The system filter list: each text ends in a zero, and the list in one more.
std::wstring FilterList(const KwFileDialogFilterTexts& texts) {
    std::wstring list;
    for (const std::string& text : texts)
        list += WideOfUtf8(text) + L'\0';
    return list + L'\0';
}

// The paths of an explorer-style answer: one path, or for several the folder and then each name,
// every one ending in a zero.
std::u16string ChosenPaths(const std::vector<wchar_t>& buffer) {
    std::vector<std::wstring> parts;
    for (const wchar_t* part = buffer.data(); *part != L'\0'; part += wcslen(part) + 1)
        parts.emplace_back(part);
    std::u16string lines;
    if (parts.size() == 1)
        AppendPath(parts[0], lines);
    for (size_t i = 1; i < parts.size(); i++) {
        const std::wstring& folder = parts[0];
        AppendPath(folder + (folder.ends_with(L'\\') ? L"" : L"\\") + parts[i], lines);
    }
    return lines;
}
// What the shell's item dialog is asked for, in native terms.
struct ItemDialogRequest {
    HWND owner;
    bool save, plural, folder;
    const wchar_t* title;
    std::wstring initial_folder, file_name;
    const KwFileDialogFilterTexts* filters; // null for none
};

// The shell's item from a native path, through the entry point that systems before Vista lack.
IShellItem* ShellItemOf(const std::wstring& path) {
    using Create = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, REFIID, void**);
    static Create create = [] {
        HMODULE shell = LoadLibraryW(L"shell32.dll");
        return shell != nullptr ? reinterpret_cast<Create>(reinterpret_cast<void*>(
                                      GetProcAddress(shell, "SHCreateItemFromParsingName")))
                                : nullptr;
    }();
    IShellItem* item = nullptr;
    if (create == nullptr || FAILED(create(path.c_str(), nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(&item))))
        return nullptr;
    return item;
}

// The engine path of a shell item, appended to the lines.
bool AppendItemPath(IShellItem* item, std::u16string& x_lines) {
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return false;
    AppendPath(path, x_lines);
    CoTaskMemFree(path);
    return true;
}

// The shell's item dialog (Vista and later); its ending kind tells a cancelled dialog
// (kCancelled) from one the system does not have (kMissing), which the older dialog then serves.
enum class ItemDialogEnd { kChosen, kCancelled, kMissing };
ItemDialogEnd RunItemDialog(const ItemDialogRequest& request, std::u16string& r_paths,
                            UINT& r_type_index) {
    IFileDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(request.save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog,
                                nullptr, CLSCTX_INPROC_SERVER,
                                request.save ? IID_IFileSaveDialog : IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dialog))))
        return ItemDialogEnd::kMissing;
    auto answer = [&]() -> bool {
        FILEOPENDIALOGOPTIONS options = FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
        if (request.plural)
            options |= FOS_ALLOWMULTISELECT;
        if (request.save)
            options |= FOS_OVERWRITEPROMPT;
        options |= request.folder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
        if (FAILED(dialog->SetOptions(options)))
            return false;
        if (!request.initial_folder.empty()) {
            IShellItem* folder = ShellItemOf(request.initial_folder);
            if (folder == nullptr)
                return false;
            HRESULT set = dialog->SetFolder(folder);
            folder->Release();
            if (FAILED(set))
                return false;
        }
        if (!request.file_name.empty() && FAILED(dialog->SetFileName(request.file_name.c_str())))
            return false;
        std::vector<std::wstring> texts;
        std::vector<COMDLG_FILTERSPEC> specs;
        if (!request.folder && request.filters != nullptr) {
            for (const std::string& text : *request.filters)
                texts.push_back(WideOfUtf8(text));
            for (size_t i = 0; i < texts.size(); i += 2)
                specs.push_back({texts[i].c_str(), i + 1 < texts.size() ? texts[i + 1].c_str()
                                                                        : L""});
            if (!specs.empty() && (FAILED(dialog->SetFileTypes(UINT(specs.size()), specs.data())) ||
                                   FAILED(dialog->SetFileTypeIndex(1))))
                return false;
        }
        if (FAILED(dialog->SetTitle(request.title)) || FAILED(dialog->Show(request.owner)))
            return false;
        if (request.save) {
            IShellItem* item = nullptr;
            if (FAILED(dialog->GetResult(&item)))
                return false;
            bool read = AppendItemPath(item, r_paths);
            item->Release();
            if (!read)
                return false;
        } else {
            IShellItemArray* items = nullptr;
            if (FAILED(static_cast<IFileOpenDialog*>(dialog)->GetResults(&items)))
                return false;
            DWORD count = 0;
            items->GetCount(&count);
            bool read = count > 0;
            for (DWORD i = 0; read && i < count; i++) {
                IShellItem* item = nullptr;
                read = SUCCEEDED(items->GetItemAt(i, &item)) && AppendItemPath(item, r_paths);
                if (item != nullptr)
                    item->Release();
            }
            items->Release();
            if (!read)
                return false;
        }
        return request.folder || SUCCEEDED(dialog->GetFileTypeIndex(&r_type_index));
    };
    bool chosen = answer();
    dialog->Release();
    return chosen ? ItemDialogEnd::kChosen : ItemDialogEnd::kCancelled;
}

// A COLORREF in 16-bit channels: each byte repeated in both halves.
KwColor ColorOf(COLORREF color) {
    return KwColor{uint16_t(GetRValue(color) * 257), uint16_t(GetGValue(color) * 257),
                   uint16_t(GetBValue(color) * 257)};
}

// The folder dialog opens on the start folder (data) and shows the selected folder's path as
// it goes.
int CALLBACK FolderDialogEvent(HWND window, UINT message, LPARAM lparam, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    if (message == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lparam), path))
            SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, LPARAM(path));
    }
    return 0;
}
} // namespace

// Mouse input that came while a dialog was up (its closing click above all) is not the
// engine's: it waits for the button to come up and drops the rest.
void KwWin32Display::flushDialogMouse() {
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    auto drop_mouse_messages = [] {
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_XBUTTONDBLCLK, PM_REMOVE)) {
        }
    };
    while (GetAsyncKeyState(button) & 0x8000) {
        drop_mouse_messages();
        Sleep(10);
    }
    drop_mouse_messages();
    Kwmodifierstate = queryModifiers();
}

namespace {
// The dialog before Vista: the common file dialog, its answer in the buffer. False when
// cancelled.
bool RunCommonFileDialog(const ItemDialogRequest& request, const std::wstring& filters,
                         std::u16string& r_paths, UINT& r_type_index) {
    std::vector<wchar_t> buffer(kFileBufferLength, L'\0');
    if (request.save && request.file_name.size() < MAX_PATH)
        std::copy(request.file_name.begin(), request.file_name.end(), buffer.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request.owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = DWORD(buffer.size());
    dialog.lpstrInitialDir =
        request.initial_folder.empty() ? nullptr : request.initial_folder.c_str();
    dialog.lpstrTitle = request.title;
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER |
                   OFN_LONGNAMES | OFN_ENABLESIZING;
    if (request.save)
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    else
        dialog.Flags |= OFN_FILEMUSTEXIST;
    if (request.plural)
        dialog.Flags |= OFN_ALLOWMULTISELECT;
    auto run = [&] {
        return request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    };
    BOOL chosen = run();
    // A file name the dialog cannot take is dropped, and the dialog shown once more.
    if (!chosen && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
        std::fill(buffer.begin(), buffer.end(), L'\0');
        chosen = run();
    }
    if (!chosen)
        return false;
    r_paths = ChosenPaths(buffer);
    r_type_index = dialog.nFilterIndex;
    return !r_paths.empty();
}
} // namespace

bool KwWin32Display::fileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                                KwStringRef& r_type) {
    bool with_types = request.type_count > 0;
    KwFileDialogFilterTexts texts;
    if (with_types) {
        std::vector<std::string> types;
        for (uint32_t i = 0; i < request.type_count; i++)
            types.push_back(Utf8Of(request.types[i]));
        texts = KwFileDialogFilterFromTypes(types);
    } else {
        texts = KwFileDialogFilterFromText(Utf8Of(request.filter));
    }
    std::string initial = ResolvedPath(request.initial_path);
    KwFileDialogStart start =
        KwFileDialogStartOf(initial, !initial.empty() && IsFolder(NativeOf(initial)), request.save);
    KwSystemWideString title(request.title != nullptr ? request.title : kKwEmptyString);
    ItemDialogRequest dialog{OwnerWindow(*this),
                             request.save,
                             !request.save && (request.flags & kKwPlatformDialogPlural) != 0,
                             false,
                             title.c_str(),
                             start.folder.empty() ? std::wstring() : NativeOf(start.folder),
                             request.save ? WideOfUtf8(start.file_name) : std::wstring(),
                             &texts};
    std::u16string paths;
    UINT type_index = 1;
    ItemDialogEnd end = RunItemDialog(dialog, paths, type_index);
    bool chosen = end == ItemDialogEnd::kChosen ||
                  (end == ItemDialogEnd::kMissing &&
                   RunCommonFileDialog(dialog, FilterList(texts), paths, type_index));
    flushDialogMouse();
    if (!chosen || !KwStringCreateWithUTF16(paths, r_paths))
        return false;
    if (!with_types)
        return true;
    // The chosen type is told by its label.
    size_t index = type_index > 0 ? type_index - 1 : 0;
    std::string label = 2 * index < texts.size() ? texts[2 * index] : std::string();
    if (KwStringCreateWithUTF16(Utf16Of(WideOfUtf8(label)), r_type))
        return true;
    KwValueRelease(r_paths);
    r_paths = nullptr;
    return false;
}

bool KwWin32Display::folderDialog(KwStringRef title, KwStringRef, KwStringRef initial_folder,
                                  uint32_t flags, KwStringRef& r_folders) {
    std::string initial = ResolvedPath(initial_folder);
    std::wstring start = initial.empty() ? s_last_folder : NativeOf(initial);
    KwSystemWideString instruction(title != nullptr ? title : kKwEmptyString);
    std::u16string folders;
    UINT no_type = 0;
    ItemDialogRequest request{OwnerWindow(*this), false, (flags & kKwPlatformDialogPlural) != 0,
                              true, instruction.c_str(), start, {}, nullptr};
    ItemDialogEnd end = RunItemDialog(request, folders, no_type);
    if (end != ItemDialogEnd::kMissing) {
        flushDialogMouse();
        if (end != ItemDialogEnd::kChosen)
            return false;
        s_last_folder = WideOf(KwWindowsPathToNative(folders.substr(0, folders.find(u'\n'))));
        return KwStringCreateWithUTF16(folders, r_folders);
    }
    // Before Vista: the shell's folder browser.
    BROWSEINFOW browse{};
    browse.hwndOwner = OwnerWindow(*this);
    browse.lpszTitle = instruction.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = FolderDialogEvent;
    browse.lParam = start.empty() ? 0 : LPARAM(start.c_str());
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
    bool chosen = false;
    if (item != nullptr) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(item, path) && path[0] != L'\0') {
            s_last_folder = path;
            std::u16string lines;
            AppendPath(path, lines);
            chosen = KwStringCreateWithUTF16(lines, r_folders);
        }
        CoTaskMemFree(item);
    }
    flushDialogMouse();
    return chosen;
}

bool KwWin32Display::colorDialog(KwStringRef, const KwColor& initial, bool, KwColor& r_color) {
    KwColor custom[kKwCustomColorCount] = {};
    getCustomColors(custom);
    COLORREF custom_refs[kKwCustomColorCount];
    for (uint32_t i = 0; i < kKwCustomColorCount; i++)
        custom_refs[i] = RGB(custom[i].red, custom[i].green, custom[i].blue);
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerWindow(*this);
    dialog.lpCustColors = custom_refs;
    dialog.Flags = CC_RGBINIT;
    dialog.rgbResult = RGB(initial.red >> 8, initial.green >> 8, initial.blue >> 8);
    bool chosen = ChooseColorW(&dialog) != FALSE;
    if (!chosen)
        CommDlgExtendedError();
    // The dialog's custom colours are kept whether it was cancelled or not, as it edits them.
    for (uint32_t i = 0; i < kKwCustomColorCount; i++)
        custom[i] = ColorOf(custom_refs[i]);
    setCustomColors(custom);
    flushDialogMouse();
    if (chosen)
        r_color = ColorOf(dialog.rgbResult);
    return chosen;
}
