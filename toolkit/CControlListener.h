// Receives a control's reports: value changes (the one operation every listener provides),
// modifier clicks and the begin and end of an edit gesture.
#pragma once

#include "toolkit/ToolkitTypes.h"

#include <cstdint>

class CControl;
class CDrawContext;

class CControlListener
{
public:
    virtual ~CControlListener() = default;

    // The user changed the control's value; `context` may be null.
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // A click with modifiers; answer non-zero to swallow it. The default answers 0.
    virtual std::int32_t controlModifierClicked(CDrawContext* /*context*/, CControl* /*control*/,
                                                CButtonState /*button*/)
    {
        return 0;
    }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};
