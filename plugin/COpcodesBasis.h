#pragma once

#include "description/ParameterDescription.h"

#include <atomic>
#include <cstdint>

// The parameter store: every parameter's description and current value. Values are kept in the
// parameter's own unit (plain); the host's normalised view (0 to 1) is converted with step
// snapping. Each tracked parameter carries one change mark per consumer, so that the processing
// path and the editor each see every change. Values, marks and the changed counts are atomics:
// the host's threads, the editor and the processing path share them without a lock.
class COpcodesBasis
{
public:
    // The consumers that take change marks.
    enum MarkConsumer : int32_t
    {
        kMarkProcessing = 0, // the processing path delivering values to the algorithm
        kMarkEditor = 1,     // the editor's idle refresh of polled controls
        kMarkConsumers = 2
    };

    explicit COpcodesBasis(int32_t count);
    virtual ~COpcodesBasis();
    COpcodesBasis(const COpcodesBasis&) = delete;
    COpcodesBasis& operator=(const COpcodesBasis&) = delete;

    // value = plain; a tracked parameter is marked changed for every consumer.
    virtual void setValue(int32_t index, float plain);
    // getValue, then clears the consumer's mark of a tracked parameter.
    virtual float takeValue(int32_t index, int32_t consumer = kMarkProcessing);
    virtual float getValue(int32_t index) const;
    virtual void setNormalized(int32_t index, float x);
    virtual float takeNormalized(int32_t index, int32_t consumer = kMarkProcessing);
    virtual float getNormalized(int32_t index) const;
    // size 0 means the record's size. Copies are bounded by the parameter's data block.
    virtual void setData(int32_t index, const void* data, int32_t size, int32_t offset);
    virtual void takeData(int32_t index, void* data, int32_t size, int32_t offset,
                          int32_t consumer = kMarkProcessing);
    virtual void getData(int32_t index, void* data, int32_t size, int32_t offset) const;
    // Sets the mark of every consumer.
    virtual void markChanged(int32_t index);
    virtual void clearChanged(int32_t index, int32_t consumer = kMarkProcessing);
    // Installs a record at its own index (outside the store: ignored).
    virtual void defineParameter(const ParameterDescription& record);

    // keepValues false: the records replace the parameters with their values. keepValues true:
    // each parameter keeps its value (and data block); only data parameters are redefined.
    void defineParameters(ParameterDescription* records, int32_t count, bool keepValues);
    // Marks every tracked parameter changed and clears the others, for one consumer.
    void resetChangedMarks(int32_t consumer = kMarkProcessing);
    bool isChanged(int32_t index, int32_t consumer = kMarkProcessing) const;
    // Number of parameters whose mark of this consumer is set.
    int32_t getChangedCount(int32_t consumer = kMarkProcessing) const;
    bool isData(int32_t index) const;
    int32_t getSize(int32_t index) const;
    float toNormalized(int32_t index, float plain) const;
    float toPlain(int32_t index, float x) const;
    float getStepCount(int32_t index) const;
    float getDefaultPlain(int32_t index) const;
    float getDefaultNormalized(int32_t index) const;
    // A plain value limited to the parameter's range; NaN gives the minimum.
    float limitToRange(int32_t index, float plain) const;
    float getMin(int32_t index) const;
    float getMax(int32_t index) const;

    int32_t getCount() const { return m_nParams; }
    // Texts of a record (empty outside the store); at most 63 characters each.
    const char* getName(int32_t index) const;
    const char* getFriendlyName(int32_t index) const;
    const char* getLabel(int32_t index) const;
    // For the editor: -1 outside the store.
    int32_t getStyle(int32_t index) const;
    int32_t getTrackCount(int32_t index) const;
    void setControlIndex(int32_t index, int32_t control);
    int32_t getControlIndex(int32_t index) const;
    // Whether the description declared its texts UTF-8 (false outside the store).
    bool isUtf8(int32_t index) const;
    bool isTracked(int32_t index) const;
    // A copy of the record with its current value and the processing mark; false outside.
    bool getDescription(int32_t index, ParameterDescription& out) const;

    // Program loads in progress; while above 0 the processing path delivers nothing.
    void beginLoading() { m_nLoading.fetch_add(1); }
    void endLoading();
    bool isLoading() const { return m_nLoading.load() > 0; }

protected:
    bool isValidIndex(int32_t index) const { return index >= 0 && index < m_nParams; }
    // Bytes of a data copy at offset that stay inside the parameter's block (size 0: the whole
    // block); -1 when there is nothing to copy.
    int32_t boundedDataSize(int32_t index, const void* data, int32_t size, int32_t offset) const;

    unsigned char** m_ppData = nullptr;
    int32_t m_nParams = 0;
    std::atomic<int32_t> m_nChanged[kMarkConsumers];
    std::atomic<int16_t> m_nLoading{0};
    ParameterDescription* m_pRecords = nullptr;
    // The shared state of each record, kept beside it so that it can be atomic.
    std::atomic<float>* m_pValues = nullptr;
    std::atomic<int32_t>* m_pMarks[kMarkConsumers] = {};
};
