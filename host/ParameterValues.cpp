/*
 * Turns the KEY=VALUE texts of the command line into parameter changes, and a program's name or
 * number into its index. parseParameterRequest splits the text, resolveParameter checks it against
 * a plug-in and yields an action, and applyParameter carries that action out. A value is tried in
 * turn as a normalised number, as a number for the plug-in's text entry, as one of the display
 * texts, and as a number to be found by searching the display. Several of these steps move the
 * parameter to see what it shows or accepts, so they read its value first and set it back before
 * returning.
 */
#include "host/ParameterValues.h"

#include "host/CArguments.h"
#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/Names.h"

#include "vst/AEffect.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// Points of the sweep that finds a parameter's display texts, and the most texts that count
// as choices rather than a continuous range.
constexpr int kSweepSteps = 256;
// The sweep gives up at the 25th different text and reports no choices, which resolveParameter
// takes as a continuous parameter.
constexpr size_t kMaxChoices = 24;

// Signs and spaces do not count as digits, so "-3" is looked up as a name and not as an index.
bool isDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// A whole text that is a finite number.
bool parseNumber(const std::string& text, double& value)
{
    // strtod would skip leading white space, so it is refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* pEnd = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &pEnd);
    // The text must be used up, so "3 dB" fails. ERANGE refuses numbers too large or too small for
    // a double, and isfinite refuses "inf" and "nan", which strtod accepts.
    return *pEnd == 0 && errno != ERANGE && std::isfinite(value);
}

// The number a display text starts with, and half a unit of its last digit.
bool parseLeadingNumber(const std::string& text, double& value, double& tolerance)
{
    const std::string trimmed = trimSpaces(text);
    char* pEnd = nullptr;
    value = std::strtod(trimmed.c_str(), &pEnd);
    if (pEnd == trimmed.c_str() || std::isnan(value))
        return false; // "-inf dB" is a number: the bottom of a level's range
    // An infinite value has no last digit, so it gets no tolerance and must match exactly.
    if (std::isinf(value))
    {
        tolerance = 0.0;
        return true;
    }
    const std::string number(trimmed.c_str(), static_cast<size_t>(pEnd - trimmed.c_str()));
    const size_t nDot = number.find('.');
    const int nDecimals =
        nDot == std::string::npos ? 0 : static_cast<int>(number.size() - nDot - 1);
    // "-12.50 dB" has two decimals and gives 0.005; "440 Hz" has none and gives 0.5.
    tolerance = 0.5 * std::pow(10.0, -nDecimals);
    return true;
}

// The number the parameter shows at a normalised value (NaN when it shows none).
double displayedNumber(CPluginInstance& plugin, int32_t index, float normalised)
{
    double fValue = 0.0;
    double fTolerance = 0.0;
    return parseLeadingNumber(plugin.getParameterDisplayAt(index, normalised), fValue, fTolerance)
               ? fValue
               : std::nan("");
}

// The first normalised value at which the parameter shows target or more (rising displays;
// falling ones are searched as their negation), found by halving.
float firstShowing(CPluginInstance& plugin, int32_t index, double target, bool rising)
{
    constexpr int kHalvings = 32;
    // The target is kept between the two ends. With a display rising evenly from 0 to 100 and a
    // target of 25, the middle 0.5 shows 50 and becomes the high end, 0.25 shows 25 and does too,
    // 0.125 shows 12.5 and becomes the low end, and so on towards 0.25. The ends themselves are
    // not tried: the answer is 1 when no middle reaches the target, and just above 0 when they all
    // do.
    float fLow = 0.0f;
    float fHigh = 1.0f;
    for (int i = 0; i < kHalvings; ++i)
    {
        const float fMiddle = (fLow + fHigh) * 0.5f;
        // No float lies between the two ends any more, so further halving would change nothing.
        if (fMiddle <= fLow || fMiddle >= fHigh)
            break;
        const double fShown = displayedNumber(plugin, index, fMiddle);
        // A NaN compares false, so a point that shows no number counts as not yet at the target.
        if ((rising ? fShown : -fShown) >= (rising ? target : -target))
            fHigh = fMiddle;
        else
            fLow = fMiddle;
    }
    return fHigh;
}

// For a parameter without text entry: the normalised value whose display shows value, in the
// middle of the values that show the same text. Answers false when the display does not come
// within its own rounding of value (a display that does not rise or fall steadily).
bool findShowing(CPluginInstance& plugin, int32_t index, double value, float& normalised)
{
    // Halving and differences do not work with infinity (inf minus inf is NaN), so only the two
    // ends of the range are looked at.
    if (std::isinf(value))
    {
        for (const float fEnd : {0.0f, 1.0f})
            if (displayedNumber(plugin, index, fEnd) == value)
            {
                normalised = fEnd;
                return true;
            }
        return false;
    }
    // The direction is judged from the two ends alone; a display that turns back in between can
    // mislead the search, which is why its result is checked below.
    const bool bRising =
        displayedNumber(plugin, index, 1.0f) >= displayedNumber(plugin, index, 0.0f);
    const float fAbove = firstShowing(plugin, index, value, bRising);
    float fBest = fAbove;
    // fAbove is where the display reaches value, and the next float towards 0 still shows the step
    // before it. The closer of the two wins, so 12.3 on a display of whole numbers picks "12" and
    // not "13".
    for (const float fCandidate : {fAbove, std::nextafter(fAbove, 0.0f)})
        if (std::fabs(displayedNumber(plugin, index, fCandidate) - value) <
            std::fabs(displayedNumber(plugin, index, fBest) - value))
            fBest = fCandidate;
    const std::string text = plugin.getParameterDisplayAt(index, fBest);
    double fShown = 0.0;
    double fTolerance = 0.0;
    // A display that steps from 10 to 20 cannot show 14: the nearest text is 4 away, more than its
    // tolerance of 0.5, and the search fails.
    if (!parseLeadingNumber(text, fShown, fTolerance) || std::fabs(fShown - value) > fTolerance)
        return false;
    // The run of values showing the same text; its middle stands for the value itself.
    const float fStart = firstShowing(plugin, index, fShown, bRising);
    float fEnd = fStart;
    const double fNext =
        bRising ? std::nextafter(fShown, HUGE_VAL) : std::nextafter(fShown, -HUGE_VAL);
    // Half a unit past the shown number is where the next text begins. If "12" is shown from 0.115
    // to 0.125, the search for 12.5 ends at the first "13", near 0.125, and the middle is 0.12.
    if (std::isfinite(fNext))
        fEnd = firstShowing(plugin, index, bRising ? fShown + fTolerance : fShown - fTolerance,
                            bRising);
    const float fMiddle = (fStart + fEnd) * 0.5f;
    // The middle is used only if it shows the very same text; otherwise the point already checked
    // is kept.
    normalised = plugin.getParameterDisplayAt(index, fMiddle) == text ? fMiddle : fBest;
    return true;
}

std::string describeParameter(CPluginInstance& plugin, int32_t index)
{
    return "parameter " + std::to_string(index) + " (" +
           trimSpaces(plugin.getParameterName(index)) + ")";
}

std::string withLabel(const std::string& display, const std::string& label)
{
    std::string text = trimSpaces(display);
    if (!label.empty())
        text.append(" ").append(trimSpaces(label));
    return text;
}

// The list of parameters is built before the search because each of the error messages below
// quotes it.
int32_t findIndex(CPluginInstance& plugin, const std::string& key)
{
    const int32_t nParams = plugin.getEffect().numParams;
    std::string names;
    for (int32_t i = 0; i < nParams; ++i)
        names += (i ? ", " : "") + std::to_string(i) + " " + trimSpaces(plugin.getParameterName(i));
    const std::string has = "the plug-in has " + std::to_string(nParams) +
                            (nParams == 1 ? " parameter" : " parameters") +
                            (nParams ? ": " + names : "");
    // Digits are read as an index before names are looked at, so a parameter whose name is a bare
    // number is reached by its index.
    if (isDigits(key))
    {
        const long nIndex = std::strtol(key.c_str(), nullptr, 10);
        // At most nine digits are let through, which keeps the number within int32_t and strtol
        // clear of overflow.
        if (key.size() > 9 || nIndex >= nParams)
            throw CHostError("parameter " + key + " does not exist (" + has + ")",
                             CHostError::kUsage);
        return static_cast<int32_t>(nIndex);
    }
    // The search goes on after a match so that a second parameter of the same name is noticed and
    // refused, not silently passed over.
    int32_t nFound = -1;
    for (int32_t i = 0; i < nParams; ++i)
        if (toLower(trimSpaces(plugin.getParameterName(i))) == toLower(key))
        {
            if (nFound >= 0)
                throw CHostError("more than one parameter is named '" + key +
                                     "'; give its index (" + has + ")",
                                 CHostError::kUsage);
            nFound = i;
        }
    if (nFound < 0)
        throw CHostError("no parameter is named '" + key + "' (" + has + ")", CHostError::kUsage);
    return nFound;
}

} // namespace

bool takesTextEntry(CPluginInstance& plugin, int32_t index)
{
    if (plugin.hasTextEntry(index))
        return true;
    // The value is read before the trial and set back whatever the answer, as an accepted text may
    // be rounded and so move the parameter.
    const float fSaved = plugin.getParameter(index);
    const bool bTaken =
        plugin.setParameterText(index, trimSpaces(plugin.getParameterDisplay(index)));
    plugin.setParameter(index, fSaved);
    return bTaken;
}

namespace
{
// An exact match is looked for first, so "saw" finds "Saw" even beside "Saw 2". The answer points
// into choices and is valid only as long as that vector is unchanged.
const DisplayChoice* matchChoice(const std::vector<DisplayChoice>& choices,
                                 const std::string& value)
{
    const std::string wanted = toLower(value);
    for (const DisplayChoice& choice : choices)
        if (toLower(trimSpaces(choice.text)) == wanted)
            return &choice;
    // A display text cut short ("Tri" for "Triangle"), or the start of one.
    const DisplayChoice* pFound = nullptr;
    for (const DisplayChoice& choice : choices)
    {
        const std::string text = toLower(trimSpaces(choice.text));
        // An empty text is the start of every other text and would match anything.
        if (text.empty() || wanted.empty())
            continue;
        if (wanted.rfind(text, 0) == 0 || text.rfind(wanted, 0) == 0)
        {
            // Two candidates make the value ambiguous: "s" with "Saw" and "Square" gives no match.
            if (pFound)
                return nullptr;
            pFound = &choice;
        }
    }
    return pFound;
}

std::string listChoices(const std::vector<DisplayChoice>& choices)
{
    std::string list;
    for (const DisplayChoice& choice : choices)
        list += (list.empty() ? "" : ", ") + trimSpaces(choice.text);
    return list;
}
} // namespace

ParameterRequest parseParameterRequest(const std::string& text, bool normalised,
                                       const std::string& option)
{
    const size_t nEquals = text.find('=');
    // Besides a missing '=', an empty key is refused. The split is at the first '=', so later ones
    // belong to the value, which may be empty until resolveParameter checks it.
    if (nEquals == std::string::npos || nEquals == 0)
        throw CHostError(option + " expects KEY=VALUE (an index or a name), not '" + text + "'",
                         CHostError::kUsage);
    ParameterRequest request;
    request.key = text.substr(0, nEquals);
    request.value = text.substr(nEquals + 1);
    request.normalised = normalised;
    // "0.5%n" becomes "0.5", normalised. A bare "%n" has nothing before the suffix and stays as an
    // ordinary text; with --norm the suffix is not removed.
    if (!normalised && request.value.size() > 2 &&
        request.value.compare(request.value.size() - 2, 2, "%n") == 0)
    {
        request.value.resize(request.value.size() - 2);
        request.normalised = true;
    }
    return request;
}

std::vector<DisplayChoice> findDisplayChoices(CPluginInstance& plugin, int32_t index)
{
    const float fSaved = plugin.getParameter(index);
    // A stretch of neighbouring sweep points that show the same text, with its first and last
    // point.
    struct Run
    {
        std::string text;
        int first;
        int last;
    };
    std::vector<Run> runs;
    std::vector<std::string> distinct;
    // Both ends are included, which makes 257 points.
    for (int i = 0; i <= kSweepSteps; ++i)
    {
        plugin.setParameter(index, static_cast<float>(i) / kSweepSteps);
        const std::string text = plugin.getParameterDisplay(index);
        if (runs.empty() || runs.back().text != text)
        {
            runs.push_back({text, i, i});
            if (std::find(distinct.begin(), distinct.end(), text) == distinct.end())
                distinct.push_back(text);
            // Different texts are counted, not runs, so a text that comes back later does not use
            // up the limit. The parameter must be set back on this early way out too.
            if (distinct.size() > kMaxChoices)
            {
                plugin.setParameter(index, fSaved);
                return {};
            }
        }
        else
            runs.back().last = i;
    }
    std::vector<DisplayChoice> choices;
    for (const Run& run : runs)
    {
        // A text seen in several runs is one choice, reached through its first run.
        if (std::any_of(choices.begin(), choices.end(),
                        [&](const DisplayChoice& c) { return c.text == run.text; }))
            continue;
        // The middle of the run keeps clear of its edges: points 0 to 85 give 42.5 / 256, about
        // 0.166.
        choices.push_back(
            {run.text, static_cast<float>(run.first + run.last) / 2.0f / kSweepSteps});
    }
    // Evenly spaced choices are reached at their own points (0, 1/2, 1 for three).
    bool bEven = choices.size() > 1;
    const float fLast = static_cast<float>(choices.size() - 1);
    for (size_t k = 0; k < choices.size() && bEven; ++k)
    {
        plugin.setParameter(index, static_cast<float>(k) / fLast);
        // Each even point must really show its text; one that does not leaves all choices at their
        // middles.
        bEven = plugin.getParameterDisplay(index) == choices[k].text;
    }
    if (bEven)
        for (size_t k = 0; k < choices.size(); ++k)
            choices[k].normalised = static_cast<float>(k) / fLast;
    plugin.setParameter(index, fSaved);
    return choices;
}

ParameterAction resolveParameter(CPluginInstance& plugin, const ParameterRequest& request)
{
    ParameterAction action;
    action.index = findIndex(plugin, request.key);
    const std::string name = describeParameter(plugin, action.index);
    const std::string& value = request.value;
    double fNumber = 0.0;
    const bool bNumber = parseNumber(value, fNumber);
    // "-inf" is the number at the bottom of many level ranges, reached through their display.
    const bool bInfinity = !bNumber && (toLower(value) == "-inf" || toLower(value) == "inf");
    if (bInfinity)
        fNumber = value[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    // A normalised value is settled before the display is asked for, so it also works for
    // parameters that show no numbers.
    if (request.normalised)
    {
        if (!bNumber || fNumber < 0.0 || fNumber > 1.0)
            throw CHostError(name + " takes a normalised value from 0 to 1, not '" + value + "'",
                             CHostError::kUsage);
        action.normalised = static_cast<float>(fNumber);
        return action;
    }
    if (value.empty())
        throw CHostError(name + " needs a value", CHostError::kUsage);

    const std::string label = plugin.getParameterLabel(action.index);
    const std::string low = plugin.getParameterDisplayAt(action.index, 0.0f);
    const std::string high = plugin.getParameterDisplayAt(action.index, 1.0f);
    const std::string range = withLabel(low, label) + " to " + withLabel(high, label);
    double fLow = 0.0;
    double fHigh = 0.0;
    double fLowTolerance = 0.0;
    double fHighTolerance = 0.0;
    // Both ends must show a number; with "Off" at one end there is no range to check against.
    const bool bNumericRange = parseLeadingNumber(low, fLow, fLowTolerance) &&
                               parseLeadingNumber(high, fHigh, fHighTolerance);
    if ((bNumber || bInfinity) && bNumericRange)
    {
        // A display may fall as the value rises. Only the numbers are swapped; the range in the
        // messages keeps the display's own order.
        if (fLow > fHigh)
        {
            std::swap(fLow, fHigh);
            std::swap(fLowTolerance, fHighTolerance);
        }
        // The ends are widened by their rounding: a low end shown as "20" accepts 19.6 and refuses
        // 19.4. "-inf" passes only if an end shows it.
        if (fNumber < fLow - fLowTolerance || fNumber > fHigh + fHighTolerance)
            throw CHostError(name + " takes " + range + ", not '" + value + "'",
                             CHostError::kUsage);
    }
    // The number goes on as it was typed, and the plug-in interprets it in its own unit. Words and
    // infinities are left to the display below.
    if (bNumber && takesTextEntry(plugin, action.index))
    {
        action.useText = true;
        action.text = value;
        return action;
    }
    const std::vector<DisplayChoice> choices = findDisplayChoices(plugin, action.index);
    if (const DisplayChoice* pChoice = matchChoice(choices, value))
    {
        action.normalised = pChoice->normalised;
        return action;
    }
    const std::string normalisedForm = "a normalised value such as " + request.key + "=0.5%n";
    // Without choices the parameter counts as continuous, so the number is looked for along its
    // display.
    if ((bNumber || bInfinity) && bNumericRange && choices.empty() &&
        !takesTextEntry(plugin, action.index))
    {
        if (findShowing(plugin, action.index, fNumber, action.normalised))
            return action;
        throw CHostError(name + " shows no value of '" + value + "' (its display does not rise " +
                             "steadily from " + range + "): give " + normalisedForm,
                         CHostError::kUsage);
    }
    if (!choices.empty())
        throw CHostError(name + " takes one of " + listChoices(choices) + ", or " + normalisedForm +
                             ", not '" + value + "'",
                         CHostError::kUsage);
    // A number arrives here when the ends of the display are not both numbers, so there is nothing
    // to search by.
    if (bNumber)
        throw CHostError(name + " has no text entry: give " + normalisedForm + " (it shows " +
                             range + " from 0 to 1)",
                         CHostError::kUsage);
    throw CHostError(name + " takes a number from " + range + ", or " + normalisedForm + ", not '" +
                         value + "'",
                     CHostError::kUsage);
}

void applyParameter(CPluginInstance& plugin, const ParameterAction& action)
{
    if (!action.useText)
    {
        plugin.setParameter(action.index, action.normalised);
        return;
    }
    // The plug-in may still refuse a text that passed the range check. Unlike the errors of
    // resolveParameter, this one is not marked as usage.
    if (!plugin.setParameterText(action.index, action.text))
        throw CHostError("the plug-in refused '" + action.text + "' for " +
                         describeParameter(plugin, action.index));
}

int32_t findProgram(CPluginInstance& plugin, const std::string& program)
{
    const int32_t nPrograms = plugin.getEffect().numPrograms;
    if (nPrograms <= 0)
        throw CHostError("the plug-in has no programs", CHostError::kUsage);
    // As with parameters, digits are read as a number before names are compared; it must lie
    // between 0 and the last program.
    if (isDigits(program))
        return static_cast<int32_t>(
            CArguments::parseInteger(program, 0, nPrograms - 1, "--program"));
    const std::vector<std::string> names = plugin.getProgramNames();
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // The first program with the name is taken, without a check for duplicates as in
        // findIndex. The list grows during the search and is complete when nothing matches.
        if (toLower(trimSpaces(names[i])) == toLower(trimSpaces(program)))
            return static_cast<int32_t>(i);
        list += (i ? ", " : "") + std::to_string(i) + " " + names[i];
    }
    throw CHostError("the plug-in has no program named '" + program + "'; its programs are " + list,
                     CHostError::kUsage);
}
