/*
 * Searches the table in its order, so the first match wins: "qpinc" gives .qpi rather than .inc.
 */
#include "assoc/file_types.h"

namespace tarvex {

const FileType* FindFileTypeByToken(std::string_view text) {
    for (const FileType& type : kFileTypes) {
        if (text.find(type.token) != std::string_view::npos) {
            return &type;
        }
    }
    return nullptr;
}

} // namespace tarvex
