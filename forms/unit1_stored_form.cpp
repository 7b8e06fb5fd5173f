// The stored form: the dialog's properties and its nine components.
#include "forms/unit1.h"

namespace tarvex {

namespace {

// The caption, position, size and tab order each stored control is given.
struct Placement {
    const char* caption;
    int left, top, width, height, tabOrder;
};

// field is a member pointer into the form, so one loop can create each check box and store it in
// its own member.
struct CheckBoxLayout {
    gui::TCheckBox* TfrmMain::*field;
    const char* name;
    Placement placement;
};

// TabOrder comes from the table, so tab order follows the stored numbers, not the order of
// creation.
void Place(gui::TControl& control, const Placement& p) {
    control.Caption = p.caption;
    control.Left = p.left;
    control.Top = p.top;
    control.Width = p.width;
    control.Height = p.height;
    control.TabOrder = p.tabOrder;
}

// In the order the form stores and creates them.
constexpr CheckBoxLayout kCheckBoxes[] = {
    {&TfrmMain::chkQPI, "chkQPI", {".qpi", 8, 8, 36, 19, 0}},
    {&TfrmMain::chkQPR, "chkQPR", {".qpr", 64, 8, 37, 19, 1}},
    {&TfrmMain::chkQFM, "chkQFM", {".qfm", 8, 40, 41, 19, 2}},
    {&TfrmMain::chkQPK, "chkQPK", {".qpk", 120, 8, 39, 19, 3}},
    {&TfrmMain::chkPAS, "chkPAS", {".pas", 8, 72, 41, 19, 4}},
    {&TfrmMain::chkINC, "chkINC", {".inc", 64, 40, 39, 19, 5}},
    {&TfrmMain::chkPP, "chkPP", {".pp", 64, 72, 37, 19, 6}},
};

} // namespace

// Sets the form's own properties first, then creates the seven check boxes and the two buttons.
// Controls() lists them in that creation order.
void TfrmMain::LoadStoredForm() {
    Name = "frmMain";
    Caption = "Tarvex";
    Left = 322;
    Top = 193;
    Width = 187;
    Height = 169;
    ClientWidth = 187;
    ClientHeight = 169;
    Position = gui::TPosition::poScreenCenter;
    BorderStyle = gui::TFormBorderStyle::bsDialog;
    BorderIcons = gui::biSystemMenu | gui::biMinimize;
    OnShow = [this](gui::TObject* sender) { FormShow(sender); };
    OnDestroy = [this](gui::TObject* sender) { FormDestroy(sender); };

    for (const CheckBoxLayout& layout : kCheckBoxes) {
        auto* box = AddComponent<gui::TCheckBox>(layout.name);
        Place(*box, layout.placement);
        // For example, the first entry stores its box in chkQPI.
        this->*layout.field = box;
    }

    btnSET = AddComponent<gui::TButton>("btnSET");
    // Tab orders 7 and 8 continue after the check boxes' 0 to 6.
    Place(*btnSET, {"Apply", 104, 136, 72, 25, 7});
    // TButton::Click stores mrOk in the form before btnSETClick runs.
    btnSET->ModalResult = gui::mrOk;
    btnSET->OnClick = [this](gui::TObject* sender) { btnSETClick(sender); };

    btnCancel = AddComponent<gui::TButton>("btnCancel");
    Place(*btnCancel, {"Exit", 8, 136, 72, 25, 8});
    btnCancel->ModalResult = gui::mrCancel;
    btnCancel->OnClick = [this](gui::TObject* sender) { btnCancelClick(sender); };
}

} // namespace tarvex
