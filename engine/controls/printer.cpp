// The printer's settings and its job: levels, the result they leave, the page gate and the page
// break, anchors, links and bookmarks. Card layout and card printing are in printer-cards.cpp.
#include "controls/printer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/binary-blobs.h"
#include "base/script-run-globals.h"
#include "base/value-helpers.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"

// This pointer owns its printer whenever it differs from Kwsystemprinter:
// KwPrinterReturnToSystemPrinter deletes it, so it must come from new.
KwPrinter* Kwprinter = nullptr;
KwPrinter* Kwsystemprinter = nullptr;

void KwPrinterReturnToSystemPrinter() {
    // Without this test the system printer itself would be deleted and both pointers left
    // dangling.
    if (Kwprinter == Kwsystemprinter)
        return;
    delete Kwprinter;
    Kwprinter = Kwsystemprinter;
}

namespace {
// Null and empty text both clear the result. Either service may be unset, and then nothing
// happens.
void SetResultText(const char* text) {
    if (text == nullptr || *text == '\0') {
        if (Kwrunservices.clearResult != nullptr)
            Kwrunservices.clearResult();
    } else if (Kwrunservices.setResultText != nullptr) {
        Kwrunservices.setResultText(text);
    }
}
} // namespace

// Puts every setting and the job state at its default. It drops device_ without ending a document,
// so no job may be open; reset closes all levels first.
void KwPrinter::initialize() {
    output_type_ = kKwPrinterOutputDevice;
    output_location_.clear();
    device_command_.clear();
    device_font_table_.clear();
    device_rectangle_ = {0, 0, 612, 792};
    device_features_ = 0;
    page_width_ = 612;
    page_height_ = 792;
    orientation_ = kKwPrinterOrientationPortrait;
    std::fill(std::begin(margins_), std::end(margins_), 72);
    page_scale_ = 1.0;
    job_name_.clear();
    copies_ = 1;
    collate_ = false;
    duplex_ = kKwPrinterDuplexNone;
    color_ = true;
    range_count_ = kKwPrinterRangesAll;
    ranges_.clear();
    show_borders_ = false;
    gutters_[0] = gutters_[1] = 36;
    layout_scale_ = 1.0;
    rows_first_ = true;
    open_level_ = 0;
    status_ = kKwPrinterJobStatusNone;
    error_.clear();
    page_number_ = 1;
    device_ = nullptr;
    cursor_x_ = cursor_y_ = extent_ = 0;
    // Makes the first query of the device rectangle or features call doSyncSettings.
    settings_changed_ = true;
    doReset();
}

// doFinalize comes first, while the strings it may need still hold their values.
void KwPrinter::finalize() {
    doFinalize();
    output_location_.clear();
    device_command_.clear();
    device_font_table_.clear();
    job_name_.clear();
    error_.clear();
    ranges_.clear();
    range_count_ = kKwPrinterRangesAll;
}

// --- settings ---

void KwPrinter::setDeviceOutput(KwPrinterOutputType type, const char* location) {
    output_type_ = type;
    output_location_ = location != nullptr ? location : "";
}

// Setters only mark a change; the sync waits until somebody asks, so a run of setters costs one
// sync at most before the answer is read.
KwRectangle KwPrinter::getDeviceRectangle() {
    if (settings_changed_)
        doSyncSettings();
    return device_rectangle_;
}

uint32_t KwPrinter::getDeviceFeatures() {
    if (settings_changed_)
        doSyncSettings();
    return device_features_;
}

void KwPrinter::setPageSize(uint32_t width, uint32_t height) {
    // The |= keeps a change that is already pending, and setting the same size again does not
    // raise one.
    settings_changed_ |= width != page_width_ || height != page_height_;
    page_width_ = width;
    page_height_ = height;
}

void KwPrinter::setPageOrientation(KwPrinterOrientation orientation) {
    settings_changed_ |= orientation != orientation_;
    orientation_ = orientation;
}

void KwPrinter::getPageMargins(int32_t& r_left, int32_t& r_top, int32_t& r_right, int32_t& r_bottom) const {
    r_left = margins_[0];
    r_top = margins_[1];
    r_right = margins_[2];
    r_bottom = margins_[3];
}

// Used by the layout alone, so no sync is asked for. The cursor stays where it is until
// resetLayoutCursor or the next wrap.
void KwPrinter::setPageMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

void KwPrinter::setPageScale(double scale) {
    settings_changed_ |= scale != page_scale_;
    page_scale_ = scale;
}

// The page as seen in unscaled units, so a smaller scale gives a larger rectangle: 612 by 792 at
// 0.5 is 1224 by 1584, and landscape swaps that to 1584 by 1224. A scale of zero or less counts as
// none, and the clamp keeps the sizes within 16 bits.
KwRectangle KwPrinter::getPageRectangle() const {
    auto extent = [this](uint32_t size) {
        double scaled = page_scale_ > 0 ? std::ceil(size / page_scale_) : size;
        return uint16_t(std::clamp(scaled, 0.0, 65535.0));
    };
    uint16_t width = extent(page_width_), height = extent(page_height_);
    if (orientation_ == kKwPrinterOrientationLandscape || orientation_ == kKwPrinterOrientationReverseLandscape)
        std::swap(width, height);
    return {0, 0, width, height};
}

void KwPrinter::setJobCopies(uint32_t copies) {
    settings_changed_ |= copies != copies_;
    copies_ = copies;
}

void KwPrinter::setJobCollate(bool collate) {
    settings_changed_ |= collate != collate_;
    collate_ = collate;
}

void KwPrinter::setJobDuplex(KwPrinterDuplexMode mode) {
    settings_changed_ |= mode != duplex_;
    duplex_ = mode;
}

// A positive count needs that many entries in ranges, which are copied. A count of zero or less is
// a mode without a list, and pageGatePasses lets every page through for it.
void KwPrinter::setJobRanges(int32_t count, const KwPrinterPageRange* ranges) {
    range_count_ = count;
    ranges_.clear();
    if (count > 0)
        ranges_.assign(ranges, ranges + count);
}

void KwPrinter::getLayoutSpacing(int32_t& r_rows, int32_t& r_columns) const {
    r_rows = gutters_[0];
    r_columns = gutters_[1];
}

// The rows value is the vertical gap between rows, the columns value the horizontal gap between
// columns.
void KwPrinter::setLayoutSpacing(int32_t rows, int32_t columns) {
    gutters_[0] = rows;
    gutters_[1] = columns;
}

void KwPrinter::setLayoutScale(double scale) {
    // A negative scale or a NaN fails this test and leaves the old scale in place.
    if (scale >= 0)
        layout_scale_ = scale;
}

// Outside a job there is no page number, and r_number is left untouched.
bool KwPrinter::getJobPageNumber(uint32_t& r_number) const {
    if (open_level_ == 0)
        return false;
    r_number = page_number_;
    return true;
}

void KwPrinter::setDeviceName(const char* name) {
    if (!doSetDeviceName(name != nullptr ? name : ""))
        SetResultText("unknown printer");
}

std::string KwPrinter::getDeviceName() {
    return doGetDeviceName();
}

void KwPrinter::setDeviceSettings(KwDataRef settings) {
    // Null or empty settings select a printer by the empty name instead of being unpacked.
    bool done = settings == nullptr || KwDataIsEmpty(settings) ? doSetDeviceName("") : doSetDeviceSettings(settings);
    if (!done)
        SetResultText("unknown printer");
}

bool KwPrinter::getDeviceSettings(KwDataRef& r_settings) {
    std::vector<uint8_t> bytes;
    // Settings that can't be had read as empty data, with any partly filled bytes dropped; false
    // is left to mean that the data could not be created.
    if (!doGetDeviceSettings(bytes))
        bytes.clear();
    return KwDataCreateWithBytes(bytes.data(), uindex_t(bytes.size()), r_settings);
}

// --- the job ---

void KwPrinter::applyResult(KwPrinterResult result) {
    if (result == kKwPrinterResultSuccess)
        return;
    if (result == kKwPrinterResultCancelled) {
        status_ = kKwPrinterJobStatusCancelled;
        error_.clear();
    } else if (result == kKwPrinterResultError) {
        status_ = kKwPrinterJobStatusError;
        error_ = "printing failed";
    }
    // The first failed or cancelled call ends the document; its own outcome is not applied.
    if (device_ != nullptr) {
        // device_ is cleared before the call, so the document can't be ended a second time by
        // close or by a later failure.
        KwPrinterDevice* device = device_;
        device_ = nullptr;
        doEndPrint(device);
    }
}

// Publishes the job's state as the script's result; a job in good order clears what was there.
void KwPrinter::setResult() {
    switch (status_) {
    case kKwPrinterJobStatusNone:
        SetResultText(nullptr);
        break;
    case kKwPrinterJobStatusCancelled:
        SetResultText("Cancel");
        break;
    case kKwPrinterJobStatusError:
        SetResultText(error_.c_str());
        break;
    }
}

// Puts the cursor exactly where layoutCard looks for the start of a page, so the next card is
// placed without a fit check.
void KwPrinter::resetLayoutCursor() {
    cursor_x_ = margins_[0];
    cursor_y_ = margins_[1];
    extent_ = 0;
}

// Opens one level, and the document too when it is the first. The level is counted even if the
// document could not begin, so each open needs its close.
void KwPrinter::open() {
    if (open_level_ == 0 && status_ == kKwPrinterJobStatusNone) {
        std::string name = job_name_;
        // Without a job name the document takes the default stack's title, or its name when the
        // title is empty.
        if (name.empty()) {
            if (auto* stack = KwDefaultStack()) {
                KwStringRef title = stack->getTitle();
                name = KwUTF8TextOf(title != nullptr && !KwStringIsEmpty(title) ? title
                                                                                 : KwNameGetString(stack->getName()));
            }
        }
        KwPrinterDevice* device = nullptr;
        KwPrinterResult result = doBeginPrint(name.c_str(), device);
        // Stored before the result is applied, so a device handed out by a failed begin is still
        // ended.
        device_ = device;
        applyResult(result);
    }
    // Only the job's first level starts at the first page: every printing command opens a level
    // of its own, and goes on where the one before it left off.
    if (open_level_ == 0) {
        resetLayoutCursor();
        page_number_ = 1;
    }
    open_level_++;
    setResult();
}

// Only the last level ends the document; inner ones just publish the state so far. A close without
// an open does nothing.
void KwPrinter::close() {
    if (open_level_ == 0)
        return;
    if (--open_level_ > 0) {
        setResult();
        return;
    }
    if (status_ == kKwPrinterJobStatusNone && device_ != nullptr) {
        KwPrinterDevice* device = device_;
        // Taken out of device_ first: if ending fails, applyResult must not end the same device
        // again.
        device_ = nullptr;
        applyResult(doEndPrint(device));
    }
    // The result has to be published before the status is wiped, or a cancelled job would report
    // nothing. The wiped status then lets the next open begin a new document.
    setResult();
    status_ = kKwPrinterJobStatusNone;
    error_.clear();
}

// The levels stay open, so the commands still to come run through their open and close without
// printing.
void KwPrinter::cancel() {
    if (open_level_ > 0 && status_ == kKwPrinterJobStatusNone && device_ != nullptr)
        applyResult(device_->cancel());
    setResult();
}

void KwPrinter::reset() {
    if (open_level_ > 0) {
        if (status_ == kKwPrinterJobStatusNone && device_ != nullptr)
            applyResult(device_->cancel());
        setResult();
        // Closing level by level lets the document end properly before initialize zeroes the level
        // and drops the device.
        while (open_level_ > 0)
            close();
    }
    finalize();
    initialize();
    setResult();
}

// Asks about the current page_number_, so callers that finish a page must ask before they count it
// up.
bool KwPrinter::pageGatePasses() const {
    if (range_count_ <= 0)
        return true;
    return KwRangeListContains(ranges_.data(), uint32_t(ranges_.size()), int32_t(page_number_));
}

// Finishes the current page and moves the cursor to the top of the next. Used outside a job, it is
// a job of its own that shows one page.
void KwPrinter::printBreak() {
    open();
    if (status_ == kKwPrinterJobStatusNone) {
        if (pageGatePasses() && device_ != nullptr)
            applyResult(device_->showPage());
        page_number_++;
        if (status_ == kKwPrinterJobStatusNone)
            resetLayoutCursor();
    }
    close();
}

// Like links and bookmarks, an anchor is dropped on a page outside the ranges, so it can't refer
// to a page that is not printed.
void KwPrinter::printAnchor(const char* name, int16_t x, int16_t y) {
    open();
    if (status_ == kKwPrinterJobStatusNone && pageGatePasses() && device_ != nullptr)
        applyResult(device_->anchor(name, x, y));
    close();
}

void KwPrinter::printLink(const char* target, KwRectangle area, KwPrinterLinkType type) {
    open();
    if (status_ == kKwPrinterJobStatusNone && pageGatePasses() && device_ != nullptr) {
        // The device takes edges, not a size, so width and height are added to the origin.
        KwPrinterRect rect = {double(area.x), double(area.y), double(area.x) + area.width,
                              double(area.y) + area.height};
        applyResult(device_->link(target, rect, type));
    }
    close();
}

void KwPrinter::printBookmark(const char* title, int16_t x, int16_t y, int32_t depth, bool closed) {
    open();
    if (status_ == kKwPrinterJobStatusNone && pageGatePasses() && device_ != nullptr)
        applyResult(device_->bookmark(title, x, y, depth, closed));
    close();
}

namespace {
// Pack and unpack must agree on this tag, or settings that were packed earlier can no longer be
// read.
constexpr uint32_t kDeviceSettingsNameTag = 0x4E4D4541; // "NMEA"
}

// Stores the name and the host's own block under two tags, so host_tag must differ from the
// name's. On failure r_settings is unchanged.
bool KwPrinterPackDeviceSettings(const std::string& name, uint32_t host_tag, const void* block,
                                 uint32_t block_size, std::vector<uint8_t>& r_settings) {
    KwDictionary dictionary;
    void* packed = nullptr;
    uint32_t length = 0;
    if (!dictionary.set(kDeviceSettingsNameTag, name.data(), uint32_t(name.size())) ||
        !dictionary.set(host_tag, block, block_size) || !dictionary.pack(packed, length))
        return false;
    auto* bytes = static_cast<uint8_t*>(packed);
    r_settings.assign(bytes, bytes + length);
    // The packed buffer belongs to this function and is released with free once its bytes are
    // copied.
    std::free(packed);
    return true;
}

// Fails when either entry is absent, as with settings packed under a different host tag. Both
// outputs are written only after all lookups succeed, so on failure the caller's values stand.
bool KwPrinterUnpackDeviceSettings(KwDataRef settings, uint32_t host_tag, std::string& r_name,
                                   std::vector<uint8_t>& r_block) {
    KwDictionary dictionary;
    const void *name, *block;
    uint32_t name_size, block_size;
    if (!dictionary.unpack(KwDataGetBytePtr(settings), KwDataGetLength(settings)) ||
        !dictionary.get(kDeviceSettingsNameTag, name, name_size) ||
        !dictionary.get(host_tag, block, block_size))
        return false;
    // The lookups give pointers, not copies, so the bytes are copied out while the dictionary
    // still exists.
    r_name.assign(static_cast<const char*>(name), name_size);
    r_block.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + block_size);
    return true;
}
