// The print settings in a Windows printer's terms.
#include "controls/windows-printer-rules.h"

#include <algorithm>
#include <cmath>

int32_t KwPrinterPointsOfTenths(int32_t tenths) {
    return int32_t((int64_t(tenths) * 72 + 127) / 254);
}

int32_t KwPrinterTenthsOfPoints(int32_t points) {
    return int32_t((int64_t(points) * 254 + 36) / 72);
}

int32_t KwPrinterThousandthsOfPoints(int32_t points) {
    return int32_t((int64_t(points) * 1000 + 36) / 72);
}

int32_t KwPrinterPointsOfThousandths(int32_t thousandths) {
    return int32_t((int64_t(thousandths) * 72 + 500) / 1000);
}

namespace {
bool Has(const KwDeviceModeFields& mode, uint32_t field) {
    return (mode.fields & field) != 0;
}

const KwPrinterPaper* FindPaper(const std::vector<KwPrinterPaper>& papers, int16_t id) {
    for (const KwPrinterPaper& paper : papers)
        if (paper.id == uint16_t(id))
            return &paper;
    return nullptr;
}
} // namespace

void KwPrinterTakeDeviceMode(const KwDeviceModeFields& mode, const std::vector<KwPrinterPaper>& papers,
                             KwPrinter& x_printer) {
    const KwPrinterPaper* paper =
        Has(mode, kKwDeviceModePaperSize) && mode.paper_size != 0 ? FindPaper(papers, mode.paper_size) : nullptr;
    int32_t width = KwPrinterPointsOfTenths(paper != nullptr ? paper->width : mode.paper_width);
    int32_t height = KwPrinterPointsOfTenths(paper != nullptr ? paper->height : mode.paper_length);
    if (width == 0 && height == 0) {
        width = 612;
        height = 792;
    }
    x_printer.setPageSize(uint32_t(std::max(width, 0)), uint32_t(std::max(height, 0)));
    x_printer.setPageOrientation(Has(mode, kKwDeviceModeOrientation) && mode.orientation != kKwDeviceModePortrait
                                     ? kKwPrinterOrientationLandscape
                                     : kKwPrinterOrientationPortrait);
    x_printer.setPageScale(Has(mode, kKwDeviceModeScale) ? mode.scale / 100.0 : 1.0);
    x_printer.setJobCopies(Has(mode, kKwDeviceModeCopies) ? uint32_t(std::max<int16_t>(mode.copies, 1)) : 1);
    x_printer.setJobColor(!Has(mode, kKwDeviceModeColor) || mode.color == kKwDeviceModeColorColor);
    KwPrinterDuplexMode duplex = kKwPrinterDuplexNone;
    if (Has(mode, kKwDeviceModeDuplex) && mode.duplex == kKwDeviceModeHorizontal)
        duplex = kKwPrinterDuplexShortEdge;
    else if (Has(mode, kKwDeviceModeDuplex) && mode.duplex == kKwDeviceModeVertical)
        duplex = kKwPrinterDuplexLongEdge;
    x_printer.setJobDuplex(duplex);
    x_printer.setJobCollate(Has(mode, kKwDeviceModeCollate) && mode.collate == kKwDeviceModeCollateTrue);
}

void KwPrinterWriteDeviceMode(KwPrinter& printer, const std::vector<KwPrinterPaper>& papers,
                              KwDeviceModeFields& x_mode) {
    int32_t width = int32_t(printer.getPageWidth()), height = int32_t(printer.getPageHeight());
    auto matches = [&](const KwPrinterPaper& paper) {
        return KwPrinterPointsOfTenths(paper.width) == width && KwPrinterPointsOfTenths(paper.height) == height;
    };
    auto paper = std::find_if(papers.begin(), papers.end(), matches);
    if (paper != papers.end()) {
        x_mode.paper_size = int16_t(paper->id);
        x_mode.fields = (x_mode.fields | kKwDeviceModePaperSize) & ~(kKwDeviceModePaperLength | kKwDeviceModePaperWidth);
    } else {
        x_mode.paper_size = 0;
        x_mode.paper_width = int16_t(std::clamp(KwPrinterTenthsOfPoints(width), 0, 32767));
        x_mode.paper_length = int16_t(std::clamp(KwPrinterTenthsOfPoints(height), 0, 32767));
        x_mode.fields |= kKwDeviceModePaperSize | kKwDeviceModePaperWidth | kKwDeviceModePaperLength;
    }
    KwPrinterOrientation orientation = printer.getPageOrientation();
    x_mode.orientation = orientation == kKwPrinterOrientationLandscape || orientation == kKwPrinterOrientationReverseLandscape
                             ? kKwDeviceModeLandscape
                             : kKwDeviceModePortrait;
    x_mode.scale = int16_t(std::clamp(std::floor(printer.getPageScale() * 100), 0.0, 32767.0));
    x_mode.copies = int16_t(std::min<uint32_t>(printer.getJobCopies(), 32767));
    static const int16_t kDuplexes[] = {kKwDeviceModeSimplex, kKwDeviceModeHorizontal, kKwDeviceModeVertical};
    x_mode.duplex = kDuplexes[printer.getJobDuplex() % 3];
    x_mode.collate = printer.getJobCollate() ? kKwDeviceModeCollateTrue : kKwDeviceModeCollateFalse;
    x_mode.fields |= kKwDeviceModeOrientation | kKwDeviceModeScale | kKwDeviceModeCopies | kKwDeviceModeDuplex |
                     kKwDeviceModeCollate;
}

KwRectangle KwPrinterDeviceRectangle(int32_t dots_x, int32_t dots_y, int32_t offset_x, int32_t offset_y,
                                     int32_t width, int32_t height, int32_t scale) {
    if (scale == 0)
        scale = 100;
    if (dots_x <= 0 || dots_y <= 0 || scale < 0)
        return {0, 0, 0, 0};
    auto points = [scale](int32_t pixels, int32_t dots) { return int64_t(pixels) * 7200 / (int64_t(dots) * scale); };
    auto coordinate = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    auto extent = [](int64_t v) { return uint16_t(std::clamp<int64_t>(v, 0, UINT16_MAX)); };
    return {coordinate(points(offset_x, dots_x)), coordinate(points(offset_y, dots_y)),
            extent(points(width, dots_x)), extent(points(height, dots_y))};
}
