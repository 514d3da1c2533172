// The engine's global settings; start-up sets their defaults.
#include "base/engine-settings.h"

// Variables without an initializer start as zero, false or null, so code reading one before
// start-up sees that and not its default; this one already holds 200 milliseconds.
uint32_t Kwidlerate = 200;
uint32_t Kwblinkrate, Kwdoubleclickinterval, Kwrepeatdelay, Kwrepeatrate, Kwsyncrate, Kwtypingrate,
    Kweffectrate, Kwmovespeed, Kwtooltipdelay, Kwtooltiptime, Kwqtidlerate;
uint16_t Kwclickdelta;
double Kwsockettimeout;
double Kwscreengamma;
uint16_t Kwextendkey, Kwjpegquality, Kwstackfileversion, Kwroundheight, Kwarcangle, Kwstartangle,
    Kwmultispace, Kwpolysides, Kwslices, Kwuserlevel, Kwtool, Kwlinesize;
uint32_t Kwpenpattern, Kwbrushpattern, Kwbrush, Kwspray, Kweraser;
uint32_t Kwqrlruntimebehaviour;
KwColor Kwpencolor, Kwbrushcolor;
uint16_t Kwlookandfeel = kKwLookAndFeelDefault;
double Kwrecordrate;
uint16_t Kwrecordchannels, Kwrecordsamplesize, Kwsoundchannel, Kwscripttextsize;
// Five bytes hold four characters and a terminating null; zeroed at load, it reads as an empty
// string until set.
char Kwrecordcompression[5];
char Kwrecordinput[5];
KwStringRef Kwscripttextfont, Kwvcplayer, Kwhcimportstat, Kwftpproxy, Kwhttpproxy, Kwhttpheaders,
    Kwfiletype, Kwstackfiletype, Kwdisplayname;
// These begin false although their defaults are on, so they depend on start-up to turn them true.
bool Kwpointerfocus, Kwraisemenus, Kwraisepalettes, Kwactivatepalettes, Kwdontuseqt,
    Kwdontuseqteffects, Kwproportionalthumbs, Kwselectionmode, Kwallowinterrupts,
    Kwtwelvehourtime, Kwblindtyping, Kwpowerkeys, Kwnavigationarrows, Kwtextarrows, Kwusermodify,
    Kwallowinlineinput, Kwsystemfileselector, Kwsystemcolorselector, Kwsystemprintselector;
bool Kwscreennopixmaps, Kwlowresolutiontimers, Kwemacskeybindings, Kwhidepalettes, Kwdontusens,
    Kwscreensharedmemory, Kwscreenvcsharedmemory, Kwrelayergroupedcontrols, Kwselectgroupedcontrols,
    Kwlzwkey, Kwpreservevariables, Kwbufferhiddenimages, Kwshowinvisibles, Kwrecording, Kwcentered,
    Kwfilled, Kwmultiple, Kwroundends, Kwlongwindowtitles, Kwhidebackdrop, Kwraisewindows;
bool Kwcommandshortcutsoff = false;
// Only the address is kept, so the text must outlive every use of the pointer.
const char* Kwtooltipbackground;
const char* Kwtooltipfont;
uint16_t Kwtooltipsize;
uint32_t Kwvisualid;
bool Kwsharedmemoryoff, Kwsharedmemoryon;
// Starts true because the command-line option can only clear it.
bool Kwmemorymapfiles = true;
uint32_t Kwdragaction;
// A mask, unlike the single action above: a source allowing move and copy gives 1 + 2 = 3.
uint32_t Kwallowabledragactions;
uint32_t Kwdragimage;
KwPoint Kwdragimageoffset;
