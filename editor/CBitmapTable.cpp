/*
 * Keeps bitmaps in an array indexed by id minus the smallest id, so that get needs just a
 * subtraction and a range check. load sorts the ids, sizes the array with slotCount and puts null
 * into gaps; readSize applies the same limit without building a table. load and the destructor
 * both empty the table through releaseAll.
 */
#include "editor/CBitmapTable.h"

#include "toolkit/CBitmap.h"

#include <algorithm>
#include <vector>

CBitmapTable::~CBitmapTable()
{
    releaseAll();
}

void CBitmapTable::load(const int32_t* ids, int32_t count, int32_t defaultId, bool alpha)
{
    releaseAll();
    if (!ids || count <= 0)
        return;
    std::vector<int32_t> sorted(ids, ids + count);
    std::sort(sorted.begin(), sorted.end());
    m_nFirstId = sorted.front();
    m_nDefaultId = defaultId == -1 ? m_nFirstId : defaultId;
    // Ids 100 and 103 give four slots, of which 101 and 102 are gaps. An id listed twice still
    // gets one bitmap, since the loop runs over slots.
    m_nCount = slotCount(m_nFirstId, sorted.back());
    m_pIds = new int32_t[m_nCount];
    m_ppBitmaps = new CBitmap*[m_nCount];
    for (int32_t slot = 0; slot < m_nCount; ++slot)
    {
        const int32_t id = m_nFirstId + slot;
        if (std::binary_search(sorted.begin(), sorted.end(), id))
        {
            m_pIds[slot] = id;
            m_ppBitmaps[slot] = new CBitmap(id);
            m_ppBitmaps[slot]->setNoAlpha(!alpha);
        }
        else
        {
            m_pIds[slot] = -1;
            m_ppBitmaps[slot] = nullptr;
        }
    }
}

int32_t CBitmapTable::slotCount(int32_t firstId, int32_t lastId)
{
    // Computed in 64 bits, because the difference of two 32-bit ids can overflow.
    const int64_t span = static_cast<int64_t>(lastId) - firstId + 1;
    return static_cast<int32_t>(std::min<int64_t>(span, 65536));
}

bool CBitmapTable::readSize(const int32_t* ids, int32_t count, int32_t id, int32_t& width,
                            int32_t& height)
{
    width = height = 0;
    if (!ids || count <= 0 || id < 0 || std::find(ids, ids + count, id) == ids + count)
        return false;
    const auto [first, last] = std::minmax_element(ids, ids + count);
    // With smallest id 1, id 70000 has offset 69999, beyond the 65536 slots that load would make.
    if (static_cast<int64_t>(id) - *first >= slotCount(*first, *last))
        return false;
    CBitmap::readSize(id, width, height);
    return true;
}

CBitmap* CBitmapTable::get(int32_t id) const
{
    const int64_t slot = static_cast<int64_t>(id) - m_nFirstId;
    if (id < 0 || slot < 0 || slot >= m_nCount)
        return nullptr;
    return m_ppBitmaps[slot];
}

void CBitmapTable::releaseAll()
{
    for (int32_t slot = 0; slot < m_nCount; ++slot)
    {
        if (m_ppBitmaps[slot])
            m_ppBitmaps[slot]->forget();
    }
    delete[] m_ppBitmaps;
    delete[] m_pIds;
    m_ppBitmaps = nullptr;
    m_pIds = nullptr;
    m_nCount = 0;
}
