#pragma once

#include <ostream>
#include <string>
#include <vector>

// Writes a C++ source that defines the library's resource table (platform/ResourceTable.h).
class CResourceSourceWriter
{
public:
    void add(const std::string& type, int id, std::vector<unsigned char> bytes);
    void write(std::ostream& out) const;

private:
    struct Resource
    {
        std::string type;
        int id;
        std::vector<unsigned char> bytes;
    };
    std::vector<Resource> m_resources;
};
