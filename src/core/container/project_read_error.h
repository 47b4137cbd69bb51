#pragma once

#include <stdexcept>
#include <string>

namespace vantrelle {

// A project file that cannot be used. The message is the reason shown to the user; the reader
// catches it at its entry and records the message.
class ProjectReadError : public std::runtime_error {
public:
    explicit ProjectReadError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace vantrelle
