// Owning and reading an X selection, with answers and data in INCR chunks both ways.
#include "platform/x11/x11-selection-transfer.h"

#include "base/raw-clipboard.h"
#include "base/value-helpers.h"
#include "platform/selection-targets.h"

#include <X11/Xatom.h>

#include <chrono>
#include <climits>
#include <poll.h>

namespace {
// How long a conversion, and each chunk of an INCR transfer, may take before the other program
// counts as gone (seconds).
constexpr double kAnswerTimeout = 3.0;

std::string Utf8Of(KwStringRef string) {
    std::string text;
    return KwStringToUTF8Text(string, text) ? text : std::string();
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

KwX11Selection::KwX11Selection(KwX11Display& display, const char* selection_name)
    : display_(display) {
    if (!isConnected())
        return;
    selection_ = atom(selection_name);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(x(), display_.getXRootWindow(), -10, -10, 1, 1, 0, 0, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
    display_.setWindowHandler(window_, this);
}

KwX11Selection::~KwX11Selection() {
    if (!isConnected())
        return;
    disown();
    // Ending a transfer erases it.
    while (!outgoing_.empty()) {
        auto key = outgoing_.begin()->first;
        endOutgoing(key.first, key.second);
    }
    display_.setWindowHandler(window_, nullptr);
    XDestroyWindow(x(), window_);
    XFlush(x());
}

bool KwX11Selection::isConnected() const {
    return display_.getXDisplay() != nullptr;
}

Display* KwX11Selection::x() const {
    return display_.getXDisplay();
}

std::string KwX11Selection::nameOf(Atom atom) const {
    char* name = atom != None ? XGetAtomName(x(), atom) : nullptr;
    std::string text = name != nullptr ? name : "";
    if (name != nullptr)
        XFree(name);
    return text;
}

// --- waiting ---

bool KwX11Selection::waitFor(double timeout, const auto& done) {
    struct Match {
        KwX11Selection* self;
        static Bool accept(Display*, XEvent* event, XPointer pointer) {
            auto* self = reinterpret_cast<Match*>(pointer)->self;
            Window window = event->xany.window;
            if (window == self->window_)
                return True;
            for (const auto& entry : self->outgoing_)
                if (entry.first.first == window)
                    return True;
            return False;
        }
    } match{this};
    double deadline = Now() + timeout;
    while (!done()) {
        if (!isConnected())
            return false;
        XEvent event;
        if (XCheckIfEvent(x(), &event, Match::accept, reinterpret_cast<XPointer>(&match))) {
            handleX11Event(event);
            continue;
        }
        double remaining = deadline - Now();
        if (remaining <= 0)
            return false;
        XFlush(x());
        pollfd entry{ConnectionNumber(x()), POLLIN, 0};
        ::poll(&entry, 1, int(remaining * 1000) + 1);
    }
    return true;
}

Time KwX11Selection::serverTime() {
    Atom stamp = atom("_ORVANE_TIME");
    property_changed_ = false;
    XChangeProperty(x(), window_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time time = CurrentTime;
    if (waitFor(kAnswerTimeout, [&] { return property_changed_ && changed_property_ == stamp; }))
        time = property_time_;
    property_changed_ = false;
    return time;
}

// --- the owner's side ---

bool KwX11Selection::own(KwRawClipboardItem* item) {
    if (!isConnected() || item == nullptr)
        return false;
    Time time = serverTime();
    XSetSelectionOwner(x(), selection_, window_, time);
    if (XGetSelectionOwner(x(), selection_) != window_) {
        item_ = nullptr;
        return false;
    }
    item_ = item;
    owned_since_ = time;
    return true;
}

void KwX11Selection::disown() {
    // Another owner's selection is left alone: giving it up is only the owner's to do.
    if (isOwner())
        XSetSelectionOwner(x(), selection_, None, owned_since_);
    item_ = nullptr;
}

bool KwX11Selection::isOwner() const {
    return isConnected() && getOwner() == window_;
}

Window KwX11Selection::getOwner() const {
    return isConnected() ? XGetSelectionOwner(x(), selection_) : None;
}

void KwX11Selection::answerRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = x();
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Clients of the oldest convention give no property: the target names it.
    Atom property = request.property != None ? request.property : request.target;
    bool in_time = request.time == CurrentTime || request.time >= owned_since_;
    bool answered = item_ != nullptr && request.selection == selection_ && in_time &&
                    (request.target == atom("MULTIPLE") && request.property != None
                         ? answerMultiple(request.requestor, property)
                         : convertTo(request.requestor, request.target, property));
    reply.property = answered ? property : None;
    XSendEvent(x(), request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(x());
}

bool KwX11Selection::convertTo(Window requestor, Atom target, Atom property) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < item_->getCount(); i++)
        names.push_back(Utf8Of(item_->fetchNameAt(i)));
    if (target == atom("TARGETS")) {
        std::vector<long> atoms = {long(atom("TARGETS")), long(atom("MULTIPLE")),
                                   long(atom("TIMESTAMP"))};
        for (const std::string& name : names)
            for (const std::string& each : KwSelectionTargetsOfName(name))
                atoms.push_back(long(atom(each.c_str())));
        XChangeProperty(x(), requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), int(atoms.size()));
        return true;
    }
    if (target == atom("TIMESTAMP")) {
        long time = long(owned_since_);
        XChangeProperty(x(), requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&time), 1);
        return true;
    }
    KwSelectionAnswer answer;
    if (!KwSelectionAnswerForTarget(names, nameOf(target), answer))
        return false;
    KwStringRef name = nullptr;
    if (!KwStringCreateWithCString(answer.name.c_str(), name))
        return false;
    KwDataRef data = item_->fetchBytes(name);
    KwValueRelease(name);
    if (data == nullptr)
        return false;
    std::string bytes(reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data));
    if (answer.latin1)
        bytes = KwSelectionLatin1FromUtf8(bytes);
    writeProperty(requestor, property, atom(answer.type.c_str()), std::move(bytes));
    return true;
}

// The pairs of targets and properties are answered one by one; a pair that cannot be answered
// has its property replaced by None, and the pairs go back to the requestor.
bool KwX11Selection::answerMultiple(Window requestor, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x(), requestor, property, 0, LONG_MAX / 4, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr || format != 32) {
        if (data != nullptr)
            XFree(data);
        return false;
    }
    std::vector<long> pairs(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (Atom(pairs[i + 1]) == None || !convertTo(requestor, Atom(pairs[i]), Atom(pairs[i + 1])))
            pairs[i + 1] = long(None);
    XChangeProperty(x(), requestor, property, type, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), int(pairs.size()));
    return true;
}

void KwX11Selection::writeProperty(Window requestor, Atom property, Atom type, std::string bytes) {
    if (bytes.size() <= kIncrChunk) {
        XChangeProperty(x(), requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
        return;
    }
    // The requestor takes the chunks by deleting the property: its deletions must reach this
    // selection, which then writes the next chunk.
    XSelectInput(x(), requestor, PropertyChangeMask | StructureNotifyMask);
    if (display_.getWindowHandler(requestor) == nullptr)
        display_.setWindowHandler(requestor, this);
    long size = long(bytes.size());
    XChangeProperty(x(), requestor, property, atom("INCR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    outgoing_[{requestor, property}] = {property, type, std::move(bytes), 0};
}

// The chunk after the one taken; once all are taken, the empty chunk that ends the transfer.
void KwX11Selection::continueOutgoing(Window requestor, Atom property) {
    auto found = outgoing_.find({requestor, property});
    if (found == outgoing_.end())
        return;
    Outgoing& outgoing = found->second;
    size_t length = std::min(kIncrChunk, outgoing.bytes.size() - outgoing.offset);
    XChangeProperty(x(), requestor, property, outgoing.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(outgoing.bytes.data()) + outgoing.offset,
                    int(length));
    outgoing.offset += length;
    if (length == 0)
        endOutgoing(requestor, property);
    XFlush(x());
}

void KwX11Selection::endOutgoing(Window requestor, Atom property) {
    outgoing_.erase({requestor, property});
    for (const auto& entry : outgoing_)
        if (entry.first.first == requestor)
            return;
    if (display_.getWindowHandler(requestor) == this) {
        display_.setWindowHandler(requestor, nullptr);
        XSelectInput(x(), requestor, NoEventMask);
    }
}

// --- the requestor's side ---

bool KwX11Selection::convertSelection(Atom selection, Atom target, Time time, Atom& r_property,
                                      double timeout) {
    if (!isConnected() || XGetSelectionOwner(x(), selection) == None)
        return false;
    Atom property = atom("_ORVANE_SELECTION");
    XDeleteProperty(x(), window_, property);
    notified_ = false;
    XConvertSelection(x(), selection, target, property, window_, time);
    if (!waitFor(timeout, [&] { return notified_ && notified_selection_ == selection; }))
        return false;
    r_property = notified_property_;
    return true;
}

bool KwX11Selection::takeProperty(Atom property, std::string& r_bytes, Atom& r_type,
                                  int& r_format, size_t most_bytes) {
    r_bytes.clear();
    long offset = 0;
    unsigned long after = 0;
    do {
        unsigned long count = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x(), window_, property, offset, 1 << 20, False, AnyPropertyType,
                               &r_type, &r_format, &count, &after, &data) != Success)
            return false;
        size_t item_size = r_format == 32 ? sizeof(long) : size_t(r_format / 8);
        if (data != nullptr) {
            r_bytes.append(reinterpret_cast<const char*>(data), count * item_size);
            XFree(data);
        }
        if (r_bytes.size() > most_bytes) {
            XDeleteProperty(x(), window_, property);
            r_bytes.clear();
            return false;
        }
        offset += long(count * size_t(r_format) / 32);
    } while (after > 0 && r_format != 0);
    XDeleteProperty(x(), window_, property);
    return r_type != None;
}

bool KwX11Selection::readTargets(std::vector<std::string>& r_targets, Time time) {
    r_targets.clear();
    std::string bytes;
    Atom property = None;
    if (!convertSelection(selection_, atom("TARGETS"), time, property, kAnswerTimeout) ||
        property == None)
        return false;
    Atom type_atom = None;
    int format = 0;
    if (!takeProperty(property, bytes, type_atom, format) || format != 32)
        return false;
    const auto* atoms = reinterpret_cast<const long*>(bytes.data());
    for (size_t i = 0; i < bytes.size() / sizeof(long); i++)
        if (std::string name = nameOf(Atom(atoms[i])); !name.empty())
            r_targets.push_back(name);
    return true;
}

bool KwX11Selection::readTarget(const std::string& target, std::string& r_bytes,
                                std::string& r_type, Time time, size_t most_bytes) {
    Atom property = None;
    if (!convertSelection(selection_, atom(target.c_str()), time, property, kAnswerTimeout) ||
        property == None)
        return false;
    // Chunks announce themselves as new values of the property, after the INCR value is taken.
    property_changed_ = false;
    Atom type = None;
    int format = 0;
    if (!takeProperty(property, r_bytes, type, format, most_bytes))
        return false;
    if (type == atom("INCR")) {
        r_bytes.clear();
        for (;;) {
            if (!waitFor(kAnswerTimeout,
                         [&] { return property_changed_ && changed_property_ == property; }))
                return false;
            property_changed_ = false;
            std::string chunk;
            if (!takeProperty(property, chunk, type, format, most_bytes - r_bytes.size())) {
                r_bytes.clear();
                return false;
            }
            if (chunk.empty())
                break;
            r_bytes += chunk;
        }
    }
    r_type = nameOf(type);
    return true;
}

bool KwX11Selection::convertOther(Atom selection, Atom target, double timeout) {
    Atom property = None;
    return convertSelection(selection, target, CurrentTime, property, timeout) &&
           property != None;
}

// --- events ---

void KwX11Selection::handleX11Event(XEvent& event) {
    switch (event.type) {
    case SelectionRequest:
        if (event.xselectionrequest.owner == window_)
            answerRequest(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.window == window_ && event.xselectionclear.selection == selection_)
            item_ = nullptr;
        break;
    case SelectionNotify:
        notified_ = true;
        notified_selection_ = event.xselection.selection;
        notified_property_ = event.xselection.property;
        break;
    case PropertyNotify:
        if (event.xproperty.window == window_ && event.xproperty.state == PropertyNewValue) {
            property_changed_ = true;
            changed_property_ = event.xproperty.atom;
            property_time_ = event.xproperty.time;
        } else if (event.xproperty.state == PropertyDelete) {
            continueOutgoing(event.xproperty.window, event.xproperty.atom);
        }
        break;
    case DestroyNotify: // a requestor that went away takes no more chunks
        std::erase_if(outgoing_, [&event](const auto& entry) {
            return entry.first.first == event.xdestroywindow.window;
        });
        if (display_.getWindowHandler(event.xdestroywindow.window) == this)
            display_.setWindowHandler(event.xdestroywindow.window, nullptr);
        break;
    default:
        break;
    }
}
