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
    // The size that load() of the same ids would give bitmap `id`, read from its PNG header
    // without decoding anything: false when such a table would hold no bitmap for the id;
    // 0 × 0 when its resource is missing or its header damaged, as the empty bitmap load() makes.
    static bool readSize(const int32_t* ids, int32_t count, int32_t id, int32_t& width,
                         int32_t& height);
    // The bitmap of an id, or null outside the table or in a gap.
    CBitmap* get(int32_t id) const;
    CBitmap* getDefault() const { return get(m_nDefaultId); }
    // Drops the table's reference of every bitmap and empties the table.
    void releaseAll();

    int32_t getCount() const { return m_nCount; }
    int32_t getFirstId() const { return m_nFirstId; }

private:
    // Slots from the smallest id on: a description's ids are resource numbers (16 bits), so the
    // span stays small; a wider one is cut rather than allocated.
    static int32_t slotCount(int32_t firstId, int32_t lastId);

    int32_t m_nDefaultId = -1;
    int32_t m_nFirstId = 0;
    int32_t m_nCount = 0;
    int32_t* m_pIds = nullptr;
    CBitmap** m_ppBitmaps = nullptr;
};
