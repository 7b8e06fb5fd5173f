#include "program_routines.h"

#include "assoc/association.h"
#include "assoc/file_types.h"
#include "platform/registry/registry.h"

#include <chrono>

namespace tarvex::bench {

void DeleteTreeUnderCurrentUser(reg::RawRegistry& api, const std::string& path) {
    TRegistry reg(api);
    reg.SetRootKey(reg::HKEY_CURRENT_USER);
    DeleteKeyTree(reg, path);
}

bool SetThenTimeRemove(reg::RawRegistry& api, double* milliseconds) {
    const FileType& type = kFileTypes[0];
    TRegistry reg(api);
    if (!SetAssociation(reg, std::string(type.extension), std::string(type.progId),
                        std::string(type.description), std::string(kVerbText),
                        std::string(kOpenCommand), std::string(type.iconPath))) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool removed = RemoveAssociation(reg, std::string(type.extension));
    *milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return removed;
}

} // namespace tarvex::bench
