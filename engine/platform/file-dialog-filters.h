// What a file dialog is given, in the terms every host's dialog takes: the filter list made from
// a filter text or from a list of types, the folder and file name an initial path opens on, and
// the channels of a chosen colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A filter list: label and pattern texts taken in pairs, patterns separated by ';' ("*.txt").
using KwFileDialogFilterTexts = std::vector<std::string>;

// The list of a filter text: empty gives one pair "All Files (*.*)", "*.*"; a text without line
// feeds or commas is both label and pattern; otherwise every line feed and comma ends a text.
KwFileDialogFilterTexts KwFileDialogFilterFromText(std::string_view filter);

// The list of types, each "label|ext,ext": the label, then "*.ext;*.ext" ("*.*" when the type
// gives no extensions). A type with neither label nor bar is skipped; when none is left the list
// is "All Files", "*.*".
KwFileDialogFilterTexts KwFileDialogFilterFromTypes(const std::vector<std::string>& types);

// One pattern of a filter for a host whose patterns tell case apart, matching as the filter
// texts mean it, in either case: "*.png" becomes "*.[pP][nN][gG]"; "*.*" is every file, with a
// dot in its name or not.
std::string KwFileDialogCaselessPattern(std::string_view pattern);

// Where a dialog opens for an initial path (already resolved, with slashes): an existing folder
// opens as itself; otherwise the part before the last slash is the folder, and for a save dialog
// the part after it is the file name offered.
struct KwFileDialogStart {
    std::string folder;
    std::string file_name;
};
KwFileDialogStart KwFileDialogStartOf(std::string_view path, bool names_folder, bool save);

// A 16-bit channel of a colour a dialog gives as a fraction of full intensity: the 8-bit value
// the dialog shows, repeated in both bytes (255 gives 65535).
uint16_t KwColorChannelFromFraction(double fraction);
