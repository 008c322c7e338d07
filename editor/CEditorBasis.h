#pragma once

#include "editor/CBitmapTable.h"
#include "plugin/EditorResources.h"
#include "plugin/IPluginEditor.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CColor.h"
#include "toolkit/CControlListener.h"

#include <atomic>
#include <cstdint>
#include <thread>

class AudioEffectX;
class COpcodesBasis;
class XmlParser;
class IByteStream;
class CBitmap;
class CControl;
class CView;
class CViewContainer;
class CFrame;
class CRect;
class CPoint;
class CDrawContext;
class COnOffButton;
class CKickButton;
class CKnob;
class CAnimKnob;
class CVerticalSlider;
class CHorizontalSlider;
class CParamDisplay;
class CTextEdit;
struct ControlDescription;

// The framework's editor: builds its window at run time from the description document and keeps
// the window's controls and the plug-in's parameters in step in both directions.
class CEditorBasis : public AEffGUIEditor, public CControlListener, public IPluginEditor
{
public:
    // Value-to-text function of displays made in code.
    using ValueToText = void (*)(float value, char* text);

    static constexpr int32_t kMaxContainers = 64;

    // What the control factory hands to the maker of one control type (defined with the
    // factory, where each type is one function and one row of its table).
    struct ControlRequest;

    // Flag bits of applyDescription / loadDescription.
    static constexpr int32_t kApplyBitmaps = 1;
    static constexpr int32_t kApplyControls = 2;
    static constexpr int32_t kApplyParameters = 4;
    static constexpr int32_t kReplaceValues = 8;
    static constexpr int32_t kFirstReading = 15;
    static constexpr int32_t kOpenReading = 3;

    // Size of the buffer that formatValue writes (15 characters and the NUL) and of the text
    // buffer of edit fields that convertText writes.
    static constexpr int32_t kFormatSize = 16;
    static constexpr int32_t kTextSize = 256;

    CEditorBasis(AudioEffectX* effect, COpcodesBasis* paramStore, const EditorResources* resources);
    ~CEditorBasis() override;

    // The host's editor calls.
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    void setParameter(int32_t index, float value) override;

    // Framework operations (product hooks).
    int32_t initDescription() override;
    void setParameterData(int32_t index, const void* data, int32_t size) override;
    virtual void setControlDescriptions(const ControlDescription* records, int32_t count);
    virtual void hideControl(int32_t index);
    virtual void showControl(int32_t index);
    void sampleRateChanged(float rate) override;
    virtual void loadDescription(int32_t resourceId, int32_t flags);
    virtual void formatValue(float value, char* text, int32_t tag);
    virtual void convertText(const char* input, char* text, int32_t tag);
    virtual int32_t getControlParameter(int32_t index);
    virtual void beginEditControl(int32_t index);
    virtual void endEditControl(int32_t index);

    // Creators for editors that build controls in code.
    virtual void createOnOffButton(COnOffButton** out, const CPoint& where, int32_t tag,
                                   int32_t bitmapId);
    virtual void createOnOffButton(COnOffButton** out, int32_t x, int32_t y, int32_t tag,
                                   int32_t bitmapId);
    virtual void createKickButton(CKickButton** out, const CPoint& where, int32_t tag,
                                  int32_t bitmapId);
    virtual void createKickButton(CKickButton** out, int32_t x, int32_t y, int32_t tag,
                                  int32_t bitmapId);
    virtual void createKnob(CKnob** out, const CRect& rect, int32_t tag, int32_t handleId);
    virtual void createKnob(CKnob** out, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t tag, int32_t handleId, int32_t backgroundId);
    virtual void createAnimKnob(CAnimKnob** out, const CRect& rect, int32_t tag, CBitmap* filmStrip,
                                const CPoint& offset, bool addToFrame);
    virtual void createVerticalSlider(CVerticalSlider** out, int32_t x, int32_t y, int32_t tag,
                                      int32_t handleId, int32_t backgroundId, bool addToFrame);
    virtual void createHorizontalSlider(CHorizontalSlider** out, int32_t x, int32_t y, int32_t tag,
                                        int32_t handleId, int32_t backgroundId, bool addToFrame);
    virtual void createDisplay(CParamDisplay** out, const CRect& rect, ValueToText convert);
    virtual void createDisplay(CParamDisplay** out, const CRect& rect, int32_t tag,
                               bool addToFrame);
    virtual void createTextEdit(CTextEdit** out, const CRect& rect, int32_t tag);
    virtual void createAboutBox(const CRect& rect, CBitmap* bitmap, const CRect& textRect1,
                                const CRect& textRect2, const CColor& color, int32_t flag);
    virtual void createAboutBox(const CRect& rect, int32_t bitmapId, const CRect& textRect1,
                                const CRect& textRect2, const CColor& color, int32_t flag);

    virtual bool createControls();
    virtual void decorateAboutBox(const CRect& textRect1, const CRect& textRect2,
                                  const CColor& color, int32_t flag, int32_t value);
    // The control factory: makes the control of description `index` into m_ppControls[index].
    virtual bool createControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index,
                               int32_t parameter, CBitmap* background, CBitmap* handle);
    virtual void setTrackOffset(int32_t offset);
    virtual void decipher(IByteStream& input, IByteStream& output);

    // Control to host.
    void valueChanged(CDrawContext* context, CControl* control) override;
    // A control's edit gesture, reported by the toolkit with the control's tag: the host hears
    // it under the control's parameter, when that is one the host automates.
    void beginEdit(int32_t tag) override;
    void endEdit(int32_t tag) override;

    // Parses the deciphered text and applies the parts that flags ask for; false when the text
    // does not parse (the message box has then been shown).
    bool applyDescription(IByteStream& text, int32_t flags);

    // Read access for the plug-in, tools and tests.
    COpcodesBasis* getParamStore() const { return m_pParamStore; }
    int32_t getVstParameters() const { return m_nVstParameters; }
    int32_t getControlCount() const { return m_nControls; }
    int32_t getDescriptionCount() const { return m_nDescriptions; }
    const ControlDescription* getDescription(int32_t index) const;
    CControl* getControl(int32_t index) const;
    CViewContainer* getContainer(int32_t number) const;
    CBitmapTable& getBitmaps() { return m_bitmaps; }
    int32_t getBackgroundId() const { return m_nBackgroundId; }
    bool hasDescription() const { return m_bHasDescription; }
    // True when the last loadDescription found no resource or could not parse it.
    bool lastReadingFailed() const { return m_bLastReadingFailed; }
    AudioEffectX* getEffectX() const;
    bool areControlsBuilt() const { return m_bControlsBuilt.load(std::memory_order_acquire); }
    CControl* getAboutBox() const { return m_pAboutBox; }
    const EditorResources& getResources() const { return m_resources; }
    void* getParentWindow() const { return m_parentWindow; }

    // The text callbacks the factory installs on displays, number edits and text edits: they find
    // the editor through the control's frame.
    static void valueToTextCallback(float value, char* text, void* userData);
    static void textCallback(char* input, char* text, void* userData);

protected:
    // Updates the controls bound to parameter `index` on the user-interface thread.
    void updateControls(int32_t index, float value);
    // The host parameter of the control with this tag, or -1.
    int32_t gestureParameter(int32_t tag) const;
    // Picks up parameters that another thread set since the last idle.
    void refreshFromStore();
    bool isUserInterfaceThread() const;
    CBitmap* getWindowBackground() const { return m_bitmaps.get(m_nBackgroundId); }
    void setRectFromBackground();
    void buildToolTip(const ControlDescription& description, char* text, int32_t size) const;
    void releaseDescriptions();
    // Adds control `index` to its container, or to the frame when it names none.
    void placeControl(int32_t index, CControl* control);
    // Adds a view made by a creator to the frame, when there is one.
    void attachCreated(CView* view);
    // The editor that owns the control's frame, or null.
    static CEditorBasis* fromControl(const CControl* control);
    // When a frame exists: drops all its views (hidden controls included) and builds the
    // controls again.
    void releaseWindowControls();
    // Clears the control slots, containers and about box of a window whose views are gone.
    void forgetWindowControls();
    void rebuildOpenWindow();
    // Writes value with format into a 16-byte text (cut to 15 characters).
    static void formatText(char* text, const char* format, float value);

    XmlParser* m_pParser = nullptr;
    CBitmapTable m_bitmaps;
    COpcodesBasis* m_pParamStore = nullptr;
    CControl* m_pAboutBox = nullptr;
    int32_t m_nVstParameters = 0;
    int32_t m_nControls = 0;
    int32_t m_nDescriptions = 0;
    int32_t m_nTrackOffset = 0;
    std::atomic<bool> m_bControlsBuilt{false};
    ControlDescription* m_pDescriptions = nullptr;
    CControl** m_ppControls = nullptr;
    CViewContainer* m_pContainers[kMaxContainers] = {};
    CColor m_fontColor;
    CColor m_backColor;
    int32_t m_nBackgroundId = -1;
    bool m_bHasResources = false;
    EditorResources m_resources;
    void* m_parentWindow = nullptr;

    // Whether a description was read and the last reading worked, and the thread that opened
    // the window: the only one that touches toolkit objects.
    bool m_bHasDescription = false;
    bool m_bLastReadingFailed = false;
    // During the set-up's reading: bitmaps give only the window's size, from the PNG header.
    bool m_bSizeOnlyReading = false;
    std::atomic<std::thread::id> m_uiThread{};
};
