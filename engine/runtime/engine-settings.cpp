// The engine's global settings and their defaults.
#include "runtime/engine-settings.h"

#include "objects/object-globals.h"
#include "runtime/display-base.h"
#include "runtime/engine-fiber.h"
#include "runtime/interface-state.h"
#include "runtime/main-loop.h"
#include "runtime/pending-updates.h"
#include "runtime/random.h"
#include "runtime/rectangle.h"
#include "runtime/script-error-globals.h"
#include "runtime/script-run-globals.h"
#include "runtime/secure-mode.h"
#include "runtime/startup.h"
#include "system/system-settings.h"

#include <cstring>

// Holds process-wide settings as plain globals and puts them back to known values.
// KwStartupSetDefaults is the main entry: it assigns the numbers, colours and record codes, drops
// the owned strings through KwStartupReleaseSettings, and flips the switches in two lists through
// SetSwitches. It also resets state defined elsewhere, such as Kwlockscreen and Kwcursor from
// interface-state.cpp. Until it has run, the globals here without an initialiser hold zero, false
// or null, because they have static storage. It can run again later, since the strings are
// released before their pointers are cleared.
uint32_t Kwblinkrate, Kwdoubleclickinterval, Kwrepeatdelay, Kwrepeatrate, Kwsyncrate, Kwtypingrate,
    Kweffectrate, Kwmovespeed, Kwtooltipdelay, Kwtooltiptime, Kwqtidlerate;
uint16_t Kwclickdelta;
double Kwsockettimeout;
double Kwscreengamma;
uint16_t Kwextendkey, Kwjpegquality, Kwstackfileversion, Kwroundheight, Kwarcangle, Kwstartangle,
    Kwmultispace, Kwpolysides, Kwslices, Kwuserlevel, Kwtool, Kwlinesize;
uint32_t Kwpenpattern, Kwbrushpattern, Kwbrush, Kwspray, Kweraser;
KwColor Kwlinkcolor, Kwlinkhilitecolor, Kwlinkvisitedcolor;
// Initialised here as well as in KwStartupSetDefaults, so code that reads it before the defaults
// are set does not see a bare zero-initialised value.
uint16_t Kwlookandfeel = kKwLookAndFeelDefault;
double Kwrecordrate;
uint16_t Kwrecordchannels, Kwrecordsamplesize, Kwsoundchannel, Kwscripttextsize;
// Four characters and the terminating null, so a longer code does not fit; the same holds for
// Kwrecordinput.
char Kwrecordcompression[5];
char Kwrecordinput[5];
// These globals own a reference to their string, and null means unset. Whoever replaces one has to
// release the old value, and each needs an entry in the list of KwStartupReleaseSettings.
KwStringRef Kwscripttextfont, Kwvcplayer, Kwftpproxy, Kwhttpproxy, Kwhttpheaders, Kwfiletype,
    Kwstackfiletype, Kwdisplayname;
bool Kwpointerfocus, Kwraisemenus, Kwraisepalettes, Kwactivatepalettes, Kwdontuseqt,
    Kwdontuseqteffects, Kwproportionalthumbs, Kwshowgroups, Kwselectionmode, Kwallowinterrupts,
    Kwtwelvehourtime, Kwblindtyping, Kwpowerkeys, Kwnavigationarrows, Kwtextarrows, Kwusermodify,
    Kwallowinlineinput, Kwsystemfileselector, Kwsystemcolorselector, Kwsystemprintselector;
bool Kwscreennopixmaps, Kwlowresolutiontimers, Kwemacskeybindings, Kwhidepalettes, Kwdontusens,
    Kwscreensharedmemory, Kwscreenvcsharedmemory, Kwrelayergroupedcontrols, Kwselectgroupedcontrols,
    Kwlzwkey, Kwpreservevariables, Kwbufferhiddenimages, Kwshowinvisibles, Kwrecording, Kwcentered,
    Kwfilled, Kwmultiple, Kwroundends, Kwlongwindowtitles, Kwhidebackdrop, Kwraisewindows;
// Plain pointers that own nothing: the defaults point at string literals, so neither this one nor
// Kwtooltipfont may be freed or passed to ReleaseText.
const char* Kwtooltipbackground;
const char* Kwtooltipfont;
uint16_t Kwtooltipsize;
uint32_t Kwvisualid;
bool Kwsharedmemoryoff, Kwsharedmemoryon;
bool Kwmemorymapfiles = true;
uint32_t Kwdragaction;

// Takes the variable by reference so that it can null it after the release. A second call then
// finds null and does nothing, which prevents a double release.
static void ReleaseText(KwStringRef& text) {
    if (text != nullptr)
        KwValueRelease(text);
    text = nullptr;
}

// Walks the addresses of the globals rather than copies of their values, so the nulls written by
// ReleaseText land in the settings themselves. Kwshellcommand and Kwserialcontrolstring are
// defined elsewhere but are released here too. A string setting left out of the list would keep
// its reference at shutdown and its old text after a return to the defaults.
void KwStartupReleaseSettings() {
    for (KwStringRef* text : {&Kwscripttextfont, &Kwvcplayer, &Kwftpproxy, &Kwhttpproxy,
                              &Kwhttpheaders, &Kwfiletype, &Kwstackfiletype, &Kwdisplayname,
                              &Kwshellcommand, &Kwserialcontrolstring})
        ReleaseText(*text);
}

// Writes one value through each pointer, so the caller lists addresses and states the value once
// per list.
static void SetSwitches(std::initializer_list<bool*> switches, bool on) {
    for (bool* setting : switches)
        *setting = on;
}

// Only assigns and releases; it reads no earlier setting except the strings it has to let go.
// Anything a user or script changed in the settings named here is lost, so it belongs before such
// values are loaded.
void KwStartupSetDefaults() {
    Kwidlerate = 200;
    Kwblinkrate = 600;
    Kwclickdelta = 4;
    Kwdoubleclickinterval = 250;
    Kwrepeatdelay = 250;
    Kwrepeatrate = 50;
    Kwsyncrate = 20;
    Kwtypingrate = 100;
    Kweffectrate = 2000;
    Kwmovespeed = 200;
    Kwdragspeed = 0;
    Kwtooltipdelay = 500;
    Kwtooltiptime = 5000;
    Kwqtidlerate = 50;
    Kwsockettimeout = 10.0;
    Kwrecursionlimit = 400000;
    Kwscreengamma = 2.2;
    Kwextendkey = 5;
    Kwjpegquality = 100;
    Kwstackfileversion = 8100;
    Kwrecordrate = 22.05;
    Kwrecordchannels = 1;
    Kwrecordsamplesize = 8;
    // The count of 5 includes the terminating null, which fills the array exactly. The blank after
    // "raw" is part of the four-character code.
    memcpy(Kwrecordcompression, "raw ", 5);
    memcpy(Kwrecordinput, "dflt", 5);
    Kwgridsize = 4;
    Kwroundheight = 15;
    Kwarcangle = 360;
    Kwstartangle = 0;
    Kwmultispace = 1;
    Kwpolysides = 4;
    Kwslices = 16;
    Kwuserlevel = 8;
    Kwpenpattern = Kwbrushpattern = 136;
    Kwbrush = 108;
    Kwspray = 134;
    Kweraser = 102;
    Kwtool = 1;
    // Channels are 16 bits wide, so an 8-bit level is widened by repeating its byte: 0x80 becomes
    // 0x8080, which is 128 * 257 = 32896. Writing 0x80 alone would give a nearly black blue.
    Kwhilitecolor = KwColor{0, 0, 0x8080};
    Kwlinkcolor = KwColor{0, 0, 0xEFBE};
    Kwlinkhilitecolor = KwColor{0xFFFF, 0, 0};
    Kwlinkvisitedcolor = KwColor{0x5144, 0x1861, 0x8038};
    Kwpencolor = Kwbrushcolor = Kwaccentcolor = Kwselectioncolor = KwColor{0, 0, 0};
    // Leaves the string settings null, not empty, as their default. Assigning null directly would
    // leak the strings held from an earlier run.
    KwStartupReleaseSettings();
    Kwscripttextsize = Kwsoundchannel = Kwlinesize = 0;
    Kwrandomseed = 0;

    // A new switch has to join this list or the next one. In neither, it would start as false
    // through static storage but keep its changed value when the defaults are set again.
    SetSwitches({&Kwpointerfocus, &Kwraisemenus, &Kwraisepalettes, &Kwactivatepalettes, &Kwdontuseqt,
                 &Kwdontuseqteffects, &Kwproportionalthumbs, &Kwshowgroups, &Kwselectionmode,
                 &Kwallowinterrupts, &Kwtwelvehourtime, &Kwgrid, &Kwblindtyping, &Kwpowerkeys,
                 &Kwnavigationarrows, &Kwtextarrows, &Kwusermodify, &Kwallowinlineinput,
                 &Kwsystemfileselector, &Kwsystemcolorselector, &Kwsystemprintselector},
                true);
    SetSwitches({&Kwscreennopixmaps, &Kwlowresolutiontimers, &Kwemacskeybindings, &Kwhidepalettes,
                 &Kwdontusens, &Kwscreensharedmemory, &Kwscreenvcsharedmemory,
                 &Kwrelayergroupedcontrols, &Kwselectgroupedcontrols, &Kwlzwkey, &Kwexplicitvariables,
                 &Kwpreservevariables, &Kwhideconsolewindows, &Kwbufferhiddenimages,
                 &Kwshowinvisibles, &Kwrecording, &Kwlockcursor, &Kwlockerrordialogs, &Kwlockmenus,
                 &Kwlockmessages, &Kwlockrecent, &Kwcentered, &Kwfilled, &Kwmultiple, &Kwroundends,
                 &Kwlongwindowtitles, &Kwhidebackdrop, &Kwraisewindows},
                false);
    Kwsecuremode = 0;

    Kwquitting = false;
    Kwmaxwait = 60.0;
    Kwrecursioncheck = true;
    Kwmemorymapfiles = true;
    Kwtooltipbackground = "255,255,207";
    Kwtooltipfont = "Helvetica";
    Kwtooltipsize = 12;
    Kwlookandfeel = kKwLookAndFeelDefault;
    Kwvisualid = 0;
    Kwsharedmemoryoff = Kwsharedmemoryon = false;
    Kwdragaction = 0;
    Kwexitcode = 0;
    Kwscriptfailurereported = false;
    // The handles are reset in place, so no object from before stays referenced as the default
    // stack, mouse target or error object.
    for (KwObjectHandle* handle : {&Kwdefaultstack, &Kwerrorobject, &Kwmousecontrol, &Kwdragsource,
                                   &Kwmenuobject, &Kwtooltip, &Kwmousestack, &Kwdynamiccard,
                                   &Kwerrordialogtarget, &Kwtracetarget, &Kwrecordeddefaultstack})
        handle->reset();
    Kwlockscreen = 0;
    Kwcursor = 0;
    Kwpendingupdates = 0;
}
