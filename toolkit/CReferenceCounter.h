// The toolkit's object model: views, controls, bitmaps and tooltip support are created with one
// reference; remember() adds one, forget() drops one and deletes the object at zero.
#pragma once

#include <cstdint>

class CReferenceCounter
{
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    virtual void remember() { ++m_nReferences; }
    virtual void forget()
    {
        if (--m_nReferences <= 0)
            delete this;
    }
    std::int32_t getNbReference() const { return m_nReferences; }
    virtual ~CReferenceCounter() = default;

private:
    std::int32_t m_nReferences = 1;
};
