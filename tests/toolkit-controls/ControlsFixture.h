// Shared fixture of the control tests: a frame with a recording editor and listener, solid
// bitmaps made in memory, and pixel reads of the frame's canvas after a full redraw.
#pragma once

#include "toolkit/CBitmap.h"
#include "toolkit/CControl.h"
#include "toolkit/CControlListener.h"
#include "toolkit/CFrame.h"
#include "toolkit/VSTGUIEditorInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Records every report a control sends to its listener.
class RecordingListener : public CControlListener
{
public:
    void valueChanged(CDrawContext*, CControl* control) override
    {
        values.push_back(control->getValue());
        tags.push_back(control->getTag());
    }
    void controlBeginEdit(CControl*) override { ++begins; }
    void controlEndEdit(CControl*) override { ++ends; }

    std::vector<float> values;
    std::vector<std::int32_t> tags;
    int begins = 0;
    int ends = 0;
};

// The frame's editor: a chosen knob mode and the gestures that reach the plug-in side.
class RecordingEditor : public VSTGUIEditorInterface
{
public:
    void beginEdit(std::int32_t index) override
    {
        gestures.push_back("begin " + std::to_string(index));
    }
    void endEdit(std::int32_t index) override
    {
        gestures.push_back("end " + std::to_string(index));
    }
    std::int32_t getKnobMode() const override { return knobMode; }

    std::int32_t knobMode = kLinearMode;
    std::vector<std::string> gestures;
};

class ControlsTest : public testing::Test
{
protected:
    static constexpr CCoord kFrameWidth = 240;
    static constexpr CCoord kFrameHeight = 240;

    ControlsTest() : m_pFrame(new CFrame(CRect(0, 0, kFrameWidth, kFrameHeight), nullptr, &editor))
    {
        m_pFrame->setBackgroundColor(kBackdrop);
    }
    ~ControlsTest() override { m_pFrame->forget(); }

    CFrame* frame() const { return m_pFrame; }

    // Adds a view to the frame, handing over the creator's reference.
    template <class View> View* add(View* view)
    {
        m_pFrame->addView(view);
        view->forget();
        return view;
    }

    // A bitmap whose every pixel comes from `color(x, y)`; the caller forgets it.
    static CBitmap* makeBitmap(std::int32_t width, std::int32_t height,
                               const std::function<CColor(std::int32_t, std::int32_t)>& color)
    {
        auto* bitmap = new CBitmap(width, height);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                bitmap->setPixel(x, y, color(x, y));
        return bitmap;
    }
    static CBitmap* solidBitmap(std::int32_t width, std::int32_t height, CColor color)
    {
        return makeBitmap(width, height, [color](std::int32_t, std::int32_t) { return color; });
    }

    CColor pixelAfterRedraw(CCoord x, CCoord y)
    {
        m_pFrame->redraw();
        return m_pFrame->getCanvas().getPixel(x, y);
    }
    CColor pixel(CCoord x, CCoord y) const { return m_pFrame->getCanvas().getPixel(x, y); }

    // A whole click: press and release at one point.
    void click(CCoord x, CCoord y, CButtonState buttons = kLButton)
    {
        m_pFrame->mouseDown(x, y, buttons);
        m_pFrame->mouseUp(x, y, buttons & ~kButtonMask);
    }

    static constexpr CColor kBackdrop{10, 20, 30, 255};

    RecordingEditor editor;
    RecordingListener listener;

private:
    CFrame* m_pFrame;
};
