/*
 * Keeps a table of parameters as parallel arrays: a record, an atomic value, an optional data
 * block and one change mark per consumer. Setting a tracked parameter raises its mark for every
 * consumer; the take functions clear the mark of one consumer and then read, while the get
 * functions leave marks alone. m_nChanged counts the raised marks per consumer, so a consumer can
 * learn whether there is work without scanning. defineParameter() fills a slot, computes its
 * derived fields and allocates its block. Parameter indexes are checked before the arrays are
 * touched.
 */
#include "plugin/COpcodesBasis.h"

#include <cmath>
#include <cstring>

namespace
{
const char kEmptyText[] = "";
}

COpcodesBasis::COpcodesBasis(int32_t count) : m_nParams(count > 0 ? count : 0)
{
    m_pRecords = new ParameterDescription[m_nParams];
    // The trailing parentheses null the pointers. Without them the destructor and
    // defineParameter() would delete garbage.
    m_ppData = new unsigned char*[m_nParams]();
    m_pValues = new std::atomic<float>[m_nParams];
    for (int32_t c = 0; c < kMarkConsumers; ++c)
    {
        m_nChanged[c].store(0);
        m_pMarks[c] = new std::atomic<int32_t>[m_nParams];
    }
    for (int32_t i = 0; i < m_nParams; ++i)
    {
        m_pValues[i].store(m_pRecords[i].value);
        // Nothing is counted as changed before a record is defined.
        for (int32_t c = 0; c < kMarkConsumers; ++c)
            m_pMarks[c][i].store(0);
    }
}

COpcodesBasis::~COpcodesBasis()
{
    for (int32_t i = 0; i < m_nParams; ++i)
        delete[] m_ppData[i];
    delete[] m_ppData;
    for (int32_t c = 0; c < kMarkConsumers; ++c)
        delete[] m_pMarks[c];
    delete[] m_pValues;
    delete[] m_pRecords;
}

void COpcodesBasis::setValue(int32_t index, float plain)
{
    if (!isValidIndex(index))
        return;
    // The value first, then the mark: a consumer that clears the mark before it reads the value
    // can never miss a change.
    m_pValues[index].store(plain);
    // The value is stored as given; a caller that needs it within the range has to use
    // limitToRange() first.
    if (m_pRecords[index].notify)
        markChanged(index);
}

float COpcodesBasis::takeValue(int32_t index, int32_t consumer)
{
    if (!isValidIndex(index))
        return 0.0f;
    // A change that lands between the clear and the read is returned now and marked again, so it
    // may be delivered twice but is not lost.
    if (m_pRecords[index].notify)
        clearChanged(index, consumer);
    return getValue(index);
}

float COpcodesBasis::getValue(int32_t index) const
{
    return isValidIndex(index) ? m_pValues[index].load() : 0.0f;
}

void COpcodesBasis::setNormalized(int32_t index, float x)
{
    // toPlain() rounds stepped parameters, so getNormalized() may return a slightly different
    // number than was set.
    if (isValidIndex(index))
        setValue(index, toPlain(index, x));
}

float COpcodesBasis::takeNormalized(int32_t index, int32_t consumer)
{
    if (!isValidIndex(index))
        return 0.0f;
    return toNormalized(index, takeValue(index, consumer));
}

float COpcodesBasis::getNormalized(int32_t index) const
{
    if (!isValidIndex(index))
        return 0.0f;
    return toNormalized(index, getValue(index));
}

// The number of bytes that may be copied, or -1 to refuse. Size 0 asks for the whole block, and a
// request past the end is cut: with a block of 16 and offset 12, both size 8 and size 0 give 4. An
// offset equal to the block size is accepted and gives 0.
int32_t COpcodesBasis::boundedDataSize(int32_t index, const void* data, int32_t size,
                                       int32_t offset) const
{
    if (!isValidIndex(index) || !data || !m_ppData[index])
        return -1;
    const int32_t blockSize = m_pRecords[index].size;
    if (size == 0)
        size = blockSize;
    if (offset < 0 || size < 0 || offset > blockSize)
        return -1;
    // Comparing with the remainder avoids the sum offset + size, which could overflow.
    return size > blockSize - offset ? blockSize - offset : size;
}

void COpcodesBasis::setData(int32_t index, const void* data, int32_t size, int32_t offset)
{
    const int32_t bytes = boundedDataSize(index, data, size, offset);
    if (bytes < 0)
        return;
    std::memcpy(m_ppData[index] + offset, data, static_cast<size_t>(bytes));
    if (m_pRecords[index].notify)
        markChanged(index);
}

void COpcodesBasis::takeData(int32_t index, void* data, int32_t size, int32_t offset,
                             int32_t consumer)
{
    if (!isValidIndex(index))
        return;
    // The mark is cleared before the copy, as in takeValue(), and also when getData() then refuses
    // the arguments.
    if (m_pRecords[index].notify)
        clearChanged(index, consumer);
    getData(index, data, size, offset);
}

void COpcodesBasis::getData(int32_t index, void* data, int32_t size, int32_t offset) const
{
    const int32_t bytes = boundedDataSize(index, data, size, offset);
    if (bytes < 0)
        return;
    std::memcpy(data, m_ppData[index] + offset, static_cast<size_t>(bytes));
}

void COpcodesBasis::markChanged(int32_t index)
{
    if (!isValidIndex(index))
        return;
    // Each transition of a mark is counted exactly once, whichever thread makes it.
    for (int32_t c = 0; c < kMarkConsumers; ++c)
    {
        // exchange returns the old mark, so two changes before a take raise the count by 1, not 2.
        if (m_pMarks[c][index].exchange(1) == 0)
            m_nChanged[c].fetch_add(1);
    }
}

void COpcodesBasis::clearChanged(int32_t index, int32_t consumer)
{
    if (!isValidIndex(index) || consumer < 0 || consumer >= kMarkConsumers)
        return;
    // Clearing a mark that is already down leaves the count alone.
    if (m_pMarks[consumer][index].exchange(0) == 1)
        m_nChanged[consumer].fetch_sub(1);
}

void COpcodesBasis::defineParameter(const ParameterDescription& record)
{
    // The record's own index picks the slot, not its position in a list.
    const int32_t index = record.index;
    if (!isValidIndex(index))
        return;
    ParameterDescription& slot = m_pRecords[index];
    slot = record;

    // The old block is freed here, so no other thread may be copying this parameter's data
    // meanwhile.
    delete[] m_ppData[index];
    m_ppData[index] = nullptr;
    // Any size but one float makes a data parameter with a zeroed block of that size.
    if (slot.size > 0 && slot.size != 4)
        m_ppData[index] = new unsigned char[static_cast<size_t>(slot.size)]();

    // Derived fields replace whatever the record carried. Min 0, max 10 and step 2 give invRange
    // 0.1 and steps 5; steps 0 stands for a continuous parameter.
    const float range = slot.max - slot.min;
    slot.invRange = (range == 1.0f) ? 1.0f : 1.0f / range;
    slot.steps = (slot.step > 0.0f) ? range / slot.step : 0.0f;

    // The text getters hand out these arrays directly, so each must end in a zero even if the
    // record filled it completely.
    slot.name[sizeof(slot.name) - 1] = 0;
    slot.friendlyName[sizeof(slot.friendlyName) - 1] = 0;
    slot.label[sizeof(slot.label) - 1] = 0;

    // Stored directly instead of through setValue(), which would mark every tracked record
    // regardless of its dirty flag.
    m_pValues[index].store(slot.value);
    // A tracked record arrives marked changed (as the description's records are).
    for (int32_t c = 0; c < kMarkConsumers; ++c)
    {
        if (slot.notify && slot.dirty)
        {
            if (m_pMarks[c][index].exchange(1) == 0)
                m_nChanged[c].fetch_add(1);
        }
        else
        {
            // Drops a mark left over from an earlier definition of this slot.
            clearChanged(index, c);
        }
    }
}

void COpcodesBasis::defineParameters(ParameterDescription* records, int32_t count, bool keepValues)
{
    if (!records)
        return;
    const int32_t n = count < m_nParams ? count : m_nParams;
    for (int32_t i = 0; i < n; ++i)
    {
        if (!keepValues)
        {
            defineParameter(records[i]);
            continue;
        }
        // Reading the value must not take a consumer's mark: a change not yet delivered would
        // be lost.
        records[i].value = getValue(i);
        if (isData(i))
        {
            // defineParameter() replaces the block, so its contents are carried across in a copy.
            // When a block grows from 8 to 16 bytes, the first 8 survive and the rest are zero;
            // when it shrinks, the tail is dropped. The extra byte keeps the copy's allocation
            // non-empty for size 0.
            const int32_t size = records[i].size > 0 ? records[i].size : 0;
            unsigned char* saved = new unsigned char[static_cast<size_t>(size) + 1]();
            getData(i, saved, size < getSize(i) ? size : getSize(i), 0);
            defineParameter(records[i]);
            setData(i, saved, size < getSize(i) ? size : getSize(i), 0);
            delete[] saved;
        }
    }
}

// Despite the name this raises the marks: afterwards every tracked parameter counts as changed for
// this consumer, which will then fetch them all again. The other consumers are unaffected.
void COpcodesBasis::resetChangedMarks(int32_t consumer)
{
    if (consumer < 0 || consumer >= kMarkConsumers)
        return;
    for (int32_t i = 0; i < m_nParams; ++i)
    {
        if (m_pRecords[i].notify)
        {
            if (m_pMarks[consumer][i].exchange(1) == 0)
                m_nChanged[consumer].fetch_add(1);
        }
        else
        {
            clearChanged(i, consumer);
        }
    }
}

bool COpcodesBasis::isChanged(int32_t index, int32_t consumer) const
{
    if (!isValidIndex(index) || consumer < 0 || consumer >= kMarkConsumers)
        return false;
    return m_pMarks[consumer][index].load() != 0;
}

// Marks flip before the count follows, so while other threads write the number can briefly differ
// from the marks.
int32_t COpcodesBasis::getChangedCount(int32_t consumer) const
{
    if (consumer < 0 || consumer >= kMarkConsumers)
        return 0;
    return m_nChanged[consumer].load();
}

bool COpcodesBasis::isData(int32_t index) const
{
    // A size of 0 also counts as data, although such a parameter has no block and its copies are
    // refused.
    return isValidIndex(index) && m_pRecords[index].size != 4;
}

int32_t COpcodesBasis::getSize(int32_t index) const
{
    if (!isValidIndex(index))
        return 0;
    return m_pRecords[index].size > 0 ? m_pRecords[index].size : 0;
}

float COpcodesBasis::toNormalized(int32_t index, float plain) const
{
    if (!isValidIndex(index))
        return 0.0f;
    const ParameterDescription& r = m_pRecords[index];
    // The result is not limited: with min -10 and max 10, plain 0 gives 0.5 and plain 20 gives
    // 1.5.
    return (plain - r.min) * r.invRange;
}

float COpcodesBasis::toPlain(int32_t index, float x) const
{
    if (!isValidIndex(index))
        return 0.0f;
    const ParameterDescription& r = m_pRecords[index];
    if (r.steps > 0.0f)
    {
        // Rounds to the nearest step. With min 0, step 2 and 5 steps, x = 0.33 scales to 1.65,
        // rounds to step 2 and gives 4.
        const float scaled = x * r.steps;
        const double k = std::floor(static_cast<double>(scaled) + 0.5);
        float v = static_cast<float>(k) * r.step + r.min;
        // Less than one step away from a zero minimum is exactly zero.
        if (r.min == 0.0f && std::fabs(v) - r.step < -0.000001)
            v = 0.0f;
        return v;
    }
    return (r.max - r.min) * x + r.min;
}

float COpcodesBasis::getStepCount(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].steps : 0.0f;
}

float COpcodesBasis::getDefaultPlain(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].defaultValue : 0.0f;
}

float COpcodesBasis::getDefaultNormalized(int32_t index) const
{
    return isValidIndex(index) ? toNormalized(index, m_pRecords[index].defaultValue) : 0.0f;
}

float COpcodesBasis::limitToRange(int32_t index, float plain) const
{
    if (!isValidIndex(index))
        return 0.0f;
    const ParameterDescription& r = m_pRecords[index];
    // NaN fails both comparisons below and would pass through unchanged, so it is caught first.
    if (std::isnan(plain))
        return r.min;
    if (plain > r.max)
        plain = r.max;
    if (plain < r.min)
        plain = r.min;
    return plain;
}

float COpcodesBasis::getMin(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].min : 0.0f;
}

float COpcodesBasis::getMax(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].max : 0.0f;
}

const char* COpcodesBasis::getName(int32_t index) const
{
    // The pointer leads into the record itself: it lives as long as this object, but redefining
    // the parameter changes the text behind it.
    return isValidIndex(index) ? m_pRecords[index].name : kEmptyText;
}

const char* COpcodesBasis::getFriendlyName(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].friendlyName : kEmptyText;
}

const char* COpcodesBasis::getLabel(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].label : kEmptyText;
}

int32_t COpcodesBasis::getStyle(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].style : -1;
}

int32_t COpcodesBasis::getTrackCount(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].nTracks : -1;
}

void COpcodesBasis::setControlIndex(int32_t index, int32_t control)
{
    // The control index lives in the record, so a later defineParameter() overwrites it with the
    // new record's.
    if (isValidIndex(index))
        m_pRecords[index].controlIndex = control;
}

int32_t COpcodesBasis::getControlIndex(int32_t index) const
{
    return isValidIndex(index) ? m_pRecords[index].controlIndex : -1;
}

bool COpcodesBasis::isUtf8(int32_t index) const
{
    return isValidIndex(index) && m_pRecords[index].utf8 != 0;
}

bool COpcodesBasis::isTracked(int32_t index) const
{
    return isValidIndex(index) && m_pRecords[index].notify != 0;
}

bool COpcodesBasis::getDescription(int32_t index, ParameterDescription& out) const
{
    if (!isValidIndex(index))
        return false;
    out = m_pRecords[index];
    // The stored record still holds the value and dirty flag it was defined with, so the live ones
    // are filled in. The dirty flag reflects the kMarkProcessing consumer only.
    out.value = getValue(index);
    out.dirty = isChanged(index, kMarkProcessing) ? 1 : 0;
    return true;
}

void COpcodesBasis::endLoading()
{
    int16_t loading = m_nLoading.load();
    // Counts down but not below zero. A failed exchange reloads `loading`, so if two threads start
    // from 1, one stores 0 and the other sees 0 and stops.
    while (loading > 0 && !m_nLoading.compare_exchange_weak(loading, loading - 1))
    {
    }
}
