// Tables of a library's functions, for libraries that are called through pointers (loaded only
// when needed on Linux, linked on Windows). A table is declared from a list macro that names
// each function once: `LIST(X)` expands to `X(first) X(second) ...`, so that every member has
// the type of the library's own declaration and the name it is looked up by.
#pragma once

// One member of a table: a pointer of the function's (or variable's) own type, null until set.
#define UNDULO_TABLE_MEMBER(name) decltype(&::name) name = nullptr;

// One member of a table's initialiser where the library is linked in: the function itself.
#define UNDULO_TABLE_LINKED(name) &::name,
