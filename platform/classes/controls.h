// The GUI class library's controls as plain objects: a backend mirrors them
// into real windows (platform/win32) or leaves them windowless for tests
// (platform/memory). The model holds every property; a backend that shows a
// control attaches a peer through which the live state (a check box's tick)
// is read and written.
#pragma once

#include <functional>
#include <string>

namespace tarvex::gui {

class TForm;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// Modal results of buttons and forms.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// Live state of a control shown in a window.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual bool GetChecked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

// What a form and each of its controls have alike: a name, a caption, and a
// place and size in pixels.
class TPlacedObject : public TObject {
public:
    std::string Name;
    std::string Caption;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class TControl : public TPlacedObject {
public:
    explicit TControl(TForm& owner) : owner_(owner) {}

    TForm& Owner() const { return owner_; }

    int TabOrder = 0;
    bool TabStop = true;
    bool ParentFont = true;

    // Set by a backend while a window shows the control; null otherwise.
    ControlPeer* Peer = nullptr;

private:
    TForm& owner_;
};

class TCheckBox : public TControl {
public:
    using TControl::TControl;

    bool Checked() const { return Peer != nullptr ? Peer->GetChecked() : checked_; }
    void SetChecked(bool checked);

    bool AllowGrayed = false; // two states only
    bool AutoSize = true;     // sized to its caption

private:
    bool checked_ = false;
};

class TButton : public TControl {
public:
    using TControl::TControl;

    // A click: a non-zero ModalResult is stored in the form, then OnClick runs.
    void Click();

    int ModalResult = mrNone;
    bool Default = false;
    bool Cancel = false;
    TNotifyEvent OnClick;
};

} // namespace tarvex::gui
