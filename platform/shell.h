// The shell's change notification (SHChangeNotify in shell32), behind an
// interface so that tests can record the calls.
#pragma once

#include <cstdint>

namespace tarvex {

// shlobj.h's SHCNE_ASSOCCHANGED and SHCNF_IDLIST.
inline constexpr std::int32_t kShcneAssocChanged = 0x08000000;
inline constexpr std::uint32_t kShcnfIdList = 0x0000;

class ShellNotifier {
public:
    virtual ~ShellNotifier() = default;
    virtual void ChangeNotify(std::int32_t eventId, std::uint32_t flags, const void* item1,
                              const void* item2) = 0;
};

// Tells the shell that file associations changed.
inline void NotifyAssociationsChanged(ShellNotifier& shell) {
    shell.ChangeNotify(kShcneAssocChanged, kShcnfIdList, nullptr, nullptr);
}

} // namespace tarvex
