#pragma once

#include <stdexcept>
#include <string>

// A failure while reading a description: malformed XML ("<message> at line <n>"), a missing
// resource ("Resource Not Found") or a background that names no resource.
class CDescriptionError : public std::runtime_error
{
public:
    explicit CDescriptionError(const std::string& text) : std::runtime_error(text) {}

    std::string text() const { return what(); }
};
