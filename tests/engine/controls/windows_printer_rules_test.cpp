// The print settings in a Windows printer's terms: units, the paper a page size names, and the
// settings a device mode carries both ways.
#include "controls/windows-printer-rules.h"

#include <gtest/gtest.h>

namespace {

// A printer with no platform half: the rules only read and set its settings.
class BarePrinter : public KwPrinter {
  protected:
    void doReset() override {}
    void doFinalize() override {}
    bool doSetDeviceName(const char*) override { return false; }
    bool doSetDeviceSettings(KwDataRef) override { return false; }
    std::string doGetDeviceName() override { return {}; }
    // Reports success but leaves the vector as it came, so a caller gets no settings bytes from
    // this printer.
    bool doGetDeviceSettings(std::vector<uint8_t>&) override { return true; }
    void doSyncSettings() override {}
    KwPrinterDialogResult doPrinterSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterDialogResult doPageSetup() override { return kKwPrinterDialogFailed; }
    // Fails without touching the device reference, so a caller must not read a device from it.
    KwPrinterResult doBeginPrint(const char*, KwPrinterDevice*&) override { return kKwPrinterResultError; }
    KwPrinterResult doEndPrint(KwPrinterDevice*) override { return kKwPrinterResultSuccess; }
};

// Each entry is the paper's number, then width and length in tenths of a millimetre: paper 9 is
// 210.0 by 297.0 mm.
const std::vector<KwPrinterPaper> kPapers = {{1, 2159, 2794}, {9, 2100, 2970}};

TEST(WindowsPrinterRules, UnitsRoundToTheNearest) {
    // A point is 1/72 inch and an inch is 254 tenths of a millimetre, so 2100 * 72 / 254 = 595.28
    // gives 595. The next value, 841.89, must go up to 842, which truncation would miss.
    EXPECT_EQ(KwPrinterPointsOfTenths(2100), 595);
    EXPECT_EQ(KwPrinterPointsOfTenths(2970), 842);
    EXPECT_EQ(KwPrinterTenthsOfPoints(612), 2159);
    EXPECT_EQ(KwPrinterThousandthsOfPoints(72), 1000);
    // 1000 / 72 = 13.89 rounds up to 14, while 6 * 72 / 1000 = 0.43 below rounds down to nothing.
    EXPECT_EQ(KwPrinterThousandthsOfPoints(1), 14);
    EXPECT_EQ(KwPrinterPointsOfThousandths(8500), 612);
    EXPECT_EQ(KwPrinterPointsOfThousandths(6), 0);
}

TEST(WindowsPrinterRules, ADeviceModeBecomesTheSettings) {
    struct Case {
        const char* what;
        // The initializers list the length before the width: 2000, 1000 in the unlisted paper's
        // row becomes 283 points wide and 567 high. That row sets just the paper size bit, so both
        // measures are taken without bits of their own.
        KwDeviceModeFields mode;
        uint32_t width, height;
        KwPrinterOrientation orientation;
        double scale;
        uint32_t copies;
        bool color, collate;
        KwPrinterDuplexMode duplex;
    } cases[] = {
        {"a listed paper", {kKwDeviceModePaperSize, 0, 9, 0, 0, 0, 0, 0, 0, 0}, 595, 842,
         kKwPrinterOrientationPortrait, 1.0, 1, true, false, kKwPrinterDuplexNone},
        {"no paper and no size is a letter page", {kKwDeviceModePaperSize, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 612, 792,
         kKwPrinterOrientationPortrait, 1.0, 1, true, false, kKwPrinterDuplexNone},
        {"an unlisted paper gives its own size", {kKwDeviceModePaperSize, 0, 70, 2000, 1000, 0, 0, 0, 0, 0}, 283,
         567, kKwPrinterOrientationPortrait, 1.0, 1, true, false, kKwPrinterDuplexNone},
        {"every field", {0xFFFF, kKwDeviceModeLandscape, 1, 0, 0, 50, 3, 1, kKwDeviceModeVertical,
                         kKwDeviceModeCollateTrue},
         612, 792, kKwPrinterOrientationLandscape, 0.5, 3, false, true, kKwPrinterDuplexLongEdge},
        {"values without their field bits", {0, kKwDeviceModeLandscape, 0, 0, 0, 50, 3, 1, kKwDeviceModeHorizontal,
                                             kKwDeviceModeCollateTrue},
         612, 792, kKwPrinterOrientationPortrait, 1.0, 1, true, false, kKwPrinterDuplexNone},
    };
    for (const Case& c : cases) {
        // A new printer for each row keeps the defaults intact; a field whose bit is missing must
        // leave the initialized value, which a reused printer would have lost.
        BarePrinter printer;
        printer.initialize();
        KwPrinterTakeDeviceMode(c.mode, kPapers, printer);
        // Width and height stay those of the upright paper: the landscape row still expects 612 by
        // 792.
        EXPECT_EQ(printer.getPageWidth(), c.width) << c.what;
        EXPECT_EQ(printer.getPageHeight(), c.height) << c.what;
        EXPECT_EQ(printer.getPageOrientation(), c.orientation) << c.what;
        EXPECT_EQ(printer.getPageScale(), c.scale) << c.what;
        EXPECT_EQ(printer.getJobCopies(), c.copies) << c.what;
        EXPECT_EQ(printer.getJobColor(), c.color) << c.what;
        EXPECT_EQ(printer.getJobCollate(), c.collate) << c.what;
        EXPECT_EQ(printer.getJobDuplex(), c.duplex) << c.what;
    }
}

TEST(WindowsPrinterRules, TheSettingsGoIntoTheDeviceMode) {
    BarePrinter printer;
    printer.initialize();
    // 595 points convert to 2099 tenths of a millimetre, not the listed 2100, so the paper is
    // found only if the comparison allows for rounding.
    printer.setPageSize(595, 842);
    printer.setPageOrientation(kKwPrinterOrientationReverseLandscape);
    // The scale becomes a whole percentage by dropping the fraction: 125.9 is written as 125, not
    // 126.
    printer.setPageScale(1.259);
    printer.setJobCopies(2);
    printer.setJobDuplex(kKwPrinterDuplexShortEdge);
    // The mode starts with a stale 10 by 10 custom size and a colour value, to show which of them
    // the write replaces.
    KwDeviceModeFields mode = {kKwDeviceModePaperLength | kKwDeviceModePaperWidth | kKwDeviceModeColor, 0, 0, 10,
                               10, 0, 0, 1, 0, 0};
    KwPrinterWriteDeviceMode(printer, kPapers, mode);
    EXPECT_EQ(mode.paper_size, 9) << "the A4 paper of the list, not a custom size";
    EXPECT_EQ(mode.fields & (kKwDeviceModePaperLength | kKwDeviceModePaperWidth), 0u);
    EXPECT_EQ(mode.orientation, kKwDeviceModeLandscape) << "reverse landscape is written as landscape";
    EXPECT_EQ(mode.scale, 125);
    EXPECT_EQ(mode.copies, 2);
    EXPECT_EQ(mode.duplex, kKwDeviceModeHorizontal);
    EXPECT_EQ(mode.collate, kKwDeviceModeCollateFalse);
    EXPECT_EQ(mode.color, 1) << "the colour stays the driver's";
    EXPECT_NE(mode.fields & kKwDeviceModeColor, 0u);
    // Read back, reverse landscape comes back as landscape.
    KwPrinterTakeDeviceMode(mode, kPapers, printer);
    EXPECT_EQ(printer.getPageOrientation(), kKwPrinterOrientationLandscape);
    EXPECT_EQ(printer.getPageWidth(), 595u);

    // No listed paper has this size, so it goes out as a custom one: 500 * 254 / 72 = 1763.89
    // gives 1764, and 700 gives 2469. The mode still holds the A4 result, so the length and width
    // bits cleared before must be set again.
    printer.setPageSize(500, 700);
    KwPrinterWriteDeviceMode(printer, kPapers, mode);
    EXPECT_EQ(mode.paper_size, 0);
    EXPECT_EQ(mode.paper_width, 1764);
    EXPECT_EQ(mode.paper_length, 2469);
    EXPECT_EQ(mode.fields & (kKwDeviceModePaperSize | kKwDeviceModePaperLength | kKwDeviceModePaperWidth),
              kKwDeviceModePaperSize | kKwDeviceModePaperLength | kKwDeviceModePaperWidth);
}

TEST(WindowsPrinterRules, TheDeviceRectangleIsInPoints) {
    // Pixels become points by 72 / resolution: 100 * 72 / 600 = 12 and 4800 * 72 / 600 = 576. A
    // scale of 0 counts as unscaled.
    KwRectangle area = KwPrinterDeviceRectangle(600, 600, 100, 50, 4800, 6000, 0);
    EXPECT_EQ(area.x, 12);
    EXPECT_EQ(area.y, 6);
    EXPECT_EQ(area.width, 576);
    EXPECT_EQ(area.height, 720);
    area = KwPrinterDeviceRectangle(600, 600, 0, 0, 4800, 6000, 200);
    EXPECT_EQ(area.width, 288) << "at twice the scale half the points";
    // The zero resolution would be a divisor, so it has to be caught before the conversion.
    area = KwPrinterDeviceRectangle(0, 600, 0, 0, 4800, 6000, 100);
    EXPECT_EQ(area.width, 0) << "a device without a resolution";
}

} // namespace
