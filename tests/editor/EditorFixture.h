#pragma once

#include "editor/CEditorBasis.h"
#include "editor/UnduloEditor.h"
#include "plugin/COpcodesBasis.h"
#include "module/ProductWiring.h"
#include "tests/support/RecordingHost.h"
#include "toolkit/CFrame.h"
#include "vst/Opcodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace editortest
{

using testhost::HostCall;

struct Message
{
    std::string title;
    std::string text;
};

// The message boxes of the test in progress, and what the host heard of the user's edits
// (automation and edit gestures) through the recording host.
class Recorder
{
public:
    static Recorder& get();

    std::vector<Message> messages;

    void clear()
    {
        testhost::clearHostCalls();
        messages.clear();
    }
    std::vector<HostCall> events() const;
    std::vector<HostCall> eventsOf(int32_t opcode) const { return testhost::hostCallsOf(opcode); }
    int32_t countMessages(const std::string& title, const std::string& text) const;
};

// The product's plug-in with the product editor; tests may give it an editor of their own.
class TestPlugIn : public UnduloPlugIn
{
public:
    using CPluginBasis::setPluginEditor;
    explicit TestPlugIn(audioMasterCallback host) : UnduloPlugIn(host, makeUnduloEditor) {}
};

// The product's plug-in with its editor, message boxes recorded.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor on an in-memory parent; answers the frame.
    CFrame* open();
    void close();

    // Mouse gestures in frame coordinates.
    void press(CPoint where, CButtonState buttons = kLButton);
    void move(CPoint where, CButtonState buttons = kLButton);
    void release(CPoint where, CButtonState buttons = kLButton);
    void click(CPoint where, CButtonState buttons = kLButton);
    void typeKey(int32_t character, uint8_t virt = 0);
    void typeText(const char* text);

    // The control whose description has this name (null when none).
    CControl* controlNamed(const char* name) const;
    int32_t indexNamed(const char* name) const;
    // Centre of a control's rectangle in frame coordinates.
    CPoint centreOf(const CControl* control) const;

    TestPlugIn* m_pPlugin = nullptr;
    CEditorBasis* m_pEditor = nullptr;
    COpcodesBasis* m_pStore = nullptr;
    CFrame* m_pFrame = nullptr;
    int m_parentWindow = 0;
};

} // namespace editortest
