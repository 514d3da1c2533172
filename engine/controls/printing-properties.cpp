// The print settings as global properties: each reads and sets the current printer's setting.
#include "controls/printing-properties.h"

#include <algorithm>
#include <cmath>

#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "base/secure-mode.h"
#include "base/value-helpers.h"
#include "controls/host-printer.h"
#include "controls/printer.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "exec/global-properties.h"

namespace {
// These ids tie the rows of kPrintingProperties to the property numbers a lookup asks for. A new
// property needs an id here and a row in that table; an id without a row gives the lookup nothing
// to find.
enum : uint32_t {
    kPropertyAvailablePrinters = 85,
    kPropertyPrintCommand = 86,
    kPropertyPrintFontTable = 87,
    kPropertyPrintCardBorders = 88,
    kPropertyPrintGutters = 89,
    kPropertyPrintMargins = 90,
    kPropertyPrintRotated = 91,
    kPropertyPrintRowsFirst = 92,
    kPropertyPrintScale = 93,
    kPropertyPrinterName = 94,
    kPropertyPrinterSettings = 95,
    kPropertyPrinterOutput = 96,
    kPropertyPrinterFeatures = 97,
    kPropertyPrintRectangle = 98,
    kPropertyPrintPaperSize = 99,
    kPropertyPrintPaperOrientation = 100,
    kPropertyPrintPaperScale = 101,
    kPropertyPrintPaperRectangle = 102,
    kPropertyPrintTitle = 103,
    kPropertyPrintColors = 104,
    kPropertyPrintCopies = 105,
    kPropertyPrintCollate = 106,
    kPropertyPrintDuplex = 107,
    kPropertyPrintRanges = 108,
    kPropertyPrintPageNumber = 109,
};

// Dereferences without a test. KwPrintingPropertyInfoLookup hands out no row while Kwprinter is
// null, which is what keeps the accessors below from running without a printer. The pointer is
// read anew on each call, so a change of current printer takes effect at once.
KwPrinter& Printer() {
    return *Kwprinter;
}

// Shared exit for the text getters: turns the printer's UTF-8 text into an engine string. When the
// string can't be made it sets the error status, so callers need no check of their own.
void GiveString(KwExecContext& ctxt, const std::string& text, KwStringRef& r_value) {
    if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), uindex_t(text.size()),
                                 kKwStringEncodingUTF8, false, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// --- type records ---

const KwSetTypeRow kFeatureRows[] = {
    {"collate", 0}, {"copies", 1}, {"color", 2}, {"duplex", 3}};
// The numbers in the rows are bit positions, not masks: they match the shifts in
// KwPrinterFeatures. A feature value of 5 has bits 0 and 2 set, which reads as collate and color.
const KwSetTypeRecord kFeatureType = {"Printing.PrinterFeatures", 4, kFeatureRows};
const KwEnumTypeRow kOrientationRows[] = {{"portrait", 0, false},
                                          {"reverse portrait", 1, false},
                                          {"landscape", 2, false},
                                          {"reverse landscape", 3, false}};
// The row values must equal those of KwPrinterOrientation, since getOrientation and setOrientation
// cast between the two without a check. The 4 is the row count and has to change with the rows.
const KwEnumTypeInfo kOrientationType = {"Printing.PrinterOrientation", 4, kOrientationRows};
const KwEnumTypeRow kDuplexRows[] = {{"none", 0, false}, {"short edge", 1, false}, {"long edge", 2, false}};
// As with the orientations, the row values mirror KwPrinterDuplexMode and are cast straight to it
// in setDuplex.
const KwEnumTypeInfo kDuplexType = {"Printing.PrintJobDuplex", 3, kDuplexRows};

// The device output: kind and, for a file, its path.
struct DeviceOutput {
    // Decides whether path means anything: path is filled for kKwPrinterOutputFile and stays null
    // for the other kinds.
    KwPrinterOutputType kind;
    // Owned by the record: parseOutput or getOutput creates the string and freeOutput releases it.
    KwStringRef path;
};

// Accepts "preview", "device" and "file:" with a path, in any letter case. "system" is not
// accepted although formatOutput can produce it, because that kind is read only; it falls through
// to the error at the end.
void parseOutput(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& output = *static_cast<DeviceOutput*>(r_record);
    // Sets a complete value before any parsing, so that each way out, the error included, leaves a
    // null or valid path for freeOutput. It also means "device" needs no further work.
    output = {kKwPrinterOutputDevice, nullptr};
    if (KwStringIsEqualToCString(text, "preview", kKwStringOptionCaseless)) {
        output.kind = kKwPrinterOutputPreview;
        return;
    }
    if (KwStringIsEqualToCString(text, "device", kKwStringOptionCaseless))
        return;
    uindex_t colon;
    KwStringRef prefix = nullptr;
    // Splits at the first colon, so later colons stay in the path: "file:a:b" gives the prefix
    // "file" and the path "a:b".
    if (KwStringFirstIndexOfChar(text, ':', 0, kKwStringOptionExact, colon) &&
        KwStringCopySubstring(text, 0, colon, prefix)) {
        // The comparison result is kept in a local because the prefix is released before the
        // result is used.
        bool file = KwStringIsEqualToCString(prefix, "file", kKwStringOptionCaseless);
        KwValueRelease(prefix);
        // The kind changes to file after the path has been copied. If the copy fails, the kind is
        // still device and control reaches the error below.
        if (file && KwStringCopySubstring(text, colon + 1, KwStringGetLength(text) - colon - 1, output.path)) {
            output.kind = kKwPrinterOutputFile;
            return;
        }
    }
    // Reached for a text without a colon that is no known word, for a prefix other than "file",
    // and for a substring that could not be copied.
    ctxt.throwError(kKwExecErrorPrintSetting, text);
}

void formatOutput(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& output = *static_cast<const DeviceOutput*>(record);
    // Starts false so that a kind without a case below ends in the error status instead of leaving
    // r_text unset unnoticed.
    bool made = false;
    switch (output.kind) {
    case kKwPrinterOutputPreview:
        made = KwStringCreateWithCString("preview", r_text);
        break;
    case kKwPrinterOutputDevice:
        made = KwStringCreateWithCString("device", r_text);
        break;
    case kKwPrinterOutputFile:
        // A file record can have a null path when getOutput failed to create the string; the empty
        // string stands in so that the format always gets an object.
        made = KwStringFormat(r_text, "file:%@", output.path != nullptr ? output.path : kKwEmptyString);
        break;
    case kKwPrinterOutputSystem:
        made = KwStringCreateWithCString("system", r_text);
        break;
    }
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void freeOutput(KwExecContext&, void* record) {
    auto& output = *static_cast<DeviceOutput*>(record);
    if (output.path != nullptr)
        KwValueRelease(output.path);
    // Clearing the pointer keeps a second call on the same record from releasing the string twice.
    output.path = nullptr;
}

// The engine sees the record as untyped memory: the size and the three functions must all refer to
// DeviceOutput, since each function casts the pointer without a check.
const KwCustomTypeRecord kOutputType = {"Printer.PrintDeviceOutput", sizeof(DeviceOutput), parseOutput,
                                        formatOutput, freeOutput};

// Page ranges: the count and, above 0, a sorted array from KwMemoryNewArray.
struct PageRanges {
    // Above 0, the number of entries in ranges; 0, -1 and -2 are the kKwPrinterRanges codes, for
    // which ranges is null.
    int32_t count;
    // Owned by the record and freed by freeRanges. The printer's own ranges are copied into it,
    // never shared.
    KwIntegerRange* ranges;
};

// One item of a range list: n, or a-b.
bool ParseRangeItem(KwStringRef item, int32_t& r_first, int32_t& r_last) {
    uindex_t dash;
    // A leading minus belongs to the first number.
    if (!KwStringFirstIndexOfChar(item, '-', 1, kKwStringOptionExact, dash)) {
        // Without a dash the item is a single page, stored as a range whose ends are equal: "7"
        // gives 7 and 7.
        if (!KwStringToInteger(item, r_first))
            return false;
        r_last = r_first;
        return true;
    }
    KwStringRef first = nullptr, last = nullptr;
    // In "-3-5" the search from index 1 finds the dash at 2, so first is "-3" and last is the one
    // character after it, "5". The chain stops at the first failure, which can leave last null;
    // hence the tests before the releases.
    bool done = KwStringCopySubstring(item, 0, dash, first) &&
                KwStringCopySubstring(item, dash + 1, KwStringGetLength(item) - dash - 1, last) &&
                KwStringToInteger(first, r_first) && KwStringToInteger(last, r_last);
    if (first != nullptr)
        KwValueRelease(first);
    if (last != nullptr)
        KwValueRelease(last);
    return done;
}

// Turns the text into a count code or a list of ranges. The words "all", "current" and "selection"
// and the empty text are settled first; anything else is read as comma-separated items, and one
// bad item refuses the whole text.
void parseRanges(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& ranges = *static_cast<PageRanges*>(r_record);
    // KwRangeListAdd is handed this pointer and the count from the loop below, so both must start
    // as an empty list: null and 0.
    ranges = {kKwPrinterRangesAll, nullptr};
    if (KwStringIsEmpty(text) || KwStringIsEqualToCString(text, "all", kKwStringOptionCaseless))
        return;
    if (KwStringIsEqualToCString(text, "current", kKwStringOptionCaseless)) {
        ranges.count = kKwPrinterRangesCurrent;
        return;
    }
    if (KwStringIsEqualToCString(text, "selection", kKwStringOptionCaseless)) {
        ranges.count = kKwPrinterRangesSelection;
        return;
    }
    uint32_t count = 0;
    uindex_t start = 0, length = KwStringGetLength(text);
    bool sound = true;
    // For "1-3,5", of length 5, the first pass takes "1-3" and moves start to 4; the second finds
    // no comma, takes "5" and moves start to 6, which ends the loop. Using <= rather than < means
    // a trailing comma yields an empty last item for ParseRangeItem instead of being dropped.
    while (sound && start <= length) {
        uindex_t comma;
        if (!KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, comma))
            comma = length;
        KwStringRef item = nullptr;
        int32_t first, last;
        // The order matters: first and last hold values only once ParseRangeItem has succeeded,
        // and the && keeps KwRangeListAdd from seeing them before that.
        sound = KwStringCopySubstring(text, start, comma - start, item) && ParseRangeItem(item, first, last) &&
                KwRangeListAdd(ranges.ranges, count, first, last);
        // Runs on failure too, so an item that was copied but could not be parsed is still
        // released.
        if (item != nullptr)
            KwValueRelease(item);
        start = comma + 1;
    }
    if (!sound) {
        // Ranges gathered before the bad item are thrown away, and the record goes back to "all"
        // with a null pointer so that freeRanges does not meet the freed array.
        KwMemoryDeleteArray(ranges.ranges);
        ranges = {kKwPrinterRangesAll, nullptr};
        ctxt.throwError(kKwExecErrorPrintSetting, text);
        return;
    }
    // The count is stored at the end; until then the record still carries the code for all pages.
    ranges.count = int32_t(count);
}

// The inverse of parseRanges. The three codes become words, and the loop below adds nothing for
// them because their counts are 0 or negative. Ranges 1 to 3 and 5 to 5 give "1-3,5".
void formatRanges(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& ranges = *static_cast<const PageRanges*>(record);
    std::string text;
    if (ranges.count == kKwPrinterRangesAll)
        text = "all";
    else if (ranges.count == kKwPrinterRangesCurrent)
        text = "current";
    else if (ranges.count < 0)
        text = "selection";
    for (int32_t i = 0; i < ranges.count; i++) {
        if (i > 0)
            text += ',';
        const KwIntegerRange& range = ranges.ranges[i];
        text += std::to_string(range.first);
        // A range of one page is written as a single number, the form ParseRangeItem reads back as
        // equal ends.
        if (range.last != range.first)
            text += "-" + std::to_string(range.last);
    }
    GiveString(ctxt, text, r_text);
}

void freeRanges(KwExecContext&, void* record) {
    auto& ranges = *static_cast<PageRanges*>(record);
    KwMemoryDeleteArray(ranges.ranges);
    // Resets the count together with the pointer, so the record never claims entries it no longer
    // has.
    ranges = {kKwPrinterRangesAll, nullptr};
}

const KwCustomTypeRecord kRangesType = {"Printing.PrinterPageRange", sizeof(PageRanges), parseRanges,
                                        formatRanges, freeRanges};

// Two or four integers, as the page size, the gutters and the margins are given.
template <int N> struct Integers {
    // For a pair: width and height, or the row and column gutters. For four: the left, top, right
    // and bottom margins.
    int32_t values[N];
};

template <int N> void parseIntegers(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& record = *static_cast<Integers<N>*>(r_record);
    // N is fixed at compile time, but both arms are compiled for each N and just one runs. Another
    // N would take the four-integer arm, so the template serves 2 and 4 alone.
    bool read = N == 2 ? KwStringToIntegerPair(text, record.values[0], record.values[1])
                       : KwStringToIntegers4(text, record.values);
    if (!read)
        ctxt.throwError(N == 2 ? kKwExecErrorPropertyIntPair : kKwExecErrorPropertyIntQuad);
}

template <int N> void formatIntegers(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& values = static_cast<const Integers<N>*>(record)->values;
    // The four-value arm names values[2] and values[3] even when N is 2; it is not evaluated then,
    // so nothing past the pair is read.
    bool made = N == 2 ? KwStringFormat(r_text, "%d,%d", values[0], values[1])
                       : KwStringFormat(r_text, "%d,%d,%d,%d", values[0], values[1], values[2], values[3]);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// No free function is given, as the record holds plain integers and owns nothing.
const KwCustomTypeRecord kPairType = {"Printing.IntegerPair", sizeof(Integers<2>), parseIntegers<2>,
                                      formatIntegers<2>, nullptr};
const KwCustomTypeRecord kQuadType = {"Printing.IntegerQuad", sizeof(Integers<4>), parseIntegers<4>,
                                      formatIntegers<4>, nullptr};

// --- accessors ---

void getFeatures(KwExecContext&, const void*, uint32_t& r_value) {
    // This can be more than a read: the printer first synchronises with its platform half when a
    // relevant setting has changed.
    r_value = Printer().getDeviceFeatures();
}

void getOutput(KwExecContext& ctxt, const void*, void* r_record) {
    auto& output = *static_cast<DeviceOutput*>(r_record);
    // The path is created for file output alone. If that fails, GiveString has set the error
    // status and the path stays null, which formatOutput and freeOutput both allow for.
    output = {Printer().getDeviceOutputType(), nullptr};
    if (output.kind == kKwPrinterOutputFile)
        GiveString(ctxt, Printer().getDeviceOutputLocation(), output.path);
}

void setOutput(KwExecContext&, const void*, const void* record) {
    const auto& output = *static_cast<const DeviceOutput*>(record);
    // The location is passed as null for any kind but file, whose path is converted to UTF-8 for
    // the duration of the call.
    Printer().setDeviceOutput(output.kind, output.kind == kKwPrinterOutputFile
                                               ? KwUTF8TextOf(output.path).c_str()
                                               : nullptr);
}

void getOrientation(KwExecContext&, const void*, int32_t& r_value) {
    r_value = int32_t(Printer().getPageOrientation());
}
void setOrientation(KwExecContext&, const void*, int32_t value) {
    Printer().setPageOrientation(KwPrinterOrientation(value));
}

void getRotated(KwExecContext&, const void*, bool& r_value) {
    // Relies on the enum order: both landscape values, 2 and 3, come after the portrait ones, so
    // reverse landscape also counts as rotated.
    r_value = Printer().getPageOrientation() >= kKwPrinterOrientationLandscape;
}
void setRotated(KwExecContext&, const void*, bool value) {
    // A yes-or-no value can't carry the reverse forms: setting true on a reverse landscape page
    // makes it plain landscape, and setting false gives plain portrait.
    Printer().setPageOrientation(value ? kKwPrinterOrientationLandscape : kKwPrinterOrientationPortrait);
}

void getRanges(KwExecContext& ctxt, const void*, void* r_record) {
    auto& ranges = *static_cast<PageRanges*>(r_record);
    ranges = {Printer().getJobRangeCount(), nullptr};
    const auto& source = Printer().getJobRanges();
    // The record gets its own array, since freeRanges deletes it later. On failure the count drops
    // to 0 so that it does not promise entries behind a null pointer.
    if (ranges.count > 0 && !KwMemoryNewArray(uindex_t(source.size()), ranges.ranges)) {
        ranges.count = 0;
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    std::copy(source.begin(), source.end(), ranges.ranges);
}
void setRanges(KwExecContext&, const void*, const void* record) {
    const auto& ranges = *static_cast<const PageRanges*>(record);
    // The record keeps ownership of its array; this function neither frees it nor clears the
    // pointer.
    Printer().setJobRanges(ranges.count, ranges.ranges);
}

void getPaperSize(KwExecContext&, const void*, void* r_record) {
    auto& size = *static_cast<Integers<2>*>(r_record);
    size = {{int32_t(Printer().getPageWidth()), int32_t(Printer().getPageHeight())}};
}
void setPaperSize(KwExecContext&, const void*, const void* record) {
    const auto& size = *static_cast<const Integers<2>*>(record);
    // Negative sizes are raised to 0 before the cast, because -1 as a uint32_t would become
    // 4294967295.
    Printer().setPageSize(uint32_t(std::max(0, size.values[0])), uint32_t(std::max(0, size.values[1])));
}

void getPaperScale(KwExecContext&, const void*, double& r_value) {
    r_value = Printer().getPageScale();
}
void setPaperScale(KwExecContext&, const void*, double value) {
    Printer().setPageScale(value);
}

// Both rectangles are the device's printable area.
void getRectangle(KwExecContext&, const void*, KwRectangle& r_value) {
    r_value = Printer().getDeviceRectangle();
}

void getTitle(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    GiveString(ctxt, Printer().getJobName(), r_value);
}
void setTitle(KwExecContext&, const void*, KwStringRef value) {
    // The converted text need not outlive the call: setJobName copies it into the printer's own
    // string.
    Printer().setJobName(KwUTF8TextOf(value).c_str());
}

void getCopies(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Printer().getJobCopies();
}
void setCopies(KwExecContext&, const void*, uint32_t value) {
    Printer().setJobCopies(value);
}

// Takes both member functions although it uses just the getter, so that KW_FLAG_ROW can name
// getFlag and setFlag with the same argument pair.
template <bool (KwPrinter::*get)() const, void (KwPrinter::*set)(bool)> void getFlag(KwExecContext&, const void*, bool& r_value) {
    r_value = (Printer().*get)();
}
template <bool (KwPrinter::*get)() const, void (KwPrinter::*set)(bool)> void setFlag(KwExecContext&, const void*, bool value) {
    (Printer().*set)(value);
}

void getDuplex(KwExecContext&, const void*, int32_t& r_value) {
    r_value = int32_t(Printer().getJobDuplex());
}
void setDuplex(KwExecContext&, const void*, int32_t value) {
    Printer().setJobDuplex(KwPrinterDuplexMode(value));
}

void getPageNumber(KwExecContext&, const void*, uint32_t*& r_value) {
    // The result is a pointer, so the number must outlive this call. There is one shared slot: a
    // later read overwrites it, and the caller should take the value before then.
    static uint32_t number;
    // Null stands for "no value" and is given while no job is open.
    r_value = Printer().getJobPageNumber(number) ? &number : nullptr;
}

void getSettings(KwExecContext& ctxt, const void*, KwValueRef& r_value) {
    KwDataRef data = nullptr;
    if (!Printer().getDeviceSettings(data)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The reference obtained from the printer is passed on to the caller, so it is not released
    // here.
    r_value = data;
}
void setSettings(KwExecContext& ctxt, const void*, KwValueRef value) {
    KwDataRef data = nullptr;
    // A value that can't be converted to data leaves the printer's settings untouched.
    if (!ctxt.convertToData(value, data))
        return;
    Printer().setDeviceSettings(data);
    // The converted data belongs to this function and is released once the printer has been given
    // it.
    KwValueRelease(data);
}

void getName(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    GiveString(ctxt, Printer().getDeviceName(), r_value);
}
void setName(KwExecContext&, const void*, KwStringRef value) {
    // An empty name chooses the default device. A name that can't be chosen raises no execution
    // error here; the printer reports it through the result.
    Printer().setDeviceName(KwUTF8TextOf(value).c_str());
}

void getFontTable(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    GiveString(ctxt, Printer().getDeviceFontTable(), r_value);
}
void setFontTable(KwExecContext&, const void*, KwStringRef value) {
    Printer().setDeviceFontTable(KwUTF8TextOf(value).c_str());
}
void getCommand(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    GiveString(ctxt, Printer().getDeviceCommand(), r_value);
}
void setCommand(KwExecContext&, const void*, KwStringRef value) {
    Printer().setDeviceCommand(KwUTF8TextOf(value).c_str());
}

void getGutters(KwExecContext&, const void*, void* r_record) {
    auto& gutters = *static_cast<Integers<2>*>(r_record);
    // The first value is the spacing between rows, the second between columns; setGutters passes
    // them in the same order.
    Printer().getLayoutSpacing(gutters.values[0], gutters.values[1]);
}
void setGutters(KwExecContext&, const void*, const void* record) {
    const auto& gutters = *static_cast<const Integers<2>*>(record);
    Printer().setLayoutSpacing(gutters.values[0], gutters.values[1]);
}

void getMargins(KwExecContext&, const void*, void* r_record) {
    auto& m = static_cast<Integers<4>*>(r_record)->values;
    Printer().getPageMargins(m[0], m[1], m[2], m[3]);
}
void setMargins(KwExecContext&, const void*, const void* record) {
    const auto& m = static_cast<const Integers<4>*>(record)->values;
    Printer().setPageMargins(m[0], m[1], m[2], m[3]);
}

void getScale(KwExecContext&, const void*, double& r_value) {
    r_value = Printer().getLayoutScale();
}
void setScale(KwExecContext&, const void*, double value) {
    // The printer ignores a negative scale, so the property then keeps its former value and no
    // error is raised here.
    Printer().setLayoutScale(value);
}

void getAvailablePrinters(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    // Asks for permission before the host is queried; when it is refused, r_value is left unset.
    if (!ctxt.ensurePrintingIsAllowed())
        return;
    std::string names;
    if (!KwHostPrinterListNames(names)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    GiveString(ctxt, names, r_value);
}

// Builds one table row. Leaving out the setter makes the property read only, as for the page
// number; info carries the type record that custom, enum and set properties need.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return {id, false, type, info, getter, setter, false, false, 0};
}
// Pastes the name after get and set, so JobColor binds getJobColor and setJobColor. The printer
// must have both, with exactly the signatures that getFlag expects.
#define KW_FLAG_ROW(id, name)                                                                      \
    Row(id, kKwPropertyTypeBool,                                                                   \
        KwPropertyAccess(getFlag<&KwPrinter::get##name, &KwPrinter::set##name>),                   \
        KwPropertyAccess(setFlag<&KwPrinter::get##name, &KwPrinter::set##name>))
// Accessors of different signatures are all stored as KwPropertyAccessor, so the declared type and
// the info record must be kept in step with the functions by hand. A custom row whose info named
// another record type would make its accessors cast to the wrong struct.
const KwPropertyInfo kPrintingProperties[] = {
    Row(kPropertyAvailablePrinters, kKwPropertyTypeString, KwPropertyAccess(getAvailablePrinters)),
    Row(kPropertyPrintCommand, kKwPropertyTypeString, KwPropertyAccess(getCommand),
        KwPropertyAccess(setCommand)),
    Row(kPropertyPrintFontTable, kKwPropertyTypeString, KwPropertyAccess(getFontTable),
        KwPropertyAccess(setFontTable)),
    KW_FLAG_ROW(kPropertyPrintCardBorders, LayoutShowBorders),
    Row(kPropertyPrintGutters, kKwPropertyTypeCustom, KwPropertyAccess(getGutters),
        KwPropertyAccess(setGutters), &kPairType),
    Row(kPropertyPrintMargins, kKwPropertyTypeCustom, KwPropertyAccess(getMargins),
        KwPropertyAccess(setMargins), &kQuadType),
    Row(kPropertyPrintRotated, kKwPropertyTypeBool, KwPropertyAccess(getRotated),
        KwPropertyAccess(setRotated)),
    KW_FLAG_ROW(kPropertyPrintRowsFirst, LayoutRowsFirst),
    Row(kPropertyPrintScale, kKwPropertyTypeDouble, KwPropertyAccess(getScale), KwPropertyAccess(setScale)),
    Row(kPropertyPrinterName, kKwPropertyTypeString, KwPropertyAccess(getName), KwPropertyAccess(setName)),
    Row(kPropertyPrinterSettings, kKwPropertyTypeAny, KwPropertyAccess(getSettings),
        KwPropertyAccess(setSettings)),
    Row(kPropertyPrinterOutput, kKwPropertyTypeCustom, KwPropertyAccess(getOutput),
        KwPropertyAccess(setOutput), &kOutputType),
    Row(kPropertyPrinterFeatures, kKwPropertyTypeSet, KwPropertyAccess(getFeatures), nullptr, &kFeatureType),
    Row(kPropertyPrintRectangle, kKwPropertyTypeRectangle, KwPropertyAccess(getRectangle)),
    Row(kPropertyPrintPaperSize, kKwPropertyTypeCustom, KwPropertyAccess(getPaperSize),
        KwPropertyAccess(setPaperSize), &kPairType),
    Row(kPropertyPrintPaperOrientation, kKwPropertyTypeEnum, KwPropertyAccess(getOrientation),
        KwPropertyAccess(setOrientation), &kOrientationType),
    Row(kPropertyPrintPaperScale, kKwPropertyTypeDouble, KwPropertyAccess(getPaperScale),
        KwPropertyAccess(setPaperScale)),
    Row(kPropertyPrintPaperRectangle, kKwPropertyTypeRectangle, KwPropertyAccess(getRectangle)),
    Row(kPropertyPrintTitle, kKwPropertyTypeString, KwPropertyAccess(getTitle), KwPropertyAccess(setTitle)),
    KW_FLAG_ROW(kPropertyPrintColors, JobColor),
    Row(kPropertyPrintCopies, kKwPropertyTypeUInt16, KwPropertyAccess(getCopies), KwPropertyAccess(setCopies)),
    KW_FLAG_ROW(kPropertyPrintCollate, JobCollate),
    Row(kPropertyPrintDuplex, kKwPropertyTypeEnum, KwPropertyAccess(getDuplex), KwPropertyAccess(setDuplex),
        &kDuplexType),
    Row(kPropertyPrintRanges, kKwPropertyTypeCustom, KwPropertyAccess(getRanges), KwPropertyAccess(setRanges),
        &kRangesType),
    Row(kPropertyPrintPageNumber, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getPageNumber)),
};
#undef KW_FLAG_ROW
} // namespace

const KwPropertyInfo* KwPrintingPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    // Without a current printer no printing property is found at all, which spares each accessor
    // its own null test.
    if (Kwprinter == nullptr)
        return nullptr;
    return KwGlobalPropertyRowFind(kPrintingProperties, property, effective, keyed);
}
