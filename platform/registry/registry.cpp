/*
 * Resolves key paths against the root or the open current key and passes them to the RawRegistry
 * backend, which does all the work. Opening a key makes it the current key. Value reads and writes
 * act on the current key. A missing key or value comes back as false or an empty result, while
 * unreadable or unstorable data raises ERegistryException.
 */
#include "platform/registry/registry.h"

namespace tarvex {

namespace {

// Only the first "%s" is replaced, so format must contain one; without it find gives npos and
// replace throws std::out_of_range.
std::string Quoted(const char* format, const std::string& name) {
    // format holds one "%s", the value's name.
    std::string text(format);
    const auto at = text.find("%s");
    text.replace(at, 2, name);
    return text;
}

} // namespace

TRegistry::TRegistry(reg::RawRegistry& api) : api_(api) {}

// Only the current key is closed; the root is never closed here.
TRegistry::~TRegistry() {
    CloseKey();
}

reg::Key TRegistry::BaseKeyFor(const std::string& path) const {
    // For example "\Software" counts from root_, while "Software" counts from current_ when a key
    // is open.
    if (!path.empty() && path.front() == '\\') {
        return root_;
    }
    return current_ != 0 ? current_ : root_;
}

std::string TRegistry::ApiPath(const std::string& path) {
    // Only the one leading backslash goes: "\Software\X" reaches the API as "Software\X".
    if (!path.empty() && path.front() == '\\') {
        return path.substr(1);
    }
    return path;
}

bool TRegistry::Open(const std::string& path, bool canCreate, std::uint32_t access) {
    reg::Key opened = 0;
    const reg::Key base = BaseKeyFor(path);
    const long status = canCreate ? api_.CreateKey(base, ApiPath(path),
                                                   reg::REG_OPTION_NON_VOLATILE, access, &opened)
                                  : api_.OpenKey(base, ApiPath(path), 0, access, &opened);
    if (status != reg::ERROR_SUCCESS) {
        return false;
    }
    // The new key replaces the current one. The old handle is released here
    // rather than leaked; nothing refers to it any more.
    CloseKey();
    current_ = opened;
    return true;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    return Open(path, canCreate, access_);
}

bool TRegistry::OpenKeyReadOnly(const std::string& path) {
    return Open(path, false, reg::KEY_READ);
}

void TRegistry::CloseKey() {
    if (current_ != 0) {
        api_.CloseKey(current_);
        current_ = 0;
    }
}

std::string TRegistry::ReadString(const std::string& name) {
    std::uint32_t type = reg::REG_NONE;
    std::uint32_t size = 0;
    // The first query passes no buffer and learns only the type and size.
    if (!GetDataInfo(name, &type, &size)) {
        return {}; // no such value
    }
    if (size == 0) {
        return {};
    }
    if (type != reg::REG_SZ && type != reg::REG_EXPAND_SZ) {
        throw ERegistryException(Quoted("Invalid registry data type: \"%s\"", name));
    }
    // The value can change between the two queries, so the type is checked again and the data is
    // cut to the size actually fetched.
    std::string data(size, '\0');
    std::uint32_t fetched = size;
    if (api_.QueryValue(current_, name, &type, reinterpret_cast<std::uint8_t*>(data.data()),
                        &fetched) != reg::ERROR_SUCCESS ||
        (type != reg::REG_SZ && type != reg::REG_EXPAND_SZ)) {
        throw ERegistryException(Quoted("Failed to get data for value \"%s\"", name));
    }
    data.resize(fetched);
    if (!data.empty() && data.back() == '\0') {
        data.pop_back();
    }
    return data;
}

void TRegistry::WriteString(const std::string& name, const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
    // An empty text still stores one byte, its terminating zero.
    const auto size = static_cast<std::uint32_t>(text.size() + 1); // with the terminating zero
    if (api_.SetValue(current_, name, reg::REG_SZ, bytes, size) != reg::ERROR_SUCCESS) {
        throw ERegistryException(Quoted("Failed to set data for value \"%s\"", name));
    }
}

std::vector<std::string> TRegistry::GetKeyNames() {
    std::vector<std::string> names;
    GetKeyNames(names);
    return names;
}

bool TRegistry::GetKeyNames(std::vector<std::string>& names) {
    names.clear();
    const reg::Key key = current_ != 0 ? current_ : root_;
    std::uint32_t count = 0;
    std::uint32_t maxLen = 0;
    if (api_.QueryInfoKey(key, &count, &maxLen) != reg::ERROR_SUCCESS) {
        return false;
    }
    names.reserve(count);
    bool complete = true;
    // The count is taken once, and a name that cannot be read is skipped without stopping the
    // loop. Running out of items early still counts as complete.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        const long status = api_.EnumKey(key, i, &name);
        if (status == reg::ERROR_NO_MORE_ITEMS) {
            break; // keys were deleted since the count was taken
        }
        if (status == reg::ERROR_SUCCESS) {
            names.push_back(std::move(name));
        } else {
            complete = false;
        }
    }
    return complete;
}

bool TRegistry::GetDataInfo(const std::string& name, std::uint32_t* type, std::uint32_t* size) {
    return api_.QueryValue(current_, name, type, nullptr, size) == reg::ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& path) {
    return api_.DeleteKey(BaseKeyFor(path), ApiPath(path)) == reg::ERROR_SUCCESS;
}

} // namespace tarvex
