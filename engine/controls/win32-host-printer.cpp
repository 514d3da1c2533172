// The system printer of the Windows build, over the print spooler: the chosen printer's name and
// device mode hold the print settings, the system's print and page-setup dialogs change them, and a
// job is a GDI document on the printer's device context, each printed area drawn by the engine
// into a bitmap at the printer's resolution and copied onto the page. A job printed to a file with
// a path is written as a PDF document by the custom printer's device, as on every host.
#include "controls/host-printer.h"
#include "controls/win32-host-printer.h"

#include "controls/custom-printer.h"
#include "controls/windows-printer-rules.h"
#include "render/graphics-context.h"
#include "stacks/stack.h"

#include <windows.h>
// After windows.h, whose types they use:
#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
// The settings block: the device name in the system's single-byte characters and the device mode.
constexpr uint32_t kTagDeviceMode = 0x57333241; // "W32A"
// A printed area is drawn at the printer's resolution, but at no more than this many pixels a point
// and this many pixels in all (a larger area is drawn coarser).
constexpr double kMostPixelsPerPoint = 4;
// This is 67,108,864 pixels, which at four bytes each takes 256 MB.
constexpr double kMostAreaPixels = 64.0 * 1024 * 1024;
// The setup dialog's range buffer has this size, and ranges beyond it are dropped on the way in
// and out.
constexpr uint32_t kMostPageRanges = 64;

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted or stored, and empty or unconvertible text gives an empty string.
std::wstring WideOf(const std::string& text, UINT code_page = CP_UTF8) {
    int length = MultiByteToWideChar(code_page, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(length, 0)), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// The inverse of WideOf, with the same two calls. UTF-8 is the default for the engine's own
// strings; the settings block asks for the system code page, and both directions must name the
// same one.
std::string BytesOf(const std::wstring& text, UINT code_page = CP_UTF8) {
    int length = WideCharToMultiByte(code_page, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(std::max(length, 0)), '\0');
    WideCharToMultiByte(code_page, 0, text.data(), int(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// A device mode with its driver's own bytes after it.
using DeviceMode = std::vector<uint8_t>;
// The least of a device mode the settings read: up to its collate field.
constexpr size_t kLeastDeviceMode = offsetof(DEVMODEW, dmCollate) + sizeof(short);

// The pointer is good until the vector is resized, moved from or assigned, so it must be fetched
// again after such a change.
DEVMODEW* ModeOf(DeviceMode& mode) {
    return reinterpret_cast<DEVMODEW*>(mode.data());
}

// Whether the bytes hold one whole device mode and nothing more: a block from outside is given to
// the driver only then.
bool IsWholeDeviceMode(const void* bytes, uint32_t size) {
    // The block must reach past the two size fields before they can be read. They are copied out
    // with memcpy because bytes from outside need not be aligned for the structure.
    constexpr size_t kSizeEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);
    if (size < kSizeEnd)
        return false;
    WORD mode_size, extra;
    std::memcpy(&mode_size, static_cast<const uint8_t*>(bytes) + offsetof(DEVMODEW, dmSize), sizeof mode_size);
    std::memcpy(&extra, static_cast<const uint8_t*>(bytes) + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    // The two declared sizes must account for the whole block: a mode of 220 bytes with 100 driver
    // bytes is accepted at exactly 320, and refused at 319 or 321. The lower bound guarantees that
    // the fields up to collate are present.
    return mode_size >= kLeastDeviceMode && mode_size <= sizeof(DEVMODEW) &&
           uint32_t(mode_size) + extra == size;
}

std::wstring DefaultPrinterName() {
    DWORD size = 0;
    // This call is meant to fail, reporting the needed size with its terminator. A size of zero
    // means there is no default printer.
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        return {};
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size))
        return {};
    // The buffer included the terminator, which would otherwise stay in the string as an extra
    // character and spoil comparisons and lengths.
    name.resize(std::wcslen(name.c_str()));
    return name;
}

// The driver's device mode for the printer, merged with the one given; false when the printer
// does not open or its driver gives none.
bool GetDeviceMode(const std::wstring& name, const DeviceMode* merge, DeviceMode& r_mode) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (name.empty() || !OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &access))
        return false;
    LPWSTR device = const_cast<LPWSTR>(name.c_str());
    // With no buffers and no mode flags the driver returns the size it needs, its private bytes
    // included. An error comes back negative and fails the test below.
    LONG size = DocumentPropertiesW(nullptr, printer, device, nullptr, nullptr, 0);
    bool got = false;
    if (size >= LONG(kLeastDeviceMode)) {
        DeviceMode mode(size_t(size), 0);
        DeviceMode input = merge != nullptr ? *merge : DeviceMode();
        // The driver may read a whole mode of its own size from the input.
        if (merge != nullptr && input.size() < mode.size())
            input.resize(mode.size(), 0);
        // When merging, the driver reads the given mode, reconciles it with what the printer
        // supports and writes out a complete one. Without a merge it writes its current defaults.
        DWORD how = merge != nullptr ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER;
        if (DocumentPropertiesW(nullptr, printer, device, ModeOf(mode),
                                merge != nullptr ? ModeOf(input) : nullptr, how) == IDOK) {
            DEVMODEW* out = ModeOf(mode);
            // A driver that does not declare a paper size gets the field marked present with paper
            // 0, so later code reads a definite value and not whatever was left there.
            if ((out->dmFields & DM_PAPERSIZE) == 0) {
                out->dmFields |= DM_PAPERSIZE;
                out->dmPaperSize = 0;
            }
            // The buffer is trimmed to what the mode declares: 220 bytes plus 300 of driver data
            // in a buffer of 600 leaves 520. The clamp keeps a wrong declaration from passing the
            // buffer's end or cutting off the fields the settings read.
            mode.resize(std::clamp<size_t>(size_t(out->dmSize) + out->dmDriverExtra, kLeastDeviceMode, mode.size()));
            r_mode = std::move(mode);
            got = true;
        }
    }
    // Failures after the printer has opened also arrive here, so the handle is closed once. r_mode
    // is written on success alone, and syncDeviceMode relies on that to keep its old mode.
    ClosePrinter(printer);
    return got;
}

KwDeviceModeFields FieldsOf(const DEVMODEW& mode) {
    return {mode.dmFields,    mode.dmOrientation, mode.dmPaperSize, mode.dmPaperLength, mode.dmPaperWidth,
            mode.dmScale,     mode.dmCopies,      mode.dmColor,     mode.dmDuplex,      mode.dmCollate};
}

void StoreFields(const KwDeviceModeFields& fields, DEVMODEW& x_mode) {
    x_mode.dmFields = fields.fields;
    x_mode.dmOrientation = fields.orientation;
    x_mode.dmPaperSize = fields.paper_size;
    x_mode.dmPaperLength = fields.paper_length;
    x_mode.dmPaperWidth = fields.paper_width;
    x_mode.dmScale = fields.scale;
    x_mode.dmCopies = fields.copies;
    x_mode.dmDuplex = fields.duplex;
    x_mode.dmCollate = fields.collate;
}

// The papers the driver lists, with their sizes.
std::vector<KwPrinterPaper> PapersOf(const std::wstring& name, const DEVMODEW* mode) {
    int count = DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS, nullptr, mode);
    // Ids and sizes come as two parallel lists, so they are usable only if their counts agree. A
    // failed query returns a negative count and gives an empty list.
    if (count <= 0 || DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERSIZE, nullptr, mode) != count)
        return {};
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<POINT> sizes(static_cast<size_t>(count));
    // The buffers were sized from the earlier count, so a different answer now means the pairs
    // cannot be relied on, and the whole list is given up.
    if (DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(ids.data()), mode) != count ||
        DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), mode) != count)
        return {};
    std::vector<KwPrinterPaper> papers;
    // Entry i of one list belongs to entry i of the other. The driver gives sizes in tenths of a
    // millimetre, so A4 arrives as 2100 by 2970.
    for (int i = 0; i < count; i++)
        papers.push_back({ids[size_t(i)], sizes[size_t(i)].x, sizes[size_t(i)].y});
    return papers;
}

uint32_t FeaturesOf(const std::wstring& name, const DEVMODEW* mode) {
    // A capability that cannot be answered comes back as -1, which the comparisons below treat as
    // absent.
    auto answer = [&](WORD capability) { return DeviceCapabilitiesW(name.c_str(), nullptr, capability, nullptr, mode); };
    uint32_t features = 0;
    // The answer is the largest number of copies, so 1 means the printer cannot repeat pages
    // itself.
    if (answer(DC_COPIES) >= 2)
        features |= kKwPrinterFeatureCopies;
    if (answer(DC_COLLATE) > 0)
        features |= kKwPrinterFeatureCollate;
    if (answer(DC_DUPLEX) > 0)
        features |= kKwPrinterFeatureDuplex;
    if (answer(DC_COLORDEVICE) > 0)
        features |= kKwPrinterFeatureColor;
    return features;
}

KwRectangle PrintableAreaOf(const std::wstring& name, const DEVMODEW* mode) {
    // An information context answers questions about the device without being able to print. If it
    // cannot be made, the area is empty.
    HDC information = CreateICW(nullptr, name.c_str(), nullptr, mode);
    if (information == nullptr)
        return {0, 0, 0, 0};
    // Offsets and extents are in device pixels, so the resolution goes with them. The scale is a
    // percentage, taken as 100 when there is no mode.
    KwRectangle area = KwPrinterDeviceRectangle(
        GetDeviceCaps(information, LOGPIXELSX), GetDeviceCaps(information, LOGPIXELSY),
        GetDeviceCaps(information, PHYSICALOFFSETX), GetDeviceCaps(information, PHYSICALOFFSETY),
        GetDeviceCaps(information, HORZRES), GetDeviceCaps(information, VERTRES), mode != nullptr ? mode->dmScale : 100);
    DeleteDC(information);
    return area;
}

// What a printed area is drawn in: a bitmap the printer's device copies onto the page.
class KwWindowsPrinterAreaContext : public KwGraphicsContext {
  public:
    using KwGraphicsContext::KwGraphicsContext;
    // Drawing code sees a printer here although pixels lie beneath. A widget drawn into this
    // context therefore takes its drawForPrinter path.
    KwContextType getType() const override { return kKwContextTypePrinter; }
};

// One GDI document. Each page is one StartPage and one EndPage: the first area printed on a page
// starts it, showPage ends it, and finishing the document ends a page still open.
class KwWindowsPrinterDevice : public KwPrinterDevice {
  public:
    // The device takes ownership of the context and deletes it in its destructor, so the caller
    // must not.
    explicit KwWindowsPrinterDevice(HDC dc) : dc_(dc) {}
    ~KwWindowsPrinterDevice() override { DeleteDC(dc_); }

    KwPrinterResult start(const std::wstring& job_name, const std::wstring& output) {
        DOCINFOW document{};
        document.cbSize = sizeof document;
        document.lpszDocName = job_name.c_str();
        document.lpszOutput = output.empty() ? nullptr : output.c_str();
        // If the document does not start, open_ stays false, and the page and area calls that
        // follow do nothing.
        open_ = StartDocW(dc_, &document) > 0;
        if (!open_)
            error_ = "unable to start document";
        return open_ ? kKwPrinterResultSuccess : kKwPrinterResultError;
    }

    const char* getError() override { return error_; }

    // Clearing open_ turns later page, area and finish calls into harmless successes, so a job
    // that is unwinding need not check whether it was cancelled.
    KwPrinterResult cancel() override {
        if (open_)
            AbortDoc(dc_);
        open_ = false;
        return kKwPrinterResultCancelled;
    }

    KwPrinterResult showPage() override {
        if (!open_)
            return kKwPrinterResultSuccess;
        // A page on which nothing was printed is started here just to be ended, so blank pages
        // still come out of the printer.
        if (!startPage())
            return kKwPrinterResultError;
        // Cleared before the page is ended, so the next area starts a new page and finish does not
        // end this one again.
        page_started_ = false;
        return EndPage(dc_) > 0 ? kKwPrinterResultSuccess : fail("Unable to end page");
    }

    KwPrinterResult begin(const KwPrinterRect& source, const KwPrinterRect& destination,
                          KwContext*& r_context) override {
        // A null context together with success means there is nothing to draw. The caller must
        // accept that, and end accepts the null context as well.
        r_context = nullptr;
        if (!open_)
            return kKwPrinterResultSuccess;
        if (!startPage())
            return kKwPrinterResultError;
        source_ = source;
        destination_ = destination;
        // The area's pixels at the printer's resolution (bounded), the source drawn across them.
        double per_point_x = std::min(GetDeviceCaps(dc_, LOGPIXELSX) / 72.0, kMostPixelsPerPoint);
        // Points are 1/72 inch. At 600 dots an inch the ratio is 8.33 and is cut to 4; at 203 it
        // is 2.82 and stays. The axes are treated separately, as a printer may differ between
        // them.
        double per_point_y = std::min(GetDeviceCaps(dc_, LOGPIXELSY) / 72.0, kMostPixelsPerPoint);
        double width = (destination.right - destination.left) * per_point_x;
        double height = (destination.bottom - destination.top) * per_point_y;
        // Both sides shrink by the square root of the excess, which keeps the proportions. An area
        // of 2592 by 3456 points at 4 pixels a point is 10368 by 13824, over twice the limit; the
        // factor is about 0.68 and the result about 7094 by 9459.
        if (width * height > kMostAreaPixels) {
            double shrink = std::sqrt(kMostAreaPixels / (width * height));
            width *= shrink;
            height *= shrink;
        }
        // Rounding up keeps a last partial pixel, and gives a very thin area at least one.
        width = std::ceil(width);
        height = std::ceil(height);
        double source_width = source.right - source.left, source_height = source.bottom - source.top;
        KwGContextRef pixels = nullptr;
        // Written as a negated "all good" test so that a size that is not a number fails too. It
        // runs before the conversions to unsigned, which need a value in range.
        if (!(width >= 1 && height >= 1 && source_width > 0 && source_height > 0) ||
            !KwGContextCreate(uint32_t(width), uint32_t(height), true, pixels))
            return kKwPrinterResultSuccess; // nothing to draw
        // copyToPage needs the bitmap's size when the area ends, so it is remembered along with
        // the destination.
        width_ = uint32_t(width);
        height_ = uint32_t(height);
        // The page is white under what the card leaves transparent.
        KwGContextSetFillRGBAColor(pixels, 1, 1, 1, 1);
        KwGContextAddRectangle(pixels, 0, 0, float(width), float(height));
        KwGContextFill(pixels);
        // Scaling is set first and the shift second, so a point is shifted and then scaled. For a
        // source from 100 to 300 drawn across 800 pixels, x 150 becomes (150 - 100) * 4 = 200.
        KwGContextScaleCTM(pixels, float(width / source_width), float(height / source_height));
        KwGContextTranslateCTM(pixels, -float(source.left), -float(source.top));
        r_context = new (std::nothrow) KwWindowsPrinterAreaContext(pixels);
        KwGContextRelease(pixels);
        return kKwPrinterResultSuccess;
    }

    // The context made by begin is deleted here in all cases. After a cancel its pixels are
    // dropped without being copied.
    KwPrinterResult end(KwContext* context) override {
        auto* area = static_cast<KwWindowsPrinterAreaContext*>(context);
        if (open_ && area != nullptr)
            copyToPage(area->getGContext());
        delete area;
        return kKwPrinterResultSuccess;
    }

    // Anchors, links and bookmarks have no counterpart on a page made of pixels. Answering success
    // lets a job that contains them go on.
    KwPrinterResult anchor(const char*, double, double) override { return kKwPrinterResultSuccess; }
    KwPrinterResult link(const char*, const KwPrinterRect&, KwPrinterLinkType) override {
        return kKwPrinterResultSuccess;
    }
    KwPrinterResult bookmark(const char*, double, double, int32_t, bool) override { return kKwPrinterResultSuccess; }

    KwPrinterResult finish() {
        // The open page has to be ended before the document. If that fails, the whole job is
        // aborted through fail.
        if (open_ && page_started_ && EndPage(dc_) <= 0)
            return fail("unable to end page");
        if (!open_)
            return kKwPrinterResultSuccess;
        // Cleared first, so that a later cancel does not abort a document that EndDoc has already
        // dealt with.
        open_ = false;
        if (EndDoc(dc_) <= 0) {
            error_ = "unable to finish document";
            return kKwPrinterResultError;
        }
        return kKwPrinterResultSuccess;
    }

  private:
    // Aborts the document and records why. The pointer alone is stored, so the text must outlive
    // the device, as a literal does.
    KwPrinterResult fail(const char* error) {
        cancel();
        error_ = error;
        return kKwPrinterResultError;
    }

    // Safe to call for each area: several areas share a page, and the first of them starts it.
    bool startPage() {
        if (page_started_)
            return true;
        if (StartPage(dc_) <= 0) {
            fail("unable to begin page");
            return false;
        }
        page_started_ = true;
        return true;
    }

    // The area's pixels onto the destination, in device pixels from the printable area's corner.
    void copyToPage(KwGContextRef pixels) {
        const void* bits = KwGContextGetBasePixels(pixels);
        if (bits == nullptr)
            return;
        // GDI measures from the corner of the printable area, not of the paper, so the unprintable
        // margin is taken off. At 600 dots an inch, 36 points is 300 pixels; with an offset of 100
        // the area starts at 200.
        double dots_x = GetDeviceCaps(dc_, LOGPIXELSX), dots_y = GetDeviceCaps(dc_, LOGPIXELSY);
        int left = int(std::floor(dots_x * destination_.left / 72)) - GetDeviceCaps(dc_, PHYSICALOFFSETX);
        int top = int(std::floor(dots_y * destination_.top / 72)) - GetDeviceCaps(dc_, PHYSICALOFFSETY);
        // The size is the difference of the two rounded edges, not a rounded width. Neighbouring
        // areas that meet at 10.1 points then both put that edge at pixel 42 at 300 dots an inch,
        // with no gap or overlap.
        int width = int(std::floor(destination_.right * dots_x / 72)) - int(std::floor(dots_x * destination_.left / 72));
        int height = int(std::floor(destination_.bottom * dots_y / 72)) - int(std::floor(dots_y * destination_.top / 72));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = LONG(width_);
        info.bmiHeader.biHeight = -LONG(height_); // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // This mode averages pixels when the bitmap and the destination differ in size, which
        // happens whenever the resolution or area limit in begin took effect.
        SetStretchBltMode(dc_, HALFTONE);
        StretchDIBits(dc_, left, top, width, height, 0, 0, int(width_), int(height_), bits, &info, DIB_RGB_COLORS,
                      SRCCOPY);
    }

    HDC dc_;
    // True from a successful start until cancel or finish; the GDI document exists for just that
    // time.
    bool open_ = false;
    bool page_started_ = false;
    const char* error_ = "";
    // Set by begin and read when the area ends, so one area must end before the next begins.
    KwPrinterRect source_ = {0, 0, 0, 0}, destination_ = {0, 0, 0, 0};
    uint32_t width_ = 0, height_ = 0;
};

// The window the print dialogs belong to: the default stack's, else the desktop.
HWND DialogOwner() {
    KwStack* stack = KwDefaultStack();
    HWND owner = stack != nullptr ? reinterpret_cast<HWND>(stack->getWindowId()) : nullptr;
    return owner != nullptr ? owner : GetDesktopWindow();
}

// A movable global copy of the bytes, as the dialogs take them; null when memory runs out.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
    // The caller owns the block. Those made for the dialogs are released through freeHandles,
    // since the dialogs may exchange them for others.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void* at = handle != nullptr ? GlobalLock(handle) : nullptr;
    if (at == nullptr) {
        if (handle != nullptr)
            GlobalFree(handle);
        return nullptr;
    }
    std::memcpy(at, bytes, size);
    GlobalUnlock(handle);
    return handle;
}

// The name and device mode belong together: applyDeviceMode replaces both and forget empties both.
// Changed settings reach the mode through syncDeviceMode, which runs before the mode is exported,
// shown in a dialog or used for a job.
class KwWindowsPrinter : public KwPrinter {
  public:
    // The caller owns the returned context and must delete it. It is null while no device is
    // chosen.
    HDC makeInformationContext() {
        return mode_.empty() ? nullptr : CreateICW(nullptr, name_.c_str(), nullptr, ModeOf(mode_));
    }

  protected:
    void doReset() override {
        // The old device is dropped first, because choosing the default fails without changing
        // anything when there is no default printer.
        forget();
        doSetDeviceName("");
    }

    void doFinalize() override { forget(); }

    bool doSetDeviceName(const char* name) override {
        // An empty name stands for the system's default printer. If the device does not open, the
        // current one stays in force.
        std::wstring device = *name != '\0' ? WideOf(name) : DefaultPrinterName();
        DeviceMode mode;
        if (!GetDeviceMode(device, nullptr, mode))
            return false;
        applyDeviceMode(device, std::move(mode));
        return true;
    }

    bool doSetDeviceSettings(KwDataRef settings) override {
        // Empty settings mean a return to the default printer, not an error.
        if (KwDataGetLength(settings) == 0)
            return doSetDeviceName("");
        std::string name;
        DeviceMode given;
        if (!KwPrinterUnpackDeviceSettings(settings, kTagDeviceMode, name, given) ||
            !IsWholeDeviceMode(given.data(), uint32_t(given.size())))
            return false;
        std::wstring device = WideOf(name, CP_ACP);
        DeviceMode merged;
        // The block may come from another machine or driver version, so what is kept is the
        // driver's merged answer and not the given bytes. Until this succeeds nothing has changed.
        if (!GetDeviceMode(device, &given, merged))
            return false;
        applyDeviceMode(device, std::move(merged));
        return true;
    }

    std::string doGetDeviceName() override { return BytesOf(name_); }

    bool doGetDeviceSettings(std::vector<uint8_t>& r_settings) override {
        r_settings.clear();
        // Settings changed since the last sync exist only in the printer's properties, so they are
        // written into the mode before it is packed.
        syncDeviceMode();
        if (name_.empty() || mode_.empty())
            return true;
        return KwPrinterPackDeviceSettings(BytesOf(name_, CP_ACP), kTagDeviceMode, mode_.data(),
                                           uint32_t(mode_.size()), r_settings);
    }

    // Without a device the printable area is the whole page, as on a host without a print server.
    void doSyncSettings() override {
        if (mode_.empty()) {
            setDeviceFeatures(0);
            setDeviceRectangle(getPageRectangle());
        }
        syncDeviceMode();
        // syncDeviceMode returns early without a device, before it clears the mark, so it is
        // cleared here for that case.
        clearSettingsChanged();
    }

    KwPrinterDialogResult doPrinterSetup() override {
        HGLOBAL mode = nullptr, names = nullptr;
        if (!makeDialogHandles(mode, names))
            return kKwPrinterDialogFailed;
        std::vector<PRINTPAGERANGE> ranges;
        for (const KwPrinterPageRange& range : getJobRanges())
            if (ranges.size() < kMostPageRanges)
                ranges.push_back({DWORD(range.first), DWORD(range.last)});
        // The dialog may write as many ranges as nMaxPageRanges allows, so the buffer is extended
        // to that size however few it starts with.
        ranges.resize(kMostPageRanges);
        int32_t count = getJobRangeCount();
        PRINTDLGEXW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = DialogOwner();
        dialog.hDevMode = mode;
        dialog.hDevNames = names;
        // The first flag leaves copies and collation to the device mode, so they come back with
        // the other settings and need no separate handling.
        dialog.Flags = PD_USEDEVMODECOPIESANDCOLLATE | (count == kKwPrinterRangesSelection ? PD_SELECTION : 0) |
                       (count == kKwPrinterRangesCurrent ? PD_CURRENTPAGE : 0) | (count > 0 ? PD_PAGENUMS : 0);
        // The number is capped as the loop above capped the ranges: of 70 ranges, 64 are offered
        // and counted.
        dialog.nPageRanges = count > 0 ? DWORD(std::min<uint32_t>(uint32_t(count), kMostPageRanges)) : 0;
        dialog.nMaxPageRanges = kMostPageRanges;
        dialog.lpPageRanges = ranges.data();
        dialog.nMinPage = 0;
        dialog.nMaxPage = 0xFFFF;
        dialog.nStartPage = START_PAGE_GENERAL;
        if (FAILED(PrintDlgExW(&dialog))) {
            // The handles are taken from the dialog structure, not from the locals, because the
            // dialog may have replaced them.
            freeHandles(dialog.hDevMode, dialog.hDevNames);
            return kKwPrinterDialogFailed;
        }
        if (dialog.dwResultAction == PD_RESULT_CANCEL) {
            freeHandles(dialog.hDevMode, dialog.hDevNames);
            return kKwPrinterDialogCancelled;
        }
        takeDialogRanges(dialog);
        applyDialogResult(dialog.hDevMode, dialog.hDevNames);
        // Closing the dialog after Apply reports cancelled, so nothing is printed, but the
        // settings taken above remain.
        return dialog.dwResultAction == PD_RESULT_PRINT ? kKwPrinterDialogDone : kKwPrinterDialogCancelled;
    }

    KwPrinterDialogResult doPageSetup() override {
        HGLOBAL mode = nullptr, names = nullptr;
        if (!makeDialogHandles(mode, names))
            return kKwPrinterDialogFailed;
        int32_t margins[4];
        getPageMargins(margins[0], margins[1], margins[2], margins[3]);
        PAGESETUPDLGW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = DialogOwner();
        dialog.hDevMode = mode;
        dialog.hDevNames = names;
        // The dialog works in thousandths of an inch, so 72 points are 1000 units. The minimum
        // margins were left at zero by the initialiser, which lets the user go down to no margin.
        dialog.Flags = PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS | PSD_MINMARGINS;
        dialog.ptPaperSize = {KwPrinterThousandthsOfPoints(int32_t(getPageWidth())),
                              KwPrinterThousandthsOfPoints(int32_t(getPageHeight()))};
        dialog.rtMargin = {KwPrinterThousandthsOfPoints(margins[0]), KwPrinterThousandthsOfPoints(margins[1]),
                           KwPrinterThousandthsOfPoints(margins[2]), KwPrinterThousandthsOfPoints(margins[3])};
        if (!PageSetupDlgW(&dialog)) {
            freeHandles(dialog.hDevMode, dialog.hDevNames);
            // The dialog returns false both for a cancel and for a failure; an extended error of
            // zero is what marks the cancel.
            return CommDlgExtendedError() != 0 ? kKwPrinterDialogFailed : kKwPrinterDialogCancelled;
        }
        // A negative size is raised to zero before the conversion, which would otherwise turn it
        // into a huge unsigned number.
        setPageSize(uint32_t(std::max(KwPrinterPointsOfThousandths(dialog.ptPaperSize.x), 0)),
                    uint32_t(std::max(KwPrinterPointsOfThousandths(dialog.ptPaperSize.y), 0)));
        setPageMargins(KwPrinterPointsOfThousandths(dialog.rtMargin.left), KwPrinterPointsOfThousandths(dialog.rtMargin.top),
                       KwPrinterPointsOfThousandths(dialog.rtMargin.right),
                       KwPrinterPointsOfThousandths(dialog.rtMargin.bottom));
        applyDialogResult(dialog.hDevMode, dialog.hDevNames);
        return kKwPrinterDialogDone;
    }

    KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) override {
        bool to_file = getDeviceOutputType() == kKwPrinterOutputFile;
        if (to_file && !getDeviceOutputLocation().empty())
            return KwCustomPrinterDeviceBegin(*this, job_name, getDeviceOutputLocation().c_str(), nullptr, r_device);
        // The check comes after the path case, so a job written to a named file works even where
        // no printer is installed.
        if (mode_.empty())
            return kKwPrinterResultError;
        // The device context takes its settings from the mode when it is created, so pending
        // changes have to be in it by now.
        syncDeviceMode();
        HDC dc = CreateDCW(nullptr, name_.c_str(), nullptr, ModeOf(mode_));
        if (dc == nullptr)
            return kKwPrinterResultError;
        auto* device = new (std::nothrow) KwWindowsPrinterDevice(dc);
        if (device == nullptr) {
            DeleteDC(dc);
            return kKwPrinterResultError;
        }
        // Handed out before the start, so the device and its error text are there for the caller
        // even if the document does not start.
        r_device = device;
        // A job to a file with no path (the print dialog's choice) goes to the port "FILE:", for
        // which the system asks where to write it.
        return device->start(WideOf(job_name), to_file ? L"FILE:" : L"");
    }

    KwPrinterResult doEndPrint(KwPrinterDevice* device) override {
        // The job may have been begun by the custom printer's device, and the type shows which of
        // the two has to finish it.
        auto* own = dynamic_cast<KwWindowsPrinterDevice*>(device);
        if (own == nullptr)
            return KwCustomPrinterDeviceFinish(device);
        // The document is finished before the deletion, because the destructor deletes the context
        // it is printed on.
        KwPrinterResult result = own->finish();
        delete own;
        return result;
    }

  private:
    void forget() {
        name_.clear();
        mode_.clear();
    }

    void readDevice() {
        DEVMODEW* mode = mode_.empty() ? nullptr : ModeOf(mode_);
        setDeviceFeatures(FeaturesOf(name_, mode));
        setDeviceRectangle(PrintableAreaOf(name_, mode));
    }

    // The mode must not be empty, as its fields are read below. Besides storing the pair, this
    // reads the device's abilities and passes the mode's fields on to the printer's settings.
    void applyDeviceMode(const std::wstring& name, DeviceMode mode) {
        // Choosing a device ends any output to a file. A caller that wants a file must set it
        // after this call, as applyDialogResult does.
        setDeviceOutput(kKwPrinterOutputDevice, nullptr);
        name_ = name;
        mode_ = std::move(mode);
        readDevice();
        KwPrinterTakeDeviceMode(FieldsOf(*ModeOf(mode_)), PapersOf(name_, ModeOf(mode_)), *this);
    }

    // The settings into the device mode, merged with the driver's.
    void syncDeviceMode() {
        if (mode_.empty())
            return;
        // Starting from the mode's present fields lets KwPrinterWriteDeviceMode change some of
        // them without losing the rest.
        KwDeviceModeFields fields = FieldsOf(*ModeOf(mode_));
        KwPrinterWriteDeviceMode(*this, PapersOf(name_, ModeOf(mode_)), fields);
        StoreFields(fields, *ModeOf(mode_));
        DeviceMode merged;
        // The result goes into a separate buffer because mode_ is the input. If the driver
        // refuses, mode_ stays as it is, with the settings already stored in it.
        if (GetDeviceMode(name_, &mode_, merged))
            mode_ = std::move(merged);
        // The printable area and features are read with the mode, so a change in it can alter
        // them.
        readDevice();
        clearSettingsChanged();
    }

    // The device mode and a names block of the device, as the dialogs take them.
    bool makeDialogHandles(HGLOBAL& r_mode, HGLOBAL& r_names) {
        syncDeviceMode();
        if (mode_.empty())
            return false;
        // The names block: offsets in characters to an empty driver, the device and an empty port.
        std::vector<wchar_t> names(sizeof(DEVNAMES) / sizeof(wchar_t) + 1 + name_.size() + 1 + 1, L'\0');
        // The structure is four words, or 4 characters, long. For a name of 10 characters the
        // driver is at 4, the device at 5 and the port at 16, the last of 17 characters; the zero
        // fill supplies the terminators.
        auto* header = reinterpret_cast<DEVNAMES*>(names.data());
        header->wDriverOffset = WORD(sizeof(DEVNAMES) / sizeof(wchar_t));
        header->wDeviceOffset = WORD(header->wDriverOffset + 1);
        header->wOutputOffset = WORD(header->wDeviceOffset + name_.size() + 1);
        std::copy(name_.begin(), name_.end(), names.begin() + header->wDeviceOffset);
        r_mode = GlobalCopy(mode_.data(), mode_.size());
        r_names = GlobalCopy(names.data(), names.size() * sizeof(wchar_t));
        // The caller gets both handles or neither, so a failure leaves it nothing to free.
        if (r_mode != nullptr && r_names != nullptr)
            return true;
        freeHandles(r_mode, r_names);
        return false;
    }

    static void freeHandles(HGLOBAL mode, HGLOBAL names) {
        if (mode != nullptr)
            GlobalFree(mode);
        if (names != nullptr)
            GlobalFree(names);
    }

    void takeDialogRanges(const PRINTDLGEXW& dialog) {
        // The kinds of range are tested in a fixed order, with the selection first. If no flag is
        // set the job's ranges are left as they were.
        if ((dialog.Flags & PD_SELECTION) != 0) {
            setJobRanges(kKwPrinterRangesSelection, nullptr);
        } else if ((dialog.Flags & PD_CURRENTPAGE) != 0) {
            setJobRanges(kKwPrinterRangesCurrent, nullptr);
        } else if ((dialog.Flags & PD_PAGENUMS) != 0) {
            KwIntegerRange* ranges = nullptr;
            uint32_t count = 0;
            for (DWORD i = 0; i < std::min(dialog.nPageRanges, DWORD(kMostPageRanges)); i++) {
                const PRINTPAGERANGE& range = dialog.lpPageRanges[i];
                // Unused or reversed entries are skipped: 3 to 5 is kept, while 5 to 3 and 0 to 0
                // are not.
                if (range.nToPage != 0 && range.nToPage >= range.nFromPage)
                    KwRangeListAdd(ranges, count, int32_t(range.nFromPage), int32_t(range.nToPage));
            }
            setJobRanges(int32_t(count), ranges);
            KwMemoryDeleteArray(ranges);
        }
    }

    // The device and mode the dialog chose become the printer's; a port "FILE:" prints to a file
    // that the system asks for.
    void applyDialogResult(HGLOBAL mode_handle, HGLOBAL names_handle) {
        std::wstring name;
        bool to_file = false;
        if (auto* names = names_handle != nullptr ? static_cast<const DEVNAMES*>(GlobalLock(names_handle)) : nullptr) {
            const wchar_t* base = reinterpret_cast<const wchar_t*>(names);
            // Offsets count characters from the start of the block. The name is copied here,
            // before the block is unlocked and later freed.
            name = base + names->wDeviceOffset;
            to_file = std::wcscmp(base + names->wOutputOffset, L"FILE:") == 0;
            GlobalUnlock(names_handle);
        } else {
            name = DefaultPrinterName();
        }
        DeviceMode mode;
        if (auto* chosen = mode_handle != nullptr ? static_cast<const DEVMODEW*>(GlobalLock(mode_handle)) : nullptr) {
            auto* bytes = reinterpret_cast<const uint8_t*>(chosen);
            // The mode's declared size is limited by the size of the memory block, so the copy
            // cannot read past it. A mode too short for the settings stays empty and is given up
            // below.
            size_t size = std::min<size_t>(GlobalSize(mode_handle), size_t(chosen->dmSize) + chosen->dmDriverExtra);
            if (size >= kLeastDeviceMode)
                mode.assign(bytes, bytes + size);
            GlobalUnlock(mode_handle);
        } else if (!name.empty()) {
            GetDeviceMode(name, nullptr, mode);
        }
        // Ownership of both handles ends here, after everything needed has been copied, so callers
        // must not use them again.
        freeHandles(mode_handle, names_handle);
        if (name.empty() || mode.empty())
            return;
        DEVMODEW* chosen = ModeOf(mode);
        // A mode without a scale gets the page scale now in force, so choosing another printer
        // does not reset it: 0.75 is stored as 75.
        if ((chosen->dmFields & DM_SCALE) == 0) {
            chosen->dmScale = short(std::floor(getPageScale() * 100));
            chosen->dmFields |= DM_SCALE;
        }
        applyDeviceMode(name, std::move(mode));
        // This has to follow applyDeviceMode, which sets the output back to the device. The empty
        // path makes doBeginPrint use the port "FILE:".
        if (to_file)
            setDeviceOutput(kKwPrinterOutputFile, "");
    }

    std::wstring name_;
    DeviceMode mode_; // empty until a device is chosen
};
} // namespace

// Null when memory runs out, since the allocation does not throw.
KwPrinter* KwHostPrinterCreate() {
    return new (std::nothrow) KwWindowsPrinter;
}

HDC KwWin32PrinterInformationContext(KwPrinter& printer) {
    // The printer may be of another kind, which has no spooler context; the answer is then null,
    // as it is when no device is chosen.
    auto* spooled = dynamic_cast<KwWindowsPrinter*>(&printer);
    return spooled != nullptr ? spooled->makeInformationContext() : nullptr;
}

bool KwHostPrinterListNames(std::string& r_names) {
    r_names.clear();
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, size = 0, count = 0;
    // The first call reports the space needed. A size of zero means there are no printers, which
    // gives an empty list and success.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &size, &count);
    if (size == 0)
        return true;
    std::vector<uint8_t> buffer(size);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), size, &size, &count))
        return false;
    // The names are pointers into the same buffer, after the array of records, so the buffer must
    // live until the last one is converted.
    auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; i++) {
        if (!r_names.empty())
            r_names += '\n';
        r_names += BytesOf(printers[i].pPrinterName);
    }
    return true;
}
