/*
 * Maps a caption to a message-box icon and shows the command line's boxes through the application
 * object with an OK button.
 */
#include "app/show_msg.h"

#include "platform/message_box.h"

namespace tarvex {

std::uint32_t IconForCaption(const std::string& caption) {
    if (caption.empty()) {
        return 0;
    }
    // Only the first character counts: "Error:" gives the error icon, and "Help:" gives the
    // question icon.
    switch (caption.front()) {
    case 'E':
        return gui::kMbIconError;
    case 'H':
        return gui::kMbIconQuestion;
    case 'I':
        return gui::kMbIconInformation;
    case 'W':
        return gui::kMbIconWarning;
    default:
        return 0;
    }
}

void ShowMsg(gui::TApplication& app, const std::string& caption, const std::string& text) {
    app.MessageBox(text, caption, gui::kMbOk | IconForCaption(caption));
}

} // namespace tarvex
