// Code-page bytes and the window's texts.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace qm {

inline QString QtText(std::string_view bytes) { return QString::fromStdString(ToUtf8(bytes)); }
inline std::string BytesOf(const QString& text) { return FromUtf8(text.toStdString()); }

}  // namespace qm
