// The PDF printer library: documents written whole or not at all, pages of their own sizes,
// links and bookmarks, and the refusals of calls out of order.
#include "graphics-pdf-printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Drives the printer through its interface and judges it by return values, by which files exist on
// disk, and by plain text searched for in the finished bytes. Each test starts with a new printer
// and an empty folder; begin() opens a document, after which a test opens pages, draws, and ends
// or cancels. Calls nest as document, page, group, and the tests cover both the proper order and
// refusals outside it. The content checks rely on the searched entries standing uncompressed in
// the file.
class PdfPrinter : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the path, which works because TearDown removes the folder each time.
        folder_ = std::filesystem::temp_directory_path() / ("pdf-printer-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        printer_ = KwGPdfPrinterCreate();
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        printer_->destroy();
        std::filesystem::remove_all(folder_);
    }
    std::string path(const char* name) { return (folder_ / name).string(); }
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The 1 is the number of key and value pairs, matched by index. Both arrays are locals, so
    // whatever the printer needs after this call it has to take during it.
    bool begin(const std::string& file) {
        const char* keys[] = {"author"};
        const char* values[] = {"Tester"};
        return printer_->beginDocument({"Job", file.c_str(), 1, keys, values});
    }
    std::filesystem::path folder_;
    KwCustomPrinterInterface* printer_ = nullptr;
};

const KwCustomPrinterTransform kIdentity = {{1, 0, 0, 1, 0, 0}};

TEST_F(PdfPrinter, ADocumentAppearsWhenItEnds) {
    std::string file = path("out.pdf");
    ASSERT_TRUE(begin(file));
    ASSERT_TRUE(printer_->beginPage({200, 100, 1}));
    const uint32_t commands[] = {2, 3, 3, 1, 0};
    const double points[] = {10, 10, 90, 10, 50, 60};
    KwCustomPrinterPaint red = {};
    red.kind = kKwCustomPrinterPaintSolid;
    red.red = 1;
    EXPECT_TRUE(printer_->fillPath({commands, points}, false, red, kIdentity, {0, 0, 200, 100}));
    EXPECT_TRUE(printer_->makeLink({10, 10, 50, 30}, "https://example.org/", kKwCustomPrinterLinkURL));
    EXPECT_TRUE(printer_->makeBookmark(0, 0, "Start", 0, false));
    ASSERT_TRUE(printer_->endPage());
    ASSERT_TRUE(printer_->beginPage({300, 400, 1}));
    EXPECT_TRUE(printer_->makeAnchor(5, 5, "second"));
    // Written beside its file until it ends.
    EXPECT_FALSE(std::filesystem::exists(file));
    // The second page is still open here: ending the document has to finish it too, since its box
    // is looked for below.
    ASSERT_TRUE(printer_->endDocument());
    EXPECT_EQ(printer_->getError(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));
    std::string pdf = contents(file);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Two sizes in one document show that each page carries its own box. The match is exact,
    // spacing and whole numbers included.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 200 100 ]"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 300 400 ]"), std::string::npos);
    EXPECT_NE(pdf.find("/URI (https://example.org/)"), std::string::npos);
    EXPECT_NE(pdf.find("/Title (Start)"), std::string::npos);
    EXPECT_NE(pdf.find("/Author (Tester)"), std::string::npos);
}

TEST_F(PdfPrinter, AGroupKeepsItsBlendMode) {
    std::string file = path("group.pdf");
    ASSERT_TRUE(begin(file));
    ASSERT_TRUE(printer_->beginPage({100, 100, 1}));
    ASSERT_TRUE(printer_->beginGroup({12, 0.5, {0, 0, 100, 100}})); // multiply
    const uint32_t commands[] = {2, 3, 3, 1, 0};
    const double points[] = {10, 10, 90, 10, 50, 60};
    KwCustomPrinterPaint blue = {};
    blue.kind = kKwCustomPrinterPaintSolid;
    blue.blue = 1;
    EXPECT_TRUE(printer_->fillPath({commands, points}, false, blue, kIdentity, {0, 0, 100, 100}));
    // Closes the group but not the page; as above, endDocument takes care of that.
    ASSERT_TRUE(printer_->endGroup());
    ASSERT_TRUE(printer_->endDocument());
    EXPECT_NE(contents(file).find("/BM /Multiply"), std::string::npos);
}

TEST_F(PdfPrinter, ACancelledDocumentLeavesNoFile) {
    std::string file = path("cancelled.pdf");
    ASSERT_TRUE(begin(file));
    ASSERT_TRUE(printer_->beginPage({100, 100, 1}));
    // Cancelling works with a page still open. Both names are checked, because the unfinished
    // document lives under the partial one.
    EXPECT_TRUE(printer_->cancelDocument());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));
}

TEST_F(PdfPrinter, AFolderThatCannotBeWrittenRefusesTheDocument) {
    // SetUp makes only the folder itself, so "missing" does not exist. The refusal has to come at
    // the beginning, before anything is drawn, and leave an error to read.
    EXPECT_FALSE(begin(path("missing/out.pdf")));
    EXPECT_NE(printer_->getError(), nullptr);
}

TEST_F(PdfPrinter, DrawingOutsideAPageIsRefused) {
    ASSERT_TRUE(begin(path("order.pdf")));
    // A document is open but no page is, so there is nothing to place the anchor on. The error
    // text is compared word for word.
    EXPECT_FALSE(printer_->makeAnchor(0, 0, "nowhere"));
    EXPECT_STREQ(printer_->getError(), "no page");
    EXPECT_FALSE(printer_->endGroup());
    // The refused calls leave the document open, so it can still be cancelled.
    EXPECT_TRUE(printer_->cancelDocument());
}

TEST_F(PdfPrinter, WhatTheLibraryDrawsItself) {
    // These questions need no open document. For gradients the second argument selects the kind,
    // so one paint type can be accepted for one kind and refused for another.
    EXPECT_TRUE(printer_->canRenderPaint(kKwCustomPrinterPaintPattern, 0));
    EXPECT_TRUE(printer_->canRenderPaint(kKwCustomPrinterPaintGradient, 1));
    EXPECT_FALSE(printer_->canRenderPaint(kKwCustomPrinterPaintGradient, 4)); // diamond
    EXPECT_TRUE(printer_->canRenderImage(kKwCustomPrinterImageJPEG));
    EXPECT_FALSE(printer_->canRenderImage(kKwCustomPrinterImageGIF));
    EXPECT_TRUE(printer_->canRenderGroup(2, 0.5));
    EXPECT_TRUE(printer_->canRenderGroup(12, 1)); // multiply
    EXPECT_FALSE(printer_->canRenderGroup(10, 1)); // xor has no form of its own in the document
}

} // namespace
