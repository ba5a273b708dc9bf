#include "app/views/model/MarkedValues.h"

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

// Puts the element in the state; the serial part and the marks made of it
// for numbers and codes, the whole number for a VIN.
void SetState(CObjElement& element, const MarkedValues::State& state) {
  const auto& [type, prefix, serial, suffix, marksCounted] = state;
  switch (element.type) {
    case OBJ_SERIAL: {
      auto* number = element.GetObjectAs<CObjTextAutoUpdate>();
      if (number == nullptr) return;
      number->GetPathData().SetOwner(&element);
      number->Serial().marksCounted = marksCounted;
      number->SetSerial(number->GetFixedPoint(element.boundRect), serial);
      break;
    }
    case OBJ_BARCODE: {
      auto* code = element.GetObjectAs<CObjBarCode>();
      if (code == nullptr) return;
      // The code is held by its modules, not by its text.
      CDoubleRect modules;
      if (!code->GetPathData().GetKind2BoundRect(modules)) modules = element.boundRect;
      code->GetPathData().SetOwner(&element);
      code->Serial().marksCounted = marksCounted;
      code->SetSerial(code->GetFixedPoint(modules), serial);
      code->AddTextPath();
      break;
    }
    case OBJ_VIN: {
      auto* vin = element.GetObjectAs<CObjTextVin>();
      if (vin == nullptr) return;
      vin->GetPathData().SetOwner(&element);
      vin->SetVinText(vin->GetFixedPoint(element.boundRect), serial);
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

std::optional<MarkedValues::State> MarkedValues::StateOf(const CObjElement& element) {
  if (!Counts(element)) return std::nullopt;
  if (element.type == OBJ_VIN) return State{element.type, {}, element.GetObjectAs<CObjTextVin>()->GetText(), {}, 0};
  // Read only: the settings' writable side counts as a change of the text.
  const SerialSettings& s = std::as_const(*element.GetObjectAs<CObjTextAutoUpdate>()).Serial();
  return State{element.type, s.prefix, s.serial, s.suffix, s.marksCounted};
}

void MarkedValues::Record(const std::optional<State>& before, const CObjElement& element) {
  const std::optional<State> after = StateOf(element);
  if (!before || !after || *after == *before) return;
  if (unseen_.erase(*before) != 0) {
    // No snapshot holds it: what led to it leads on to the next state.
    for (auto& [marked, next] : next_) {
      if (next == *before) next = *after;
    }
  } else {
    next_[*before] = *after;
  }
  unseen_.insert(*after);
}

void MarkedValues::CarryInto(CObjPtrArray& objects) const {
  if (next_.empty()) return;
  for (CObjElement* element : objects) {
    if (element == nullptr) continue;
    const std::optional<State> loaded = StateOf(*element);
    if (!loaded) continue;
    State state = *loaded;
    // Bounded: bounds that wrap the serial part may lead back round.
    for (std::size_t steps = 0; steps < next_.size(); ++steps) {
      const auto it = next_.find(state);
      if (it == next_.end()) break;
      state = it->second;
    }
    if (state != *loaded) SetState(*element, state);
  }
}
