// The window half of CEditorBasis: opening and closing the frame, building the controls, and
// keeping controls and parameters in step while the window is open.
#include "editor/CEditorBasis.h"

#include "description/ControlDescription.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "plugin/COpcodesBasis.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CControl.h"
#include "toolkit/CFrame.h"
#include "toolkit/CTooltipSupport.h"
#include "toolkit/CViewContainer.h"
#include "vst/AudioEffectX.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t kToolTipBufferSize = 512;
constexpr int32_t kToolTipDelay = 500;
constexpr const char* kVstParametersWarning =
    "m_nVstParameters not set. \n Please set m_nVstParameters = kNumControlsVST in Editor\n or "
    "call 20 ;)";
} // namespace

// Opens in a fixed order: description and bitmaps, background check, base class, thread id, frame,
// controls. Both failure returns come before the frame exists, so they release just the bitmaps
// and leave m_pFrame null.
bool CEditorBasis::open(void* parent)
{
    // A second open without a close would overwrite m_pFrame and lose the old frame with its
    // views.
    if (m_pFrame)
        close();
    m_parentWindow = parent;
    if (m_bHasResources)
    {
        // Bitmaps and controls are read afresh each time the window opens.
        loadDescription(m_resources.mainId, kOpenReading);
        if (m_bLastReadingFailed)
        {
            m_bitmaps.releaseAll();
            return false;
        }
    }
    CBitmap* background = getWindowBackground();
    if (!m_bHasDescription || !background)
    {
        m_bitmaps.releaseAll();
        return false;
    }
    setRectFromBackground();
    AEffGUIEditor::open(parent);
    // The thread must be recorded before createControls runs: that method pushes the starting
    // values through setParameter, which returns early on a thread other than the recorded one.
    m_uiThread.store(std::this_thread::get_id(), std::memory_order_release);

    const CRect size(0, 0, background->getWidth(), background->getHeight());
    m_pFrame = new CFrame(size, parent, this);
    // The system's button face shows beneath the background, which is blended over it.
    m_pFrame->setTransparency(true);
    createControls();
    return true;
}

void CEditorBasis::close()
{
    // Hidden controls go back to the frame so that they are released with it.
    for (int32_t i = 0; i < m_nDescriptions; ++i)
        showControl(i);
    // The flag falls after the loop, because showControl does nothing once the controls count as
    // not built, and before the frame is deleted, so that setParameter and idle stop reaching for
    // controls that are about to go.
    m_bControlsBuilt.store(false, std::memory_order_release);
    m_bitmaps.releaseAll();
    delete m_pFrame;
    m_pFrame = nullptr;
    forgetWindowControls();
    // A default thread id equals that of no running thread, so isUserInterfaceThread answers false
    // until the next open.
    m_uiThread.store(std::thread::id(), std::memory_order_release);
    AEffGUIEditor::close();
}

// Empties the window but keeps the frame and the recorded thread, so that createControls can fill
// the same frame again. The order of steps matters as in close.
void CEditorBasis::releaseWindowControls()
{
    if (!m_pFrame)
        return;
    // Hidden controls go back first, so that they are released with the others.
    for (int32_t i = 0; i < m_nDescriptions; ++i)
        showControl(i);
    m_bControlsBuilt.store(false, std::memory_order_release);
    m_pFrame->removeAll(true);
    forgetWindowControls();
}

// Clears pointers and releases nothing; callers must already have destroyed the views, or hidden
// controls would be lost.
void CEditorBasis::forgetWindowControls()
{
    // The window's views are gone: no slot may point at them any more.
    for (int32_t i = 0; i < m_nDescriptions; ++i)
        m_ppControls[i] = nullptr;
    for (CViewContainer*& container : m_pContainers)
        container = nullptr;
    m_pAboutBox = nullptr;
}

void CEditorBasis::rebuildOpenWindow()
{
    if (!m_pFrame)
        return;
    releaseWindowControls();
    createControls();
    m_pFrame->setDirty(true);
}

// Builds a control for each description and then loads the store's values into them. Returns false
// only when there is no frame; a control that cannot be made is counted and skipped, and the rest
// of the window is still built.
bool CEditorBasis::createControls()
{
    if (!m_pFrame)
        return false;
    // On a rebuild the frame is older than the current background, so its picture and size are
    // brought into line here.
    if (CBitmap* background = getWindowBackground())
    {
        m_pFrame->setBackground(background);
        m_pFrame->setSize(background->getWidth(), background->getHeight());
    }
    m_pAboutBox = nullptr;
    int32_t failures = 0;
    // The loop index is both the slot in m_ppControls and the tag given to the control;
    // valueChanged relies on this to get from a control back to its description.
    for (int32_t i = 0; i < m_nDescriptions; ++i)
    {
        const ControlDescription& description = m_pDescriptions[i];
        // A mismatch is reported, but building goes on with i as the tag, not with the
        // description's own index.
        if (description.index != i)
            platform::showMessageBox(description.name, "iControlTag!=i");
        CBitmap* background = m_bitmaps.get(description.background);
        CBitmap* handle = m_bitmaps.get(description.handle);
        // A description that is not made this time must not keep a control of an earlier one.
        m_ppControls[i] = nullptr;
        // createControl answers in two ways, by its result and by filling m_ppControls[i]. Only
        // when both are there is the control placed.
        const bool made =
            createControl(description.x, description.y, description.width, description.height, i,
                          description.parameter, background, handle);
        CControl* control = m_ppControls[i];
        if (made && control)
        {
            placeControl(i, control);
        }
        else
        {
            ++failures;
            if (control)
            {
                // Made but not handled: nobody would own it.
                control->forget();
                m_ppControls[i] = nullptr;
                control = nullptr;
            }
        }
        if (control && description.hasToolTip)
        {
            char text[kToolTipBufferSize];
            buildToolTip(description, text, kToolTipBufferSize);
            // The length counts the terminating zero: a text of three bytes is stored with length
            // 4.
            control->setAttribute(kCViewTooltipAttribute,
                                  static_cast<int32_t>(std::strlen(text) + 1), text);
        }
    }
    // With 12 descriptions and 2 failures this is 10. Slots of failed controls stay null in
    // between, so loops over the controls must run to m_nDescriptions and test each slot.
    m_nControls = m_nDescriptions - failures;
    // Must be set before the values are sent below, since setParameter ignores calls while the
    // controls are not built.
    m_bControlsBuilt.store(true, std::memory_order_release);

    // The tooltip support hands its creation reference to the frame.
    new CTooltipSupport(m_pFrame, kToolTipDelay);

    if (m_pParamStore)
    {
        for (int32_t j = 0; j < m_pParamStore->getCount(); ++j)
            setParameter(j, m_pParamStore->getNormalized(j));
    }
    return true;
}

// Serves both first placement and the return of a hidden control, so a control comes back to its
// own container. The frame takes those whose container does not exist.
void CEditorBasis::placeControl(int32_t index, CControl* control)
{
    CViewContainer* target = getContainer(m_pDescriptions[index].container);
    if (!target)
        target = m_pFrame;
    target->addView(control);
}

void CEditorBasis::buildToolTip(const ControlDescription& description, char* text,
                                int32_t size) const
{
    text[0] = 0;
    if (size <= 0)
        return;
    // Without a store the description's text is taken as ANSI and converted through UTF-16; either
    // way the result is UTF-8.
    const bool utf8 = m_pParamStore && m_pParamStore->isUtf8(0);
    if (utf8)
    {
        // Passing the text through "%s" keeps a percent sign in it from being read as a format.
        std::snprintf(text, static_cast<size_t>(size), "%s", description.toolTip);
        return;
    }
    char16_t wide[kToolTipBufferSize];
    platform::ansiToUtf16(description.toolTip, wide, kToolTipBufferSize);
    platform::utf16ToUtf8(wide, text, static_cast<size_t>(size));
}

// The slot keeps its pointer, so updateControls goes on setting the hidden control's value and it
// is current when showControl brings it back.
void CEditorBasis::hideControl(int32_t index)
{
    CControl* control = areControlsBuilt() ? getControl(index) : nullptr;
    if (!control || !m_pFrame)
        return;
    // Removed without forgetting: the reference handed over at creation keeps it alive.
    if (CViewContainer* parent = control->getParentView())
        parent->removeView(control, false);
}

void CEditorBasis::showControl(int32_t index)
{
    CControl* control = areControlsBuilt() ? getControl(index) : nullptr;
    if (!control || !m_pFrame)
        return;
    // No parent means hidden. A control that is already in a view must not be added a second time.
    if (!control->getParentView())
        placeControl(index, control);
    control->setDirty(true);
}

// The new offset is stored first because updateControls adds it as well when matching. With a
// description's parameter 10 and offset 3, the call below sends index 13, and updateControls finds
// the control by computing 10 + 3.
void CEditorBasis::setTrackOffset(int32_t offset)
{
    m_nTrackOffset = offset;
    if (!m_pParamStore)
        return;
    for (int32_t i = 0; i < m_nDescriptions; ++i)
    {
        const int32_t p = m_pDescriptions[i].parameter;
        if (!getControl(i) || p < 0 || m_pParamStore->getTrackCount(p) <= 0)
            continue;
        setParameter(p + offset, m_pParamStore->getNormalized(p + offset));
    }
}

bool CEditorBasis::isUserInterfaceThread() const
{
    return m_uiThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void CEditorBasis::setParameter(int32_t index, float value)
{
    if (!areControlsBuilt() || !m_pParamStore)
        return;
    // Only the window's thread touches controls; a change from another thread waits in the
    // store's editor marks for the next idle.
    if (!isUserInterfaceThread())
        return;
    updateControls(index, value);
}

// Takes an index into the store, track offset included, and a normalized value. Several controls
// may show the same parameter, so the loop does not stop at the first match. The store must exist;
// setParameter checks that before calling.
void CEditorBasis::updateControls(int32_t index, float value)
{
    for (int32_t i = 0; i < m_nDescriptions; ++i)
    {
        CControl* control = m_ppControls[i];
        if (!control)
            continue;
        const ControlDescription& description = m_pDescriptions[i];
        int32_t p = description.parameter;
        if (p < 0)
            continue;
        if (m_pParamStore->getTrackCount(p) > 0)
            p += m_nTrackOffset;
        if (p != index)
            continue;
        // A group member is on when the store's plain value equals its own number: at value 2 the
        // member with groupValue 2 gets 1 and the others get 0. The value argument is not used
        // here.
        if (description.groupValue >= 0)
            control->setValue(m_pParamStore->getValue(index) ==
                                      static_cast<float>(description.groupValue)
                                  ? 1.0f
                                  : 0.0f);
        else if (description.normalized)
            control->setValue(value);
        else
            control->setValue(m_pParamStore->toPlain(index, value));
        // Setting a value does not by itself ask for a redraw; CLogKnob::setValue, for one, only
        // stores the position.
        control->setDirty(true);
    }
}

// Picks up the changes that setParameter turned away on other threads. The count keeps an idle
// without changes from walking through all parameters.
void CEditorBasis::idle()
{
    if (areControlsBuilt() && m_pParamStore &&
        m_pParamStore->getChangedCount(COpcodesBasis::kMarkEditor) > 0)
        refreshFromStore();
    AEffGUIEditor::idle();
}

void CEditorBasis::refreshFromStore()
{
    for (int32_t j = 0; j < m_pParamStore->getCount(); ++j)
    {
        if (!m_pParamStore->isChanged(j, COpcodesBasis::kMarkEditor))
            continue;
        // Reading clears this editor's mark; the processing path keeps its own.
        const float normalized = m_pParamStore->takeNormalized(j, COpcodesBasis::kMarkEditor);
        setParameter(j, normalized);
        // Polled controls (meters) of parameters that the host does not automate show the
        // store's plain value as it is.
        for (int32_t i = 0; i < m_nDescriptions; ++i)
        {
            const ControlDescription& description = m_pDescriptions[i];
            CControl* control = m_ppControls[i];
            if (!control || !description.polled || description.parameter != j ||
                description.normalized)
                continue;
            // This replaces the value that setParameter has just written, which went through the
            // normalized form and back.
            if (m_pParamStore->getStyle(j) != kStyleAutomatable)
            {
                control->setValue(m_pParamStore->getValue(j));
                control->setDirty(true);
            }
        }
    }
}

// The reverse of updateControls: finds the parameter behind a control, turns the control's value
// into a normalized one and passes it to the effect.
void CEditorBasis::valueChanged(CDrawContext* /*context*/, CControl* control)
{
    AudioEffectX* effect = getEffectX();
    if (!control || !effect || !m_pParamStore)
        return;
    const int32_t tag = control->getTag();
    float value = control->getValue();
    if (tag < 0 || tag >= m_nDescriptions)
        return;
    const ControlDescription& description = m_pDescriptions[tag];
    int32_t p = description.parameter;
    if (p < 0)
        return;
    if (m_pParamStore->getTrackCount(p) > 0)
        p += m_nTrackOffset;
    // A group member sends its own fixed number, whatever value the control holds; the member with
    // groupValue 2 sends the normalized form of 2.
    if (description.groupValue >= 0)
        value = m_pParamStore->toNormalized(p, static_cast<float>(description.groupValue));
    else if (!description.normalized)
        value = m_pParamStore->toNormalized(p, value);
    // With m_nVstParameters at 10, parameter 9 goes out as automation and parameter 10 is only
    // set.
    if (p < m_nVstParameters)
        effect->setParameterAutomated(p, value);
    else
        effect->setParameter(p, value);
    // At zero no parameter can take the automated branch above, so the message appears on each
    // change that gets this far.
    if (m_nVstParameters == 0)
        platform::showMessageBox("Warning!", kVstParametersWarning);
}

// Maps a control's tag to the parameter that valueChanged would automate, with the same track
// offset and limit, so that the gesture and its values carry the same index. Returns -1 when there
// is no such parameter, and then no gesture is reported.
int32_t CEditorBasis::gestureParameter(int32_t tag) const
{
    const ControlDescription* description = getDescription(tag);
    if (!description || description->parameter < 0 || !m_pParamStore)
        return -1;
    int32_t p = description->parameter;
    if (m_pParamStore->getTrackCount(p) > 0)
        p += m_nTrackOffset;
    return p < m_nVstParameters ? p : -1;
}

void CEditorBasis::beginEdit(int32_t tag)
{
    const int32_t parameter = gestureParameter(tag);
    if (parameter >= 0)
        AEffGUIEditor::beginEdit(parameter);
}

void CEditorBasis::endEdit(int32_t tag)
{
    const int32_t parameter = gestureParameter(tag);
    if (parameter >= 0)
        AEffGUIEditor::endEdit(parameter);
}

void CEditorBasis::setRectFromBackground()
{
    // The arguments run top, left, bottom, right, so height precedes width: a bitmap 600 wide and
    // 400 high gives 0, 0, 400, 600.
    if (CBitmap* background = getWindowBackground())
        setRect(0, 0, static_cast<int16_t>(background->getHeight()),
                static_cast<int16_t>(background->getWidth()));
}

CEditorBasis* CEditorBasis::fromControl(const CControl* control)
{
    if (!control || !control->getFrame())
        return nullptr;
    // The cast gives null when the frame's editor is of another class, so callers must test the
    // result.
    return dynamic_cast<CEditorBasis*>(control->getFrame()->getEditor());
}
