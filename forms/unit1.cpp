#include "forms/unit1.h"

#include "assoc/association.h"

#include <array>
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

namespace {

// The box of each file type, in the table's order.
constexpr std::array<gui::TCheckBox * TfrmMain::*, kFileTypes.size()> kBoxOfType{
    &TfrmMain::chkQPI, &TfrmMain::chkQPR, &TfrmMain::chkQPK, &TfrmMain::chkQFM,
    &TfrmMain::chkPAS, &TfrmMain::chkPP,  &TfrmMain::chkINC,
};

} // namespace

gui::TCheckBox& TfrmMain::CheckBoxFor(const FileType& type) const {
    const auto index = static_cast<std::size_t>(&type - kFileTypes.data());
    if (index >= kFileTypes.size()) {
        throw std::logic_error("not a type of the table: " + std::string(type.extension));
    }
    return *(this->*kBoxOfType[index]);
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
    ProgIdUses uses([this] { Application().Backend().KeepPainted(); });
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        const FileType& type = kFileTypes[i];
        const std::string extension(type.extension);
        if (CheckBoxFor(type).Checked()) {
            SetAssociation(*reg_, extension, ValuesOf(type));
            uses.Reread(*reg_, extension);
        } else if (tickedByRefresh_[i]) {
            RemoveAssociation(*reg_, extension, uses);
        }
    }
    NotifyAssociationsChanged(shell_);
    UpdateChecks();
}

} // namespace tarvex
