// The rules by which representations meet other programs' selection targets, and the drag
// actions a drop target answers and an outgoing drag proposes.
#include "platform/drag-actions.h"
#include "platform/selection-targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Writes the offers as "name<-target;" in the order they come back, so an expected string checks
// the pairing, the order and that nothing extra is offered.
std::string OffersText(const std::vector<std::string>& targets) {
    std::string text;
    for (const KwSelectionOffer& offer : KwSelectionOffersOfTargets(targets))
        text += offer.name + "<-" + offer.target + ";";
    return text;
}

TEST(SelectionTargets, EachTextTargetIsAnsweredByTheUtf8Text) {
    // The representations on offer. The plain text appears only under its UTF-8 name, so the older
    // text targets below can be met only by mapping them onto it.
    const std::vector<std::string> names = {kKwSelectionUtf8TextName, "text/html",
                                            "com.ostrel.quorlin.objects/1"};
    struct Case {
        const char* target;
        const char* name;
        const char* type;
        // Set just for STRING, whose answer has to be converted to Latin-1 before it is sent. TEXT
        // lets the owner pick the encoding, so its answer is typed UTF8_STRING instead of TEXT.
        bool latin1;
    } cases[] = {
        {"UTF8_STRING", kKwSelectionUtf8TextName, "UTF8_STRING", false},
        {"STRING", kKwSelectionUtf8TextName, "STRING", true},
        {"TEXT", kKwSelectionUtf8TextName, "UTF8_STRING", false},
        {"text/plain", kKwSelectionUtf8TextName, "text/plain", false},
        {"text/html", "text/html", "text/html", false},
        {"com.ostrel.quorlin.objects/1", "com.ostrel.quorlin.objects/1",
         "com.ostrel.quorlin.objects/1", false},
    };
    for (const Case& c : cases) {
        KwSelectionAnswer answer;
        // Stops the test on a miss, since the checks after it read what the call wrote into the
        // answer.
        ASSERT_TRUE(KwSelectionAnswerForTarget(names, c.target, answer)) << c.target;
        EXPECT_EQ(answer.name, c.name) << c.target;
        EXPECT_EQ(answer.type, c.type) << c.target;
        EXPECT_EQ(answer.latin1, c.latin1) << c.target;
    }
    KwSelectionAnswer answer;
    EXPECT_FALSE(KwSelectionAnswerForTarget(names, "image/png", answer));
    // HTML does not stand in for text: without the UTF-8 representation a text target is refused.
    EXPECT_FALSE(KwSelectionAnswerForTarget({"text/html"}, "UTF8_STRING", answer));
}

TEST(SelectionTargets, AnotherProgramsTargetsBecomeOneRepresentationEach) {
    // The best text target is read as the UTF-8 text; the protocol's targets and text in
    // encodings the engine does not read show as nothing.
    EXPECT_EQ(OffersText({"TARGETS", "TIMESTAMP", "MULTIPLE", "STRING", "UTF8_STRING", "TEXT",
                          "COMPOUND_TEXT", "text/html", "image/png", "text/uri-list"}),
              "text/plain;charset=utf-8<-UTF8_STRING;text/html<-text/html;image/png<-image/png;"
              "text/uri-list<-text/uri-list;");
    // The choice goes by quality and not by position: the UTF-8 target wins although STRING is
    // listed first.
    EXPECT_EQ(OffersText({"STRING", "text/plain;charset=utf-8"}),
              "text/plain;charset=utf-8<-text/plain;charset=utf-8;");
    EXPECT_EQ(OffersText({"STRING"}), "text/plain;charset=utf-8<-STRING;");
    // TEXT and COMPOUND_TEXT give no offer even when no better text target is there, an empty name
    // is dropped, and a target listed twice is offered once.
    EXPECT_EQ(OffersText({"TEXT", "COMPOUND_TEXT", "x-special/private", "", "x-special/private"}),
              "x-special/private<-x-special/private;");
}

TEST(SelectionTargets, HandedOverBytesAreKeptAsTheRepresentationKeepsThem) {
    struct Case {
        const char* target;
        const char* type;
        // The s suffix on the literals keeps their embedded zero bytes; a plain literal would end
        // at the first one, and the terminator and UTF-16 cases would test nothing.
        std::string bytes;
        std::string kept;
    } cases[] = {
        {"UTF8_STRING", "UTF8_STRING", "text\0"s, "text"},         // one terminator goes
        {"UTF8_STRING", "UTF8_STRING", "text\0\0"s, "text\0"s},    // only one
        {"STRING", "STRING", "caf\xE9", "caf\xC3\xA9"},             // Latin-1 made UTF-8
        {"text/html", "text/html", "\xFF\xFE<\0b\0>\0\xE9\0"s, "<b>\xC3\xA9"},
        {"text/html", "text/html", "\xFE\xFF\0<\0b"s, "<b"},
        {"text/html", "text/html", "\xFF\xFE<"s, ""},               // a lone odd byte goes
        {"image/png", "image/png", "\x89PNG\0"s, "\x89PNG\0"s},     // bytes stay bytes
    };
    // The HTML cases turn on the byte order mark: FF FE reads the pairs low byte first, so E9 00
    // is U+00E9 and is kept as C3 A9, while FE FF reads them high byte first. The mark itself is
    // not kept.
    for (const Case& c : cases)
        EXPECT_EQ(KwSelectionDecodeTarget(c.target, c.type, c.bytes), c.kept) << c.target;
}

TEST(SelectionTargets, Latin1KeepsWhatItHasAndMarksTheRest) {
    // C3 BF is U+00FF, the last character Latin-1 has, so this covers the upper end of what is
    // kept.
    EXPECT_EQ(KwSelectionLatin1FromUtf8("a\xC3\xA9\xC3\xBF"), "a\xE9\xFF");
    // One question mark stands for each character, not each byte: the three bytes of the euro sign
    // and the four of the emoji give one each.
    EXPECT_EQ(KwSelectionLatin1FromUtf8("\xE2\x82\xAC \xF0\x9F\x8C\x8D"), "? ?");
    // Malformed bytes: a lead without its continuation, an overlong pair (one character), a
    // stray continuation.
    EXPECT_EQ(KwSelectionLatin1FromUtf8("\xC3" "a\xC1\x81\x80"), "?a??");
}

TEST(DragActions, AMoveOrLinkTheSourceDoesNotOfferBecomesACopy) {
    constexpr uint32_t kMove = kKwDragActionMove, kCopy = kKwDragActionCopy,
                       kLink = kKwDragActionLink;
    // The fallback to copy serves a move or a link that is not offered. A chosen copy is answered
    // even where just a move is allowed, while 0 and 3 are answered with 0 although a copy is
    // allowed.
    struct Case {
        uint32_t chosen, allowed, answered;
    } cases[] = {
        {kMove, kCopy, kCopy},         {kMove, kMove | kCopy, kMove}, {kLink, kCopy, kCopy},
        {kLink, kLink, kLink},         {kCopy, kMove, kCopy},         {0, kMove | kCopy, 0},
        {3, kMove | kCopy, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwDragActionAnswered(c.chosen, c.allowed), c.answered)
            << c.chosen << " of " << c.allowed;
}

TEST(DragActions, AnOutgoingDragProposesMoveUnlessControlIsHeld) {
    // The Control bit of a modifier mask, written out as a number here.
    constexpr uint16_t kControl = 0x02;
    EXPECT_EQ(KwDragActionProposed(kKwDragActionMove | kKwDragActionCopy, 0), kKwDragActionMove);
    EXPECT_EQ(KwDragActionProposed(kKwDragActionMove | kKwDragActionCopy, kControl),
              kKwDragActionCopy);
    EXPECT_EQ(KwDragActionProposed(kKwDragActionCopy, 0), kKwDragActionCopy);
    // Control asks for a copy, but a source that offers only a move still gets a move proposed;
    // the proposal stays within what is allowed.
    EXPECT_EQ(KwDragActionProposed(kKwDragActionMove, kControl), kKwDragActionMove);
    // A link is proposed when it is the only action offered, and no action at all gives none.
    EXPECT_EQ(KwDragActionProposed(kKwDragActionLink, 0), kKwDragActionLink);
    EXPECT_EQ(KwDragActionProposed(0, 0), kKwDragActionNone);
}

} // namespace
