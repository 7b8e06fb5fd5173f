#include "forms/unit1.h"

#include "assoc/association.h"

#include <stdexcept>
#include <string>

namespace tarvex {

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(gui::TApplication& application, reg::RawRegistry& registry, ShellNotifier& shell)
    : gui::TForm(application), registry_(registry), shell_(shell) {
    LoadStoredForm();
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) {
        frmMain = nullptr;
    }
}

gui::TCheckBox& TfrmMain::CheckBoxFor(const FileType& type) const {
    for (const auto& control : Controls()) {
        if (control->Name == type.checkBox) {
            return static_cast<gui::TCheckBox&>(*control);
        }
    }
    // The stored form has a box for every file type.
    throw std::logic_error("no check box " + std::string(type.checkBox));
}

void TfrmMain::FormShow(gui::TObject* /*Sender*/) {
    reg_ = std::make_unique<TRegistry>(registry_);
    UpdateChecks();
}

void TfrmMain::FormDestroy(gui::TObject* /*Sender*/) {
    // Cleared and freed in one step; freeing closes a key still open.
    reg_.reset();
}

void TfrmMain::btnCancelClick(gui::TObject* /*Sender*/) {
    Close();
    Application().Terminate();
}

void TfrmMain::UpdateChecks() {
    tickedByRefresh_.fill(false);
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        const FileType& type = kFileTypes[i];
        const bool associated = IsAssociated(*reg_, std::string(type.extension));
        CheckBoxFor(type).SetChecked(associated);
        tickedByRefresh_[i] = associated;
    }
}

void TfrmMain::btnSETClick(gui::TObject* /*Sender*/) {
    const gui::BusyCursor busy(Application());
    // One look-up of the other extension keys serves every removal of this
    // Apply, and follows what its own sets and removals change.
    ProgIdUses uses;
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        const FileType& type = kFileTypes[i];
        const std::string extension(type.extension);
        if (CheckBoxFor(type).Checked()) {
            SetAssociation(*reg_, extension, std::string(type.progId),
                           std::string(type.description), std::string(kVerbText),
                           std::string(kOpenCommand), std::string(type.iconPath));
            uses.Reread(*reg_, extension);
        } else if (tickedByRefresh_[i]) {
            RemoveAssociation(*reg_, extension, uses);
        }
    }
    NotifyAssociationsChanged(shell_);
    UpdateChecks();
}

} // namespace tarvex
