// The system printer over CUPS. The device and its settings are a CUPS destination and the job
// options the settings become; a job is a PDF document that the custom printer's device writes,
// then either kept at the output file or submitted to the destination.
#include "controls/host-printer.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "base/binary-blobs.h"
#include "controls/custom-printer.h"

namespace {
// The settings block: the destination's name and the job options as CUPS option text.
constexpr uint32_t kTagName = 0x4E4D4541;    // "NMEA"
constexpr uint32_t kTagOptions = 0x43555053; // "CUPS"

// The features a destination's printer-type bits offer.
uint32_t FeaturesOf(const cups_dest_t& dest) {
    const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
    unsigned long bits = type != nullptr ? std::strtoul(type, nullptr, 10) : 0;
    uint32_t features = 0;
    if (bits & CUPS_PRINTER_COLLATE)
        features |= kKwPrinterFeatureCollate;
    if (bits & CUPS_PRINTER_COPIES)
        features |= kKwPrinterFeatureCopies;
    if (bits & CUPS_PRINTER_COLOR)
        features |= kKwPrinterFeatureColor;
    if (bits & CUPS_PRINTER_DUPLEX)
        features |= kKwPrinterFeatureDuplex;
    return features;
}

class KwHostPrinter : public KwPrinter {
  protected:
    void doReset() override {
        name_.clear();
        features_ = 0;
        doSetDeviceName("");
    }

    void doFinalize() override { name_.clear(); }

    // An empty name is the server's default destination; false when there is none.
    bool doSetDeviceName(const char* name) override {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, *name != '\0' ? name : nullptr, nullptr);
        if (dest == nullptr)
            return false;
        name_ = dest->name;
        features_ = FeaturesOf(*dest);
        cupsFreeDests(1, dest);
        setDeviceOutput(kKwPrinterOutputDevice, nullptr);
        syncDevice();
        return true;
    }

    bool doSetDeviceSettings(KwDataRef settings) override {
        KwDictionary block;
        const void *name, *options;
        uint32_t name_size, options_size;
        if (!block.unpack(KwDataGetBytePtr(settings), KwDataGetLength(settings)) ||
            !block.get(kTagName, name, name_size) || !block.get(kTagOptions, options, options_size))
            return false;
        if (!doSetDeviceName(std::string(static_cast<const char*>(name), name_size).c_str()))
            return false;
        applyOptions(std::string(static_cast<const char*>(options), options_size));
        return true;
    }

    std::string doGetDeviceName() override { return name_; }

    bool doGetDeviceSettings(std::vector<uint8_t>& r_settings) override {
        r_settings.clear();
        if (name_.empty())
            return true;
        std::string options = optionText();
        KwDictionary block;
        void* packed = nullptr;
        uint32_t length = 0;
        if (!block.set(kTagName, name_.data(), uint32_t(name_.size())) ||
            !block.set(kTagOptions, options.data(), uint32_t(options.size())) || !block.pack(packed, length))
            return false;
        auto* bytes = static_cast<uint8_t*>(packed);
        r_settings.assign(bytes, bytes + length);
        std::free(packed);
        return true;
    }

    void doSyncSettings() override { syncDevice(); }

    // This host shows no print or page-setup dialog of its own.
    KwPrinterDialogResult doPrinterSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterDialogResult doPageSetup() override { return kKwPrinterDialogFailed; }

    KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) override {
        job_name_ = job_name;
        spool_path_.clear();
        if (getDeviceOutputType() == kKwPrinterOutputFile) {
            if (getDeviceOutputLocation().empty())
                return kKwPrinterResultError;
            return KwCustomPrinterDeviceBegin(*this, job_name, getDeviceOutputLocation().c_str(), nullptr, r_device);
        }
        if (getDeviceOutputType() != kKwPrinterOutputDevice || name_.empty())
            return kKwPrinterResultError;
        const char* folder = std::getenv("TMPDIR");
        std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/orvane-job-XXXXXX";
        int fd = mkstemp(path.data());
        if (fd < 0)
            return kKwPrinterResultError;
        ::close(fd);
        spool_path_ = path;
        KwPrinterResult result = KwCustomPrinterDeviceBegin(*this, job_name, path.c_str(), nullptr, r_device);
        if (result != kKwPrinterResultSuccess)
            discardSpool();
        return result;
    }

    KwPrinterResult doEndPrint(KwPrinterDevice* device) override {
        KwPrinterResult result = KwCustomPrinterDeviceFinish(device);
        if (!spool_path_.empty()) {
            if (result == kKwPrinterResultSuccess) {
                cups_option_t* options = nullptr;
                int count = cupsParseOptions(optionText().c_str(), 0, &options);
                if (cupsPrintFile(name_.c_str(), spool_path_.c_str(), job_name_.c_str(), count, options) == 0)
                    result = kKwPrinterResultError;
                cupsFreeOptions(count, options);
            }
            discardSpool();
        }
        return result;
    }

  private:
    void syncDevice() {
        setDeviceFeatures(features_);
        setDeviceRectangle(getPageRectangle());
        clearSettingsChanged();
    }

    void discardSpool() {
        std::remove(spool_path_.c_str());
        spool_path_.clear();
    }

    // The job options the settings stand for.
    std::string optionText() {
        char text[256];
        static const char* const kSides[] = {"one-sided", "two-sided-short-edge", "two-sided-long-edge"};
        static const char* const kOrientations[] = {"3", "6", "4", "5"};
        std::snprintf(text, sizeof text, "media=Custom.%ux%upt copies=%u collate=%s sides=%s orientation-requested=%s",
                      getPageWidth(), getPageHeight(), getJobCopies(), getJobCollate() ? "true" : "false",
                      kSides[getJobDuplex() % 3], kOrientations[getPageOrientation() % 4]);
        return text;
    }

    // The settings the option text gives; options it lacks leave their settings as they are.
    void applyOptions(const std::string& text) {
        cups_option_t* options = nullptr;
        int count = cupsParseOptions(text.c_str(), 0, &options);
        if (const char* media = cupsGetOption("media", count, options)) {
            unsigned width, height;
            if (std::sscanf(media, "Custom.%ux%upt", &width, &height) == 2)
                setPageSize(width, height);
        }
        if (const char* copies = cupsGetOption("copies", count, options))
            setJobCopies(uint32_t(std::strtoul(copies, nullptr, 10)));
        if (const char* collate = cupsGetOption("collate", count, options))
            setJobCollate(std::string(collate) == "true");
        if (const char* sides = cupsGetOption("sides", count, options)) {
            std::string value = sides;
            setJobDuplex(value == "two-sided-short-edge"  ? kKwPrinterDuplexShortEdge
                         : value == "two-sided-long-edge" ? kKwPrinterDuplexLongEdge
                                                          : kKwPrinterDuplexNone);
        }
        if (const char* orientation = cupsGetOption("orientation-requested", count, options)) {
            static const KwPrinterOrientation kByCode[] = {
                kKwPrinterOrientationPortrait, kKwPrinterOrientationLandscape,
                kKwPrinterOrientationReverseLandscape, kKwPrinterOrientationReversePortrait};
            long code = std::strtol(orientation, nullptr, 10);
            if (code >= 3 && code <= 6)
                setPageOrientation(kByCode[code - 3]);
        }
        cupsFreeOptions(count, options);
        syncDevice();
    }

    std::string name_;
    uint32_t features_ = 0;
    std::string job_name_;
    std::string spool_path_; // the document of a job for the server, while it is written
};
} // namespace

KwPrinter* KwHostPrinterCreate() {
    return new (std::nothrow) KwHostPrinter;
}

bool KwHostPrinterListNames(std::string& r_names) {
    r_names.clear();
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; i++) {
        if (dests[i].instance != nullptr)
            continue;
        if (!r_names.empty())
            r_names += '\n';
        r_names += dests[i].name;
    }
    cupsFreeDests(count, dests);
    return true;
}
