/*
 * Sorts a sub-command's arguments in one pass of the constructor, then answers look-ups from what
 * it stored. Each option goes into two containers: a multimap for finding values by name, and a
 * vector that keeps the order across different names. Mistakes by the user are thrown as
 * CHostError with the usage code.
 */
#include "host/CArguments.h"

#include "host/CHostError.h"

#include <cerrno>
#include <cstdlib>

CArguments::CArguments(const std::string& command, const std::vector<std::string>& args,
                       const std::vector<Option>& options)
    : m_command(command)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // "-", "-x" and a bare "--" are all positional, and "--" does not end the options.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0)
        {
            m_positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::string value;
        bool bHasValue = false;
        // The first '=' splits, so "--set=a=b" gives the name "set" and the value "a=b".
        const size_t nEquals = name.find('=');
        if (nEquals != std::string::npos)
        {
            value = name.substr(nEquals + 1);
            name.resize(nEquals);
            bHasValue = true;
        }
        const Option* pOption = nullptr;
        for (const Option& option : options)
            if (name == option.name)
                pOption = &option;
        if (!pOption)
            throw CHostError("unknown option '--" + name + "' for '" + command + "'",
                             CHostError::kUsage);
        if (pOption->takesValue && !bHasValue)
        {
            if (i + 1 >= args.size())
                throw CHostError("option '--" + name + "' needs a value", CHostError::kUsage);
            // The next argument is taken as it stands, even if it starts with dashes, and skipped
            // by the loop.
            value = args[++i];
        }
        else if (!pOption->takesValue && bHasValue)
            throw CHostError("option '--" + name + "' takes no value", CHostError::kUsage);
        m_values.emplace(name, value);
        m_ordered.emplace_back(name, value);
    }
}

std::vector<std::string> CArguments::getAll(const std::string& name) const
{
    std::vector<std::string> values;
    auto range = m_values.equal_range(name);
    // A multimap keeps equal keys in the order of insertion, which lets get take the last as the
    // latest given.
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

std::string CArguments::get(const std::string& name, const std::string& fallback) const
{
    const std::vector<std::string> values = getAll(name);
    return values.empty() ? fallback : values.back();
}

void CArguments::expectPositional(size_t count, const std::string& names) const
{
    if (m_positional.size() != count)
        throw CHostError("'" + m_command + "' expects " + names + " (try 'undulo-host " +
                             m_command + " --help')",
                         CHostError::kUsage);
}

long CArguments::parseInteger(const std::string& text, long low, long high, const std::string& what)
{
    char* pEnd = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long nValue = std::strtol(text.c_str(), &pEnd, 10);
    // Empty text needs its own test, since strtol then stops at the terminator just as after a
    // full number; "12x" stops at the x.
    if (text.empty() || *pEnd != 0 || errno == ERANGE || nValue < low || nValue > high)
        throw CHostError(what + " must be a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + ", not '" + text + "'",
                         CHostError::kUsage);
    return nValue;
}
