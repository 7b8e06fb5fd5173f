// A shell that records its change notifications instead of sending them.
#pragma once

#include "platform/shell.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvex::memory {

struct ShellNotification {
    std::int32_t eventId;
    std::uint32_t flags;
    const void* item1;
    const void* item2;
};

class RecordingShell : public ShellNotifier {
public:
    void ChangeNotify(std::int32_t eventId, std::uint32_t flags, const void* item1,
                      const void* item2) override {
        notifications.push_back({eventId, flags, item1, item2});
        if (onNotify) {
            onNotify();
        }
    }

    std::vector<ShellNotification> notifications;
    // Called after each notification is recorded (to interleave it with other events).
    std::function<void()> onNotify;
};

} // namespace tarvex::memory
