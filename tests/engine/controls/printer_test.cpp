// The printer's job levels and the results they leave, the page gate, the card layout and the
// settings that the platform half synchronises, over a device that records what reaches it.
#include "../app/app_test_support.h"

#include "controls/printer.h"

namespace {

// What reached the device, one word a call, with the page number where it matters.
struct Log {
    std::vector<std::string> calls;
    KwPrinterResult anchor_result = kKwPrinterResultSuccess;
};

class RecordingDevice : public KwPrinterDevice {
  public:
    explicit RecordingDevice(Log& log) : log_(log) {}
    const char* getError() override { return "device error"; }
    KwPrinterResult cancel() override {
        log_.calls.push_back("cancel");
        return kKwPrinterResultCancelled;
    }
    KwPrinterResult showPage() override {
        log_.calls.push_back("page");
        return kKwPrinterResultSuccess;
    }
    KwPrinterResult begin(const KwPrinterRect&, const KwPrinterRect&, KwContext*& r_context) override {
        r_context = nullptr;
        return kKwPrinterResultSuccess;
    }
    KwPrinterResult end(KwContext*) override { return kKwPrinterResultSuccess; }
    KwPrinterResult anchor(const char* name, double x, double y) override {
        log_.calls.push_back(std::string("anchor ") + name + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
        return log_.anchor_result;
    }
    KwPrinterResult link(const char* target, const KwPrinterRect& area, KwPrinterLinkType) override {
        log_.calls.push_back(std::string("link ") + target + " " + std::to_string(int(area.right)) + "," +
                             std::to_string(int(area.bottom)));
        return kKwPrinterResultSuccess;
    }
    KwPrinterResult bookmark(const char* title, double, double, int32_t depth, bool) override {
        log_.calls.push_back(std::string("bookmark ") + title + " " + std::to_string(depth));
        return kKwPrinterResultSuccess;
    }

  private:
    Log& log_;
};

class RecordingPrinter : public KwPrinter {
  public:
    explicit RecordingPrinter(Log& log) : log_(log) {}
    KwPrinterResult begin_result = kKwPrinterResultSuccess;
    int syncs = 0;

  protected:
    void doReset() override {}
    void doFinalize() override {}
    bool doSetDeviceName(const char* name) override { return std::string(name) == "known"; }
    bool doSetDeviceSettings(KwDataRef) override { return false; }
    std::string doGetDeviceName() override { return "known"; }
    bool doGetDeviceSettings(std::vector<uint8_t>&) override { return true; }
    void doSyncSettings() override {
        syncs++;
        setDeviceFeatures(getJobCopies() > 1 ? uint32_t(kKwPrinterFeatureCopies) : 0u);
        clearSettingsChanged();
    }
    KwPrinterDialogResult doPrinterSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterDialogResult doPageSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) override {
        log_.calls.push_back(std::string("begin ") + job_name);
        r_device = new RecordingDevice(log_);
        return begin_result;
    }
    KwPrinterResult doEndPrint(KwPrinterDevice* device) override {
        log_.calls.push_back("end");
        delete device;
        return kKwPrinterResultSuccess;
    }

  private:
    Log& log_;
};

class Printer : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        printer_.initialize();
        printer_.setJobName("job");
    }
    void TearDown() override {
        printer_.finalize();
        DisplayTest::TearDown();
    }
    // The result as text; a cleared result reads as empty.
    std::string result() {
        KwValueRef value = Kwresult->getValueRef();
        return value == nullptr || KwValueGetTypeCode(value) != kKwValueTypeCodeString ? "" : resultText();
    }
    Log log_;
    RecordingPrinter printer_{log_};
};

TEST_F(Printer, NestedLevelsEndTheDocumentAtTheLastClose) {
    printer_.close(); // nothing open: nothing happens
    EXPECT_TRUE(log_.calls.empty());
    printer_.open();
    printer_.open();
    printer_.printAnchor("a", 1, 2);
    printer_.close();
    EXPECT_TRUE(printer_.isOpen());
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin job", "anchor a 1,2"}));
    printer_.close();
    EXPECT_FALSE(printer_.isOpen());
    EXPECT_EQ(log_.calls.back(), "end");
    EXPECT_EQ(result(), "");
}

TEST_F(Printer, ACommandOutsideAJobPrintsADocumentOfItsOwn) {
    printer_.printLink("https://x/", {10, 20, 30, 40}, kKwPrinterLinkURL);
    printer_.printBookmark("B", 0, 0, 2, false);
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"begin job", "link https://x/ 40,60", "end", "begin job", "bookmark B 2", "end"}));
}

TEST_F(Printer, OnlyThePagesInTheRangesReachTheDevice) {
    KwPrinterPageRange ranges[] = {{2, 3}};
    printer_.setJobRanges(1, ranges);
    printer_.open();
    for (int page = 1; page <= 4; page++) {
        printer_.printAnchor(std::to_string(page).c_str(), 0, 0);
        uint32_t number = 0;
        ASSERT_TRUE(printer_.getJobPageNumber(number));
        EXPECT_EQ(number, uint32_t(page));
        printer_.printBreak();
    }
    printer_.close();
    // The breaks of pages 2 and 3 finish those pages; the others are only counted.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin job", "anchor 2 0,0", "page", "anchor 3 0,0", "page", "end"}));
}

TEST_F(Printer, AFailedDeviceCallEndsTheJobAndTheLastCloseReportsIt) {
    log_.anchor_result = kKwPrinterResultError;
    printer_.open();
    printer_.printAnchor("a", 0, 0);
    printer_.printAnchor("b", 0, 0); // skipped: the job has failed
    printer_.close();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin job", "anchor a 0,0", "end"}));
    EXPECT_EQ(result(), "printing failed");
    // The status is cleared for the next job.
    log_.anchor_result = kKwPrinterResultSuccess;
    printer_.printAnchor("c", 0, 0);
    EXPECT_EQ(result(), "");
}

TEST_F(Printer, CancelAndResetReportCancel) {
    printer_.open();
    printer_.cancel();
    EXPECT_EQ(result(), "Cancel");
    printer_.close();
    EXPECT_EQ(result(), "Cancel");
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin job", "cancel", "end"}));

    log_.calls.clear();
    printer_.setPageSize(100, 100);
    printer_.open();
    printer_.open();
    printer_.reset();
    EXPECT_FALSE(printer_.isOpen());
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin job", "cancel", "end"}));
    EXPECT_EQ(printer_.getPageWidth(), 612u); // the settings are back to their first values
    EXPECT_EQ(result(), "");
}

TEST_F(Printer, AJobThatCannotStartFails) {
    printer_.begin_result = kKwPrinterResultError;
    printer_.open();
    EXPECT_EQ(result(), "printing failed");
    printer_.printAnchor("a", 0, 0);
    printer_.close();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin job", "end"}));
    EXPECT_EQ(result(), "printing failed");
}

TEST_F(Printer, CardsFillRowsThenPages) {
    printer_.open();
    KwRectangle placed[4];
    bool new_page[4];
    for (int i = 0; i < 4; i++)
        new_page[i] = printer_.layoutCard(200, 300, placed[i]);
    printer_.close();
    // 612 wide with margins 72: two cards a row; the third starts a row below the first's height.
    EXPECT_EQ(placed[0].x, 72);
    EXPECT_EQ(placed[1].x, 308);
    EXPECT_EQ(placed[2].x, 72);
    EXPECT_EQ(placed[2].y, 72 + 36 + 300);
    EXPECT_FALSE(new_page[2]);
    // The fourth fits beside the third; a fifth row would pass the bottom margin.
    EXPECT_EQ(placed[3].y, 408);
    KwRectangle fifth;
    printer_.open();
    for (int i = 0; i < 4; i++)
        printer_.layoutCard(200, 300, fifth);
    EXPECT_TRUE(printer_.layoutCard(200, 300, fifth));
    EXPECT_EQ(fifth.x, 72);
    EXPECT_EQ(fifth.y, 72);
    printer_.close();
}

TEST_F(Printer, ColumnsFirstAndTheLayoutScale) {
    printer_.setLayoutRowsFirst(false);
    printer_.setLayoutScale(-1); // ignored
    EXPECT_EQ(printer_.getLayoutScale(), 1.0);
    printer_.setLayoutScale(0.5);
    printer_.open();
    KwRectangle first, second, third;
    printer_.layoutCard(201, 601, first);
    printer_.layoutCard(201, 601, second);
    printer_.layoutCard(201, 601, third);
    printer_.close();
    EXPECT_EQ(first.width, 101); // halved, rounded up
    EXPECT_EQ(first.height, 301);
    EXPECT_EQ(second.x, 72);
    EXPECT_EQ(second.y, 72 + 301 + 36);
    EXPECT_EQ(third.x, 72 + 36 + 101); // a new column
    EXPECT_EQ(third.y, 72);
}

TEST_F(Printer, TheLandscapePageRectangleAtPageScaleTwo) {
    printer_.setPageOrientation(kKwPrinterOrientationLandscape);
    printer_.setPageScale(2);
    KwRectangle page = printer_.getPageRectangle();
    EXPECT_EQ(page.width, 396);
    EXPECT_EQ(page.height, 306);
}

TEST_F(Printer, FeaturesAreSynchronisedAfterASettingChanges) {
    printer_.getDeviceFeatures();
    int syncs = printer_.syncs;
    printer_.getDeviceFeatures();
    EXPECT_EQ(printer_.syncs, syncs); // nothing changed
    printer_.setJobCopies(2);
    EXPECT_EQ(printer_.getDeviceFeatures(), uint32_t(kKwPrinterFeatureCopies));
    EXPECT_EQ(printer_.syncs, syncs + 1);
    printer_.setJobColor(false); // not a setting the device synchronises
    printer_.getDeviceFeatures();
    EXPECT_EQ(printer_.syncs, syncs + 1);
}

TEST_F(Printer, AnUnknownDeviceIsReported) {
    printer_.setDeviceName("known");
    EXPECT_EQ(result(), "");
    printer_.setDeviceName("other");
    EXPECT_EQ(result(), "unknown printer");
}

} // namespace
