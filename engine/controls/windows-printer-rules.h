// How the print settings meet a Windows printer's device mode, paper list and dialogs, without the
// system: the unit conversions, the paper a page size names, and the settings a device mode
// carries. The field bits are the system's own.
#pragma once

#include "controls/printer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kKwDeviceModeOrientation = 0x1;
constexpr uint32_t kKwDeviceModePaperSize = 0x2;
constexpr uint32_t kKwDeviceModePaperLength = 0x4;
constexpr uint32_t kKwDeviceModePaperWidth = 0x8;
constexpr uint32_t kKwDeviceModeScale = 0x10;
constexpr uint32_t kKwDeviceModeCopies = 0x100;
constexpr uint32_t kKwDeviceModeColor = 0x800;
constexpr uint32_t kKwDeviceModeDuplex = 0x1000;
constexpr uint32_t kKwDeviceModeCollate = 0x8000;

// The system's values of those fields.
constexpr int16_t kKwDeviceModePortrait = 1, kKwDeviceModeLandscape = 2;
constexpr int16_t kKwDeviceModeColorColor = 2;
constexpr int16_t kKwDeviceModeSimplex = 1, kKwDeviceModeHorizontal = 2, kKwDeviceModeVertical = 3;
constexpr int16_t kKwDeviceModeCollateFalse = 0, kKwDeviceModeCollateTrue = 1;

// The fields of a device mode the settings read and write.
struct KwDeviceModeFields {
    uint32_t fields;
    int16_t orientation, paper_size, paper_length, paper_width, scale, copies, color, duplex, collate;
};

// One paper of the driver's list: its id and size in tenths of a millimetre.
struct KwPrinterPaper {
    uint16_t id;
    int32_t width, height;
};

// Tenths of a millimetre as points and back, rounded to the nearest.
int32_t KwPrinterPointsOfTenths(int32_t tenths);
int32_t KwPrinterTenthsOfPoints(int32_t points);
// Points as thousandths of an inch, for the page-setup dialog, and back.
int32_t KwPrinterThousandthsOfPoints(int32_t points);
int32_t KwPrinterPointsOfThousandths(int32_t thousandths);

// The device mode's settings put into the printer: the page size (a listed paper's, else the
// mode's own width and length, 612 by 792 when both are 0), orientation, page scale, copies,
// colour, duplex and collate.
void KwPrinterTakeDeviceMode(const KwDeviceModeFields& mode, const std::vector<KwPrinterPaper>& papers,
                             KwPrinter& x_printer);
// The printer's settings written into the device mode: the listed paper whose size in points is
// the page size exactly, else a custom size; the colour is left as the driver has it.
void KwPrinterWriteDeviceMode(KwPrinter& printer, const std::vector<KwPrinterPaper>& papers,
                              KwDeviceModeFields& x_mode);

// The printable area in points from the device's metrics (resolution, offsets and size in device
// pixels) and the mode's scale in percent (0 counts as 100); all 0 for a resolution of 0.
KwRectangle KwPrinterDeviceRectangle(int32_t dots_x, int32_t dots_y, int32_t offset_x, int32_t offset_y,
                                     int32_t width, int32_t height, int32_t scale);
