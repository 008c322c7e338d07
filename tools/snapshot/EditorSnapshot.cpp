// Opens the product's editor on an in-memory parent window, lets it idle once and saves the
// window's picture as PNG.
//
//   undulo-editor-snapshot OUT.png
#include "plugin/module/ProductWiring.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CFrame.h"
#include "vst/Opcodes.h"

#include <cstdio>

namespace
{
intptr_t snapshotHost(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/,
                      void* /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    auto* plugin = new UnduloPlugIn(snapshotHost, makeUnduloEditor);
    plugin->setup();
    auto* editor = dynamic_cast<AEffGUIEditor*>(plugin->getEditor());
    int parentWindow = 0;
    int status = 0;
    if (!editor || !editor->open(&parentWindow))
    {
        std::fprintf(stderr, "%s: the editor did not open\n", argv[0]);
        status = 1;
    }
    else
    {
        editor->idle();
        const CFrame* frame = editor->getFrame();
        if (!frame || !frame->getCanvas().savePng(argv[1]))
        {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            status = 1;
        }
        else
            std::printf("%s (%d x %d)\n", argv[1], frame->getWidth(), frame->getHeight());
        editor->close();
    }
    delete plugin;
    return status;
}
