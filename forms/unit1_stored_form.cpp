// The stored form: the dialog's properties and its nine components.
#include "forms/unit1.h"

namespace tarvex {

namespace {

struct CheckBoxLayout {
    gui::TCheckBox* TfrmMain::*field;
    const char* name;
    const char* caption;
    int left, top, width, height, tabOrder;
};

// In the order the form stores and creates them.
constexpr CheckBoxLayout kCheckBoxes[] = {
    {&TfrmMain::chkQPI, "chkQPI", ".qpi", 8, 8, 36, 19, 0},
    {&TfrmMain::chkQPR, "chkQPR", ".qpr", 64, 8, 37, 19, 1},
    {&TfrmMain::chkQFM, "chkQFM", ".qfm", 8, 40, 41, 19, 2},
    {&TfrmMain::chkQPK, "chkQPK", ".qpk", 120, 8, 39, 19, 3},
    {&TfrmMain::chkPAS, "chkPAS", ".pas", 8, 72, 41, 19, 4},
    {&TfrmMain::chkINC, "chkINC", ".inc", 64, 40, 39, 19, 5},
    {&TfrmMain::chkPP, "chkPP", ".pp", 64, 72, 37, 19, 6},
};

} // namespace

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
        box->Caption = layout.caption;
        box->Left = layout.left;
        box->Top = layout.top;
        box->Width = layout.width;
        box->Height = layout.height;
        box->TabOrder = layout.tabOrder;
        this->*layout.field = box;
    }

    btnSET = AddComponent<gui::TButton>("btnSET");
    btnSET->Caption = "Apply";
    btnSET->Left = 104;
    btnSET->Top = 136;
    btnSET->Width = 72;
    btnSET->Height = 25;
    btnSET->TabOrder = 7;
    btnSET->ModalResult = gui::mrOk;
    btnSET->OnClick = [this](gui::TObject* sender) { btnSETClick(sender); };

    btnCancel = AddComponent<gui::TButton>("btnCancel");
    btnCancel->Caption = "Exit";
    btnCancel->Left = 8;
    btnCancel->Top = 136;
    btnCancel->Width = 72;
    btnCancel->Height = 25;
    btnCancel->TabOrder = 8;
    btnCancel->ModalResult = gui::mrCancel;
    btnCancel->OnClick = [this](gui::TObject* sender) { btnCancelClick(sender); };
}

} // namespace tarvex
