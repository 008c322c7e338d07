// Writes the bundle's Turtle files from the product's facts.
#include "lv2/ttl/TtlWriter.h"

#include "lv2/Lv2Ports.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace
{
// Heads all three documents. A prefixed name used further down is valid Turtle only if its prefix
// is declared here, so a new vocabulary needs a line in this list first.
const char* const kPrefixes = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                              "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                              "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                              "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                              "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                              "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                              "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

constexpr const char* kVendor = "Velmora International";

// A number as Turtle reads it back to the same single-precision value, always with a decimal
// point, so that hosts read a decimal rather than an integer.
std::string number(float value)
{
    char text[32];
    // Nine significant digits tell any two floats apart: 0.1f becomes 0.100000001 and reads back
    // as the same float. The search for '.' below relies on the "C" locale's decimal point.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    const size_t exponent = out.find('e');
    // The ".0" must stand before an exponent: 440 becomes 440.0, 1e+10 becomes 1.0e+10, and 0.5
    // stays as it is.
    if (out.find('.') == std::string::npos)
        out.insert(exponent == std::string::npos ? out.size() : exponent, ".0");
    return out;
}

// Makes a Turtle string literal. Only the quote and the backslash are escaped; other bytes, UTF-8
// included, pass unchanged, so the text must not contain line breaks.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Wraps the text without escaping. A bare file name, such as the binary's, is a relative reference
// that resolves against the .ttl file's own place in the bundle.
std::string uri(const std::string& text)
{
    return "<" + text + ">";
}

// The preset's name is its zero-based place in the bank. The manifest and the presets file both
// build it here, so that their statements concern the same subject.
std::string presetUri(size_t program)
{
    return uri(std::string(lv2ports::kPresetPrefix) + std::to_string(program));
}

// The LV2 unit of a description label; empty for a label that names none.
std::string unitOf(const std::string& label)
{
    static const std::map<std::string, std::string> units = {
        {"Hz", "units:hz"}, {"%", "units:pc"},  {"ms", "units:ms"},
        {"s", "units:s"},   {"dB", "units:db"}, {"kHz", "units:khz"}};
    const auto found = units.find(label);
    if (found != units.end())
        return found->second;
    if (label.empty())
        return "";
    // Any other label becomes a unit described in place: "st" gives the render text "%f st", in
    // which the host puts the value for %f.
    return "[ a units:Unit ; rdfs:label " + quoted(label) + " ; units:symbol " + quoted(label) +
           " ; units:render " + quoted("%f " + label) + " ]";
}

// Writes one bracketed port without a separator after it, which is left to the caller. Each
// optional property begins with its own " ;", so the text is well formed whichever of them are
// present.
void writeControlPort(std::ostringstream& out, const ControlFacts& control, uint32_t index)
{
    out << "    [\n        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(control.symbol) << " ;\n"
        << "        lv2:name " << quoted(control.name) << " ;\n"
        << "        lv2:default " << number(control.defaultValue) << " ;\n"
        << "        lv2:minimum " << number(control.minimum) << " ;\n"
        << "        lv2:maximum " << number(control.maximum);
    const std::string unit = unitOf(control.label);
    if (!unit.empty())
        out << " ;\n        units:unit " << unit;
    // Scale points take precedence over the step: a port that lists its choices gets no
    // rangeSteps. Their values are written as whole numbers to agree with lv2:integer, the cast
    // dropping any fraction.
    if (!control.scalePoints.empty())
    {
        out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
        for (const ScalePoint& point : control.scalePoints)
            out << " ;\n        lv2:scalePoint [ rdfs:label " << quoted(point.label)
                << " ; rdf:value " << static_cast<long>(point.value) << " ]";
    }
    else if (control.step > 0.0f)
    {
        // Rounding absorbs the float error of the division. rangeSteps counts values rather than
        // intervals, hence the one added: 0 to 1 in steps of 0.01 is 100 intervals and 101 values.
        // A step of 0 never reaches this division.
        const float steps = std::round((control.maximum - control.minimum) / control.step);
        out << " ;\n        pprops:rangeSteps " << static_cast<long>(steps) + 1;
    }
    out << "\n    ]";
}
} // namespace

// A host reads the manifest first to discover what the bundle holds, then follows seeAlso for the
// details. The file names given there must match the ones main writes. Plug-in and UI name the
// same binary.
std::string manifestTtl(const PluginFacts& facts, const BundleNames& names)
{
    std::ostringstream out;
    out << kPrefixes;
    out << uri(lv2ports::kPluginUri) << "\n    a lv2:Plugin ;\n"
        << "    lv2:binary " << uri(names.binary) << " ;\n"
        << "    rdfs:seeAlso <undulo.ttl> .\n\n";
    out << uri(lv2ports::kUiUri) << "\n    a ui:X11UI ;\n"
        << "    ui:binary " << uri(names.binary) << " ;\n"
        << "    rdfs:seeAlso <undulo.ttl> .\n";
    for (size_t p = 0; p < facts.programs.size(); ++p)
        out << "\n"
            << presetUri(p) << "\n    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(lv2ports::kPluginUri) << " ;\n"
            << "    rdfs:label " << quoted(facts.programs[p].name) << " ;\n"
            << "    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

std::string pluginTtl(const PluginFacts& facts, const BundleNames& names)
{
    const size_t dot = names.version.find('.');
    // Takes what follows the first dot: "1.4" gives 4, and a version without a dot gives 0.
    const std::string minor = dot == std::string::npos ? "0" : names.version.substr(dot + 1);
    std::ostringstream out;
    out << kPrefixes;
    out << uri(lv2ports::kPluginUri) << "\n    a lv2:Plugin , lv2:ChorusPlugin , doap:Project ;\n"
        << "    doap:name \"Undulo\" ;\n"
        << "    doap:maintainer [ foaf:name " << quoted(kVendor) << " ] ;\n"
        << "    lv2:minorVersion " << minor << " ;\n"
        << "    lv2:microVersion 0 ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , opts:options , urid:map ,"
           " bufsz:boundedBlockLength ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui " << uri(lv2ports::kUiUri) << " ;\n"
        << "    lv2:port\n";
    out << "    [\n        a lv2:InputPort , lv2:AudioPort ;\n        lv2:index "
        << lv2ports::kAudioIn
        << " ;\n        lv2:symbol \"in\" ;\n        lv2:name \"In\"\n    ] ,\n";
    out << "    [\n        a lv2:OutputPort , lv2:AudioPort ;\n        lv2:index "
        << lv2ports::kAudioOut
        << " ;\n        lv2:symbol \"out\" ;\n        lv2:name \"Out\"\n    ] ,\n";
    for (size_t i = 0; i < facts.controls.size(); ++i)
    {
        // Control ports are numbered consecutively in the order of facts.controls, so the third
        // gets kFirstControl + 2. Reordering the controls therefore changes their port indices.
        writeControlPort(out, facts.controls[i],
                         lv2ports::kFirstControl + static_cast<uint32_t>(i));
        // The comma is right even after the last control, because the latency port always follows;
        // it ends the list and the plug-in's whole statement.
        out << " ,\n";
    }
    out << "    [\n        a lv2:OutputPort , lv2:ControlPort ;\n        lv2:index "
        << lv2ports::kLatency << " ;\n"
        << "        lv2:symbol \"latency\" ;\n        lv2:name \"Latency\" ;\n"
        << "        lv2:minimum 0 ;\n        lv2:maximum 65536 ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
        << "        units:unit units:frame\n    ] .\n\n";

    out << uri(lv2ports::kUiUri) << "\n    a ui:X11UI ;\n"
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
        << "    lv2:extensionData ui:idleInterface";
    // Asks the host to tell the UI about each control port's value, naming the port by symbol.
    // Every entry brings its leading " ;", so the closing dot also fits when there are no
    // controls.
    for (const ControlFacts& control : facts.controls)
        out << " ;\n    ui:portNotification [ ui:plugin " << uri(lv2ports::kPluginUri)
            << " ; lv2:symbol " << quoted(control.symbol) << " ; ui:protocol ui:floatProtocol ]";
    out << " .\n";
    return out.str();
}

std::string presetsTtl(const PluginFacts& facts)
{
    std::ostringstream out;
    out << kPrefixes;
    for (size_t p = 0; p < facts.programs.size(); ++p)
    {
        const ProgramFacts& program = facts.programs[p];
        out << presetUri(p) << "\n    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(lv2ports::kPluginUri) << " ;\n"
            << "    rdfs:label " << quoted(program.name) << " ;\n"
            << "    lv2:port";
        // Value i belongs to control i, whose symbol ties it to the port. The lookup is unchecked,
        // so a program must not hold more values than there are controls. The separator precedes
        // every entry but the first.
        for (size_t i = 0; i < program.values.size(); ++i)
            out << (i ? " ,\n" : "\n") << "        [ lv2:symbol "
                << quoted(facts.controls[i].symbol) << " ; pset:value " << number(program.values[i])
                << " ]";
        out << " .\n\n";
    }
    return out.str();
}
