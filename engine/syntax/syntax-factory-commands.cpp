// The statement factory: command ids to their statement classes.
#include "base/mode-hooks.h"
#include "script/placeholder-syntax.h"
#include "script/statement.h"
#include "syntax/answer-ask-commands.h"
#include "syntax/arithmetic-commands.h"
#include "syntax/array-commands.h"
#include "syntax/card-commands.h"
#include "syntax/channel-commands.h"
#include "syntax/control-structures.h"
#include "syntax/convert-command.h"
#include "syntax/declarations.h"
#include "syntax/do-command.h"
#include "syntax/encrypt-command.h"
#include "syntax/extension-commands.h"
#include "syntax/filter-command.h"
#include "syntax/find-mark-sort-commands.h"
#include "syntax/go-command.h"
#include "syntax/image-transform-commands.h"
#include "syntax/import-export-commands.h"
#include "syntax/interface-commands.h"
#include "syntax/message-commands.h"
#include "syntax/move-command.h"
#include "syntax/object-commands.h"
#include "syntax/object-state-commands.h"
#include "syntax/process-commands.h"
#include "syntax/read-write-commands.h"
#include "syntax/relayer-command.h"
#include "syntax/remove-command.h"
#include "syntax/script-commands.h"
#include "syntax/place-command.h"
#include "syntax/play-command.h"
#include "syntax/print-command.h"
#include "syntax/secure-command.h"
#include "syntax/select-command.h"
#include "syntax/stack-commands.h"
#include "syntax/start-stop-commands.h"
#include "syntax/syntax-factories.h"
#include "syntax/tool-commands.h"
#include "syntax/try-statement.h"
#include "syntax/url-commands.h"
#include "syntax/visual-effect-command.h"
#include "syntax/value-commands.h"
#include "syntax/wait-command.h"
#include "syntax/window-mode-commands.h"

namespace {

// "combine" (id 15) and "split" (id 113) share the class, as do "intersect" (id 56) and "union".
KwStatement* MakeCombine(uint32_t id) {
    // Id 15 gives true and id 113 false. The test names one id only, so any further row pointed at
    // this creator would be built as "split" without complaint.
    return new (std::nothrow) KwCombine(id == 15);
}

KwStatement* MakeIntersect(uint32_t id) {
    // Id 56 gives true; id 127, the row for "union", gives false. Both rows carry the same class
    // name, so the flag is what tells the nodes apart.
    return new (std::nothrow) KwIntersect(id == 56);
}

// "constant" (id 17) and "local" (id 60) share the class.
KwStatement* MakeDeclaration(uint32_t id) {
    // Id 17 gives true, a constant declaration; id 60 gives false, a local one.
    return new (std::nothrow) KwLocalDeclaration(id == 17);
}

// "debugdo" (id 23) is "do" with the debug flag.
KwStatement* MakeDo(uint32_t id) {
    // Id 23 gives true and the plain "do", id 30, gives false.
    return new (std::nothrow) KwDo(id == 23);
}

// "decrypt" (id 24) is "encrypt" (id 37) with its decrypt flag.
KwStatement* MakeEncrypt(uint32_t id) {
    // The flag is true for decrypting: id 24 gives true and id 37 false. Turning the test round to
    // 37 would swap the two commands.
    return new (std::nothrow) KwEncrypt(id == 24);
}

// "require" (id 96) is "include" with its require flag.
KwStatement* MakeInclude(uint32_t id) {
    // Id 96 gives true and id 53 false. Both rows are named KwInclude, so the class name does not
    // show which of the two commands a node was made for.
    return new (std::nothrow) KwInclude(id == 96);
}

// "prepare" (79) shares the play class.
KwStatement* MakePlay(uint32_t id) {
    // Id 79 gives true and id 75, the plain "play", gives false.
    return new (std::nothrow) KwPlay(id == 79);
}

// "library" (id 59) is "start using".
KwStatement* MakeStart(uint32_t id) {
    // Id 59 gives true, and id 114, "start" itself, gives false.
    return new (std::nothrow) KwStart(id == 59);
}

// "copy" (19) and "cut" (22) share the class.
KwStatement* MakeCopy(uint32_t id) {
    // The flag stands for cutting: id 22 gives true and id 19 false.
    return new (std::nothrow) KwCopy(id == 22);
}

// "enable" (36), "disable" (27), "hilite" (50) and "unhilite" (126) are one class told apart by
// the id.
KwStatement* MakeEnable(uint32_t id) {
    // Four commands cannot be told apart by one flag, so the id itself goes to the node: 27, 36,
    // 50 or 126. These numbers must therefore stay the same in the table and in the class.
    return new (std::nothrow) KwEnable(id);
}

// "call" (id 9) is "send" without its send flag.
KwStatement* MakeSend(uint32_t id) {
    // The test is for id 108, not for the id named above: "send" gives true and "call", id 9,
    // gives false.
    return new (std::nothrow) KwSend(id == 108);
}

// "mark" (63) and "unmark" (130) are one class told apart by the id.
KwStatement* MakeMark(uint32_t id) {
    // The node gets 63 or 130 as it stands, so the class depends on the same numbers as the table
    // rows.
    return new (std::nothrow) KwMark(id);
}

// Sorted by id. Ids 55 (the installer's), 89, 101 and 120 and those past 133 have no row. A
// class that several ids share with a flag tells them apart by the id its creator is given.
constexpr KwSyntaxClassRow<KwStatement> kKwSyntaxCommandClasses[] = {
    {1, "KwAccept", KwSyntaxMake<KwAccept, KwStatement>},
    {2, "KwAdd", KwSyntaxMake<KwAdd, KwStatement>},
    {3, "KwAnswer", KwSyntaxMake<KwAnswer, KwStatement>},
    {4, "KwAsk", KwSyntaxMake<KwAsk, KwStatement>},
    {5, "KwAssert", KwSyntaxMake<KwAssert, KwStatement>},
    {6, "KwBeep", KwSyntaxMake<KwBeep, KwStatement>},
    {7, "KwBreak", KwSyntaxMake<KwBreak, KwStatement>},
    {8, "KwBreakpointCommand", KwSyntaxMake<KwBreakpointCommand, KwStatement>},
    {9, "KwCall", MakeSend}, // the send class without its send flag
    {10, "KwCancel", KwSyntaxMake<KwCancel, KwStatement>},
    {11, "KwChoose", KwSyntaxMake<KwChoose, KwStatement>},
    {12, "KwClick", KwSyntaxMake<KwClick, KwStatement>},
    {13, "KwClone", KwSyntaxMake<KwClone, KwStatement>},
    {14, "KwClose", KwSyntaxMake<KwClose, KwStatement>},
    {15, "KwCombine", MakeCombine}, // combine flag true
    {16, "KwCompact", KwSyntaxMake<KwCompact, KwStatement>},
    {17, "KwLocalDeclaration", MakeDeclaration}, // constant flag true
    {18, "KwConvert", KwSyntaxMake<KwConvert, KwStatement>},
    {19, "KwCopy", MakeCopy},
    {20, "KwCreate", KwSyntaxMake<KwCreate, KwStatement>},
    {21, "KwCrop", KwSyntaxMake<KwCrop, KwStatement>},
    {22, "KwCut", MakeCopy},
    {23, "KwDebugDo", MakeDo}, // the do class with its debug flag
    {24, "KwDecrypt", MakeEncrypt},
    {25, "KwDefine", KwSyntaxMake<KwDefine, KwStatement>},
    {26, "KwDelete", KwSyntaxMake<KwDelete, KwStatement>},
    {27, "KwDisable", MakeEnable},
    {28, "KwDispatch", KwSyntaxMake<KwDispatch, KwStatement>},
    {29, "KwDivide", KwSyntaxMake<KwDivide, KwStatement>},
    {30, "KwDo", MakeDo},
    {31, "KwDoMenu", KwSyntaxMake<KwDoMenu, KwStatement>},
    {32, "KwDrag", KwSyntaxMake<KwDrag, KwStatement>},
    {33, "KwDrawer", KwSubwindow::make},
    {34, "KwServerText", nullptr}, // the literal text of a server script
    {35, "KwEdit", KwSyntaxMake<KwEdit, KwStatement>},
    {36, "KwEnable", MakeEnable},
    {37, "KwEncrypt", MakeEncrypt},
    {38, "KwExit", KwSyntaxMake<KwExit, KwStatement>},
    {39, "KwExport", KwSyntaxMake<KwExport, KwStatement>},
    {40, "KwFilter", KwSyntaxMake<KwFilter, KwStatement>},
    {41, "KwFind", KwSyntaxMake<KwFind, KwStatement>},
    {42, "KwFlip", KwSyntaxMake<KwFlip, KwStatement>},
    {43, "KwFocus", KwSyntaxMake<KwFocus, KwStatement>},
    {44, "KwGet", KwSyntaxMake<KwGet, KwStatement>},
    {45, "KwGlobalDeclaration", KwSyntaxMake<KwGlobalDeclaration, KwStatement>},
    {46, "KwGo", KwSyntaxMake<KwGo, KwStatement>},
    {47, "KwGrab", KwSyntaxMake<KwGrab, KwStatement>},
    {48, "KwGroupCommand", KwSyntaxMake<KwGroupCommand, KwStatement>},
    {49, "KwHide", KwSyntaxMake<KwHide, KwStatement>},
    {50, "KwHilite", MakeEnable},
    {51, "KwIf", KwSyntaxMake<KwIf, KwStatement>},
    {52, "KwImport", KwSyntaxMake<KwImport, KwStatement>},
    {53, "KwInclude", MakeInclude}, // flag 0
    {54, "KwInsert", KwSyntaxMake<KwInsert, KwStatement>},
    {56, "KwIntersect", MakeIntersect}, // intersect flag true
    {57, "KwKill", KwSyntaxMake<KwKill, KwStatement>},
    {58, "KwLaunch", KwSyntaxMake<KwLaunch, KwStatement>},
    {59, "KwLibrary", MakeStart},                // the start class reading "using"
    {60, "KwLocalDeclaration", MakeDeclaration}, // constant flag false
    {61, "KwLoad", KwSyntaxMake<KwLoad, KwStatement>},
    {62, "KwLock", KwSyntaxMake<KwLock, KwStatement>},
    {63, "KwMark", MakeMark},
    {64, "KwModal", KwSubwindow::make},
    {65, "KwModeless", KwSubwindow::make},
    {66, "KwMove", KwSyntaxMake<KwMove, KwStatement>},
    {67, "KwMultiply", KwSyntaxMake<KwMultiply, KwStatement>},
    {68, "KwNext", KwSyntaxMake<KwNextRepeat, KwStatement>},
    {69, "KwOpen", KwSyntaxMake<KwOpen, KwStatement>},
    {70, "KwOption", KwSubwindow::make},
    {71, "KwPalette", KwSubwindow::make},
    {72, "KwPass", KwSyntaxMake<KwPass, KwStatement>},
    {73, "KwPaste", KwSyntaxMake<KwPaste, KwStatement>},
    {74, "KwPlace", KwSyntaxMake<KwPlace, KwStatement>},
    {75, "KwPlay", MakePlay},
    {76, "KwPop", KwSyntaxMake<KwPop, KwStatement>},
    {77, "KwPopup", KwSubwindow::make},
    {78, "KwPost", KwSyntaxMake<KwPost, KwStatement>},
    {79, "KwPrepare", MakePlay},
    {80, "KwPrint", KwSyntaxMake<KwPrintCommand, KwStatement>},
    {81, "KwPulldown", KwSubwindow::make},
    {82, "KwPush", KwSyntaxMake<KwPush, KwStatement>},
    {83, "KwPut", KwSyntaxMake<KwPut, KwStatement>},
    {84, "KwQuit", KwSyntaxMake<KwQuit, KwStatement>},
    {85, "KwRead", KwSyntaxMake<KwRead, KwStatement>},
    {86, "KwRecord", KwSyntaxMake<KwRecord, KwStatement>},
    {87, "KwRedo", KwSyntaxMake<KwRedo, KwStatement>},
    {88, "KwRelayer", KwSyntaxMake<KwRelayer, KwStatement>},
    {90, "KwRemove", KwSyntaxMake<KwRemove, KwStatement>},
    {91, "KwRename", KwSyntaxMake<KwRename, KwStatement>},
    {92, "KwRepeat", KwSyntaxMake<KwRepeat, KwStatement>},
    {93, "KwReplace", KwSyntaxMake<KwReplace, KwStatement>},
    {94, "KwReply", KwSyntaxMake<KwReply, KwStatement>},
    {95, "KwRequest", KwSyntaxMake<KwRequest, KwStatement>},
    {96, "KwInclude", MakeInclude}, // flag 1
    {97, "KwReset", KwSyntaxMake<KwReset, KwStatement>},
    {98, "KwResolve", KwSyntaxMake<KwResolve, KwStatement>},
    {99, "KwReturn", KwSyntaxMake<KwReturn, KwStatement>},
    {100, "KwRevert", KwSyntaxMake<KwRevert, KwStatement>},
    {102, "KwRotate", KwSyntaxMake<KwRotate, KwStatement>},
    {103, "KwSave", KwSyntaxMake<KwSave, KwStatement>},
    {104, "KwMisplacedHandler", KwSyntaxMake<KwMisplacedHandler, KwStatement>},
    {105, "KwSecure", KwSyntaxMake<KwSecure, KwStatement>},
    {106, "KwSeek", KwSyntaxMake<KwSeek, KwStatement>},
    {107, "KwSelect", KwSyntaxMake<KwSelect, KwStatement>},
    {108, "KwSend", MakeSend},
    {109, "KwSet", KwSyntaxMake<KwSet, KwStatement>},
    {110, "KwSheet", KwSubwindow::make},
    {111, "KwShow", KwSyntaxMake<KwShow, KwStatement>},
    {112, "KwSort", KwSyntaxMake<KwSort, KwStatement>},
    {113, "KwCombine", MakeCombine}, // combine flag false
    {114, "KwStart", MakeStart},
    {115, "KwStop", KwSyntaxMake<KwStop, KwStatement>},
    {116, "KwSubtract", KwSyntaxMake<KwSubtract, KwStatement>},
    {117, "KwSwitch", KwSyntaxMake<KwSwitch, KwStatement>},
    {118, "KwThrow", KwSyntaxMake<KwThrow, KwStatement>},
    {119, "KwTopLevel", KwSubwindow::make},
    {121, "KwTry", KwSyntaxMake<KwTry, KwStatement>},
    {122, "KwType", KwSyntaxMake<KwType, KwStatement>},
    {123, "KwUndefine", KwSyntaxMake<KwDefine, KwStatement>},
    {124, "KwUndo", KwSyntaxMake<KwUndo, KwStatement>},
    {125, "KwUngroup", KwSyntaxMake<KwUngroup, KwStatement>},
    {126, "KwUnhilite", MakeEnable},
    {127, "KwIntersect", MakeIntersect}, // intersect flag false
    {128, "KwUnload", KwSyntaxMake<KwUnload, KwStatement>},
    {129, "KwUnlock", KwSyntaxMake<KwUnlock, KwStatement>},
    {130, "KwUnmark", MakeMark},
    {131, "KwVisual", KwSyntaxMake<KwVisual, KwStatement>},
    {132, "KwWait", KwSyntaxMake<KwWait, KwStatement>},
    {133, "KwWrite", KwSyntaxMake<KwWrite, KwStatement>},
};

} // namespace

// Tries three sources in a fixed order: the table, the installer mode's hook, then a bare
// KwStatement. The table comes first, so the hook cannot replace a command that has a row; it is
// asked only about ids such as 55 or 134.
KwStatement* KwSyntaxNewStatement(uint32_t id) {
    // Ids up to 54 are found at index id - 1. From the gap at 55 on, the rows sit at least one
    // place lower: index 55 holds id 57, so a look for 56 misses there and goes on to the binary
    // search. That search is why a new row must be put in id order.
    if (const KwSyntaxClassRow<KwStatement>* row = KwSyntaxFindRow(kKwSyntaxCommandClasses, id)) {
        // What the creator returns is final. A null from it means that memory ran out, and it goes
        // straight to the caller rather than on to the hook or the bare statement.
        if (row->create != nullptr)
            return row->create(id);
        // Id 34 comes this way, as its row has a name but no creator. The name passed on is a
        // string literal, so the node may keep the pointer for as long as it lives.
        return new (std::nothrow) KwPlaceholderStatement(id, row->class_name);
    }
    // A null from the hook means that it has no command for the id, and the bare statement below
    // takes its place.
    if (KwStatement* statement = Kwmodehooks.newStatement(id))
        return statement;
    // An unknown id thus still gives a node, so a caller can take null to mean one thing only,
    // that memory ran out. The function factory differs here: it answers null for ids it does not
    // know.
    return new (std::nothrow) KwStatement; // runs as nothing but its not-implemented message
}

// Looks in the table alone and never asks the hook, so an id such as 55 has no name here even when
// the hook can make a statement for it. The name belongs to the row and need not be the C++ class:
// id 9 is "KwCall" but makes a KwSend, and id 123 is "KwUndefine" but makes a KwDefine. Nor is it
// unique: ids 17 and 60 have the same one.
const char* KwSyntaxStatementClassName(uint32_t id) {
    // Only the row's name is read, so a row without a creator, such as id 34, still gives its
    // name.
    return KwSyntaxRowClassName(kKwSyntaxCommandClasses, id);
}
