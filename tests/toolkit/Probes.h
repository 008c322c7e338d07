// Views that record what reaches them, for the frame and control tests.
#pragma once

#include "toolkit/CControl.h"
#include "toolkit/CControlListener.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

#include <string>
#include <vector>

// One mouse callback as a probe saw it. The point and buttons are stored by value, so the record
// stays usable after the call that delivered them.
struct MouseEvent
{
    std::string kind;
    CPoint where;
    CButtonState buttons;
};

// Fills itself in `color`, counts draws and records mouse, key, focus and native events.
class ProbeView : public CView
{
public:
    // All five mouse handlers return `answer`, so a test that wants a view to refuse the mouse
    // passes another result here.
    explicit ProbeView(const CRect& size, CColor color = kRedCColor,
                       CMouseEventResult answer = kMouseEventHandled)
        : CView(size), m_color(color), m_answer(answer)
    {
    }

    void draw(CDrawContext* context) override
    {
        ++draws;
        context->setFillColor(m_color);
        context->fillRect(getViewSize());
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        return record("down", where, buttons);
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override
    {
        return record("up", where, buttons);
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override
    {
        return record("moved", where, buttons);
    }
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override
    {
        return record("entered", where, buttons);
    }
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override
    {
        return record("exited", where, buttons);
    }
    // Only the character of the key is kept, and the answer is handled whatever the key was.
    std::int32_t onKeyDown(CKeyCode& key) override
    {
        keys.push_back(key.character);
        return kKeyHandled;
    }
    void takeFocus() override { focusEvents.push_back("take"); }
    void looseFocus() override { focusEvents.push_back("loose"); }
    // The id decoded from wParam is logged for any message, taken or not. Taking needs both the
    // command message and a matching id: with takesCommand at 7, a command with id 7 is taken and
    // one with id 8 is logged but passed on.
    std::int32_t nativeMessage(CDrawContext*, void*, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t) override
    {
        nativeIds.push_back(commandId(wParam));
        return message == kNativeCommandMessage && commandId(wParam) == takesCommand
                   ? kNativeMessageTaken
                   : kNativeMessagePassed;
    }

    // Marks the view dirty because the new colour reaches the canvas only through another draw().
    void setColor(CColor color)
    {
        m_color = color;
        setDirty(true);
    }
    // Events of one kind only (hover enter/exit left out of "mouse").
    std::vector<MouseEvent> of(const std::string& kind) const
    {
        std::vector<MouseEvent> out;
        for (const MouseEvent& e : events)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    int draws = 0;
    std::vector<MouseEvent> events;
    std::vector<std::int32_t> keys;
    std::vector<std::string> focusEvents;
    std::vector<std::int32_t> nativeIds;
    // Id of the native command this view claims; a test sets it before sending the message.
    std::int32_t takesCommand = -1;

private:
    // Shared by the mouse handlers, so events of different kinds sit in one vector in the order
    // they arrived. of() filters that vector and keeps the order.
    CMouseEventResult record(const char* kind, const CPoint& where, CButtonState buttons)
    {
        events.push_back(MouseEvent{kind, where, buttons});
        return m_answer;
    }

    CColor m_color;
    CMouseEventResult m_answer;
};

// A listener that records what its controls report.
class RecordingListener : public CControlListener
{
public:
    void valueChanged(CDrawContext* context, CControl* control) override
    {
        // The value is read during the callback, so later changes to the control do not alter the
        // log.
        changes.push_back(control->getValue());
        lastContext = context;
    }
    void controlBeginEdit(CControl* control) override { edits.push_back("begin " + tag(control)); }
    void controlEndEdit(CControl* control) override { edits.push_back("end " + tag(control)); }

    std::vector<float> changes;
    std::vector<std::string> edits;
    // Borrowed from the last valueChanged() call and not owned here.
    CDrawContext* lastContext = nullptr;

private:
    static std::string tag(CControl* control) { return std::to_string(control->getTag()); }
};
