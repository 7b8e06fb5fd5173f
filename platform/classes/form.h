// A form: a top-level window with its components. The form owns its
// components; the application object owns its forms.
#pragma once

#include "platform/classes/controls.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::gui {

class TApplication;

enum class TPosition { poDesigned, poScreenCenter };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

// TBorderIcons is a set of these bits.
inline constexpr unsigned biSystemMenu = 1;
inline constexpr unsigned biMinimize = 2;
inline constexpr unsigned biMaximize = 4;
inline constexpr unsigned biHelp = 8;

class TForm : public TPlacedObject {
public:
    explicit TForm(TApplication& application) : application_(application) {}
    ~TForm() override = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    TApplication& Application() const { return application_; }

    // Creates a component owned by the form; components keep their creation order.
    template <class T> T* AddComponent(std::string name) {
        auto component = std::make_unique<T>(*this);
        component->Name = std::move(name);
        T* result = component.get();
        controls_.push_back(std::move(component));
        return result;
    }
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }

    // The close operation: with no close-query handler the form may close; the
    // close action of the main form ends the application. Nothing is hidden or
    // destroyed here.
    void Close();

    void DoShow();    // raises OnShow
    void DoDestroy(); // raises OnDestroy

    int ClientWidth = 0;
    int ClientHeight = 0;
    TPosition Position = TPosition::poDesigned;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
    unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
    int ModalResult = mrNone;
    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;

private:
    TApplication& application_;
    std::vector<std::unique_ptr<TControl>> controls_;
};

} // namespace tarvex::gui
