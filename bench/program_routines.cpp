/*
 * Runs the program's association routines over a given raw registry for a benchmark to time. Each
 * timed routine first writes associations through its own TRegistry, reads the steady clock just
 * before the call being measured and again right after it, then checks the outcome so that a
 * failed run returns false instead of a time. The dialog and command-line cases use a windowless
 * GUI and a recording shell, so the timed span holds only the program's own logic and registry
 * work.
 */
#include "program_routines.h"

#include "app/command_line.h"
#include "assoc/association.h"
#include "assoc/file_types.h"
#include "forms/unit1.h"
#include "platform/classes/registry.h"
#include "platform/memory/recording_shell.h"
#include "platform/memory/windowless_gui.h"

#include <chrono>

namespace tarvex::bench {

void DeleteTreeUnderCurrentUser(reg::RawRegistry& api, const std::string& path) {
    TRegistry reg(api);
    reg.SetRootKey(reg::HKEY_CURRENT_USER);
    DeleteKeyTree(reg, path);
}

namespace {

// Stops at the first association that cannot be written, leaving later types unset, and callers
// then give up without timing anything.
bool SetAll(TRegistry& reg) {
    for (const FileType& type : kFileTypes) {
        if (!SetAssociation(reg, std::string(type.extension), ValuesOf(type))) {
            return false;
        }
    }
    return true;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

bool SetAllThenTimeApplyRemovingAll(reg::RawRegistry& api, double* milliseconds) {
    TRegistry reg(api);
    if (!SetAll(reg)) {
        return false;
    }
    memory::WindowlessGui gui;
    memory::RecordingShell shell;
    gui::TApplication app(gui);
    TfrmMain* form = nullptr;
    app.CreateForm(form, api, shell);
    // FormShow creates the form's registry object and ticks the boxes of the seven associations
    // just set; unticking them all makes Apply remove each one.
    form->FormShow(nullptr);
    for (const FileType& type : kFileTypes) {
        form->CheckBoxFor(type).SetChecked(false);
    }
    const auto start = std::chrono::steady_clock::now();
    form->btnSETClick(nullptr);
    *milliseconds = MsSince(start);
    // Checked after the timed span, through the outer TRegistry over the same raw registry the
    // form used.
    for (const FileType& type : kFileTypes) {
        if (IsAssociated(reg, std::string(type.extension))) {
            return false;
        }
    }
    return true;
}

bool SetThenTimeUnset(reg::RawRegistry& api, double* milliseconds) {
    TRegistry reg(api);
    if (!SetAll(reg)) {
        return false;
    }
    memory::WindowlessGui gui;
    memory::RecordingShell shell;
    gui::TApplication app(gui);
    const auto start = std::chrono::steady_clock::now();
    RunCommandLine(app, api, shell, {CommandArgument{"-u.qpi", true}});
    *milliseconds = MsSince(start);
    // The one argument must yield exactly one box, and its text must match the success message
    // word for word, spelling included.
    return gui.boxes.size() == 1 &&
           gui.boxes[0].text == "Disassocciation of '.qpi' file type is succesful.";
}

bool SetThenTimeRemove(reg::RawRegistry& api, double* milliseconds) {
    const FileType& type = kFileTypes[0];
    TRegistry reg(api);
    if (!SetAssociation(reg, std::string(type.extension), ValuesOf(type))) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool removed = RemoveAssociation(reg, std::string(type.extension));
    *milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return removed;
}

} // namespace tarvex::bench
