// The platform's 60-byte logical-font record, as the settings file keeps the view font. The window
// layer builds its font from it; this side only stores and reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qm {

constexpr size_t kLogFontRecordSize = 60;
constexpr size_t kLogFontFaceSize = 32;

constexpr int32_t kFontWeightNormal = 400;
constexpr uint8_t kShiftJisCharSet = 128;
constexpr uint8_t kGb2312CharSet = 134;

// Little-endian on disk: five signed 32-bit values, eight bytes, then the face name.
struct LogFontRecord {
  int32_t height = 0;  // negative: character height in logical units
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  // NUL-terminated bytes of the system code page, kept as read so a record survives unchanged.
  std::array<char, kLogFontFaceSize> faceName{};

  // The face up to its NUL (all 32 bytes when a damaged record has none).
  std::string face() const;
  // Stores at most 31 bytes, cut before a character that would not fit whole, and clears the rest.
  void SetFace(std::string_view face);

  bool operator==(const LogFontRecord&) const = default;
};

// The default text font of a language that names its own face: height -12, normal weight, every
// other value 0.
LogFontRecord TextFontRecord(std::string_view face, uint8_t charSet);

std::array<uint8_t, kLogFontRecordSize> EncodeLogFont(const LogFontRecord& font);
// False unless bytes holds exactly one record.
bool DecodeLogFont(std::span<const uint8_t> bytes, LogFontRecord& font);

}  // namespace qm
