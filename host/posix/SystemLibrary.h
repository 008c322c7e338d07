// System libraries that undulo-host needs only for some commands (the editor's window and its
// picture), opened by SONAME on first use so that processing and the other commands never load
// them. A library once opened stays loaded.
#pragma once

namespace hostSystem
{

// The library's function `name`, or null when the library or the function is missing.
void* findLibraryFunction(const char* soname, const char* name);

// Points `function` at the library's function `name`; false (and null) when it is missing.
template <typename T> bool findLibraryFunction(const char* soname, const char* name, T*& function)
{
    function = reinterpret_cast<T*>(findLibraryFunction(soname, name));
    return function != nullptr;
}

} // namespace hostSystem
