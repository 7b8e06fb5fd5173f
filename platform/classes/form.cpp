#include "platform/classes/form.h"

#include "platform/classes/application.h"

namespace tarvex::gui {

void TForm::Close() {
    // No close query and no close handler: the main form's close action ends
    // the application; any other form would simply be hidden.
    if (application_.MainForm() == this) {
        application_.Terminate();
    }
}

void TForm::DoShow() {
    if (OnShow) {
        OnShow(this);
    }
}

void TForm::DoDestroy() {
    if (OnDestroy) {
        OnDestroy(this);
    }
}

} // namespace tarvex::gui
