/*
 * Keeps a check box's tick in its model and in any attached peer, and runs a button click: modal
 * result first, then OnClick.
 */
#include "platform/classes/controls.h"

#include "platform/classes/form.h"

namespace tarvex::gui {

void TCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    if (Peer != nullptr) {
        Peer->SetChecked(checked);
    }
}

void TButton::Click() {
    if (ModalResult != mrNone) {
        Owner().ModalResult = ModalResult;
    }
    if (OnClick) {
        OnClick(this);
    }
}

} // namespace tarvex::gui
