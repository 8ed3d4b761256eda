// Test plug-in: a library without Plug_CreateObject.
extern "C" int NotAPlugin() { return 0; }
