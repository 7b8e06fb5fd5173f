// The shell's change notification over shell32's SHChangeNotify.
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <shlobj.h>

namespace tarvex::win32 {
namespace {

class Win32ShellNotifier final : public ShellNotifier {
public:
    void ChangeNotify(std::int32_t eventId, std::uint32_t flags, const void* item1,
                      const void* item2) override {
        // The event and flag values are shell32's own, passed through unchanged.
        SHChangeNotify(static_cast<LONG>(eventId), static_cast<UINT>(flags), item1, item2);
    }
};

} // namespace

std::unique_ptr<ShellNotifier> CreateShellNotifier() {
    return std::make_unique<Win32ShellNotifier>();
}

} // namespace tarvex::win32
