// Status icon menus from text, the paths of their items, the tooltip, the click messages.
#include "platform/status-menu.h"

#include "base/name-constants.h"
#include "base/value-helpers.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"

#include <cstddef>

namespace {

struct MenuLine {
    uint32_t depth;
    KwStatusMenuItem item;
};

KwStatusMenuItem ParseLine(const std::string& line, uint32_t id) {
    KwStatusMenuItem item;
    size_t start = line.find_first_not_of('\t');
    if (start == std::string::npos)
        start = line.size();
    item.depth = uint32_t(start);
    item.id = id;
    size_t bar = line.find('|', start);
    item.label = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar != std::string::npos)
        item.tag = line.substr(bar + 1);
    item.disabled = item.label.size() >= 1 && item.label[0] == '(' &&
                    (item.label.size() < 2 || item.label[1] != '(');
    item.separator = item.label == "-";
    return item;
}

// Takes items from lines[x_next] on while they are at least min_depth deep; an item followed by
// a deeper one takes that run as its submenu.
std::vector<KwStatusMenuItem> Nest(std::vector<KwStatusMenuItem>& lines, size_t& x_next,
                                   uint32_t min_depth) {
    std::vector<KwStatusMenuItem> level;
    while (x_next < lines.size() && lines[x_next].depth >= min_depth) {
        KwStatusMenuItem item = std::move(lines[x_next++]);
        if (x_next < lines.size() && lines[x_next].depth > item.depth)
            item.children = Nest(lines, x_next, lines[x_next].depth);
        level.push_back(std::move(item));
    }
    return level;
}

bool FindPath(const std::vector<KwStatusMenuItem>& menu, uint32_t id, std::string& r_path) {
    for (const KwStatusMenuItem& item : menu) {
        if (item.id == id) {
            r_path = KwStatusMenuItemData(item);
            return true;
        }
        std::string below;
        if (FindPath(item.children, id, below)) {
            r_path = KwStatusMenuItemData(item) + "|" + below;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<KwStatusMenuItem> KwBuildStatusMenu(const std::string& text) {
    std::vector<KwStatusMenuItem> lines;
    if (text.empty())
        return {};
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        lines.push_back(ParseLine(text.substr(start, end == std::string::npos ? end : end - start),
                                  uint32_t(lines.size() + 1)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<KwStatusMenuItem> menu;
    size_t next = 0;
    // A first line deeper than a later one still belongs to the first level.
    while (next < lines.size()) {
        std::vector<KwStatusMenuItem> run = Nest(lines, next, lines[next].depth);
        for (KwStatusMenuItem& item : run)
            menu.push_back(std::move(item));
    }
    return menu;
}

const std::string& KwStatusMenuItemData(const KwStatusMenuItem& item) {
    return item.tag.empty() ? item.label : item.tag;
}

std::string KwStatusMenuPath(const std::vector<KwStatusMenuItem>& menu, uint32_t id) {
    std::string path;
    return FindPath(menu, id, path) ? path : std::string();
}

std::string KwStatusTooltipText(KwStringRef tooltip) {
    if (tooltip == nullptr)
        return {};
    uindex_t length = KwStringGetLength(tooltip);
    if (length <= kKwStatusTooltipMaxUnits)
        return KwUTF8TextOf(tooltip);
    uindex_t keep = kKwStatusTooltipMaxUnits;
    unichar_t last = KwStringGetCharAtIndex(tooltip, keep - 1);
    if (last >= 0xD800 && last <= 0xDBFF)
        keep--;
    KwStringRef cut = nullptr;
    if (!KwStringCopySubstring(tooltip, 0, keep, cut))
        return {};
    std::string text = KwUTF8TextOf(cut);
    KwValueRelease(cut);
    return text;
}

KwStatusIconMessage KwStatusIconClicks::doubleClicked(KwStatusIconButton button) {
    double_click_ = true;
    return {"statusIconDoubleClick", button};
}

KwStatusIconMessage KwStatusIconClicks::released(KwStatusIconButton button) {
    if (double_click_) {
        double_click_ = false;
        return {};
    }
    return {"statusIconClick", button};
}

namespace {
KwObject* DefaultCard() {
    auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
    return stack != nullptr ? stack->getCurrentCard() : nullptr;
}
} // namespace

void KwStatusIconSend(const KwStatusIconMessage& message) {
    if (KwObject* card = DefaultCard(); message.name != nullptr && card != nullptr)
        card->messageWithNumber(KwNAME(message.name), int32_t(message.button));
}

void KwStatusIconSendMenuOpening() {
    if (KwObject* card = DefaultCard())
        card->message(KwN_statusIconMenuOpening);
}

void KwStatusIconSendMenuPick(const std::string& path) {
    KwObject* card = DefaultCard();
    KwStringRef text = card != nullptr ? KwStringFromUTF8Text(path) : nullptr;
    if (text == nullptr)
        return;
    card->messageWithValue(KwN_statusIconMenuPick, text);
    KwValueRelease(text);
}
