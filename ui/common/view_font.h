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
// when one is installed, else the system's fixed font; 12 pixels high.
LogFontRecord DefaultTextFontRecord();

}  // namespace qm
