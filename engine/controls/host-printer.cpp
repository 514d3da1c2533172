// The system printer over CUPS. The device and its settings are a CUPS destination and the job
// options the settings become; a job is a PDF document that the custom printer's device writes,
// then either kept at the output file or submitted to the destination. The server is first asked
// (and the print library loaded) when something reads or sets the device or prints, not when the
// printer is made.
#include "controls/host-printer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

#include "controls/cups-client.h"
#include "controls/custom-printer.h"

#include "foundation-native-library.h"

namespace {
// The settings block: the destination's name and the job options as CUPS option text.
constexpr uint32_t kTagOptions = 0x43555053; // "CUPS"

// The value of the named option (names compare without case, as the server's do), or null.
const char* OptionValue(const KwCupsOptions& options, const char* name) {
    for (const auto& [option, value] : options)
        if (strcasecmp(option.c_str(), name) == 0)
            return value.c_str();
    return nullptr;
}

class KwHostPrinter : public KwPrinter {
  protected:
    // The device becomes the server's default destination, which is looked up when first needed.
    void doReset() override {
        name_.clear();
        features_ = 0;
        default_pending_ = true;
    }

    void doFinalize() override {
        name_.clear();
        default_pending_ = false;
    }

    // An empty name is the server's default destination; false when there is none.
    bool doSetDeviceName(const char* name) override {
        const KwCupsClient* client = KwCupsClientLoad();
        std::string found;
        uint32_t features = 0;
        if (client == nullptr || !client->findDestination(name, found, features))
            return false;
        default_pending_ = false;
        name_ = found;
        features_ = features;
        setDeviceOutput(kKwPrinterOutputDevice, nullptr);
        syncDevice();
        return true;
    }

    bool doSetDeviceSettings(KwDataRef settings) override {
        std::string name;
        std::vector<uint8_t> options;
        if (!KwPrinterUnpackDeviceSettings(settings, kTagOptions, name, options) ||
            !doSetDeviceName(name.c_str()))
            return false;
        applyOptions(std::string(options.begin(), options.end()));
        return true;
    }

    std::string doGetDeviceName() override {
        resolveDefault();
        return name_;
    }

    bool doGetDeviceSettings(std::vector<uint8_t>& r_settings) override {
        resolveDefault();
        r_settings.clear();
        if (name_.empty())
            return true;
        std::string options = optionText();
        return KwPrinterPackDeviceSettings(name_, kTagOptions, options.data(), uint32_t(options.size()),
                                           r_settings);
    }

    void doSyncSettings() override {
        resolveDefault();
        syncDevice();
    }

    // This host shows no print or page-setup dialog of its own.
    KwPrinterDialogResult doPrinterSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterDialogResult doPageSetup() override { return kKwPrinterDialogFailed; }

    KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) override {
        resolveDefault();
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
            const KwCupsClient* client = KwCupsClientLoad();
            if (result == kKwPrinterResultSuccess &&
                (client == nullptr || !client->printFile(name_.c_str(), spool_path_.c_str(),
                                                         job_name_.c_str(), optionText().c_str())))
                result = kKwPrinterResultError;
            discardSpool();
        }
        return result;
    }

  private:
    // The default destination that a reset chose, the first time the device is needed; the
    // output stays as the script may have set it since. Without one (no server, no printer, no
    // print library) there is no device.
    void resolveDefault() {
        if (!default_pending_)
            return;
        default_pending_ = false;
        const KwCupsClient* client = KwCupsClientLoad();
        if (client != nullptr && client->findDestination("", name_, features_))
            syncDevice();
    }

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
        const KwCupsClient* client = KwCupsClientLoad();
        KwCupsOptions options;
        if (client != nullptr)
            client->parseOptions(text.c_str(), options);
        if (const char* media = OptionValue(options, "media")) {
            unsigned width, height;
            if (std::sscanf(media, "Custom.%ux%upt", &width, &height) == 2)
                setPageSize(width, height);
        }
        if (const char* copies = OptionValue(options, "copies"))
            setJobCopies(uint32_t(std::strtoul(copies, nullptr, 10)));
        if (const char* collate = OptionValue(options, "collate"))
            setJobCollate(std::string(collate) == "true");
        if (const char* sides = OptionValue(options, "sides")) {
            std::string value = sides;
            setJobDuplex(value == "two-sided-short-edge"  ? kKwPrinterDuplexShortEdge
                         : value == "two-sided-long-edge" ? kKwPrinterDuplexLongEdge
                                                          : kKwPrinterDuplexNone);
        }
        if (const char* orientation = OptionValue(options, "orientation-requested")) {
            static const KwPrinterOrientation kByCode[] = {
                kKwPrinterOrientationPortrait, kKwPrinterOrientationLandscape,
                kKwPrinterOrientationReverseLandscape, kKwPrinterOrientationReversePortrait};
            long code = std::strtol(orientation, nullptr, 10);
            if (code >= 3 && code <= 6)
                setPageOrientation(kByCode[code - 3]);
        }
        syncDevice();
    }

    std::string name_;
    uint32_t features_ = 0;
    std::string job_name_;
    std::string spool_path_; // the document of a job for the server, while it is written
    bool default_pending_ = false;
};

} // namespace

const KwCupsClient* KwCupsClientLoad() {
    return KwSCompanionLibraryTable<KwCupsClient>(KW_PRINT_LIBRARY, KW_PRINT_LIBRARY_ENTRY);
}

KwPrinter* KwHostPrinterCreate() {
    return new (std::nothrow) KwHostPrinter;
}

bool KwHostPrinterListNames(std::string& r_names) {
    r_names.clear();
    if (const KwCupsClient* client = KwCupsClientLoad())
        client->listDestinations(r_names);
    return true;
}
