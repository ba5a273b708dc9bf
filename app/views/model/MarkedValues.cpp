#include "app/views/model/MarkedValues.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "document/doc/CObjPtrArray.h"
#include "document/objects/CObjElement.h"
#include "document/objects/ObjectType.h"
#include "text/objects/CObjBarCode.h"
#include "text/objects/CObjTextAutoUpdate.h"
#include "text/objects/CObjTextVin.h"

namespace {

// Serial numbers and codes store no increment or fixed-text flag of their
// own; both follow from what the objects already keep, so stored files load
// as they are. A number steps after marking while it has a serial part and a
// step other than 0. A code's text is fixed while its input mode takes the
// fixed input text (typed or scanned) instead of the composed serial text.
bool IncrementsAfterMark(const CObjTextAutoUpdate& number) {
  return !number.Serial().serial.empty() && number.Serial().step != 0;
}
bool HasFixedCodeText(const CObjBarCode& code) { return code.Code().inputMode != 0; }

// A state is its parts, each with its length before it, so any bytes fit.
void AddPart(std::string& state, std::string_view part) {
  state += std::to_string(part.size());
  state += ':';
  state += part;
}
std::vector<std::string> Parts(std::string_view state) {
  std::vector<std::string> parts;
  while (!state.empty()) {
    const std::size_t colon = state.find(':');
    if (colon == std::string_view::npos) break;
    const std::size_t length = std::stoul(std::string(state.substr(0, colon)));
    parts.emplace_back(state.substr(colon + 1, length));
    state.remove_prefix(std::min(state.size(), colon + 1 + length));
  }
  return parts;
}

// Puts the element in the state; the serial part and the marks made of it
// for numbers and codes, the whole number for a VIN.
void SetState(CObjElement& element, const std::string& state) {
  const std::vector<std::string> parts = Parts(state);
  switch (element.type) {
    case OBJ_SERIAL: {
      auto* number = element.GetObjectAs<CObjTextAutoUpdate>();
      if (number == nullptr || parts.size() != 5) return;
      number->GetPathData().SetOwner(&element);
      number->Serial().marksCounted = std::stoi(parts[4]);
      number->SetSerial(number->GetFixedPoint(element.boundRect), parts[2]);
      break;
    }
    case OBJ_BARCODE: {
      auto* code = element.GetObjectAs<CObjBarCode>();
      if (code == nullptr || parts.size() != 5) return;
      // The code is held by its modules, not by its text.
      CDoubleRect modules;
      if (!code->GetPathData().GetKind2BoundRect(modules)) modules = element.boundRect;
      code->GetPathData().SetOwner(&element);
      code->Serial().marksCounted = std::stoi(parts[4]);
      code->SetSerial(code->GetFixedPoint(modules), parts[2]);
      code->AddTextPath();
      break;
    }
    case OBJ_VIN: {
      auto* vin = element.GetObjectAs<CObjTextVin>();
      if (vin == nullptr || parts.size() != 2) return;
      vin->GetPathData().SetOwner(&element);
      vin->SetVinText(vin->GetFixedPoint(element.boundRect), parts[1]);
      break;
    }
    default:
      return;
  }
  element.UpdateBoundRect();
}

}  // namespace

bool MarkedValues::Counts(const CObjElement& element) {
  switch (element.type) {
    case OBJ_SERIAL: {
      const auto* number = element.GetObjectAs<CObjTextAutoUpdate>();
      return number != nullptr && IncrementsAfterMark(*number);
    }
    case OBJ_BARCODE: {
      const auto* code = element.GetObjectAs<CObjBarCode>();
      return code != nullptr && IncrementsAfterMark(*code) && !HasFixedCodeText(*code);
    }
    case OBJ_VIN: return element.GetObjectAs<CObjTextVin>() != nullptr;
    default: return false;
  }
}

std::string MarkedValues::StateOf(const CObjElement& element) {
  if (!Counts(element)) return {};
  std::string state;
  AddPart(state, std::to_string(element.type));
  if (element.type == OBJ_VIN) {
    AddPart(state, element.GetObjectAs<CObjTextVin>()->GetText());
    return state;
  }
  // Read only: the settings' writable side counts as a change of the text.
  const SerialSettings& s = std::as_const(*element.GetObjectAs<CObjTextAutoUpdate>()).Serial();
  AddPart(state, s.prefix);
  AddPart(state, s.serial);
  AddPart(state, s.suffix);
  AddPart(state, std::to_string(s.marksCounted));
  return state;
}

void MarkedValues::Record(const std::string& before, const CObjElement& element) {
  const std::string after = StateOf(element);
  if (before.empty() || after.empty() || after == before) return;
  if (unseen_.erase(before) != 0) {
    // No snapshot holds it: what led to it leads on to the next state.
    for (auto& [marked, next] : next_) {
      if (next == before) next = after;
    }
  } else {
    next_[before] = after;
  }
  unseen_.insert(after);
}

std::vector<CObjElement*> MarkedValues::CarryInto(CObjPtrArray& objects) const {
  std::vector<CObjElement*> changed;
  if (next_.empty()) return changed;
  for (CObjElement* element : objects) {
    if (element == nullptr) continue;
    const std::string loaded = StateOf(*element);
    if (loaded.empty()) continue;
    std::string state = loaded;
    // Bounded: bounds that wrap the serial part may lead back round.
    for (std::size_t steps = 0; steps < next_.size(); ++steps) {
      const auto it = next_.find(state);
      if (it == next_.end()) break;
      state = it->second;
    }
    if (state == loaded) continue;
    SetState(*element, state);
    changed.push_back(element);
  }
  return changed;
}
