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
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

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

// The numbers the parameter shows across its range, at kSweepSteps + 1 evenly spaced points
// (NaN where it shows none).
std::vector<double> sweepNumbers(CPluginInstance& plugin, int32_t index)
{
    std::vector<double> numbers;
    for (int i = 0; i <= kSweepSteps; ++i)
        numbers.push_back(displayedNumber(plugin, index,
                                          static_cast<float>(i) / static_cast<float>(kSweepSteps)));
    return numbers;
}

// Whether the display rises (or falls) steadily over the sweep: only then can halving search it.
bool isSteady(const std::vector<double>& numbers, bool rising)
{
    for (size_t i = 1; i < numbers.size(); ++i)
        if (std::isnan(numbers[i]) || std::isnan(numbers[i - 1]) ||
            (rising ? numbers[i] < numbers[i - 1] : numbers[i] > numbers[i - 1]))
            return false;
    return true;
}

// How far the parameter's display at normalised is from value (infinity where it shows none).
double distanceAt(CPluginInstance& plugin, int32_t index, float normalised, double value)
{
    const double fShown = displayedNumber(plugin, index, normalised);
    if (std::isnan(fShown))
        return HUGE_VAL;
    return fShown == value ? 0.0 : std::fabs(fShown - value);
}

// The best of candidates: the one whose display is nearest to value (the first of equals).
float nearestOf(CPluginInstance& plugin, int32_t index, double value,
                std::initializer_list<float> candidates)
{
    float fBest = *candidates.begin();
    double fBestDistance = HUGE_VAL;
    for (const float fCandidate : candidates)
    {
        const double fDistance = distanceAt(plugin, index, fCandidate, value);
        if (fDistance < fBestDistance)
        {
            fBest = fCandidate;
            fBestDistance = fDistance;
        }
    }
    return fBest;
}

// A display that neither rises nor falls steadily: the sweep's nearest point, then finer
// scans around it until the normalised values are as close as floats get.
float nearestByScan(CPluginInstance& plugin, int32_t index, double value,
                    const std::vector<double>& numbers)
{
    constexpr int kScanSteps = 64;
    size_t nBest = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (!std::isnan(numbers[i]) &&
            (std::isnan(numbers[nBest]) ||
             std::fabs(numbers[i] - value) < std::fabs(numbers[nBest] - value)))
            nBest = i;
    float fBest = static_cast<float>(nBest) / static_cast<float>(kSweepSteps);
    double fHalfWidth = 1.0 / kSweepSteps;
    while (fHalfWidth > 1e-9)
    {
        const double fLow = std::max(0.0, fBest - fHalfWidth);
        const double fHigh = std::min(1.0, fBest + fHalfWidth);
        double fBestDistance = distanceAt(plugin, index, fBest, value);
        for (int i = 0; i <= kScanSteps; ++i)
        {
            const float fCandidate = static_cast<float>(fLow + (fHigh - fLow) * i / kScanSteps);
            const double fDistance = distanceAt(plugin, index, fCandidate, value);
            if (fDistance < fBestDistance)
            {
                fBest = fCandidate;
                fBestDistance = fDistance;
            }
        }
        fHalfWidth = (fHigh - fLow) / kScanSteps;
    }
    return fBest;
}

// For a parameter without text entry: the normalised value whose display is nearest to value,
// found by halving where the display rises or falls steadily, else by scanning it. Where the
// display shows that value within its rounding, the middle of the values showing the same
// text stands for the value itself. Answers the display text taken.
std::string findNearestShowing(CPluginInstance& plugin, int32_t index, double value,
                               const std::vector<double>& numbers, float& normalised)
{
    const bool bRising = numbers.back() >= numbers.front();
    if (std::isinf(value) || !isSteady(numbers, bRising))
        normalised = std::isinf(value) ? nearestOf(plugin, index, value, {0.0f, 1.0f})
                                       : nearestByScan(plugin, index, value, numbers);
    else
    {
        const float fAbove = firstShowing(plugin, index, value, bRising);
        normalised =
            nearestOf(plugin, index, value, {fAbove, std::nextafter(fAbove, 0.0f), 0.0f, 1.0f});
        const std::string text = plugin.getParameterDisplayAt(index, normalised);
        double fShown = 0.0;
        double fTolerance = 0.0;
        if (parseLeadingNumber(text, fShown, fTolerance) && std::fabs(fShown - value) <= fTolerance)
        {
            // The run of values showing the same text, up to where the next text starts.
            const float fStart = firstShowing(plugin, index, fShown, bRising);
            const float fEnd = firstShowing(
                plugin, index, bRising ? fShown + fTolerance : fShown - fTolerance, bRising);
            const float fMiddle = (fStart + fEnd) * 0.5f;
            if (fTolerance > 0.0 && plugin.getParameterDisplayAt(index, fMiddle) == text)
                normalised = fMiddle;
        }
    }
    return plugin.getParameterDisplayAt(index, normalised);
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

int32_t findIndex(CPluginInstance& plugin, const std::string& key)
{
    const int32_t nParams = plugin.getEffect().numParams;
    std::string names;
    for (int32_t i = 0; i < nParams; ++i)
        names += (i ? ", " : "") + std::to_string(i) + " " + trimSpaces(plugin.getParameterName(i));
    const std::string has =
        "the plug-in has " + counted(nParams, "parameter") + (nParams ? ": " + names : "");
    if (isDigits(key))
    {
        const long nIndex = std::strtol(key.c_str(), nullptr, 10);
        if (key.size() > 9 || nIndex >= nParams)
            throw CHostError("parameter " + key + " does not exist (" + has + ")",
                             CHostError::kUsage);
        return static_cast<int32_t>(nIndex);
    }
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

// The numbers a parameter shows at its ends (or, without text entry, across its range), as
// low to high, each with half a unit of its last digit; numeric only when both are numbers.
struct NumericRange
{
    bool numeric = false;
    double low = 0.0;
    double high = 0.0;
    double lowTolerance = 0.0;
    double highTolerance = 0.0;
    std::string text; // "0.00 Hz to 10.00 Hz", as shown
};

NumericRange endsOf(CPluginInstance& plugin, int32_t index, const std::string& label)
{
    NumericRange range;
    const std::string low = plugin.getParameterDisplayAt(index, 0.0f);
    const std::string high = plugin.getParameterDisplayAt(index, 1.0f);
    range.text = withLabel(low, label) + " to " + withLabel(high, label);
    range.numeric = parseLeadingNumber(low, range.low, range.lowTolerance) &&
                    parseLeadingNumber(high, range.high, range.highTolerance);
    if (range.numeric && range.low > range.high)
    {
        std::swap(range.low, range.high);
        std::swap(range.lowTolerance, range.highTolerance);
    }
    return range;
}

// A display that goes beyond its ends inside the range (up and down again) shows the rest too.
void widenToSweep(CPluginInstance& plugin, int32_t index, const std::string& label,
                  const std::vector<double>& numbers, NumericRange& range)
{
    size_t nLowest = 0;
    size_t nHighest = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (std::isnan(numbers[i]))
            continue;
        if (std::isnan(numbers[nLowest]) || numbers[i] < numbers[nLowest])
            nLowest = i;
        if (std::isnan(numbers[nHighest]) || numbers[i] > numbers[nHighest])
            nHighest = i;
    }
    if (!(numbers[nLowest] < range.low) && !(numbers[nHighest] > range.high))
        return;
    const auto textAt = [&](size_t i)
    {
        return plugin.getParameterDisplayAt(index, static_cast<float>(i) /
                                                       static_cast<float>(kSweepSteps));
    };
    double fIgnored = 0.0;
    parseLeadingNumber(textAt(nLowest), range.low, range.lowTolerance);
    parseLeadingNumber(textAt(nHighest), fIgnored, range.highTolerance);
    range.high = numbers[nHighest];
    range.text = withLabel(textAt(nLowest), label) + " to " + withLabel(textAt(nHighest), label);
}

// The normalised value that the parameter's text entry makes of number.
float entered(CPluginInstance& plugin, int32_t index, double number)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.17g", number);
    plugin.setParameterText(index, text);
    return plugin.getParameter(index);
}

// Between a number that text entry takes to the end value and one it does not: the first
// number that reaches it, by halving.
double entryEdge(CPluginInstance& plugin, int32_t index, double inside, double outside, float end)
{
    for (int i = 0; i < 80; ++i)
    {
        const double fMiddle = (inside + outside) * 0.5;
        if (fMiddle == inside || fMiddle == outside)
            break;
        (entered(plugin, index, fMiddle) == end ? outside : inside) = fMiddle;
    }
    return outside;
}

// Starting from number, the first number towards direction (+1 or -1) at which text entry
// gives something else than at number, by doubling steps; NaN when none does.
double firstOtherEntry(CPluginInstance& plugin, int32_t index, double number, double direction)
{
    const float fThere = entered(plugin, index, number);
    double fStep = std::max(1.0, std::fabs(number));
    for (int i = 0; i < 64 && std::isfinite(fStep); ++i, fStep *= 2.0)
        if (entered(plugin, index, number + direction * fStep) != fThere)
            return number + direction * fStep;
    return std::nan("");
}

// A limit found by halving, without the last digits' noise (0 for a limit within a millionth
// of a step of it).
std::string limitText(double limit, double step)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", std::fabs(limit) < 1e-6 * step ? 0.0 : limit);
    return text;
}

// A number through text entry that lands on an end of the range may lie beyond it (plug-ins
// limit such numbers to their range): the number at the end is where text entry first reaches
// it, plus half a step for a parameter of steps (whose entry rounds to the nearest), the step
// being the width of the step before it (1 for a parameter of two values). Throws CHostError
// (usage) for a number beyond; the parameter is restored.
void checkEntryLimits(CPluginInstance& plugin, int32_t index, double number,
                      const std::string& refusal, const std::string& value)
{
    const float fSaved = plugin.getParameter(index);
    const float fAt = entered(plugin, index, number);
    const bool bTop = fAt >= 1.0f;
    double fLimit = 0.0;
    double fStep = 1.0;
    bool bBeyond = false;
    if (bTop || fAt <= 0.0f)
    {
        const double fInwards = bTop ? -1.0 : 1.0;
        const double fInside = firstOtherEntry(plugin, index, number, fInwards);
        if (!std::isnan(fInside))
        {
            const double fEdge = entryEdge(plugin, index, fInside, number, fAt);
            // The step before: from just inside the edge to where the entry changes again.
            const double fJustInside = fEdge + fInwards * 1e-9 * std::max(1.0, std::fabs(fEdge));
            const double fNext = firstOtherEntry(plugin, index, fJustInside, fInwards);
            fStep = std::isnan(fNext)
                        ? 1.0
                        : std::fabs(fEdge - entryEdge(plugin, index, fNext, fJustInside,
                                                      entered(plugin, index, fJustInside)));
            fLimit = fEdge - fInwards * fStep * 0.5;
            const double fTolerance = 1e-6 * std::max({1.0, std::fabs(fLimit), fStep});
            bBeyond = bTop ? number > fLimit + fTolerance : number < fLimit - fTolerance;
        }
    }
    plugin.setParameter(index, fSaved);
    if (bBeyond)
        throw CHostError(refusal + ", as a number " + (bTop ? "at most " : "at least ") +
                             limitText(fLimit, std::max(1.0, fStep)) + ", not '" + value + "'",
                         CHostError::kUsage);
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
    const bool bTextEntry = takesTextEntry(plugin, action.index);
    NumericRange range = endsOf(plugin, action.index, label);
    // Without text entry a number is found among the displays, wherever in the range it is.
    std::vector<double> numbers;
    if (range.numeric && !bTextEntry)
    {
        numbers = sweepNumbers(plugin, action.index);
        widenToSweep(plugin, action.index, label, numbers, range);
    }
    if ((bNumber || bInfinity) && range.numeric &&
        (fNumber < range.low - range.lowTolerance || fNumber > range.high + range.highTolerance))
        throw CHostError(name + " takes " + range.text + ", not '" + value + "'",
                         CHostError::kUsage);
    if (bNumber && bTextEntry)
    {
        // A display without numbers says nothing of the range: text entry's own limits do.
        if (!range.numeric)
            checkEntryLimits(plugin, action.index, fNumber, name + " takes " + range.text, value);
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
    if ((bNumber || bInfinity) && range.numeric && choices.empty() && !bTextEntry)
    {
        const std::string text =
            findNearestShowing(plugin, action.index, fNumber, numbers, action.normalised);
        double fShown = 0.0;
        double fTolerance = 0.0;
        if (!parseLeadingNumber(text, fShown, fTolerance))
            throw CHostError(name + " shows no number near '" + value + "': give " + normalisedForm,
                             CHostError::kUsage);
        // The display may not show the number itself: the one taken is said.
        if (!(std::fabs(fShown - fNumber) <= fTolerance))
            std::fprintf(stderr, "undulo-host: %s set to %s, the nearest it shows to '%s'\n",
                         name.c_str(), withLabel(text, label).c_str(), value.c_str());
        return action;
    }
    if (!choices.empty())
        throw CHostError(name + " takes one of " + listChoices(choices) + ", or " + normalisedForm +
                             ", not '" + value + "'",
                         CHostError::kUsage);
    if (bNumber)
        throw CHostError(name + " has no text entry: give " + normalisedForm + " (it shows " +
                             range.text + " from 0 to 1)",
                         CHostError::kUsage);
    throw CHostError(name + " takes a number from " + range.text + ", or " + normalisedForm +
                         ", not '" + value + "'",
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
