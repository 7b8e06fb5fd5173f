#include "assoc/file_types.h"

#include "assoc/key_names.h"

namespace tarvex {

const FileType* FindFileTypeByToken(std::string_view text) {
    for (const FileType& type : kFileTypes) {
        if (text.find(type.token) != std::string_view::npos) {
            return &type;
        }
    }
    return nullptr;
}

bool IsTarvexProgId(const std::string& progIdName) {
    for (const FileType& type : kFileTypes) {
        if (SameKeyName(progIdName, std::string(type.progId))) {
            return true;
        }
    }
    return false;
}

} // namespace tarvex
