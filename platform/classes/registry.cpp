#include "platform/classes/registry.h"

#include "platform/key_path.h"

#include <array>
#include <utility>

namespace tarvex {

namespace {

std::string Quoted(const char* format, const std::string& name) {
    // format holds one "%s", the value's name.
    std::string text(format);
    const auto at = text.find("%s");
    text.replace(at, 2, name);
    return text;
}

// The types a string is read from.
bool IsStringType(std::uint32_t type) {
    return type == reg::kRegSz || type == reg::kRegExpandSz;
}

// A read into this much room takes one call for nearly every value.
constexpr std::uint32_t kUsualValueSize = 256;

} // namespace

TRegistry::TRegistry(reg::RawRegistry& api) : api_(api) {}

TRegistry::~TRegistry() {
    CloseKey();
}

reg::Key TRegistry::BaseKeyFor(const std::string& path) const {
    if (!path.empty() && path.front() == '\\') {
        return root_;
    }
    return current_ != 0 ? current_ : root_;
}

std::string TRegistry::ApiPath(const std::string& path) {
    if (!path.empty() && path.front() == '\\') {
        return path.substr(1);
    }
    return path;
}

std::optional<NativePath> TRegistry::Native(const std::string& ansiPath) const {
    NativePath native;
    if (!api_.AnsiToUtf8(ansiPath, &native.text)) {
        return std::nullopt;
    }
    return native;
}

bool TRegistry::NativeName(const std::string& name, std::string* native) const {
    return api_.AnsiToUtf8(name, native);
}

bool TRegistry::IsLinkKey(reg::Key key) {
    // Only the type is asked for, so no data is fetched.
    std::uint32_t type = reg::kRegNone;
    const long status = api_.QueryValue(key, reg::kSymbolicLinkValue, &type, nullptr, nullptr);
    if (status == reg::kErrorFileNotFound) {
        return false;
    }
    // A key whose value cannot be asked about may be a link: it counts as one.
    return status != reg::kErrorSuccess || type == reg::kRegLink;
}

bool TRegistry::CurrentKeyIsLink() {
    return current_ != 0 && IsLinkKey(current_);
}

bool TRegistry::Walk(reg::Key base, const std::vector<std::string>& names, bool canCreate,
                     std::uint32_t lastAccess, reg::Key* key, reg::UniqueKey* owned) {
    // A path below a link key, even one opened as itself, leads into its
    // target. The current key may be one; a root never is.
    if (!names.empty() && base == current_ && IsLinkKey(base)) {
        return false;
    }
    reg::Key at = base;
    reg::UniqueKey held(0, reg::KeyCloser{&api_}); // at, when it is a handle of its own
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // A key on the way is only looked at (is it a link?) and, when keys
        // are to be made, made below.
        const std::uint32_t access =
            last ? lastAccess : reg::kKeyQueryValue | (canCreate ? reg::kKeyCreateSubKey : 0u);
        reg::Key next = 0;
        long status = api_.OpenKey(at, names[i], reg::kRegOptionOpenLink, access, &next);
        if (status == reg::kErrorFileNotFound && canCreate) {
            // Should a link appear under this name meanwhile, it is opened
            // as itself, not followed.
            status = api_.CreateKey(at, names[i], reg::kRegOptionOpenLink, access, &next);
        }
        held.Reset();
        if (status != reg::kErrorSuccess) {
            return false;
        }
        at = next;
        if (!reg::IsPredefinedKey(next)) {
            held.Reset(next);
        }
        if (!last && IsLinkKey(at)) {
            return false;
        }
    }
    *key = at;
    *owned = std::move(held);
    return true;
}

bool TRegistry::OpenKey(const NativePath& path, bool canCreate) {
    const reg::Key base = BaseKeyFor(path.text);
    const std::string apiPath = ApiPath(path.text);
    if (!apiPath.empty() && apiPath.front() == '\\') {
        return false; // the API refuses a path that begins with "\"
    }
    const std::vector<std::string> names = reg::KeyPathNames(apiPath);
    reg::Key opened = 0;
    reg::UniqueKey owned;
    if (names.empty()) {
        // The key the path counts from, opened anew.
        const long status =
            canCreate ? api_.CreateKey(base, "", reg::kRegOptionOpenLink, access_, &opened)
                      : api_.OpenKey(base, "", reg::kRegOptionOpenLink, access_, &opened);
        if (status != reg::kErrorSuccess) {
            return false;
        }
    } else {
        if (!Walk(base, names, canCreate, access_, &opened, &owned)) {
            return false;
        }
    }
    // The new key replaces the current one. The old handle is released here
    // rather than leaked; nothing refers to it any more.
    CloseKey();
    current_ = opened;
    owned.Release(); // the current key now
    return true;
}

reg::UniqueKey TRegistry::OpenHeldKey(const NativePath& path) {
    const std::string apiPath = ApiPath(path.text);
    const std::vector<std::string> names = reg::KeyPathNames(apiPath);
    reg::Key opened = 0;
    reg::UniqueKey owned(0, reg::KeyCloser{&api_}); // set by Walk only when it succeeds
    if (!names.empty() && apiPath.front() != '\\') {
        Walk(BaseKeyFor(path.text), names, false, access_, &opened, &owned);
    }
    return owned;
}

reg::UniqueKey TRegistry::OpenHeldSubKey(reg::Key key, const std::string& nativeName) {
    reg::Key opened = 0;
    if (nativeName.empty() || nativeName.find('\\') != std::string::npos ||
        api_.OpenKey(key, nativeName, reg::kRegOptionOpenLink, access_, &opened) !=
            reg::kErrorSuccess) {
        opened = 0;
    }
    return reg::UniqueKey(opened, reg::KeyCloser{&api_});
}

bool TRegistry::DeleteHeldKey(reg::Key key) {
    return api_.DeleteKey(key, "") == reg::kErrorSuccess;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    const auto native = Native(path);
    return native && OpenKey(*native, canCreate);
}

bool TRegistry::OpenKeyReadOnly(const std::string& path) {
    const auto native = Native(path);
    return native && OpenKeyReadOnly(*native);
}

bool TRegistry::OpenKeyReadOnly(const NativePath& path) {
    reg::Key opened = 0;
    if (api_.OpenKey(BaseKeyFor(path.text), ApiPath(path.text), 0, reg::kKeyRead, &opened) !=
        reg::kErrorSuccess) {
        return false;
    }
    CloseKey();
    current_ = opened;
    return true;
}

void TRegistry::CloseKey() {
    if (current_ != 0) {
        api_.CloseKey(current_);
        current_ = 0;
    }
}

std::string TRegistry::ReadNativeString(const std::string& name) {
    std::string nativeName;
    if (!NativeName(name, &nativeName)) {
        return {}; // a name the registry cannot spell names no value
    }
    std::string data(kUsualValueSize, '\0');
    std::uint32_t type = reg::kRegNone;
    std::uint32_t size = kUsualValueSize;
    long status = api_.QueryValue(current_, nativeName, &type,
                                  reinterpret_cast<std::uint8_t*>(data.data()), &size);
    while (status == reg::kErrorMoreData) {
        data.assign(size, '\0');
        status = api_.QueryValue(current_, nativeName, &type,
                                 reinterpret_cast<std::uint8_t*>(data.data()), &size);
    }
    if (status != reg::kErrorSuccess) {
        // Missing, or there but not to be had: the type and size tell.
        if (api_.QueryValue(current_, nativeName, &type, nullptr, &size) != reg::kErrorSuccess ||
            size == 0) {
            return {};
        }
        if (IsStringType(type)) {
            throw ERegistryException(Quoted("Failed to get data for value \"%s\"", name));
        }
    }
    if (size == 0) {
        return {};
    }
    if (!IsStringType(type)) {
        throw ERegistryDataTypeException(Quoted("Invalid registry data type: \"%s\"", name));
    }
    data.resize(size);
    if (data.back() == '\0') {
        data.pop_back();
    }
    return data;
}

RegText TRegistry::ReadText(const std::string& name) {
    RegText text;
    text.exact = api_.Utf8ToAnsi(ReadNativeString(name), &text.text);
    return text;
}

std::string TRegistry::ReadString(const std::string& name) {
    return ReadText(name).text;
}

void TRegistry::WriteString(const std::string& name, const std::string& text) {
    std::string nativeName;
    std::string data;
    if (!NativeName(name, &nativeName) || !api_.AnsiToUtf8(text, &data)) {
        throw ERegistryException(Quoted("Failed to set data for value \"%s\"", name));
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.c_str());
    const auto size = static_cast<std::uint32_t>(data.size() + 1); // with the terminating zero
    if (api_.SetValue(current_, nativeName, reg::kRegSz, bytes, size) != reg::kErrorSuccess) {
        throw ERegistryException(Quoted("Failed to set data for value \"%s\"", name));
    }
}

std::vector<std::string> TRegistry::GetKeyNames() {
    std::vector<std::string> names;
    GetKeyNames(names);
    return names;
}

bool TRegistry::GetKeyNames(std::vector<std::string>& names) {
    std::vector<std::string> native;
    bool complete = GetNativeKeyNames(native);
    names.clear();
    names.reserve(native.size());
    for (const std::string& name : native) {
        std::string ansi;
        if (api_.Utf8ToAnsi(name, &ansi)) {
            names.push_back(std::move(ansi));
        } else {
            complete = false; // no spelling in the code page names that key
        }
    }
    return complete;
}

bool TRegistry::GetNativeKeyNames(std::vector<std::string>& names) {
    return GetNativeKeyNames(current_ != 0 ? current_ : root_, names);
}

bool TRegistry::GetNativeKeyNames(reg::Key key, std::vector<std::string>& names) {
    names.clear();
    std::uint32_t count = 0;
    std::uint32_t maxLen = 0;
    if (api_.QueryInfoKey(key, &count, &maxLen) != reg::kErrorSuccess) {
        return false;
    }
    names.reserve(count);
    bool complete = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        const long status = api_.EnumKey(key, i, &name);
        if (status == reg::kErrorNoMoreItems) {
            break; // keys were deleted since the count was taken
        }
        if (status == reg::kErrorSuccess) {
            names.push_back(std::move(name));
        } else {
            complete = false;
        }
    }
    return complete;
}

std::string TRegistry::UpcaseKeyName(const std::string& nativeName) const {
    return api_.UpcaseKeyName(nativeName);
}

bool TRegistry::DeleteKey(const NativePath& path) {
    const reg::Key base = BaseKeyFor(path.text);
    const std::string apiPath = ApiPath(path.text);
    std::vector<std::string> names = reg::KeyPathNames(apiPath);
    if (names.empty() || apiPath.front() == '\\') {
        // The key of the base handle itself, or a path the API refuses.
        return api_.DeleteKey(base, apiPath) == reg::kErrorSuccess;
    }
    const std::string last = names.back();
    names.pop_back();
    reg::Key parent = base;
    reg::UniqueKey owned;
    if (!Walk(base, names, false, reg::kKeyQueryValue, &parent, &owned)) {
        return false;
    }
    if (!reg::IsPredefinedKey(parent) && IsLinkKey(parent)) {
        return false; // the key the last name is looked up in is a link
    }
    return api_.DeleteKey(parent, last) == reg::kErrorSuccess;
}

bool TRegistry::DeleteKey(const std::string& path) {
    const auto native = Native(path);
    return native && DeleteKey(*native);
}

} // namespace tarvex
