/*
 * Builds a .mrk file's text in the caller's buffer, one key line and one value line per value,
 * each line ending in CR LF through WriteMrkLine. Text values are cut on a character boundary and
 * stripped of line breaks before writing. Numbers are formatted in the C locale, and in Exact mode
 * a double whose fixed-decimal form does not read back unchanged is rewritten in the shortest
 * fixed form that does. WriteClassBegin and WriteClassEnd frame whatever a class writes between
 * them.
 */
#include "document/mrk/MrkLineWriter.h"

#include <charconv>
#include <cmath>
#include <string>

#include "document/mrk/MrkKeys.h"
#include "platform/NumberText.h"

void MrkLineWriter::WriteMrkLine(std::string_view text) {
  out_.append(text);
  out_.append("\r\n");
}

void MrkLineWriter::WritePair(std::string_view keyLine, std::string_view value) {
  WriteMrkLine(keyLine);
  WriteMrkLine(value);
}

std::size_t MrkTextValueLength(std::string_view text) {
  if (text.size() <= kMrkMaxTextValue) return text.size();
  std::size_t end = 0;
  while (end < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    const std::size_t width = c >= 0x81 && c <= 0xFE && end + 1 < text.size() ? 2 : 1;
    if (end + width > kMrkMaxTextValue) break;
    end += width;
  }
  return end;
}

std::string MrkLineWriter::TextValue(std::string_view text) {
  // Cutting first and replacing CR and LF afterwards keeps the length unchanged, because each
  // break becomes exactly one space.
  std::string value(text.substr(0, MrkTextValueLength(text)));
  for (char& b : value)
    if (b == '\r' || b == '\n') b = ' ';
  return value;
}

void MrkLineWriter::WriteText(std::string_view keyLine, std::string_view text) { WritePair(keyLine, TextValue(text)); }

void MrkLineWriter::WriteCountedText(std::string_view lengthKeyLine, std::string_view textKeyLine,
                                     std::string_view text) {
  // The length key takes the size of the value as written, not of the text passed in, so a cut or
  // a replaced break cannot make the two lines disagree.
  const std::string value = TextValue(text);
  WriteInt(lengthKeyLine, static_cast<long long>(value.size()));
  WritePair(textKeyLine, value);
}

void MrkLineWriter::WriteInt(std::string_view keyLine, long long value) {
  WritePair(keyLine, platform::FormatC("%lld", value));
}

void MrkLineWriter::WriteDouble(std::string_view keyLine, double value, int decimals) {
  // "inf" or "nan" would read back as 0 without notice; write 0 openly instead.
  if (!std::isfinite(value)) value = 0.0;
  std::string text = platform::FormatC("%.*f", decimals, value);
  // Example: 0.1 with 4 decimals gives "0.1000", which reads back as the same double and is kept.
  // 1e-7 gives "0.0000", which reads back as 0, so to_chars writes "0.0000001". If to_chars fails,
  // the decimals form stays.
  if (numbers_ == MrkNumbers::Exact && platform::ParseDoubleC(text) != value) {
    // The fewest decimals that read back as this very number, never an exponent.
    char buffer[400];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (r.ec == std::errc()) text.assign(buffer, r.ptr);
  }
  WritePair(keyLine, text);
}

void MrkLineWriter::WriteClassBegin(std::string_view className) {
  WritePair(kMrkClassName, className);
}

void MrkLineWriter::WriteClassEnd() {
  WritePair(kMrkClassEnd, kMrkClassEndValue);
}
