#include "host/Names.h"

#include <algorithm>
#include <cctype>
#include <string>

std::string toLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string lowerExtension(const std::string& path)
{
    const size_t nSlash = path.find_last_of('/');
    const size_t nDot = path.find_last_of('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return "";
    return toLower(path.substr(nDot + 1));
}

std::string trimSpaces(const std::string& text)
{
    const size_t nFirst = text.find_first_not_of(' ');
    if (nFirst == std::string::npos)
        return "";
    return text.substr(nFirst, text.find_last_not_of(' ') - nFirst + 1);
}

std::string counted(long long count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
