// The main dialog: one check box per file type, "Apply" and "Exit".
#pragma once

#include "assoc/file_types.h"
#include "platform/classes/application.h"
#include "platform/classes/registry.h"
#include "platform/shell.h"

#include <array>
#include <memory>

namespace tarvex {

class TfrmMain : public gui::TForm {
public:
    // Built with the components and properties of the stored form; every
    // box unticked, invisible until the application shows it.
    TfrmMain(gui::TApplication& application, reg::RawRegistry& registry, ShellNotifier& shell);
    ~TfrmMain() override;

    gui::TButton* btnSET = nullptr;
    gui::TButton* btnCancel = nullptr;
    gui::TCheckBox* chkINC = nullptr;
    gui::TCheckBox* chkQPI = nullptr;
    gui::TCheckBox* chkQPK = nullptr;
    gui::TCheckBox* chkPP = nullptr;
    gui::TCheckBox* chkQPR = nullptr;
    gui::TCheckBox* chkQFM = nullptr;
    gui::TCheckBox* chkPAS = nullptr;

    void btnCancelClick(gui::TObject* Sender); // "Exit"
    void btnSETClick(gui::TObject* Sender);    // "Apply"
    void FormDestroy(gui::TObject* Sender);
    void FormShow(gui::TObject* Sender);

    // Ticks each box exactly when its extension is associated, in table order.
    void UpdateChecks();

    // The box that stands for a file type.
    gui::TCheckBox& CheckBoxFor(const FileType& type) const;
    // The form's registry object: from FormShow to FormDestroy.
    TRegistry* Registry() const { return reg_.get(); }

private:
    void LoadStoredForm();

    // Per file type, in table order: the box was ticked by the last refresh.
    // Apply removes an association only where the user has since unticked
    // such a box; a box the refresh showed unticked, or never reached, is
    // not a request to remove anything.
    std::array<bool, kFileTypes.size()> tickedByRefresh_{};

    reg::RawRegistry& registry_;
    ShellNotifier& shell_;
    std::unique_ptr<TRegistry> reg_;
};

// The main form, as the application object created it.
extern TfrmMain* frmMain;

} // namespace tarvex
