/*
 * Lets the parser tests work with strings and vectors instead of streams and caller-owned arrays.
 * A test calls parseText, which may throw, and then takes out copies that later readings do not
 * change.
 */
#pragma once

#include "description/CMemoryStream.h"
#include "description/XmlParser.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Small helpers that read texts into a parser and take its records out again.
inline void parseText(XmlParser& parser, std::string_view text)
{
    CMemoryStream stream(text.data(), text.size());
    parser.parse(stream);
}

// The vector is sized by the parser's own count first, because the getter fills an array that the
// caller provides.
inline std::vector<ParameterDescription> parametersOf(const XmlParser& parser)
{
    std::vector<ParameterDescription> records(parser.getParameterCount());
    parser.getParameterDescriptions(records.data(), static_cast<std::int32_t>(records.size()));
    return records;
}

inline std::vector<ControlDescription> controlsOf(const XmlParser& parser)
{
    std::vector<ControlDescription> records(parser.getControlCount());
    parser.getControlDescriptions(records.data(), static_cast<std::int32_t>(records.size()));
    return records;
}

inline std::vector<std::int32_t> resourceIdsOf(const XmlParser& parser)
{
    std::vector<std::int32_t> ids(parser.getResourceCount());
    parser.getResourceIds(ids.data(), static_cast<std::int32_t>(ids.size()));
    return ids;
}

// Returns the first record of that name and throws if there is none. The reference points into the
// given vector, which must outlive it.
template <typename Record> const Record& named(const std::vector<Record>& records, const char* name)
{
    for (const Record& record : records)
        if (std::strcmp(record.name, name) == 0)
            return record;
    throw std::out_of_range(std::string("no record named ") + name);
}
