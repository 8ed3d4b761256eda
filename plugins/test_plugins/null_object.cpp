// Test plug-in: Plug_CreateObject reports success and gives no object.
#include "quillmarsh_plugin.h"

extern "C" int32_t Plug_CreateObject(PluginObject**) { return 1; }
