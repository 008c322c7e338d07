// The window's life: its size before the first open, building and rebuilding its controls, and
// releasing everything it made.
#include "EditorFixture.h"

#include "description/ControlDescription.h"
#include "editor/CBitmapTable.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CControl.h"
#include "toolkit/CSlider.h"
#include "toolkit/CView.h"
#include "vst/ERect.h"

#include <limits>
#include <vector>

using namespace editortest;

// The host asks for the rectangle before it opens the window, so the size has to be known without
// a frame or a decoded bitmap.
TEST_F(EditorTest, RectangleIsTheBackgroundsSizeBeforeTheFirstOpen)
{
    ERect* rect = nullptr;
    ASSERT_TRUE(m_pEditor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 250);
    EXPECT_EQ(rect->right, 189);
    // Only the size stays after the set-up: no bitmap is held until the window opens.
    EXPECT_EQ(CBitmap::getLiveCount(), 0);
    EXPECT_FALSE(m_pEditor->areControlsBuilt());
}

TEST(CBitmapTableTest, ReadSizeAnswersWhatLoadingTheSameIdsGives)
{
    // The set-up takes the window's size from the background's header; it must be the size
    // that the decoded table would give, including no bitmap and empty bitmaps.
    struct Case
    {
        const char* name;
        std::vector<int32_t> ids;
        int32_t id;
    };
    const Case cases[] = {
        {"the background", {1003, 1001, 1002}, 1001},
        {"the knob strip", {1001, 1002, 1003}, 1002},
        {"listed without a resource", {1001, 1999}, 1999},
        {"a gap between listed ids", {1001, 1003}, 1002},
        {"below the table", {1001, 1003}, 1000},
        {"no id", {1001}, -1},
        {"beyond the widest table", {1001, 1001 + 70000}, 1001 + 70000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBitmapTable table;
        table.load(c.ids.data(), static_cast<int32_t>(c.ids.size()), -1, true);
        const CBitmap* decoded = table.get(c.id);
        // Starting at -1 shows that readSize writes both results even when it fails: an id without
        // a bitmap must give 0 by 0, not leave the variables as they were.
        int32_t width = -1, height = -1;
        EXPECT_EQ(CBitmapTable::readSize(c.ids.data(), static_cast<int32_t>(c.ids.size()), c.id,
                                         width, height),
                  decoded != nullptr);
        EXPECT_EQ(width, decoded ? decoded->getWidth() : 0);
        EXPECT_EQ(height, decoded ? decoded->getHeight() : 0);
    }
}

TEST_F(EditorTest, OpenBuildsEveryDescribedControlOnTheFrame)
{
    CFrame* frame = open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWidth(), 189);
    EXPECT_EQ(frame->getHeight(), 250);
    EXPECT_TRUE(m_pEditor->areControlsBuilt());
    // Every description of the product's window makes a control.
    ASSERT_EQ(m_pEditor->getDescriptionCount(), 15);
    EXPECT_EQ(m_pEditor->getControlCount(), 15);
    for (int32_t i = 0; i < m_pEditor->getDescriptionCount(); ++i)
    {
        CControl* control = m_pEditor->getControl(i);
        ASSERT_NE(control, nullptr) << m_pEditor->getDescription(i)->name;
        EXPECT_EQ(control->getFrame(), frame) << m_pEditor->getDescription(i)->name;
    }
    EXPECT_NE(m_pEditor->getAboutBox(), nullptr);
    EXPECT_TRUE(Recorder::get().messages.empty());
}

TEST_F(EditorTest, ReopeningRebuildsTheControlsWithTheCurrentValues)
{
    // The first window is opened only to be closed again: the second one must not reuse controls
    // or values from it.
    open();
    close();
    EXPECT_FALSE(m_pEditor->areControlsBuilt());
    EXPECT_EQ(m_pEditor->getFrame(), nullptr);

    // Changed while the window is closed.
    m_pPlugin->setParameter(kParamDelay, 0.5f);
    m_pPlugin->setParameter(kParamLfoShape, 1.0f);
    open();
    // The new controls can have the changed values only from the store, because no control existed
    // when the parameters were set. Shape 1.0 lights the triangle button and leaves the sine
    // button dark.
    EXPECT_FLOAT_EQ(controlNamed("KnobDelay")->getValue(), m_pStore->getNormalized(kParamDelay));
    EXPECT_FLOAT_EQ(controlNamed("ShapeTriangle")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(controlNamed("ShapeSine")->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(controlNamed("KnobBlend")->getValue(), m_pStore->getNormalized(kParamBlend));
    EXPECT_EQ(m_pEditor->getControlCount(), 15);
}

TEST_F(EditorTest, AValueThatIsNoNumberShowsAsTheMinimum)
{
    // The fader and knobs follow the store in idle; positions come from float to integer
    // conversions that must never see the NaN.
    open();
    m_pEditor->idle();
    m_pPlugin->setParameter(kParamWet, 0.0f);
    m_pEditor->idle();
    // The handle's position at the true minimum is measured rather than computed, and serves as
    // the reference for the NaN case.
    const CRect atMinimum = static_cast<CSlider*>(controlNamed("FaderWet"))->getHandleRect();
    m_pPlugin->setParameter(kParamWet, 0.5f);
    m_pEditor->idle();
    // The handle has to leave the minimum first; otherwise the last comparison would pass even if
    // the NaN were simply ignored.
    ASSERT_NE(static_cast<CSlider*>(controlNamed("FaderWet"))->getHandleRect(), atMinimum);
    for (int32_t index : {kParamWet, kParamDelay, kParamBlend, kParamLfoRate, kParamLfoDepth})
        m_pPlugin->setParameter(index, std::numeric_limits<float>::quiet_NaN());
    m_pEditor->idle();
    EXPECT_EQ(static_cast<CSlider*>(controlNamed("FaderWet"))->getHandleRect(), atMinimum);
}

TEST_F(EditorTest, CloseReleasesEveryViewAndBitmapAlsoHiddenOnes)
{
    // Views are compared with the count before opening, so views that already exist do not matter.
    // Bitmaps are compared with zero, since none is held while the window is closed.
    const int32_t viewsBefore = CView::getLiveCount();
    open();
    EXPECT_GT(CBitmap::getLiveCount(), 0);
    const int32_t hidden = indexNamed("KnobBlend");
    CControl* control = m_pEditor->getControl(hidden);
    m_pEditor->hideControl(hidden);
    EXPECT_EQ(control->getParentView(), nullptr);
    // Hiding keeps the control alive with its first reference.
    EXPECT_EQ(control->getNbReference(), 1);
    m_pEditor->showControl(hidden);
    // Shown again, the control is back under the frame, which adds the second reference to the one
    // that kept it alive while hidden.
    EXPECT_EQ(control->getParentView(), m_pFrame);
    EXPECT_EQ(control->getNbReference(), 2);
    // Hidden once more before closing: the control is then outside the frame's tree, so releasing
    // the frame alone would leave it alive and the view count one too high.
    m_pEditor->hideControl(hidden);

    close();
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
    EXPECT_EQ(CBitmap::getLiveCount(), 0);
}

TEST_F(EditorTest, ManyOpenCloseCyclesLeaveNothingBehind)
{
    const int32_t viewsBefore = CView::getLiveCount();
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        // Opens through the editor itself and stops at the first failure, so a failed cycle is not
        // followed by hundreds more.
        ASSERT_TRUE(m_pEditor->open(&m_parentWindow));
        m_pEditor->idle();
        m_pEditor->close();
    }
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
    EXPECT_EQ(CBitmap::getLiveCount(), 0);
}

TEST_F(EditorTest, KeysGoToThePluginsHookWhichDeclinesThem)
{
    open();
    VstKeyCode key{'a', 0, 0};
    // False tells the caller that the key was not used, and the wheel gives the same answer.
    EXPECT_FALSE(m_pEditor->onKeyDown(key));
    EXPECT_FALSE(m_pEditor->onWheel(1.0f));
}

TEST_F(EditorTest, DestroyingThePluginWithTheWindowStillOpenReleasesEverything)
{
    const int32_t viewsBefore = CView::getLiveCount();
    open();
    // One control is taken off the frame first, so the destructor has to release a hidden control
    // as well as the attached ones.
    m_pEditor->hideControl(indexNamed("ShapeSine"));
    delete m_pPlugin;
    // TearDown tests and deletes these pointers, so they must be null now that the plug-in has
    // taken its editor with it.
    m_pPlugin = nullptr;
    m_pEditor = nullptr;
    EXPECT_EQ(CBitmap::getLiveCount(), 0);
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
}
