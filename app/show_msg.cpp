#include "app/show_msg.h"

#include "platform/message_box.h"

namespace tarvex {

std::uint32_t IconForCaption(const std::string& caption) {
    if (caption.empty()) {
        return 0;
    }
    switch (caption.front()) {
    case 'E':
        return gui::MB_ICONERROR;
    case 'H':
        return gui::MB_ICONQUESTION;
    case 'I':
        return gui::MB_ICONINFORMATION;
    case 'W':
        return gui::MB_ICONWARNING;
    default:
        return 0;
    }
}

void ShowMsg(gui::TApplication& app, const std::string& caption, const std::string& text) {
    app.MessageBox(text, caption, gui::MB_OK | IconForCaption(caption));
}

} // namespace tarvex
