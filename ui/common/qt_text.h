// The one conversion between the code-page bytes the core keeps and the QString the widgets show.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qm {

QString FromCodePage(std::string_view bytes);
std::string ToCodePage(const QString& text);

}  // namespace qm
