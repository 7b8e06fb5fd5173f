// Shared fixtures for the native tests: the memory registry, a recording
// shell and the windowless GUI, wired as the program's platform.
#pragma once

#include "app/command_line.h"
#include "app/program.h"
#include "assoc/association.h"
#include "assoc/file_types.h"
#include "platform/memory/memory_registry.h"
#include "platform/memory/recording_shell.h"
#include "platform/memory/windowless_gui.h"
#include "platform/message_box.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::testing {

using memory::MemoryRegistry;
using memory::RecordingShell;
using memory::ShownBox;
using memory::WindowlessGui;

inline constexpr std::uint32_t kErrorFlags = gui::kMbIconError;
inline constexpr std::uint32_t kHelpFlags = gui::kMbIconQuestion;
inline constexpr std::uint32_t kWarnFlags = gui::kMbIconWarning;
inline constexpr std::uint32_t kInfoFlags = gui::kMbIconInformation;
inline constexpr std::uint32_t kReportFlags = gui::kMbOkCancel | gui::kMbIconError;

// "HKCR\" + path.
inline std::string Hkcr(const std::string& path) {
    return "HKCR\\" + path;
}

// Writes the five keys of an association directly into the store.
inline void PutAssociation(MemoryRegistry& store, const std::string& extensionKey,
                           const std::string& progId,
                           const std::string& command = std::string(kOpenCommand)) {
    store.PutString(Hkcr(extensionKey), "", progId);
    store.PutString(Hkcr(progId), "", "description");
    store.PutString(Hkcr(progId + "\\DefaultIcon"), "", "icon.ico");
    store.PutString(Hkcr(progId + "\\shell\\open"), "", std::string(kVerbText));
    store.PutString(Hkcr(progId + "\\shell\\open\\command"), "", command);
}

// Writes the association of a file type of the table, as the set routine does.
inline void PutAssociation(MemoryRegistry& store, const FileType& type) {
    PutAssociation(store, std::string(type.extension), std::string(type.progId));
}

// A REG_DWORD default value holding data.
inline void PutDword(MemoryRegistry& store, const std::string& path, std::uint32_t value = 1) {
    store.PutValue(
        path, "",
        {reg::kRegDword,
         {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)}});
}

class ProgramHarness {
public:
    ProgramHarness() {
        shell.onNotify = [this] { gui.events.emplace_back("notify"); };
    }

    int Run(const std::vector<std::string>& args) {
        return RunProgram(Platform{store, shell, gui}, args);
    }
    // With arguments as the platform takes them, exact or not.
    int RunWith(const std::vector<CommandArgument>& args) {
        return RunProgramWith(Platform{store, shell, gui}, args);
    }

    // The boxes shown, as (caption, text) pairs.
    std::vector<std::pair<std::string, std::string>> Boxes() const {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& box : gui.boxes) {
            result.emplace_back(box.caption, box.text);
        }
        return result;
    }

    MemoryRegistry store;
    RecordingShell shell;
    WindowlessGui gui;
};

} // namespace tarvex::testing
