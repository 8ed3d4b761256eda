/*
 * Converts between code-page bytes and QString by way of UTF-8 in both directions, leaving the
 * code page itself to the platform layer.
 */
#include "ui/common/qt_text.h"

#include <QByteArray>

#include "platform/codepage.h"

namespace qm {

QString FromCodePage(std::string_view bytes) {
  const std::string utf8 = ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCodePage(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace qm
