// The LV2 UI over the product editor.
#include "lv2/CLv2Ui.h"

#include "lv2/Lv2Ports.h"
#include "lv2/X11Children.h"
#include "plugin/COpcodesBasis.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"

#include <cstdint>
#include <cstring>
#include <new>

// Runs the editor on its own hosted effect and keeps it in step with the host's control ports.
// Values from the host come in through portEvent and go to the effect normalised; the user's edits
// come back through onAutomate and leave as plain values through the write function. Both paths
// record the value in m_portValues, which is how an edit that changes nothing is recognised.
CLv2Ui* CLv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                       LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    void* parent = nullptr;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    for (const LV2_Feature* const* f = features; f && *f; ++f)
    {
        if (std::strcmp((*f)->URI, LV2_UI__parent) == 0)
            parent = (*f)->data;
        else if (std::strcmp((*f)->URI, LV2_UI__resize) == 0)
            resize = static_cast<const LV2UI_Resize*>((*f)->data);
        else if (std::strcmp((*f)->URI, LV2_UI__touch) == 0)
            touch = static_cast<const LV2UI_Touch*>((*f)->data);
    }
    // The parent window and the write function are required; resize and touch are optional and are
    // tested where they are used.
    if (!parent || !write)
        return nullptr;
    std::unique_ptr<CLv2Ui> ui(new (std::nothrow) CLv2Ui());
    if (!ui)
        return nullptr;
    ui->m_write = write;
    ui->m_controller = controller;
    ui->m_pTouch = touch;
    ui->m_pEffect = CHostedEffect::create(ui.get());
    if (!ui->m_pEffect)
        return nullptr;
    // Start from the effect's own values, so that the first edit is compared with what the editor
    // really shows.
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        ui->m_portValues[i] = ui->m_pEffect->getStore().getValue(i);

    if (ui->m_pEffect->dispatch(effEditOpen, 0, 0, parent) == 0)
        return nullptr;
    // Set only after a successful open, so that the destructor sends effEditClose only for an
    // editor that is open.
    ui->m_bOpen = true;
    ERect* rect = nullptr;
    if (ui->m_pEffect->dispatch(effEditGetRect, 0, 0, &rect) && rect && resize)
        resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    // Asked only after effEditOpen, since the editor's window does not exist earlier. When no
    // child is found the id is 0 and the widget is null.
    const uint32_t window =
        lv2x11::topmostChild(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent)));
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(window));
    return ui.release();
}

CLv2Ui::~CLv2Ui()
{
    // The editor closes first; m_pEffect is destroyed after this body and then closes the effect
    // itself.
    if (m_bOpen)
        m_pEffect->dispatch(effEditClose);
}

void CLv2Ui::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    // Format 0 is LV2's plain float protocol; anything else, and the audio and latency ports, is
    // ignored.
    if (format != 0 || size != sizeof(float) || !buffer || !lv2ports::isControl(port))
        return;
    const int32_t index = lv2ports::parameterOf(port);
    float value;
    std::memcpy(&value, buffer, sizeof(value));
    m_portValues[index] = value;
    m_pEffect->setParameter(index, m_pEffect->getStore().toNormalized(index, value));
}

int CLv2Ui::idle()
{
    m_pEffect->dispatch(effEditIdle);
    return 0;
}

void CLv2Ui::onAutomate(int32_t index, float normalized)
{
    if (index < 0 || index >= kNumUnduloHostParams)
        return;
    // An edit reports the value it leaves first: only a new value goes to the port.
    const float plain = m_pEffect->getStore().toPlain(index, normalized);
    // Compares bits, so 0.0 and -0.0 count as different and an identical NaN as unchanged. For a
    // drag from 0.5 to 0.7, the report of 0.5 stops here and 0.7 is written.
    if (std::memcmp(&plain, &m_portValues[index], sizeof(plain)) == 0)
        return;
    m_portValues[index] = plain;
    // Parameter 3 goes to port 5, as the two audio ports come first.
    m_write(m_controller, lv2ports::kFirstControl + static_cast<uint32_t>(index), sizeof(plain), 0,
            &plain);
}

void CLv2Ui::onEdit(int32_t index, bool begins)
{
    if (m_pTouch && index >= 0 && index < kNumUnduloHostParams)
        m_pTouch->touch(m_pTouch->handle, lv2ports::kFirstControl + static_cast<uint32_t>(index),
                        begins);
}
