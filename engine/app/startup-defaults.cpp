// The defaults of the engine's global settings, every layer's, as start-up sets them.
#include "app/startup.h"

#include "app/display-base.h"
#include "app/interface-global-properties.h"
#include "app/main-loop.h"
#include "base/engine-fiber.h"
#include "base/engine-settings.h"
#include "base/hook-list.h"
#include "base/pending-updates.h"
#include "base/random.h"
#include "base/rectangle.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "images/image.h"
#include "objects/debugger.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"
#include "system/date-patterns.h"
#include "system/system-settings.h"

#include <cstring>

// Gives every global setting its start value and frees the settings held as strings.
// KwStartupSetDefaults writes directly to globals shared with the rest of the engine, so it
// belongs before any step that fills one of them. KwStartupReleaseSettings has two callers: the
// defaults, which use it to empty the string settings, and shutdown, which uses it to free them.
// Because ReleaseText leaves null behind, a second pass over the same settings does nothing.
static void ReleaseText(KwStringRef& text) {
    if (text != nullptr)
        KwValueRelease(text);
    text = nullptr;
}

// The list holds addresses, so ReleaseText nulls the globals themselves and not copies. A new
// KwStringRef setting that start-up or a script may fill has to be added here, or its string
// outlives shutdown.
void KwStartupReleaseSettings() {
    for (KwStringRef* text : {&Kwscripttextfont, &Kwvcplayer, &Kwhcimportstat, &Kwftpproxy,
                              &Kwhttpproxy, &Kwhttpheaders, &Kwfiletype, &Kwstackfiletype,
                              &Kwdisplayname, &Kwshellcommand, &Kwserialcontrolstring})
        ReleaseText(*text);
}

// Takes pointers because the loop must write through to each global; a list of plain bool values
// would change only copies.
static void SetSwitches(std::initializer_list<bool*> switches, bool on) {
    for (bool* setting : switches)
        *setting = on;
}

// Must run before the steps that make objects and strings: run later, it would reset the Kwtooltip
// handle and release the file types that KwStartupOpen sets.
void KwStartupSetDefaults() {
    KwHookClear();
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
    // Five bytes are four characters and the terminating zero, so the destination needs room for
    // at least five; the trailing space is part of the code.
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
    Kwqrlruntimebehaviour = 0;
    Kwpenpattern = Kwbrushpattern = 136;
    Kwbrush = 108;
    Kwspray = 134;
    Kweraser = 102;
    Kwtool = 1;
    // Colour components run up to 0xFFFF, so 0x8080 is about half strength.
    Kwhilitecolor = KwColor{0, 0, 0x8080};
    Kwlinkattributes.colors[0] = KwColor{0, 0, 0xEFBE};
    Kwlinkattributes.colors[1] = KwColor{0xFFFF, 0, 0};
    Kwlinkattributes.colors[2] = KwColor{0x5144, 0x1861, 0x8038};
    Kwlinkattributes.underline = 1;
    Kwpencolor = Kwbrushcolor = Kwaccentcolor = Kwselectioncolor = KwColor{0, 0, 0};
    Kwselectionhandlecolor = KwColor{0, 0, 0};
    Kwpaintcompression = 6; // the run-length record
    // Leaves all the listed strings null. KwStartupOpen later fills four of them: Kwvcplayer,
    // Kwfiletype, Kwstackfiletype and Kwserialcontrolstring.
    KwStartupReleaseSettings();
    Kwscripttextsize = Kwsoundchannel = Kwlinesize = 0;
    Kwrandomseed = 0;

    // The three system selector switches are provisional: KwStartupOpen overwrites them with what
    // the display reports through hasFeature.
    SetSwitches({&Kwpointerfocus,       &Kwraisemenus,          &Kwraisepalettes,
                 &Kwactivatepalettes,   &Kwdontuseqt,           &Kwdontuseqteffects,
                 &Kwproportionalthumbs, &Kwselectionmode,
                 &Kwallowinterrupts,    &Kwtwelvehourtime,      &Kwgrid,
                 &Kwblindtyping,        &Kwpowerkeys,           &Kwnavigationarrows,
                 &Kwtextarrows,         &Kwusermodify,          &Kwallowinlineinput,
                 &Kwsystemfileselector, &Kwsystemcolorselector, &Kwsystemprintselector},
                true);
    // Shutdown reads Kwrecording to decide whether a sound recording must be stopped, so it has to
    // start as false.
    SetSwitches({&Kwscreennopixmaps,
                 &Kwlowresolutiontimers,
                 &Kwemacskeybindings,
                 &Kwhidepalettes,
                 &Kwdontusens,
                 &Kwscreensharedmemory,
                 &Kwscreenvcsharedmemory,
                 &Kwrelayergroupedcontrols,
                 &Kwselectgroupedcontrols,
                 &Kwlzwkey,
                 &Kwexplicitvariables,
                 &Kwpreservevariables,
                 &Kwhideconsolewindows,
                 &Kwbufferhiddenimages,
                 &Kwshowinvisibles,
                 &Kwrecording,
                 &Kwlockcursor,
                 &Kwlockerrordialogs,
                 &Kwlockmenus,
                 &Kwlockmessages,
                 &Kwlockrecent,
                 &Kwcentered,
                 &Kwfilled,
                 &Kwmultiple,
                 &Kwroundends,
                 &Kwlongwindowtitles,
                 &Kwhidebackdrop,
                 &Kwraisewindows},
                false);
    // Stays 0 unless KwStartupOpen finds KwNOFILES in the environment and raises it to
    // kKwSecureModeAll.
    Kwsecuremode = 0;

    Kwquitting = false;
    Kwmaxwait = 60.0;
    Kwrecursioncheck = true;
    Kwmemorymapfiles = true;
    // The tooltip colour and font are set from literals and are not among the strings that
    // KwStartupReleaseSettings frees.
    Kwtooltipbackground = "255,255,207";
    Kwtooltipfont = "Helvetica";
    Kwtooltipsize = 12;
    // LoadTheme may replace this once the display is open.
    Kwlookandfeel = kKwLookAndFeelDefault;
    Kwvisualid = 0;
    Kwsharedmemoryoff = Kwsharedmemoryon = false;
    Kwdragaction = 0;
    Kwallowabledragactions = 3; // move and copy
    Kwdragimage = 0;
    Kwdragimageoffset = {0, 0};
    Kwdropchar = 0;
    // KwStartupShutdown returns this value, so a run in which nothing sets it ends with 0.
    Kwexitcode = 0;
    Kwscriptfailurereported = false;
    // Empties the handles so that none refers to an object from before start-up; Kwtooltip gets
    // its object in KwStartupOpen.
    for (KwObjectHandle* handle :
         {&Kwdefaultstack, &Kwerrorobject, &Kwmousecontrol, &Kwdragsource, &Kwmenuobject,
          &Kwtooltip, &Kwmousestack, &Kwdynamiccard, &Kwerrordialogtarget, &Kwtracetarget,
          &Kwrecordeddefaultstack, &Kwfoundfield, &Kwdragdestination, &Kwdropfield})
        handle->reset();
    Kwlockscreen = 0;
    Kwcursor = 0;
    Kwpendingupdates = 0;
    // Paired with KwInterfaceGlobalsFinalize in KwStartupShutdown, as the date set-up below is
    // with KwDateTimeFinalize.
    KwInterfaceGlobalsInitialize();
    KwDateTimeInitialize(); // the English date names and patterns
}
