// Marks a text the user sees, in code without Qt, for the translation tools: the text stays as
// it is here (the Japanese source) and the window layer or the command line translates it where
// it is shown, in the one context "QmText".
#pragma once

#define QM_TRANSLATE_NOOP(context, text) text
