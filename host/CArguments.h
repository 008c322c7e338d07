// The arguments of one sub-command: positional arguments and --options, with values given as
// "--name value" or "--name=value".
#pragma once

#include <map>
#include <string>
#include <vector>

class CArguments
{
public:
    struct Option
    {
        const char* name; // without the leading dashes
        bool takesValue;
    };

    // Throws CHostError (usage) for an unknown option or a missing value.
    CArguments(const std::string& command, const std::vector<std::string>& args,
               const std::vector<Option>& options);

    const std::vector<std::string>& getPositional() const { return m_positional; }
    bool has(const std::string& name) const { return m_values.count(name) != 0; }
    // Every value given for name, in order.
    std::vector<std::string> getAll(const std::string& name) const;
    // Every option with its value, in the order given.
    const std::vector<std::pair<std::string, std::string>>& getOrdered() const { return m_ordered; }
    // The last value given for name, or fallback.
    std::string get(const std::string& name, const std::string& fallback = "") const;

    // Throws unless exactly count positional arguments were given.
    void expectPositional(size_t count, const std::string& names) const;

    // Parses a whole decimal integer within [low, high]; throws a usage error naming what.
    static long parseInteger(const std::string& text, long low, long high, const std::string& what);

private:
    std::string m_command;
    std::vector<std::string> m_positional;
    std::multimap<std::string, std::string> m_values;
    std::vector<std::pair<std::string, std::string>> m_ordered;
};
