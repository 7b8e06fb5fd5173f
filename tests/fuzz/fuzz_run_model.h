// Whole runs after the reference model, one routine at a time on a twin
// store built from the same input as the store the program runs on: a
// command line argument by argument, the dialog action by action. Only for
// registries without injected faults, where the twin must then match the
// program's store key for key after every step.
#pragma once

#include "assoc/file_types.h"
#include "platform/memory/memory_registry.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tarvex::fuzz::model {

class CommandLineRun {
public:
    CommandLineRun(memory::MemoryRegistry& twin, std::vector<std::string> args);

    // The program shows a box: carries out the arguments up to the one that
    // shows it. True when that argument raises a registry error, which ends
    // the run.
    bool NextBox();
    // The argument that showed the last box, for reports.
    std::string LastArgument() const;

private:
    // One argument's effect on the twin; true when it shows a box.
    bool Step(const std::string& arg);

    memory::MemoryRegistry& twin_;
    std::vector<std::string> args_;
    std::size_t next_ = 0;
    bool raised_ = false;
};

class DialogSession {
public:
    explicit DialogSession(memory::MemoryRegistry& twin);

    // The refresh: each box in table order shows whether its type is
    // associated; a registry error stops it there. False when it raised.
    bool Refresh();
    // The user ticks or unticks a box.
    void SetChecked(std::size_t type, bool checked);
    // Apply: a ticked box sets its association; an unticked one removes it
    // only when the last refresh ticked it; then the refresh. False when a
    // registry error stopped it.
    bool Apply();

    bool Checked(std::size_t type) const { return checked_[type]; }
    // True when the last refresh ticked the box of this type.
    bool TickedByRefresh(std::size_t type) const { return tickedByRefresh_[type]; }

private:
    memory::MemoryRegistry& twin_;
    std::array<bool, kFileTypes.size()> checked_{};
    std::array<bool, kFileTypes.size()> tickedByRefresh_{};
};

} // namespace tarvex::fuzz::model
