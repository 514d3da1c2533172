// The engine's printer: the print settings scripts read and set, a print job as nested open and
// close levels, the layout of cards on pages, and the device that turns each printed area of a
// page into output. The printer is abstract; its platform half is the do* operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/range-list.h"
#include "base/rectangle.h"
#include "foundation.h"
#include "render/printer-meta-context.h"

class KwCard;
class KwContext;
class KwStack;

enum KwPrinterOutputType : uint32_t {
    kKwPrinterOutputPreview = 0,
    kKwPrinterOutputDevice = 1,
    kKwPrinterOutputFile = 2,
    kKwPrinterOutputSystem = 4, // read only: no setter stores it
};

enum KwPrinterFeatures : uint32_t {
    kKwPrinterFeatureCollate = 1 << 0,
    kKwPrinterFeatureCopies = 1 << 1,
    kKwPrinterFeatureColor = 1 << 2,
    kKwPrinterFeatureDuplex = 1 << 3,
};

enum KwPrinterOrientation : uint32_t {
    kKwPrinterOrientationPortrait = 0,
    kKwPrinterOrientationReversePortrait = 1,
    kKwPrinterOrientationLandscape = 2,
    kKwPrinterOrientationReverseLandscape = 3,
};

enum KwPrinterDuplexMode : uint32_t {
    kKwPrinterDuplexNone = 0,
    kKwPrinterDuplexShortEdge = 1,
    kKwPrinterDuplexLongEdge = 2,
};

enum KwPrinterJobStatus : uint32_t {
    kKwPrinterJobStatusNone = 0,
    kKwPrinterJobStatusCancelled = 1,
    kKwPrinterJobStatusError = 2,
};

enum KwPrinterDialogResult : uint32_t {
    kKwPrinterDialogDone = 0,
    kKwPrinterDialogCancelled = 1,
    kKwPrinterDialogFailed = 2,
};

// What a device operation reports. Any other non-zero value ends the job's device without
// changing the job's status.
using KwPrinterResult = uint32_t;
constexpr KwPrinterResult kKwPrinterResultSuccess = 0;
constexpr KwPrinterResult kKwPrinterResultCancelled = 2;
constexpr KwPrinterResult kKwPrinterResultError = 3;

enum KwPrinterLinkType : uint32_t {
    kKwPrinterLinkNone = 0,
    kKwPrinterLinkAnchor = 1,
    kKwPrinterLinkURL = 2,
};

enum KwPrinterBookmarkInitialState : uint32_t {
    kKwPrinterBookmarkOpen = 0,
    kKwPrinterBookmarkClosed = 1,
};

// Page ranges: count 0 all pages, -1 the current page, -2 the selection; above 0 that many
// {first, last} pairs, sorted.
constexpr int32_t kKwPrinterRangesAll = 0;
constexpr int32_t kKwPrinterRangesCurrent = -1;
constexpr int32_t kKwPrinterRangesSelection = -2;
using KwPrinterPageRange = KwIntegerRange;

// One document of a print job.
class KwPrinterDevice {
  public:
    virtual ~KwPrinterDevice() = default;

    // The device's own error text (never shown to scripts: a failed job reads "printing failed").
    virtual const char* getError() = 0;
    // Abandons the document.
    virtual KwPrinterResult cancel() = 0;
    // Finishes the current page and begins a new one.
    virtual KwPrinterResult showPage() = 0;
    // A drawing context in which a card draws the source area (card coordinates), to land on the
    // destination area of the page (points). end takes the context back and owns it from then on.
    virtual KwPrinterResult begin(const KwPrinterRect& source, const KwPrinterRect& destination,
                                  KwContext*& r_context) = 0;
    virtual KwPrinterResult end(KwContext* context) = 0;
    virtual KwPrinterResult anchor(const char* name, double x, double y) = 0;
    virtual KwPrinterResult link(const char* target, const KwPrinterRect& area, KwPrinterLinkType type) = 0;
    virtual KwPrinterResult bookmark(const char* title, double x, double y, int32_t depth, bool closed) = 0;
};

class KwPrinter {
  public:
    virtual ~KwPrinter() = default;

    // Every setting and the job state to their initial values, then doReset.
    void initialize();
    // doFinalize, then the texts and ranges freed.
    void finalize();

    // --- settings ---
    KwPrinterOutputType getDeviceOutputType() const { return output_type_; }
    // The file path of output type file (UTF-8), empty otherwise.
    const std::string& getDeviceOutputLocation() const { return output_location_; }
    void setDeviceOutput(KwPrinterOutputType type, const char* location);
    const std::string& getDeviceCommand() const { return device_command_; }
    void setDeviceCommand(const char* command) { device_command_ = command != nullptr ? command : ""; }
    const std::string& getDeviceFontTable() const { return device_font_table_; }
    void setDeviceFontTable(const char* table) { device_font_table_ = table != nullptr ? table : ""; }

    // The printable area of the page and the device's features, synchronised first when a setting
    // the platform half cares about has changed.
    KwRectangle getDeviceRectangle();
    uint32_t getDeviceFeatures();

    uint32_t getPageWidth() const { return page_width_; }
    uint32_t getPageHeight() const { return page_height_; }
    void setPageSize(uint32_t width, uint32_t height);
    KwPrinterOrientation getPageOrientation() const { return orientation_; }
    void setPageOrientation(KwPrinterOrientation orientation);
    void getPageMargins(int32_t& r_left, int32_t& r_top, int32_t& r_right, int32_t& r_bottom) const;
    void setPageMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    double getPageScale() const { return page_scale_; }
    void setPageScale(double scale);
    // The page at 0, 0 in page units: the page size over the page scale rounded up, turned for the
    // landscape orientations.
    KwRectangle getPageRectangle() const;

    const std::string& getJobName() const { return job_name_; }
    void setJobName(const char* name) { job_name_ = name != nullptr ? name : ""; }
    uint32_t getJobCopies() const { return copies_; }
    void setJobCopies(uint32_t copies);
    bool getJobCollate() const { return collate_; }
    void setJobCollate(bool collate);
    KwPrinterDuplexMode getJobDuplex() const { return duplex_; }
    void setJobDuplex(KwPrinterDuplexMode mode);
    bool getJobColor() const { return color_; }
    void setJobColor(bool color) { color_ = color; }
    // The count and, for a count above 0, the sorted ranges.
    int32_t getJobRangeCount() const { return range_count_; }
    const std::vector<KwPrinterPageRange>& getJobRanges() const { return ranges_; }
    void setJobRanges(int32_t count, const KwPrinterPageRange* ranges);

    bool getLayoutShowBorders() const { return show_borders_; }
    void setLayoutShowBorders(bool show) { show_borders_ = show; }
    void getLayoutSpacing(int32_t& r_rows, int32_t& r_columns) const;
    void setLayoutSpacing(int32_t rows, int32_t columns);
    double getLayoutScale() const { return layout_scale_; }
    // A negative scale is ignored.
    void setLayoutScale(double scale);
    bool getLayoutRowsFirst() const { return rows_first_; }
    void setLayoutRowsFirst(bool rows_first) { rows_first_ = rows_first; }

    // The page number while a job is open; false otherwise.
    bool getJobPageNumber(uint32_t& r_number) const;

    // The device by name (empty: the default device) or by a settings block (empty: the default
    // device); a device that cannot be chosen sets the result to "unknown printer".
    void setDeviceName(const char* name);
    std::string getDeviceName();
    void setDeviceSettings(KwDataRef settings);
    bool getDeviceSettings(KwDataRef& r_settings);

    // The print and page-setup dialogs, owned by the window of the mode's dialog owner. r_result is
    // empty when done, "cancel" when cancelled, else the reason it failed.
    void chooseDevice(const char*& r_result);
    void choosePaper(const char*& r_result);

    // --- the job ---
    // Each sets the result from the job's status (empty, "Cancel" or the error text).
    void open();
    void close();
    void cancel();
    // Cancels an open job, closes every level, then finalises and initialises the printer.
    void reset();
    bool isOpen() const { return open_level_ > 0; }

    // Each opens a level, does its work when the job is sound and closes the level, so that it
    // works alone or inside an open job. Rectangles are {x, y, width, height}; none (null) means
    // the card's own rectangle.
    void printBreak();
    void printAnchor(const char* name, int16_t x, int16_t y);
    void printLink(const char* target, KwRectangle area, KwPrinterLinkType type);
    void printBookmark(const char* title, int16_t x, int16_t y, int32_t depth, bool closed);
    void printCard(KwCard* card, const KwRectangle* area);
    void printSomeCards(KwStack* stack, int32_t count, const KwRectangle* area);
    void printAllCards(KwStack* stack, bool marked_only, const KwRectangle* area);
    void printCardIntoRect(KwCard* card, KwRectangle source, KwRectangle destination);

    // Where the next card goes: its destination rectangle for its width and height, and whether a
    // new page was started for it. Moves the layout cursor.
    bool layoutCard(uint32_t width, uint32_t height, KwRectangle& r_destination);

  protected:
    // Set whenever a setting the platform half synchronises (page size, orientation, page scale,
    // copies, collate, duplex) changes; doSyncSettings clears it.
    void clearSettingsChanged() { settings_changed_ = false; }
    // The platform half's view of the device: set without marking the settings changed.
    void setDeviceRectangle(KwRectangle rect) { device_rectangle_ = rect; }
    void setDeviceFeatures(uint32_t features) { device_features_ = features; }

    virtual void doReset() = 0;
    virtual void doFinalize() = 0;
    virtual bool doSetDeviceName(const char* name) = 0;
    virtual bool doSetDeviceSettings(KwDataRef settings) = 0;
    virtual std::string doGetDeviceName() = 0;
    virtual bool doGetDeviceSettings(std::vector<uint8_t>& r_settings) = 0;
    virtual void doSyncSettings() = 0;
    virtual KwPrinterDialogResult doPrinterSetup() = 0;
    virtual KwPrinterDialogResult doPageSetup() = 0;
    virtual KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) = 0;
    virtual KwPrinterResult doEndPrint(KwPrinterDevice* device) = 0;

  private:
    bool pageGatePasses() const;
    void applyResult(KwPrinterResult result);
    void setResult();
    void resetLayoutCursor();
    void printCards(KwCard* first, int32_t count, const KwRectangle* area, bool menu_offset, bool marked_only);
    void renderCard(KwCard* card, KwRectangle source, KwRectangle destination);

    KwPrinterOutputType output_type_ = kKwPrinterOutputDevice;
    std::string output_location_;
    std::string device_command_, device_font_table_;
    KwRectangle device_rectangle_ = {0, 0, 612, 792};
    uint32_t device_features_ = 0;
    uint32_t page_width_ = 612, page_height_ = 792;
    KwPrinterOrientation orientation_ = kKwPrinterOrientationPortrait;
    int32_t margins_[4] = {72, 72, 72, 72};
    double page_scale_ = 1.0;
    std::string job_name_;
    uint32_t copies_ = 1;
    bool collate_ = false;
    KwPrinterDuplexMode duplex_ = kKwPrinterDuplexNone;
    bool color_ = true;
    int32_t range_count_ = kKwPrinterRangesAll;
    std::vector<KwPrinterPageRange> ranges_;
    bool show_borders_ = false;
    int32_t gutters_[2] = {36, 36};
    double layout_scale_ = 1.0;
    bool rows_first_ = true;

    uint32_t open_level_ = 0;
    KwPrinterJobStatus status_ = kKwPrinterJobStatusNone;
    std::string error_;
    uint32_t page_number_ = 1;
    KwPrinterDevice* device_ = nullptr;
    int32_t cursor_x_ = 0, cursor_y_ = 0, extent_ = 0;
    bool settings_changed_ = true;
};

// The printer every printing command and property acts on, and the system printer the display
// connection made at start-up. The current printer is the system printer unless printing was
// opened to a destination.
extern KwPrinter* Kwprinter;
extern KwPrinter* Kwsystemprinter;

// A system printer's device settings as scripts keep them: the device's name and its host's own
// block (the print server's options, or a device mode), in a tagged dictionary where the block's
// tag names the host. Unpacking refuses settings without both, or of another host.
bool KwPrinterPackDeviceSettings(const std::string& name, uint32_t host_tag, const void* block,
                                 uint32_t block_size, std::vector<uint8_t>& r_settings);
bool KwPrinterUnpackDeviceSettings(KwDataRef settings, uint32_t host_tag, std::string& r_name,
                                   std::vector<uint8_t>& r_block);

// After a job on the current printer is closed, cancelled or reset: a printer other than the
// system printer is deleted and the system printer becomes current again.
void KwPrinterReturnToSystemPrinter();

// The custom printer for a destination ("pdf", caseless) writing to the file (an engine path),
// with the script's options array (or null): made, initialised and given the current printer's
// page and layout settings. Null, with execution error 709 added, for another destination or when
// the printer cannot be made. The caller makes it the current printer and opens printing on it.
KwPrinter* KwCustomPrinterCreate(KwStringRef destination, KwStringRef file, KwArrayRef options);
