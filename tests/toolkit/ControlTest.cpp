/*
 * Exercises a control's value, dirty state and edit gestures, and the editor that carries
 * settings, keys and idle calls to its frame. A gesture starts at the control and is followed
 * outward to the listener, the frame's editor and the recording host. The parent handed to open()
 * is the address of a local int, so no real window is involved. An editor is closed before it is
 * deleted, because close() is where the test editor releases its frame.
 */
#include "Probes.h"

#include "tests/support/RecordingHost.h"

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CControl.h"
#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testhost;

namespace
{
// The least an effect needs to own an editor and reach the recording host. Processing has an empty
// body because these tests render no audio.
class SilentEffect : public AudioEffectX
{
public:
    SilentEffect() : AudioEffectX(recordingHost, 1, 1) {}
    void processReplacing(float**, float**, int32_t) override {}
};

// An editor that opens a frame of its own on an in-memory parent.
class TestEditor : public AEffGUIEditor
{
public:
    using AEffGUIEditor::AEffGUIEditor;
    bool open(void* parent) override
    {
        AEffGUIEditor::open(parent);
        // The frame gets this editor as its owner, which is what lets getEditor() and the knob
        // mode lead back from the frame.
        m_pFrame = new CFrame(CRect(0, 0, 40, 40), parent, this);
        return true;
    }
    // Needs an earlier open(), since the frame pointer is used without a check.
    void close() override
    {
        // Gives back the reference from the creation in open(). The pointer is cleared before the
        // base class closes, so nothing called from there can find a released frame.
        m_pFrame->forget();
        m_pFrame = nullptr;
        AEffGUIEditor::close();
    }
};

// Redraws the editor from inside its own drawing, as a control in a long gesture would.
class ReentrantView : public ProbeView
{
public:
    ReentrantView(const CRect& size, AEffGUIEditor* editor) : ProbeView(size), m_pEditor(editor) {}
    void draw(CDrawContext* context) override
    {
        // The depth is raised before the nested idle, so maxDepth stays 1 if that idle skips
        // drawing and becomes 2 if it draws this view again.
        ++m_nDepth;
        maxDepth = std::max(maxDepth, m_nDepth);
        // Only the outermost draw idles the editor, which ends the recursion at the second level.
        // The idle comes before the base draw, while the outer pass has not yet finished with this
        // view.
        if (m_nDepth == 1)
            m_pEditor->idle();
        ProbeView::draw(context);
        --m_nDepth;
    }
    int maxDepth = 0;

private:
    // Borrowed, not owned: the editor has to outlive the view.
    AEffGUIEditor* m_pEditor;
    int m_nDepth = 0;
};
} // namespace

TEST(CControlTest, DirtyWhileTheValueDiffersFromTheLastDrawn)
{
    CControl* control = new CControl(CRect(0, 0, 10, 10));
    // Sets a known clean state, so the checks below do not depend on what the constructor leaves.
    control->setDirty(false);
    EXPECT_FALSE(control->isDirty());
    // No setDirty() call is made here: the new value differing from the last one is enough.
    control->setValue(0.25f);
    EXPECT_TRUE(control->isDirty());
    // Cleaning also takes the current value over as the old one, hence the 0.25 expected below.
    control->setDirty(false);
    EXPECT_FALSE(control->isDirty());
    EXPECT_EQ(control->getOldValue(), 0.25f);
    // The value has not moved since the cleaning, so this call has to make the control dirty on
    // its own.
    control->setDirty(true);
    EXPECT_TRUE(control->isDirty());

    control->setMin(-1.f);
    control->setMax(2.f);
    for (auto [in, out] :
         std::vector<std::pair<float, float>>{{3.f, 2.f}, {-5.f, -1.f}, {0.5f, 0.5f}})
    {
        control->setValue(in);
        // The value is read after this step, which brings it into the range -1 to 2: 3 becomes 2,
        // -5 becomes -1, and 0.5 stays as it is.
        control->bounceValue();
        EXPECT_EQ(control->getValue(), out);
    }
    control->forget();
}

TEST(CControlTest, EditGesturesReachListenerEditorAndHost)
{
    // Calls recorded earlier would otherwise be counted among the two expected below.
    clearHostCalls();
    auto* effect = new SilentEffect;
    auto* editor = new TestEditor(effect);
    effect->setEditor(editor);
    int parent = 0;
    ASSERT_TRUE(editor->open(&parent));
    RecordingListener listener;
    CControl* control = new CControl(CRect(0, 0, 10, 10), &listener, 5);
    // The frame takes over the creation reference, so this control is not forgotten here, unlike
    // the loose one further down.
    editor->getFrame()->addView(control);

    control->beginEdit();
    control->setValue(0.75f);
    control->valueChanged();
    control->endEdit();

    EXPECT_EQ(listener.edits, (std::vector<std::string>{"begin 5", "end 5"}));
    EXPECT_EQ(listener.changes, std::vector<float>{0.75f});
    // The listener is handed the frame's own draw context along with the change.
    EXPECT_EQ(listener.lastContext, editor->getFrame()->getDrawContext());
    const std::vector<HostCall> edits = hostCallsOf({audioMasterBeginEdit, audioMasterEndEdit});
    // Stops the test if the count is wrong, because both entries are indexed next.
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits[0].index, 5);
    EXPECT_EQ(edits[1].opcode, audioMasterEndEdit);
    EXPECT_EQ(edits[1].index, 5);

    // A control outside any frame still tells its listener, and nobody else.
    CControl* loose = new CControl(CRect(), &listener, 9);
    loose->beginEdit();
    EXPECT_EQ(listener.edits.back(), "begin 9");
    // Still the two calls of the first gesture: without a frame there is no way from the control
    // to the editor and the host.
    EXPECT_EQ(hostCallsOf({audioMasterBeginEdit, audioMasterEndEdit}).size(), 2u);
    loose->forget();

    editor->close();
    delete effect; // deletes the editor too
}

TEST(AEffGUIEditorTest, RectKnobModeAndKeysToTheFrame)
{
    auto* effect = new SilentEffect;
    auto* editor = new TestEditor(effect);
    effect->setEditor(editor);
    // The third argument is the bottom and the fourth the right, so this is 189 wide and 250 high.
    editor->setRect(0, 0, 250, 189);
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->right, 189);
    EXPECT_EQ(rect->bottom, 250);
    EXPECT_FALSE(editor->getRect(nullptr));

    // The knob mode is one for every editor and reaches frames through their editor.
    EXPECT_TRUE(editor->setKnobMode(kLinearMode));
    // Created after the mode was set and without an effect, so it can only have the mode from
    // shared state.
    auto* second = new TestEditor(nullptr);
    EXPECT_EQ(second->getKnobMode(), kLinearMode);
    delete second;

    VstKeyCode key{'x', 0, 0};
    EXPECT_FALSE(editor->onKeyDown(key)); // closed: no frame
    int parent = 0;
    editor->open(&parent);
    EXPECT_EQ(editor->getFrame()->getKnobMode(), kLinearMode);
    EXPECT_EQ(editor->getFrame()->getSystemWindow(), &parent);
    EXPECT_EQ(editor->getFrame()->getEditor(), editor);
    ProbeView* focus = new ProbeView(CRect(0, 0, 10, 10));
    editor->getFrame()->addView(focus);
    // A view must already be a child of the frame to get the focus, so addView() comes first.
    editor->getFrame()->setFocusView(focus);
    EXPECT_TRUE(editor->onKeyDown(key));
    EXPECT_EQ(focus->keys, std::vector<std::int32_t>{'x'});
    EXPECT_FALSE(editor->onWheel(1.f));
    // The mode outlives this editor, so leaving it linear would carry over into tests that run
    // later in the same process.
    editor->setKnobMode(kCircularMode);
    editor->close();
    EXPECT_FALSE(editor->isOpen());
    delete effect;
}

TEST(AEffGUIEditorTest, IdleDoesNotRedrawFromInsideDoIdleStuff)
{
    // No effect owns this editor, so the test deletes it itself at the end.
    auto* editor = new TestEditor(nullptr);
    int parent = 0;
    editor->open(&parent);
    ReentrantView* view = new ReentrantView(CRect(0, 0, 10, 10), editor);
    editor->getFrame()->addView(view);
    // The view calls idle() while this pass is drawing it. That nested call must return without
    // drawing, which leaves one draw at depth 1.
    editor->doIdleStuff();
    EXPECT_EQ(view->maxDepth, 1);
    EXPECT_EQ(view->draws, 1);
    EXPECT_FALSE(editor->isInIdleStuff());
    // A plain idle is not guarded against itself: the nested idle redraws the still-dirty view.
    view->setDirty(true);
    editor->idle();
    EXPECT_EQ(view->maxDepth, 2);
    editor->close();
    delete editor;
}
