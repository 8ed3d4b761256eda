// The shared text font: the settings file keeps it as a 60-byte logical-font record; the windows
// draw with a QFont made from it.
#pragma once

#include <QFont>

#include "settings/font_record.h"

namespace qm {

// A face the desktop does not have falls back to the system's fixed font, as "FixedSys" does.
QFont FontFromRecord(const LogFontRecord& record);
LogFontRecord RecordFromFont(const QFont& font);

// The default text font with the fixed-pitch flag: on a Japanese locale a Japanese monospace font
// whose underscore the line height holds and, unless the code page is Shift-JIS, whose backslash
// is not drawn as a yen sign (Noto Sans Mono CJK JP first; IPAGothic first under Shift-JIS); else
// the system's fixed font; 12 pixels high.
LogFontRecord DefaultTextFontRecord();

// Glyph checks of that choice: U+005C drawn exactly as U+00A5; "_" inside the font's line.
bool DrawsYenForBackslash(const QFont& font);
bool UnderscoreFitsTheLine(const QFont& font);

}  // namespace qm
