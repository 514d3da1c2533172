// A widget module made with the module builder, for the script cases
// (written to a file by a fixture program) and the widget tests: it keeps a "label" (a property;
// "new" at creation; as an indexed property a read answers the index and a write keeps the value), saves and loads the label as its state, keeps what it is asked to do or
// launch (or "Back", "Forward") as its label, and answers a mouse-up by sending
// "widgetMouseUp" to its control and closing the popup it is in with its label as the result. Its
// "preferredSize" is a property (empty at creation); setting "askMenu" pops up a menu of that text,
// setting "askPopup" a popup widget of that kind, each keeping the answer as the label. With
// painting, it draws a red circle and the text "Hi" in blue
// on its canvas. With a recorder, each pointer handler (and "OnOpen", "OnParentPropertyChanged"
// and "OnStartEditing") first calls that foreign function with its own name and answers the module's "pass" property, so that a test sees which
// handlers ran and decides whether they pass the event on.
#pragma once

#include "module-fixtures.h"

#include <string>
#include <vector>

namespace widget_fixture {

constexpr auto kIn = kKwScriptHandlerTypeParameterModeIn;
constexpr auto kOut = kKwScriptHandlerTypeParameterModeOut;

inline uindex_t Signature(KwScriptModuleBuilderRef b, bool foreign, uindex_t return_type,
                          std::initializer_list<std::pair<KwScriptHandlerTypeParameterMode, uindex_t>> parameters) {
    if (foreign)
        KwScriptBeginForeignHandlerTypeInModule(b, return_type);
    else
        KwScriptBeginHandlerTypeInModule(b, return_type);
    int n = 0;
    for (const auto& [mode, type] : parameters)
        KwScriptAddParameterToHandlerTypeInModule(b, mode, type, KwNAME(("p" + std::to_string(n++)).c_str()));
    uindex_t signature;
    KwScriptEndHandlerTypeInModule(b, signature);
    return signature;
}

// Begins a handler with its parameters' registers and temporaries after them.
inline uindex_t Begin(KwScriptModuleBuilderRef b, const char* name, uindex_t signature, uint32_t parameters) {
    uindex_t definition = Define(b, kKwScriptDefinitionKindHandler);
    KwScriptBeginHandlerInModule(b, definition, KwNAME(name), signature, 0);
    for (uint32_t i = 0; i < parameters; i++) {
        uindex_t reg;
        KwScriptAddParameterToHandlerInModule(b, reg);
    }
    return definition;
}

inline void End(KwScriptModuleBuilderRef b, uindex_t definition) {
    KwScriptEndHandlerInModule(b);
    KwScriptExportDefinitionInModule(b, definition);
}

// recorder: the binding of a foreign function (in String) that pointer handlers call, or empty.
inline uindex_t Number(KwScriptModuleBuilderRef b, double value) {
    KwNumberRef number;
    KwNumberCreateWithReal(value, number);
    uindex_t index = Constant(b, number);
    KwValueRelease(number);
    return index;
}

// "OnPaint": a red circle of radius 20 at (40, 30) and "Hi" at (70, 40) in blue, in the widget's
// own coordinates.
inline void DefinePaint(KwScriptModuleBuilderRef b, uindex_t canvas, uindex_t no_arguments) {
    auto import = [&](const char* name) {
        uindex_t definition;
        KwScriptImportDefinitionInModule(b, canvas, kKwScriptDefinitionKindHandler, KwNAME(name), definition);
        return definition;
    };
    uindex_t this_canvas = import("KwCanvasThisCanvas"), point = import("KwCanvasPointMake"),
             circle = import("KwCanvasPathMakeWithCircle"), color = import("KwCanvasColorMakeRGBA"),
             solid = import("KwCanvasSolidPaintMakeWithColor"), set_paint = import("KwCanvasSetPaint"),
             fill_path = import("KwCanvasFillPath"), fill_text = import("KwCanvasFillText");
    auto emit = [&](std::initializer_list<uindex_t> operands) {
        std::vector<uindex_t> list(operands);
        KwScriptEmitBytecodeWithOperandsInModule(b, kKwScriptBytecodeOpInvoke, list.data(), uindex_t(list.size()));
    };
    auto constant = [&](uindex_t reg, uindex_t value) {
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, reg, value, kKwScriptEndOfOperands);
    };
    // Registers: 0 the canvas, 1 a point, 2 the path, 3 a colour, 4 a paint, 5-8 numbers, 9 the
    // unused results, 10 the text.
    uindex_t handler = Begin(b, "OnPaint", no_arguments, 0);
    emit({this_canvas, 9, 0});
    constant(5, Number(b, 40));
    constant(6, Number(b, 30));
    emit({point, 9, 5, 6, 1});
    constant(5, Number(b, 20));
    emit({circle, 9, 1, 5, 2});
    constant(5, Number(b, 1));
    constant(6, Number(b, 0));
    emit({color, 9, 5, 6, 6, 5, 3});
    emit({solid, 9, 3, 4});
    emit({set_paint, 9, 4, 0});
    emit({fill_path, 9, 2, 0});
    emit({color, 9, 6, 6, 5, 5, 3});
    emit({solid, 9, 3, 4});
    emit({set_paint, 9, 4, 0});
    constant(5, Number(b, 70));
    constant(6, Number(b, 40));
    emit({point, 9, 5, 6, 1});
    constant(10, Constant(b, KwSTR("Hi")));
    emit({fill_text, 9, 10, 1, 0});
    KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
    End(b, handler);
}

inline ModuleFile TestWidgetModuleFile(const char* name, const std::string& recorder = "", bool paint = false) {
    return BuildModuleFile(kKwScriptModuleKindWidget, name, [&](KwScriptModuleBuilderRef b) {
        BuiltinImports builtins = ImportBuiltins(b);
        uindex_t widget;
        KwScriptAddDependencyToModule(b, KwNAME("com.orvane.widget"), widget);
        uindex_t canvas;
        KwScriptAddDependencyToModule(b, KwNAME("com.orvane.canvas"), canvas);
        auto import = [&](uindex_t from, const char* name) {
            uindex_t definition;
            KwScriptImportDefinitionInModule(b, from, kKwScriptDefinitionKindHandler, KwNAME(name), definition);
            return definition;
        };
        uindex_t send = import(widget, "KwWidgetExecSend");
        uindex_t close_popup = import(widget, "KwWidgetExecClosePopupWithResult");

        // The label may be nothing: a menu dismissed without a pick leaves it so.
        uindex_t optional_any;
        KwScriptAddOptionalTypeToModule(b, builtins.any, optional_any);
        uindex_t label = Define(b, kKwScriptDefinitionKindVariable);
        KwScriptDefineVariableInModule(b, label, KwNAME("mLabel"), optional_any);
        uindex_t pass = Define(b, kKwScriptDefinitionKindVariable);
        KwScriptDefineVariableInModule(b, pass, KwNAME("mPass"), builtins.any);
        uindex_t preferred_size = Define(b, kKwScriptDefinitionKindVariable);
        KwScriptDefineVariableInModule(b, preferred_size, KwNAME("mPreferredSize"), builtins.any);
        uindex_t no_arguments = Signature(b, false, builtins.undefined, {});
        uindex_t returns_any = Signature(b, false, optional_any, {});
        uindex_t takes_any = Signature(b, false, builtins.undefined, {{kIn, builtins.any}});

        uindex_t handler = Begin(b, "OnCreate", no_arguments, 0);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, Constant(b, KwSTR("new")),
                                     kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, label, kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, Constant(b, kKwFalse),
                                     kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, pass, kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, Constant(b, kKwEmptyString),
                                     kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, preferred_size, kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
        End(b, handler);

        // A property over a variable: its getter and setter.
        auto property = [&](const char* name, uindex_t variable) {
            uindex_t getter = Begin(b, (std::string("get") + name).c_str(), returns_any, 0);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpFetch, 0, variable, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, 0, kKwScriptEndOfOperands);
            End(b, getter);
            uindex_t setter = Begin(b, (std::string("set") + name).c_str(), takes_any, 1);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, variable, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
            End(b, setter);
            uindex_t definition = Define(b, kKwScriptDefinitionKindProperty);
            KwScriptDefinePropertyInModule(b, definition, KwNAME(name), getter, setter);
            KwScriptExportDefinitionInModule(b, definition);
        };
        property("label", label);
        property("pass", pass);
        // The label as an indexed property: a read answers its index, a write keeps its value as
        // the label.
        handler = Begin(b, "GetLabelOfElement", Signature(b, false, builtins.any, {{kIn, builtins.any}}), 1);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, 0, kKwScriptEndOfOperands);
        End(b, handler);
        handler = Begin(b, "SetLabelOfElement",
                        Signature(b, false, builtins.undefined, {{kIn, builtins.any}, {kIn, builtins.any}}), 2);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 1, label, kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
        End(b, handler);
        property("preferredSize", preferred_size);

        // Popups, as write-only properties whose setters keep the answer as the label: "askMenu"
        // pops up a menu of that text where the mouse is; "askPopup" a popup widget of that kind at
        // the widget's top left. Registers: 0 the value, 1 the point, 2 the answer, 5 and 6
        // numbers, 9 unused results.
        auto popup_property = [&](const char* name, uindex_t popup, bool at_origin) {
            uindex_t setter = Begin(b, (std::string("set") + name).c_str(), takes_any, 1);
            if (at_origin) {
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 5, Number(b, 0),
                                             kKwScriptEndOfOperands);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpInvoke, import(canvas, "KwCanvasPointMake"), 9, 5,
                                             5, 1, kKwScriptEndOfOperands);
            } else {
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 1, Constant(b, kKwNull),
                                             kKwScriptEndOfOperands);
            }
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpInvoke, popup, 2, 0, 1, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 2, label, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
            End(b, setter);
            uindex_t definition = Define(b, kKwScriptDefinitionKindProperty);
            KwScriptDefinePropertyInModule(b, definition, KwNAME(name), kKwScriptNoDefinition, setter);
            KwScriptExportDefinitionInModule(b, definition);
        };
        popup_property("askMenu", import(widget, "KwWidgetExecPopupMenuAtLocation"), false);
        popup_property("askPopup", import(widget, "KwWidgetExecPopupAtLocation"), true);

        handler = Begin(b, "OnSave", Signature(b, false, builtins.undefined, {{kOut, builtins.any}}), 1);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpFetch, 0, label, kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
        End(b, handler);
        handler = Begin(b, "OnLoad", takes_any, 1);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, label, kKwScriptEndOfOperands);
        KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
        End(b, handler);

        // Navigation: "OnDo" and "OnLaunchUrl" keep their argument as the label, "OnGoBack" and
        // "OnGoForward" their direction.
        for (const char* name : {"OnDo", "OnLaunchUrl"}) {
            handler = Begin(b, name, takes_any, 1);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, label, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
            End(b, handler);
        }
        for (const char* name : {"OnGoBack", "OnGoForward"}) {
            handler = Begin(b, name, no_arguments, 0);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, Constant(b, KwSTR(name + 4)),
                                         kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpStore, 0, label, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, kKwScriptEndOfOperands);
            End(b, handler);
        }
        if (paint)
            DefinePaint(b, canvas, no_arguments);
        uindex_t record = kKwScriptNoDefinition;
        if (!recorder.empty()) {
            record = Define(b, kKwScriptDefinitionKindForeignHandler);
            KwScriptDefineForeignHandlerInModule(
                b, record, KwNAME("record"), Signature(b, true, builtins.undefined, {{kIn, builtins.string}}),
                KwSTR(recorder.c_str()));
        }
        // A pointer event and its handler: the recorder told, mouse-up's message sent, and the
        // answer whether the event passes on.
        uindex_t event_signature = Signature(b, false, builtins.any, {});
        for (const char* name : {"OnMouseDown", "OnMouseUp", "OnMouseEnter", "OnMouseLeave", "OnMouseMove",
                                 "OnMouseCancel", "OnClick", "OnOpen", "OnParentPropertyChanged", "OnStartEditing"}) {
            bool is_up = std::string(name) == "OnMouseUp";
            if (record == kKwScriptNoDefinition && !is_up)
                continue;
            // Registers: 0 and 1 the send's arguments or the recorder's, 2 the unused result.
            handler = Begin(b, name, event_signature, 0);
            if (record != kKwScriptNoDefinition) {
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, Constant(b, KwSTR(name)),
                                             kKwScriptEndOfOperands);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpInvoke, record, 2, 0, kKwScriptEndOfOperands);
            }
            if (is_up) {
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 0, Constant(b, kKwFalse),
                                             kKwScriptEndOfOperands);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpAssignConstant, 1,
                                             Constant(b, KwSTR("widgetMouseUp")), kKwScriptEndOfOperands);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpInvoke, send, 2, 0, 1, kKwScriptEndOfOperands);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpFetch, 0, label, kKwScriptEndOfOperands);
                KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpInvoke, close_popup, 2, 0, kKwScriptEndOfOperands);
            }
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpFetch, 0, pass, kKwScriptEndOfOperands);
            KwScriptEmitBytecodeInModule(b, kKwScriptBytecodeOpReturn, 0, kKwScriptEndOfOperands);
            End(b, handler);
            uindex_t event = Define(b, kKwScriptDefinitionKindEvent);
            KwScriptDefineEventInModule(b, event, KwNAME(name), event_signature);
            KwScriptExportDefinitionInModule(b, event);
        }
    });
}

} // namespace widget_fixture
