/*
 * Runs a plug-in with its editor for one test and drives the editor's frame as a user would.
 * Message boxes pass through a sink into the single Recorder, and the recording host keeps the
 * host calls, so a test can ask for both afterwards. The mouse and key helpers send straight to
 * m_pFrame and so need open() first, while the lookups by name need only the editor and its
 * descriptions.
 */
#include "EditorFixture.h"

#include "description/ControlDescription.h"
#include "platform/MessageBox.h"
#include "toolkit/CControl.h"
#include "toolkit/ToolkitTypes.h"

#include <cstring>
#include <strings.h>

namespace editortest
{

Recorder& Recorder::get()
{
    static Recorder recorder;
    return recorder;
}

std::vector<HostCall> Recorder::events() const
{
    return testhost::hostCallsOf({audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit});
}

int32_t Recorder::countMessages(const std::string& title, const std::string& text) const
{
    int32_t count = 0;
    for (const Message& message : messages)
    {
        if (message.title == title && message.text == text)
            ++count;
    }
    return count;
}

void EditorTest::SetUp()
{
    Recorder::get().clear();
    platform::setMessageSink(
        [](const char* title, const char* text) {
            Recorder::get().messages.push_back({title, text});
        });
    m_pPlugin = new TestPlugIn(testhost::recordingHost);
    m_pPlugin->setup();
    m_pEditor = dynamic_cast<CEditorBasis*>(m_pPlugin->getEditor());
    m_pStore = m_pPlugin->getStore();
    ASSERT_NE(m_pEditor, nullptr);
    ASSERT_NE(m_pStore, nullptr);
    // Drops what construction and setup() reported, so that a test counts only its own messages
    // and host calls.
    Recorder::get().clear();
}

void EditorTest::TearDown()
{
    // A test may have deleted the plug-in and nulled both pointers; then nothing is closed here,
    // and deleting the null plug-in does nothing.
    if (m_pEditor && m_pEditor->getFrame())
        m_pEditor->close();
    delete m_pPlugin;
    // The sink stays until the plug-in is gone, so a message from its destruction still reaches
    // the Recorder.
    platform::setMessageSink(nullptr);
}

CFrame* EditorTest::open()
{
    EXPECT_TRUE(m_pEditor->open(&m_parentWindow));
    m_pFrame = m_pEditor->getFrame();
    return m_pFrame;
}

void EditorTest::close()
{
    m_pEditor->close();
    m_pFrame = nullptr;
}

void EditorTest::press(CPoint where, CButtonState buttons)
{
    m_pFrame->onMouseDown(where, buttons);
}

void EditorTest::move(CPoint where, CButtonState buttons)
{
    m_pFrame->onMouseMoved(where, buttons);
}

void EditorTest::release(CPoint where, CButtonState buttons)
{
    m_pFrame->onMouseUp(where, buttons);
}

void EditorTest::click(CPoint where, CButtonState buttons)
{
    press(where, buttons);
    release(where, buttons);
}

void EditorTest::typeKey(int32_t character, uint8_t virt)
{
    CKeyCode key;
    key.character = character;
    key.virt = virt;
    m_pFrame->onKeyDown(key);
}

void EditorTest::typeText(const char* text)
{
    for (; *text; ++text)
        typeKey(*text);
}

int32_t EditorTest::indexNamed(const char* name) const
{
    // The first match wins and case is ignored, so names that differ only in case would both find
    // the earlier control.
    for (int32_t i = 0; i < m_pEditor->getDescriptionCount(); ++i)
    {
        if (strcasecmp(m_pEditor->getDescription(i)->name, name) == 0)
            return i;
    }
    return -1;
}

CControl* EditorTest::controlNamed(const char* name) const
{
    return m_pEditor->getControl(indexNamed(name));
}

CPoint EditorTest::centreOf(const CControl* control) const
{
    const CRect rect = control->getFrameRect();
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

} // namespace editortest

// fontconfig keeps its process-wide configuration until exit; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
