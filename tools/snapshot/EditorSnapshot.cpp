// Opens the product's editor on an in-memory parent window, lets it idle once and saves the
// window's picture as PNG.
//
//   undulo-editor-snapshot OUT.png
#include "module/ProductWiring.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CFrame.h"
#include "vst/Opcodes.h"

#include "UnduloVersion.h"

#include <cstdio>
#include <string>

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
    if (printsUnduloVersion(argc, argv, "undulo-editor-snapshot"))
        return 0;
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h"))
    {
        std::printf("undulo-editor-snapshot " UNDULO_VERSION "\n"
                    "usage: undulo-editor-snapshot OUT.png\n"
                    "Opens the plug-in's editor on an in-memory window and saves its picture.\n");
        return 0;
    }
    // An option is never taken for a file name.
    if (argc != 2 || first.empty() || first[0] == '-')
    {
        std::fprintf(stderr, "usage: undulo-editor-snapshot OUT.png\n");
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
