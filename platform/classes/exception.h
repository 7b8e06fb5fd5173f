// The project's base exception class: an error with a message text. The
// application object's error report shows Message().
#pragma once

#include <stdexcept>
#include <string>

namespace tarvex {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

} // namespace tarvex
