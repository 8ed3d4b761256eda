/*
 * Turns the view font into a fixed 60-byte block and back, so that a stored record survives a
 * round trip byte for byte. EncodeLogFont and DecodeLogFont walk the same field order with a
 * moving pointer, so a change to one must be mirrored in the other.
 */
#include "settings/font_record.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace qm {

namespace {

// Shifting an unsigned copy fixes the byte order whatever the host's: -12 becomes 0xFFFFFFF4 and
// is stored as F4 FF FF FF. The pointer is taken by reference and ends four bytes further on.
void PutInt32(uint8_t*& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<uint8_t>(bits >> shift);
}

int32_t GetInt32(const uint8_t*& in) {
  uint32_t bits = 0;
  for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<uint32_t>(*in++) << shift;
  return static_cast<int32_t>(bits);
}

}  // namespace

std::string LogFontRecord::face() const {
  const auto end = std::find(faceName.begin(), faceName.end(), '\0');
  return std::string(faceName.begin(), end);
}

void LogFontRecord::SetFace(std::string_view face) {
  // Drops everything from an embedded NUL on, so the length below counts only bytes that face()
  // can return.
  face = face.substr(0, face.find('\0'));
  size_t length = face.size();
  if (length > kLogFontFaceSize - 1) length = SnapToCharStart(face, kLogFontFaceSize - 1);
  // Clearing first leaves no tail of a longer earlier name and supplies the terminating NUL.
  faceName.fill('\0');
  std::memcpy(faceName.data(), face.data(), length);
}

LogFontRecord TextFontRecord(std::string_view face, uint8_t charSet) {
  LogFontRecord font;
  font.height = -12;
  font.weight = kFontWeightNormal;
  font.charSet = charSet;
  font.SetFace(face);
  return font;
}

std::array<uint8_t, kLogFontRecordSize> EncodeLogFont(const LogFontRecord& font) {
  std::array<uint8_t, kLogFontRecordSize> bytes{};
  uint8_t* out = bytes.data();
  for (int32_t value : {font.height, font.width, font.escapement, font.orientation, font.weight}) PutInt32(out, value);
  for (uint8_t value : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                        font.clipPrecision, font.quality, font.pitchAndFamily}) {
    *out++ = value;
  }
  // The name starts at offset 28 (5 * 4 + 8) and its 32 bytes fill the record to 60.
  std::memcpy(out, font.faceName.data(), kLogFontFaceSize);
  return bytes;
}

bool DecodeLogFont(std::span<const uint8_t> bytes, LogFontRecord& font) {
  // The reads below are unchecked and rely on this test; on failure font keeps its old value.
  if (bytes.size() != kLogFontRecordSize) return false;
  const uint8_t* in = bytes.data();
  LogFontRecord decoded;
  decoded.height = GetInt32(in);
  decoded.width = GetInt32(in);
  decoded.escapement = GetInt32(in);
  decoded.orientation = GetInt32(in);
  decoded.weight = GetInt32(in);
  for (uint8_t* field : {&decoded.italic, &decoded.underline, &decoded.strikeOut, &decoded.charSet,
                         &decoded.outPrecision, &decoded.clipPrecision, &decoded.quality,
                         &decoded.pitchAndFamily}) {
    *field = *in++;
  }
  std::memcpy(decoded.faceName.data(), in, kLogFontFaceSize);
  font = decoded;
  return true;
}

}  // namespace qm
