// The engine's clipboards over the X selections, against other programs on a server of the
// test's own: xclip reading what the engine put and putting what the engine reads, large data in
// INCR chunks both ways, the lock rules, and the hand-over to a clipboard manager at shutdown.
#include "base/clipboard.h"
#include "base/value-helpers.h"
#include "engine_test_support.h"
#include "platform/x11/x11-clipboard.h"
#include "platform/x11/x11-display.h"
#include "platform/x11/x11-selection-transfer.h"
#include "x_test_server.h"

#include <X11/Xatom.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Text that cannot be converted comes back as a visible marker, so a failed comparison prints it
// and it is not taken for an empty string.
std::string Utf8(KwStringRef string) {
    std::string text;
    return KwStringToUTF8Text(string, text) ? text : "<not text>";
}

// The caller owns the returned reference and gives it up with KwValueRelease. The creation result
// is not checked here, so a failure shows up later in the test that uses the string.
KwStringRef NewString(const std::string& utf8) {
    KwStringRef string = nullptr;
    KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(utf8.data()), uindex_t(utf8.size()),
                            kKwStringEncodingUTF8, false, string);
    return string;
}

KwDataRef NewData(const std::string& bytes) {
    KwDataRef data = nullptr;
    KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uindex_t(bytes.size()),
                          data);
    return data;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The steady clock keeps the timeouts right when the system's wall clock is set during a run.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A 10 MB text that no INCR chunk boundary leaves unchanged when chunks are lost or repeated.
std::string LargeText() {
    // The line numbers make each line different, and the two-byte \xC3\xA9 lets a chunk boundary
    // fall inside a character. The loop tests the size before it appends, so the text ends at 10
    // MiB or up to one line past it.
    std::string text;
    for (int line = 0; text.size() < 10 * 1024 * 1024; line++)
        text += "line " + std::to_string(line) + " \xC3\xA9t\xC3\xA9\n";
    return text;
}

// Another client on the server, in a thread of its own: it owns CLIPBOARD with a text and
// counts the TARGETS requests it answers, or acts as the clipboard manager that saves the
// owner's text when asked to (SAVE_TARGETS).
class PeerClient {
  public:
    // Property changes on its own window are selected here; those on a requestor's window are
    // selected later, when a transfer in chunks starts.
    explicit PeerClient(const std::string& display_name) {
        display_ = XOpenDisplay(display_name.c_str());
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, PropertyChangeMask);
    }
    // The thread has to be joined before the window and the connection go, because serve() uses
    // both.
    ~PeerClient() {
        stop();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    // The text is stored before the thread exists, so the two need no lock for it. The XSync makes
    // the server record the new owner before this returns; without it the engine could still see
    // the old owner. Call this or beManager() once per stop(): assigning over a running
    // std::thread ends the program.
    void ownClipboard(const std::string& text) {
        text_ = text;
        XSetSelectionOwner(display_, atom("CLIPBOARD"), window_, CurrentTime);
        XSync(display_, False);
        start();
    }
    void beManager() {
        XSetSelectionOwner(display_, atom("CLIPBOARD_MANAGER"), window_, CurrentTime);
        XSync(display_, False);
        start();
    }
    // This count is atomic because tests read it while the thread is still answering.
    int targetsAnswered() const { return targets_answered_; }
    // A plain string written by the serving thread, so read it after stop() has joined that
    // thread.
    const std::string& saved() const { return saved_; }
    // Calling this twice is harmless, as the joinable() check lets the destructor follow an
    // explicit stop(). The window still owns its selection afterwards, but requests to it go
    // unanswered.
    void stop() {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

  private:
    void start() {
        running_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    // XNextEvent alone would block and miss running_ turning false. Asking XPending first and
    // sleeping 2 ms when nothing has come keeps stop() quick.
    void serve() {
        while (running_) {
            if (XPending(display_) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            // In an INCR transfer the requestor deletes the property to ask for the next chunk.
            // The state test matters because writing a chunk also raises a PropertyNotify, with
            // the state PropertyNewValue; answering that one would overwrite data not yet read.
            if (event.type == SelectionRequest)
                answer(event.xselectionrequest);
            else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                     event.xproperty.window == incr_requestor_ &&
                     event.xproperty.atom == incr_property_)
                sendChunk();
        }
    }
    // The next chunk of a text too large for one property; the empty one ends it.
    void sendChunk() {
        // The 3 MiB text, for example, goes out as 48 chunks of 64 KiB. The 49th call finds the
        // offset at the end and writes zero bytes, which tells the requestor that the transfer is
        // complete.
        size_t length = std::min(kChunk, text_.size() - incr_offset_);
        XChangeProperty(display_, incr_requestor_, incr_property_, atom("UTF8_STRING"), 8,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()) + incr_offset_,
                        int(length));
        incr_offset_ += length;
        // With the requestor forgotten, the deletion of the empty chunk matches nothing in serve()
        // and no further chunk is sent.
        if (length == 0)
            incr_requestor_ = None;
        XSync(display_, False);
    }
    void answer(const XSelectionRequestEvent& request) {
        // The reply starts as a success naming the requested property; a branch that refuses sets
        // the property to None, which is how a selection owner says no.
        XSelectionEvent reply{SelectionNotify, 0,           True,           display_, request.requestor,
                              request.selection, request.target, request.property, request.time};
        if (request.target == atom("TARGETS")) {
            targets_answered_++;
            // Xlib takes format 32 data as an array of longs, whatever their width, and Atom is an
            // unsigned long, so the array can be passed as it is.
            Atom targets[] = {atom("TARGETS"), atom("UTF8_STRING")};
            XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(targets), 2);
        } else if (request.target == atom("UTF8_STRING") && text_.size() > kChunk) {
            // The deletions happen on the requestor's window, so they must be selected there
            // before the INCR property is written. Selected later, the first deletion could be
            // missed and the transfer would stall.
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            // The size is a long for the same reason as the atoms above: format 32 data is read in
            // units of long.
            long size = long(text_.size());
            XChangeProperty(display_, request.requestor, request.property, atom("INCR"), 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
            incr_requestor_ = request.requestor;
            incr_property_ = request.property;
            incr_offset_ = 0;
        } else if (request.target == atom("UTF8_STRING")) {
            XChangeProperty(display_, request.requestor, request.property, atom("UTF8_STRING"), 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()), int(text_.size()));
        } else if (request.target == atom("SAVE_TARGETS")) {
            // This blocks the serving thread until the owner has answered or the time is up. An
            // empty result is reported to the owner as a refusal.
            saved_ = readOwnersText();
            reply.property = saved_.empty() ? None : request.property;
        } else {
            reply.property = None;
        }
        // The notification goes out after the property is written, since the requestor reads the
        // property as soon as it hears.
        XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XSync(display_, False);
    }
    // What a manager does before it answers: reads the owner's text while the owner waits.
    std::string readOwnersText() {
        // The owner writes its answer to this property of the peer's own window.
        Atom property = atom("SAVED");
        XConvertSelection(display_, atom("CLIPBOARD"), atom("UTF8_STRING"), property, window_,
                          CurrentTime);
        XSync(display_, False);
        auto start = std::chrono::steady_clock::now();
        while (Seconds(start) < 3) {
            XEvent event;
            // This takes a SelectionNotify for the window and leaves other events queued for
            // serve(). It does not block, so the three-second limit holds even when the owner
            // stays silent.
            if (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (event.xselection.property == None)
                return {};
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            // The length counts 32-bit units, so up to 4 MiB is read in one call. The True deletes
            // the property once it has been read to its end.
            XGetWindowProperty(display_, window_, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &after, &data);
            std::string text(reinterpret_cast<char*>(data), count);
            XFree(data);
            return text;
        }
        return {};
    }

    // Both the threshold and the chunk size: a text of exactly 64 KiB still fits one property, and
    // one byte more starts an INCR transfer.
    static constexpr size_t kChunk = 64 * 1024;
    Display* display_;
    Window window_;
    // The transfer in chunks under way.
    Window incr_requestor_ = None;
    Atom incr_property_ = None;
    size_t incr_offset_ = 0;
    std::string text_, saved_;
    // Set by the test's thread and read by the serving one.
    std::atomic<bool> running_ = false;
    std::atomic<int> targets_answered_ = 0;
    std::thread thread_;
};

// One X server serves the whole suite, while each test opens its own connection and clipboard on
// it. The engine's side runs on the test's thread, so another program gets an answer from it only
// while a test pumps the display or is inside an engine call that does.
class X11Clipboard : public testing::Test {
  protected:
    // The result is kept and not asserted here, so that SetUp() fails each test with the server's
    // own error text.
    static void SetUpTestSuite() {
        server_ = new XTestServer;
        started_ = server_->start(640, 480);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started_) << server_->error();
        display_ = KwX11Display::connect(server_->displayName().c_str());
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(display_->open());
        board_ = new KwClipboard(display_->createSystemClipboard(), false);
        // The process id keeps test processes running at the same time from sharing the file.
        scratch_ = testing::TempDir() + "x11clip-" + std::to_string(getpid());
    }
    // Runs even when SetUp() failed part way, which is why the pointers start as null. Each xclip
    // is waited for after the signal so that it leaves no zombie, and the board goes before the
    // display that created its system clipboard.
    void TearDown() override {
        for (pid_t pid : owners_) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        delete board_;
        delete display_;
        unlink(scratch_.c_str());
    }

    // Runs xclip to its end, answering the engine's side of the selection meanwhile; its output.
    std::string runXclip(std::vector<std::string> arguments, bool succeeds = true) {
        int out[2];
        // Close-on-exec keeps both pipe ends out of xclip, which gets the write end as its
        // standard output through dup2. A stray copy of the write end would keep the end of the
        // output from being seen.
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        pid_t pid = startXclip(arguments, out[1]);
        ::close(out[1]);
        // A blocking read would deadlock: xclip waits for the engine to answer, and the engine
        // answers from this same thread in the wait below.
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        std::string output;
        char buffer[65536];
        int status = 0;
        auto start = std::chrono::steady_clock::now();
        // Ends when the read returns 0, meaning that every write end is closed, or after 30
        // seconds. While there is nothing to read, each pass gives the display a millisecond to
        // serve xclip's requests.
        for (bool open = true; open && Seconds(start) < 30;) {
            ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got > 0)
                output.append(buffer, size_t(got));
            else if (got == 0)
                open = false;
            else
                display_->wait(0.001, false, false);
        }
        ::close(out[0]);
        // The exit status is part of the result: a refused target is expected to make xclip fail,
        // and callers pass false for that.
        waitpid(pid, &status, 0);
        EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, succeeds)
            << "xclip's status " << status;
        return output;
    }
    std::string xclipOutput(const char* target, bool succeeds = true) {
        return runXclip({"-o", "-selection", "clipboard", "-t", target}, succeeds);
    }
    // xclip owns the clipboard with the bytes under the target until the test ends.
    void xclipOwns(const std::string& bytes, const char* target) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // xclip opens it.
        std::ofstream(scratch_, std::ios::binary) << bytes;
        // The previous owner's window is what the loop below compares with, so a second call in
        // one test waits for the new xclip and is not satisfied by the first.
        Window before = XGetSelectionOwner(display_->getXDisplay(), display_->getAtom("CLIPBOARD"));
        // With -quiet xclip stays in the foreground. Otherwise it would fork into the background,
        // and the process id kept for TearDown() would not be the one that owns the clipboard.
        owners_.push_back(startXclip({"-i", "-quiet", "-selection", "clipboard", "-t", target,
                                      scratch_},
                                     -1));
        auto start = std::chrono::steady_clock::now();
        Window owner = before;
        while ((owner == before || owner == None) && Seconds(start) < 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            owner = XGetSelectionOwner(display_->getXDisplay(), display_->getAtom("CLIPBOARD"));
        }
        ASSERT_NE(owner, before) << "xclip did not take the clipboard";
    }
    pid_t startXclip(const std::vector<std::string>& arguments, int output) {
        pid_t pid = fork();
        if (pid == 0) {
            // Set in the child after the fork, so the test process keeps its own DISPLAY.
            setenv("DISPLAY", server_->displayName().c_str(), 1);
            int quiet = ::open("/dev/null", O_RDWR);
            // A descriptor made by dup2 does not inherit close-on-exec, so these three survive the
            // exec while the pipe's originals close. A negative output means that xclip's output
            // is thrown away.
            dup2(output >= 0 ? output : quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            dup2(quiet, STDIN_FILENO);
            std::vector<char*> argv{const_cast<char*>("xclip")};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp("xclip", argv.data());
            // Reached when xclip cannot be started. _exit skips the exit handlers and buffers
            // copied from the test process, and the nonzero status makes runXclip() report a
            // failure.
            _exit(127);
        }
        return pid;
    }

    std::string boardText() {
        EXPECT_TRUE(board_->lock());
        KwStringRef text = nullptr;
        std::string result = board_->copyAsText(text) ? Utf8(text) : "<none>";
        KwValueRelease(text);
        board_->unlock();
        return result;
    }
    // Used both outside and inside a lock. Outside one, the text is on the X selection by the time
    // this returns, as the tests that call engineOwns() straight afterwards show.
    bool putText(const std::string& utf8) {
        KwStringRef text = NewString(utf8);
        bool added = board_->addText(text);
        KwValueRelease(text);
        return added;
    }
    // Asks the server who the owner is and compares that with the window of the engine's
    // selection, so it does not depend on what the engine believes.
    bool engineOwns(const char* selection = "CLIPBOARD") {
        auto* raw = static_cast<KwX11Clipboard*>(board_->getRawClipboard());
        return XGetSelectionOwner(display_->getXDisplay(), display_->getAtom(selection)) ==
               raw->getSelection().getWindow();
    }

    static inline XTestServer* server_ = nullptr;
    static inline bool started_ = false;
    KwX11Display* display_ = nullptr;
    KwClipboard* board_ = nullptr;
    std::string scratch_;
    std::vector<pid_t> owners_;
};

TEST_F(X11Clipboard, XclipReadsTheEnginesTextExactlyUnderEveryTextTarget) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8C\x8D";
    ASSERT_TRUE(putText(text));
    EXPECT_TRUE(engineOwns());
    EXPECT_EQ(xclipOutput("text/plain;charset=utf-8"), text);
    EXPECT_EQ(xclipOutput("UTF8_STRING"), text);
    EXPECT_EQ(xclipOutput("TEXT"), text);
    // Latin-1 keeps what it has and marks the rest.
    EXPECT_EQ(xclipOutput("STRING"), "Gr\xFC\xDF" "e ?? ?");
    std::string targets = xclipOutput("TARGETS");
    for (const char* target : {"TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "STRING"})
        EXPECT_NE(targets.find(std::string(target) + "\n"), std::string::npos) << target;
    // A target the engine does not have is refused.
    EXPECT_EQ(xclipOutput("image/png", false), "");
}

TEST_F(X11Clipboard, XclipReadsTheEnginesHtmlAndPng) {
    KwStringRef html = NewString("<p>caf\xC3\xA9 <b>bold</b></p>");
    std::string png = ReadFile(ORVANE_SOURCE_DIR "/tests/fixtures/controls/button-tabs.png");
    KwDataRef png_data = NewData(png);
    // Both formats are added under one lock, so they are published together as one set of
    // contents.
    ASSERT_TRUE(board_->lock());
    ASSERT_TRUE(board_->addHtml(html));
    ASSERT_TRUE(board_->addImage(png_data));
    ASSERT_TRUE(board_->unlock());
    KwValueRelease(html);
    KwValueRelease(png_data);

    EXPECT_EQ(xclipOutput("text/html"), "<p>caf\xC3\xA9 <b>bold</b></p>");
    std::string pasted = xclipOutput("image/png");
    EXPECT_EQ(pasted, png);
    // An independent reader takes it for a whole PNG image: every chunk's CRC, the image data
    // inflating to the rows its header gives.
    std::ofstream(scratch_, std::ios::binary) << pasted;
    // A row takes one filter byte plus its pixels rounded up to whole bytes: ten RGBA pixels of 8
    // bits need 1 + (10*4*8+7)//8 = 41 bytes. A failed assert makes python3 exit with an error,
    // which pclose reports below.
    std::string check =
        "python3 -c \"import struct,sys,zlib\n"
        "d=open(sys.argv[1],'rb').read(); assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "p=8; idat=b''\n"
        "while p<len(d):\n"
        "  n,t=struct.unpack('>I4s',d[p:p+8]); body=d[p+8:p+8+n]\n"
        "  assert zlib.crc32(t+body)==struct.unpack('>I',d[p+8+n:p+12+n])[0]\n"
        "  if t==b'IHDR': w,h,bits,kind=struct.unpack('>IIBB',body[:10])\n"
        "  if t==b'IDAT': idat+=body\n"
        "  p+=12+n\n"
        "channels={0:1,2:3,3:1,4:2,6:4}[kind]\n"
        "assert len(zlib.decompress(idat))==h*(1+(w*channels*bits+7)//8)\n"
        "print(w,h)\" " + scratch_;
    FILE* reader = popen(check.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    char line[64] = {};
    bool read = fgets(line, sizeof line, reader) != nullptr;
    EXPECT_EQ(pclose(reader), 0);
    ASSERT_TRUE(read);
    // The width is big-endian at offset 16, after the 8-byte signature and the header chunk's
    // 4-byte length and 4-byte type. The casts keep bytes above 127 from being sign-extended.
    uint32_t width = (uint8_t(png[16]) << 24) | (uint8_t(png[17]) << 16) | (uint8_t(png[18]) << 8) |
                     uint8_t(png[19]);
    EXPECT_EQ(std::string(line).substr(0, std::string(line).find(' ')), std::to_string(width));
}

TEST_F(X11Clipboard, TheEngineReadsWhatXclipPutThere) {
    const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, world";
    xclipOwns(text, "UTF8_STRING");
    EXPECT_EQ(boardText(), text);

    xclipOwns("<i>from xclip</i>", "text/html");
    ASSERT_TRUE(board_->lock());
    // HTML from another program counts as rich text and does not stand in for plain text.
    EXPECT_TRUE(board_->getRawClipboard()->isExternal());
    EXPECT_TRUE(board_->hasRichText());
    EXPECT_FALSE(board_->hasText());
    KwStringRef html = nullptr;
    ASSERT_TRUE(board_->copyAsHtml(html));
    EXPECT_EQ(Utf8(html), "<i>from xclip</i>");
    KwValueRelease(html);
    board_->unlock();

    // Latin-1 from an older program reads as the same characters.
    xclipOwns("caf\xE9", "STRING");
    EXPECT_EQ(boardText(), "caf\xC3\xA9");
}

TEST_F(X11Clipboard, TenMegabytesCrossBothWaysInChunks) {
    const std::string text = LargeText();
    // Guards the test itself: if the chunk size grew, the text might no longer need many chunks.
    ASSERT_GE(text.size(), 40 * KwX11Selection::kIncrChunk);
    ASSERT_TRUE(putText(text));
    EXPECT_EQ(xclipOutput("UTF8_STRING"), text);

    // The added ending makes this text differ from the engine's own, so contents left over from
    // the first half cannot pass for what xclip sent.
    xclipOwns(text + "and back", "UTF8_STRING");
    EXPECT_EQ(boardText(), text + "and back");
}

TEST_F(X11Clipboard, NestedLocksPullOnceAndPushOnce) {
    PeerClient peer(server_->displayName());
    peer.ownClipboard("peer's text");
    ASSERT_TRUE(board_->lock());
    ASSERT_TRUE(board_->lock());
    // The second lock is nested, so it must not ask the owner for its targets again.
    EXPECT_EQ(peer.targetsAnswered(), 1);
    ASSERT_TRUE(putText("first"));
    ASSERT_TRUE(putText("second"));
    // Leaves the outer lock held; the peer must still own the clipboard after it.
    board_->unlock();
    EXPECT_FALSE(engineOwns()) << "pushed before the outermost unlock";
    board_->unlock();
    EXPECT_TRUE(engineOwns());
    EXPECT_EQ(peer.targetsAnswered(), 1);
    EXPECT_EQ(xclipOutput("UTF8_STRING"), "second");
}

TEST_F(X11Clipboard, ReadingChunksStopsAtTheMostBytes) {
    PeerClient peer(server_->displayName());
    // 3 MiB is well over the peer's 64 KiB limit, so this read goes through INCR chunks and passes
    // the 1 MiB maximum part way.
    std::string text = LargeText().substr(0, 3 * 1024 * 1024);
    peer.ownClipboard(text);
    KwX11Selection selection(*display_, "CLIPBOARD");
    std::string bytes, type;
    EXPECT_FALSE(selection.readTarget("UTF8_STRING", bytes, type, CurrentTime, 1024 * 1024));
    EXPECT_TRUE(bytes.empty());
    // The cut-off transfer leaves the next read whole, up to the most bytes exactly.
    peer.stop();
    // A new peer starts with no transfer under way, while the first was left waiting for a
    // deletion.
    PeerClient again(server_->displayName());
    again.ownClipboard(text);
    // The limit equals the text's length, which shows that the maximum itself is still accepted.
    ASSERT_TRUE(selection.readTarget("UTF8_STRING", bytes, type, CurrentTime, text.size()));
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(type, "UTF8_STRING");
}

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersLeavesTheBoardEmptyAfterTheWait) {
    // This connection has no event loop, so requests to its window stay unread and the engine has
    // to give up by itself.
    Display* silent = XOpenDisplay(server_->displayName().c_str());
    Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), window, CurrentTime);
    XSync(silent, False);
    EXPECT_FALSE(board_->lock()) << "no answer is no contents";
    EXPECT_TRUE(board_->isEmpty());
    // The unlock is still called although lock() returned false.
    board_->unlock();
    // Closing the connection destroys the window and frees the selection, so later tests do not
    // meet the silent owner.
    XCloseDisplay(silent);
}

TEST_F(X11Clipboard, PrivateDataGoesWhenAnotherProgramTakesTheClipboard) {
    KwStringRef value = NewString("private");
    ASSERT_TRUE(board_->setPrivateData(value));
    KwValueRelease(value);
    // The engine still owns the clipboard here, so locking again must not discard the private
    // data.
    ASSERT_TRUE(board_->lock());
    EXPECT_TRUE(board_->hasPrivateData());
    board_->unlock();

    xclipOwns("theirs", "UTF8_STRING");
    ASSERT_TRUE(board_->lock());
    EXPECT_FALSE(board_->hasPrivateData());
    board_->unlock();
    EXPECT_EQ(boardText(), "theirs");
}

TEST_F(X11Clipboard, FlushHandsTheTextToARunningClipboardManager) {
    ASSERT_TRUE(putText("kept after exit"));
    // No manager: nothing to hand to, and no failure.
    EXPECT_TRUE(board_->flush());

    // A new board starts the second half without anything the first flush left behind.
    delete board_;
    board_ = new KwClipboard(display_->createSystemClipboard(), false);
    PeerClient manager(server_->displayName());
    manager.beManager();
    ASSERT_TRUE(putText("kept after exit"));
    // While flush() waits for the manager's reply, the manager asks for the text, so flush() has
    // to serve that request in the meantime or both sides would wait for each other.
    EXPECT_TRUE(board_->flush());
    // Joins the manager's thread, after which its saved text can be read.
    manager.stop();
    EXPECT_EQ(manager.saved(), "kept after exit");
}

TEST_F(X11Clipboard, ClearingGivesTheClipboardUpButLeavesAnotherOwnersAlone) {
    ASSERT_TRUE(putText("mine"));
    ASSERT_TRUE(engineOwns());
    board_->clear();
    EXPECT_EQ(XGetSelectionOwner(display_->getXDisplay(), display_->getAtom("CLIPBOARD")),
              Window(None));

    xclipOwns("theirs", "UTF8_STRING");
    ASSERT_TRUE(board_->lock());
    // Clears the raw clipboard directly and marks the board modified, so the unlock has a changed,
    // empty board to deal with while xclip owns the selection. xclip's text must survive that.
    board_->getRawClipboard()->clear();
    board_->markModified();
    board_->unlock();
    EXPECT_EQ(boardText(), "theirs");
}

} // namespace
