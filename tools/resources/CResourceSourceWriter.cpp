#include "tools/resources/CResourceSourceWriter.h"

#include <algorithm>
#include <cstdio>

void CResourceSourceWriter::add(const std::string& type, int id, std::vector<unsigned char> bytes)
{
    m_resources.push_back({type, id, std::move(bytes)});
}

void CResourceSourceWriter::write(std::ostream& out) const
{
    out << "// Generated at build time from resources/; do not edit.\n"
           "#include \"platform/ResourceTable.h\"\n\nnamespace\n{\n";
    for (std::size_t r = 0; r < m_resources.size(); ++r)
    {
        const std::vector<unsigned char>& bytes = m_resources[r].bytes;
        // An empty resource still needs an array of one byte; its size says 0.
        out << "alignas(16) const unsigned char kResource" << r << "["
            << std::max<std::size_t>(bytes.size(), 1) << "] = {";
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02X,", bytes[i]);
            out << (i % 16 == 0 ? "\n    " : " ") << text;
        }
        out << (bytes.empty() ? "0};\n" : "\n};\n");
    }
    out << "} // namespace\n\nnamespace platform\n{\n\n"
           "extern const ResourceTableEntry kResourceTable[] = {\n";
    for (std::size_t r = 0; r < m_resources.size(); ++r)
        out << "    {\"" << m_resources[r].type << "\", " << m_resources[r].id << ", kResource" << r
            << ", " << m_resources[r].bytes.size() << "},\n";
    if (m_resources.empty())
        out << "    {\"\", -1, nullptr, 0},\n";
    out << "};\nextern const std::size_t kResourceTableSize = " << m_resources.size()
        << ";\n\n} // namespace platform\n";
}
