#pragma once

#include <cstdint>

class CBitmap;

// The bitmaps of one description, keyed by resource id. Slots run from the smallest id to the
// largest; ids that the description does not list are gaps (id -1, no bitmap).
class CBitmapTable
{
public:
    CBitmapTable() = default;
    ~CBitmapTable();
    CBitmapTable(const CBitmapTable&) = delete;
    CBitmapTable& operator=(const CBitmapTable&) = delete;

    // Loads the PNG resource of every listed id; defaultId -1 makes the smallest id the default.
    // With alpha true the bitmaps are drawn with their alpha channel.
    void load(const int32_t* ids, int32_t count, int32_t defaultId, bool alpha);
    // The bitmap of an id, or null outside the table or in a gap.
    CBitmap* get(int32_t id) const;
    CBitmap* getDefault() const { return get(m_nDefaultId); }
    // Drops the table's reference of every bitmap and empties the table.
    void releaseAll();

    int32_t getCount() const { return m_nCount; }
    int32_t getFirstId() const { return m_nFirstId; }

private:
    int32_t m_nDefaultId = -1;
    int32_t m_nFirstId = 0;
    int32_t m_nCount = 0;
    int32_t* m_pIds = nullptr;
    CBitmap** m_ppBitmaps = nullptr;
};
