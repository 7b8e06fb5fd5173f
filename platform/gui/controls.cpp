/*
 * Stores a check box's state and passes it to any peer; a button click first sets its owner's
 * modal result, then runs OnClick.
 */
#include "platform/gui/controls.h"

#include "platform/gui/form.h"

namespace tarvex::gui {

void TCheckBox::SetChecked(bool checked) {
    // Kept even without a peer.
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
