// The engine's global settings that scripts read as global properties, set to their defaults at start-up.
#pragma once

#include "base/color.h"
#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

// Timing, in milliseconds unless named otherwise.
extern uint32_t Kwidlerate;            // "idlerate": between idle messages
extern uint32_t Kwblinkrate;           // "blinkrate"
extern uint16_t Kwclickdelta;          // "doubleclickdelta" and "dragdelta": one distance
extern uint32_t Kwdoubleclickinterval; // "doubleclickinterval"
extern uint32_t Kwrepeatdelay;         // "repeatdelay"
extern uint32_t Kwrepeatrate;          // "repeatrate"
extern uint32_t Kwsyncrate;            // "syncrate"
extern uint32_t Kwtypingrate;          // "typingrate"
extern uint32_t Kweffectrate;          // "effectrate"
extern uint32_t Kwmovespeed;           // "movespeed"
extern uint32_t Kwtooltipdelay;        // "tooltipdelay"
extern uint32_t Kwtooltiptime;         // how long a tooltip stays
extern uint32_t Kwqtidlerate;          // "qtidlerate"
extern double Kwsockettimeout;         // "sockettimeoutinterval", seconds

// Appearance and painting.
extern double Kwscreengamma;           // "screengamma"
extern uint16_t Kwextendkey;           // "extendkey"
extern uint16_t Kwjpegquality;         // "jpegquality"
extern uint16_t Kwstackfileversion;    // "stackfileversion"
extern uint16_t Kwroundheight;         // "roundheight"
extern uint16_t Kwarcangle;            // "arcangle"
extern uint16_t Kwstartangle;          // "startangle"
extern uint16_t Kwmultispace;          // "multispace"
extern uint16_t Kwpolysides;           // "polysides"
extern uint16_t Kwslices;              // "slices"
extern uint16_t Kwuserlevel;           // "userlevel"
extern uint32_t Kwqrlruntimebehaviour; // "qrlruntimebehaviour": kept for old stacks that set it
extern uint32_t Kwpenpattern;          // "penpat"
extern uint32_t Kwbrushpattern;        // "brushpattern"
extern uint32_t Kwbrush;               // "brush": a cursor id
extern uint32_t Kwspray;               // "spray"
extern uint32_t Kweraser;              // "eraser"
extern uint16_t Kwtool;                // "tool"
extern uint16_t Kwlinesize;            // "linesize"
extern KwColor Kwpencolor;             // "pencolor": the display connection sets it
extern KwColor Kwbrushcolor;           // "brushcolor"
extern uint16_t Kwlookandfeel;         // 2 until a theme gives its own
constexpr uint16_t kKwLookAndFeelAppearanceManager = 1;
constexpr uint16_t kKwLookAndFeelMotif = 2;
constexpr uint16_t kKwLookAndFeelMacintosh = 4;
constexpr uint16_t kKwLookAndFeelDefault = kKwLookAndFeelMotif;
constexpr uint16_t kKwLookAndFeelWindowsVista = 5;

// Sound recording.
extern double Kwrecordrate;         // "recordrate", kHz
extern uint16_t Kwrecordchannels;   // "recordchannels"
extern uint16_t Kwrecordsamplesize; // "recordsamplesize"
extern char Kwrecordcompression[5]; // "recordcompression", four characters
extern char Kwrecordinput[5];       // "recordinput"
extern uint16_t Kwsoundchannel;     // "soundchannel"

// Texts; null reads as empty.
extern KwStringRef Kwscripttextfont; // "scripttextfont"
extern uint16_t Kwscripttextsize;    // "scripttextsize"
extern KwStringRef Kwvcplayer;       // "vcplayer"
extern KwStringRef Kwhcimportstat;   // "hcimportstat"
extern KwStringRef Kwftpproxy;       // "ftpproxy"
extern KwStringRef Kwhttpproxy;      // "httpproxy"
extern KwStringRef Kwhttpheaders;    // "httpheaders"
extern KwStringRef Kwfiletype;       // "filetype"
extern KwStringRef Kwstackfiletype;  // "stackfiletype"

// Switches on by default.
extern bool Kwpointerfocus, Kwraisemenus, Kwraisepalettes, Kwactivatepalettes, Kwdontuseqt,
    Kwdontuseqteffects, Kwproportionalthumbs, Kwselectionmode, Kwallowinterrupts,
    Kwtwelvehourtime, Kwblindtyping, Kwpowerkeys, Kwnavigationarrows, Kwtextarrows, Kwusermodify,
    Kwallowinlineinput, Kwsystemfileselector, Kwsystemcolorselector, Kwsystemprintselector;
// Switches off by default.
extern bool Kwscreennopixmaps, Kwlowresolutiontimers, Kwemacskeybindings, Kwhidepalettes,
    Kwdontusens, Kwscreensharedmemory, Kwscreenvcsharedmemory, Kwrelayergroupedcontrols,
    Kwselectgroupedcontrols, Kwlzwkey, Kwpreservevariables, Kwbufferhiddenimages, Kwshowinvisibles,
    Kwrecording, Kwcentered, Kwfilled, Kwmultiple, Kwroundends, Kwlongwindowtitles, Kwhidebackdrop,
    Kwraisewindows;

// Command with C, V, X or Z sends no editing message while set.
extern bool Kwcommandshortcutsoff;

// The tooltip's look: its background colour text, font and size.
extern const char* Kwtooltipbackground;
extern const char* Kwtooltipfont;
extern uint16_t Kwtooltipsize;

// Command-line settings: the display name ("-d"), the visual id ("-v"), shared memory ("-s", "+s")
// and whether files may be memory-mapped ("-m" clears it). This system's display uses none of
// them; they are kept for scripts and platforms that do.
extern KwStringRef Kwdisplayname;
extern uint32_t Kwvisualid;
extern bool Kwsharedmemoryoff, Kwsharedmemoryon;
extern bool Kwmemorymapfiles;
// The drag and drop in progress: the action the drop asks for ("none" 0, "move" 1, "copy" 2,
// "link" 4), the actions the source allows (bits: move 1, copy 2, link 4), the image shown with
// the drag (an image id, 0 for none) and its offset from the pointer.
extern uint32_t Kwdragaction;
extern uint32_t Kwallowabledragactions;
extern uint32_t Kwdragimage;
extern KwPoint Kwdragimageoffset;
