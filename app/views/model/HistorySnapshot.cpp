#include "app/views/model/HistorySnapshot.h"

#include <locale>
#include <sstream>

#include "document/doc/CObjPtrArray.h"
#include "document/mrk/MrkFile.h"
#include "document/mrk/MrkLineWriter.h"
#include "document/objects/CObjElement.h"
#include "document/objects/CObjImage.h"
#include "document/objects/ObjectType.h"
#include "platform/NumberText.h"
#include "text/objects/CObjBarCode.h"
#include "text/objects/CObjText.h"
#include "text/objects/CObjTextRuler.h"

namespace {

// Heads the part after the end marker; the last one in the bytes is ours,
// whatever a text of the layout may hold.
constexpr std::string_view kRulerMarksLine = "\r\nRuler marks (not in project files)\r\n";
// Then each text written from its values (its numbers exact, which a
// project file does not keep) with the block a project save writes for it,
// in hexadecimal so that no line of it reads as a heading. Read back, the
// text keeps that block to save while it stays unchanged, as a text read
// from a project file keeps the block it was read from.
constexpr std::string_view kSavedBlocksLine = "\r\nText blocks as a project saves them\r\n";
// Then each picture's dot size, and each barcode's fixed input text (which
// reading makes the code's content), in hexadecimal after an "x".
constexpr std::string_view kDotSizesLine = "\r\nPicture dot sizes (not in project files)\r\n";
constexpr std::string_view kFixedTextsLine = "\r\nBarcode fixed texts as they were\r\n";

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

std::string FromHex(std::string_view hex) {
  const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(digit(hex[i]) << 4 | digit(hex[i + 1]));
  return bytes;
}

// Written from its values, not as the block it was read from.
bool WrittenAnew(const CObjElement& element) {
  const auto* text = element.GetObjectAs<CObjText>();
  return text != nullptr && !(text->IsUnchangedSinceRead() && !element.keptClassBlock.empty());
}

// Calls each(element, place) for every element written, place counting them.
template <class Each>
void ForEachWritten(const CObjPtrArray& objects, Each each) {
  int written = 0;
  for (const CObjElement* element : objects)
    if (element != nullptr) each(*element, written++);
}

}  // namespace

std::string FormatHistorySnapshot(const CObjPtrArray& objects, const std::string& path) {
  std::string bytes = FormatMrkFile(objects, path, MrkNumbers::Exact);
  // Each section: one line per object it concerns, its place among the
  // elements written first.
  bytes += kRulerMarksLine.substr(2);
  ForEachWritten(objects, [&](const CObjElement& element, int place) {
    const auto* ruler = element.type == OBJ_RULER ? element.GetObjectAs<const CObjTextRuler>() : nullptr;
    if (ruler == nullptr) return;
    const RulerMarks& m = ruler->Marks();
    bytes += platform::FormatC("%d %d %d\r\n", place, m.startEnd, m.oneWay);
  });
  bytes += kSavedBlocksLine.substr(2);
  ForEachWritten(objects, [&](const CObjElement& element, int place) {
    if (!WrittenAnew(element)) return;
    std::string block;
    MrkLineWriter saved(block);
    element.WriteClassBlock(saved, path);
    bytes += platform::FormatC("%d ", place) + Hex(block) + "\r\n";
  });
  bytes += kDotSizesLine.substr(2);
  ForEachWritten(objects, [&](const CObjElement& element, int place) {
    if (const auto* image = element.GetObjectAs<const CObjImage>())
      bytes += platform::FormatC("%d %.9g %.9g\r\n", place, static_cast<double>(image->GetDotWidth()),
                                  static_cast<double>(image->GetDotHeight()));
  });
  bytes += kFixedTextsLine.substr(2);
  ForEachWritten(objects, [&](const CObjElement& element, int place) {
    if (const auto* code = element.GetObjectAs<const CObjBarCode>())
      bytes += platform::FormatC("%d x", place) + Hex(code->Code().fixedText) + "\r\n";
  });
  return bytes;
}

void RestoreUnsavedSettings(std::string_view snapshot, CObjPtrArray& objects) {
  const std::size_t at = snapshot.rfind(kRulerMarksLine);
  if (at == std::string_view::npos) return;
  std::istringstream lines(std::string(snapshot.substr(at + kRulerMarksLine.size())));
  lines.imbue(std::locale::classic());
  int index = 0;
  RulerMarks m;
  while (lines >> index >> m.startEnd >> m.oneWay) {
    CObjElement* element = objects.GetAt(index);
    auto* ruler = element != nullptr && element->type == OBJ_RULER ? element->GetObjectAs<CObjTextRuler>() : nullptr;
    if (ruler != nullptr) ruler->Marks() = m;
  }
  const std::size_t blocks = snapshot.rfind(kSavedBlocksLine);
  if (blocks == std::string_view::npos) return;
  std::istringstream saved(std::string(snapshot.substr(blocks + kSavedBlocksLine.size())));
  saved.imbue(std::locale::classic());
  std::string hex;
  while (saved >> index >> hex) {
    CObjElement* element = objects.GetAt(index);
    if (element != nullptr && element->GetObjectAs<CObjText>() != nullptr) element->keptClassBlock = FromHex(hex);
  }
  const std::size_t dots = snapshot.rfind(kDotSizesLine);
  if (dots == std::string_view::npos) return;
  std::istringstream sizes(std::string(snapshot.substr(dots + kDotSizesLine.size())));
  sizes.imbue(std::locale::classic());
  float width = 0;
  float height = 0;
  while (sizes >> index >> width >> height) {
    CObjElement* element = objects.GetAt(index);
    if (auto* image = element != nullptr ? element->GetObjectAs<CObjImage>() : nullptr) {
      image->SetDotWidth(width);
      image->SetDotHeight(height);
    }
  }
  const std::size_t fixed = snapshot.rfind(kFixedTextsLine);
  if (fixed == std::string_view::npos) return;
  std::istringstream texts(std::string(snapshot.substr(fixed + kFixedTextsLine.size())));
  texts.imbue(std::locale::classic());
  while (texts >> index >> hex) {
    CObjElement* element = objects.GetAt(index);
    // As reading sets it: the code stays unchanged since it was read.
    if (auto* code = element != nullptr ? element->GetObjectAs<CObjBarCode>() : nullptr)
      code->SetStringProperty(CObjBarCode::kFixedTextKey, FromHex(std::string_view(hex).substr(1)));
  }
}
