// Closes the registry object's current key when a routine is left, however
// it is left: a registry error must not leave a key open behind it, or the
// next routine's paths would count from that key instead of from the root.
#pragma once

#include "platform/classes/registry.h"

namespace tarvex {

class OpenKeyGuard {
public:
    explicit OpenKeyGuard(TRegistry& reg) : reg_(reg) {}
    ~OpenKeyGuard() { reg_.CloseKey(); }
    OpenKeyGuard(const OpenKeyGuard&) = delete;
    OpenKeyGuard& operator=(const OpenKeyGuard&) = delete;

private:
    TRegistry& reg_;
};

} // namespace tarvex
