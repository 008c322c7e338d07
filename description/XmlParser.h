#pragma once

#include "description/ControlDescription.h"
#include "description/IByteStream.h"
#include "description/ParameterDescription.h"
#include "description/ResourceEntry.h"
#include "description/expatpp.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Reads description documents into parameter records, control records, bitmap resource ids and
// the background id. One parser may read many texts; parameters, resources, the background name,
// the encoding and the container count carry over, controls come from the last reading.
class XmlParser : public expatpp
{
public:
    XmlParser();
    ~XmlParser() override;

    // Reads one text, up to its end or its first NUL byte. Raises CDescriptionError
    // ("<expat's message> at line <n>") on malformed XML, and also when memory runs out or the
    // document asks for more than kMaxParameters parameters; what was read before stays.
    void parse(IByteStream& input);

    // Id of the resource named by the last template's "background". Raises CDescriptionError
    // when no resource has that name.
    std::int32_t getBackgroundId() const;

    std::int32_t getResourceCount() const;
    // Copies at most count ids, in declaration order.
    void getResourceIds(std::int32_t* ids, std::int32_t count) const;

    std::int32_t getControlCount() const;
    // Copies at most count records.
    void getControlDescriptions(ControlDescription* records, std::int32_t count) const;

    std::int32_t getParameterCount() const;
    // Copies at most count records.
    void getParameterDescriptions(ParameterDescription* records, std::int32_t count) const;

    // Upper limit of parameter records; a document that asks for more is a description error.
    static constexpr std::int32_t kMaxParameters = 4096;

    void onStartElement(const XML_Char* name, const XML_Char** attributes) override;
    void onEndElement(const XML_Char* name) override;

private:
    void readPieces(IByteStream& input);
    void finishReading();
    [[noreturn]] void throwExpatError() const;
    void readEncoding(const XML_Char** attributes);
    void readParameter(const XML_Char** attributes);
    void enterParameter(const ParameterDescription& record);
    void readResource(const XML_Char** attributes);
    void readTemplate(const XML_Char** attributes);
    void readControl(const XML_Char* name, const XML_Char** attributes);
    void bindParameter(ControlDescription& control, const char* parameterName);
    void applyToolTip(ControlDescription& control, const char* text);
    std::int32_t findResourceId(const char* name) const;
    void sortParameters();

    std::string m_backgroundName;
    std::vector<std::string> m_elementStack;
    std::vector<ControlDescription> m_controls;
    std::vector<ParameterDescription> m_parameters;
    std::vector<ResourceEntry> m_resourceEntries;
    ParameterDescription m_parameterTemplate;
    std::int32_t m_nDepth = 0;
    std::int32_t m_nContainer = -1;
    std::int32_t m_nContainerCount = 0;
    std::int32_t m_charWidths[256];
    // Lookups by name, so that large documents stay linear: positions in m_parameters and
    // m_controls, the number of controls held per group name, and resource ids.
    std::unordered_map<std::string, std::size_t> m_parameterPositions;
    std::unordered_map<std::string, std::size_t> m_controlPositions;
    std::unordered_map<std::string, std::int32_t> m_groupSizes;
    std::unordered_map<std::string, std::int32_t> m_resourceIds;
    // Set when a parameter was entered since the last sort; an unchanged list needs none.
    bool m_bParametersChanged = false;
    // Set while the tags that end and restart a reading go through expat.
    bool m_bReplaying = false;
};
