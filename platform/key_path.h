// The names of a registry path, for the code that walks a path one key at a
// time.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::reg {

// The names between the path's backslashes, each a copy of its own. Empty
// names (doubled, leading or trailing backslashes) are skipped, as the
// registry API skips them.
inline std::vector<std::string> KeyPathNames(std::string_view path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            names.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

} // namespace tarvex::reg
