// The dynamic symbols that a built shared library defines, as the system's nm lists them.
#pragma once

#include <cstdio>
#include <set>
#include <string>

// Empty when nm cannot be run on the library.
inline std::set<std::string> definedDynamicSymbols(const std::string& library)
{
    std::set<std::string> symbols;
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return symbols;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
    {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3)
            symbols.insert(name);
    }
    pclose(pipe);
    return symbols;
}
