/*
 * Replays the program's command-line and dialog routines on a twin store so the fuzz targets can
 * compare it with the store the program ran on. CommandLineRun walks its arguments in order and
 * stops at each one that shows a box, remembering whether that box was a registry error.
 * DialogSession keeps two sets of box states: what the user ticked, and what the last refresh
 * ticked. Apply uses the refresh's ticks to decide which removals to attempt.
 */
#include "fuzz_run_model.h"

#include "fuzz_invariants.h"
#include "fuzz_reference_model.h"

#include <utility>

namespace tarvex::fuzz::model {

namespace {

// The first type, in table order, whose token occurs in the text as typed.
const FileType* TypeOfToken(const std::string& text) {
    // Table order decides between several matches: a text holding two tokens picks the earlier
    // table entry.
    for (const FileType& type : kFileTypes) {
        if (text.find(type.token) != std::string::npos) {
            return &type;
        }
    }
    return nullptr;
}

} // namespace

CommandLineRun::CommandLineRun(memory::MemoryRegistry& twin, std::vector<std::string> args)
    : twin_(twin), args_(std::move(args)) {}

bool CommandLineRun::Step(const std::string& arg) {
    // For example, "-s" has size 2, so there is no extension; it still shows a box.
    if (arg.size() <= 2) {
        return true; // an invalid parameter, help, or a switch without a value
    }
    const std::string extension = arg.substr(2);
    const FileType* type = TypeOfToken(extension);
    switch (arg[1]) {
    case 'c':
        // No value from IsAssociated means a registry error; either answer shows a box.
        raised_ = !IsAssociated(twin_, extension).has_value();
        return true;
    case 's':
        // Without a known token nothing shows, so NextBox moves on to the next argument.
        if (type == nullptr) {
            return false;
        }
        SetOn(twin_, extension, *type);
        return true;
    case 'u': {
        if (type == nullptr) {
            return false;
        }
        const auto associated = IsAssociated(twin_, extension);
        if (!associated) {
            raised_ = true;
        } else if (*associated) {
            const RemovalPlan plan = PlanRemoval(twin_, extension);
            raised_ = plan.raises;
            // A removal that would raise leaves the twin untouched.
            if (!plan.raises) {
                CarryOut(twin_, plan);
            }
        }
        return true;
    }
    default:
        return true; // an unknown switch
    }
}

bool CommandLineRun::NextBox() {
    Require(!raised_, "a box after the registry error that ends the run");
    while (next_ < args_.size()) {
        // next_ advances before Step, so LastArgument names the argument that showed this box.
        if (Step(args_[next_++])) {
            return raised_;
        }
    }
    Fail("a box that no argument shows");
}

std::string CommandLineRun::LastArgument() const {
    return next_ == 0 ? std::string() : args_[next_ - 1];
}

DialogSession::DialogSession(memory::MemoryRegistry& twin) : twin_(twin) {}

bool DialogSession::Refresh() {
    // Ticks are cleared first, so boxes after a failing type count as not ticked, while checked_
    // keeps their old state.
    tickedByRefresh_.fill(false);
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        const auto associated = IsAssociated(twin_, std::string(kFileTypes[i].extension));
        if (!associated) {
            return false; // the boxes not reached keep what they showed
        }
        checked_[i] = *associated;
        tickedByRefresh_[i] = *associated;
    }
    return true;
}

void DialogSession::SetChecked(std::size_t type, bool checked) {
    checked_[type] = checked;
}

bool DialogSession::Apply() {
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        const FileType& type = kFileTypes[i];
        const std::string extension(type.extension);
        if (checked_[i]) {
            SetOn(twin_, extension, type);
        } else if (tickedByRefresh_[i]) {
            const RemovalPlan plan = PlanRemoval(twin_, extension);
            if (plan.raises) {
                // Stops at the first raising removal; earlier types keep their changes and no
                // refresh runs.
                return false;
            }
            CarryOut(twin_, plan);
        }
    }
    return Refresh();
}

} // namespace tarvex::fuzz::model
