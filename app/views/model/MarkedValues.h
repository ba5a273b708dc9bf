#pragma once
// The values that marking passes have used up: each state a counting object
// (a serial number, a code with its counting serial text, a VIN) was marked
// in, and the state the object stepped on to after that mark. A pass is no
// edit and takes no undo snapshot, so a snapshot may hold a state already
// marked; whatever layout Undo or Redo loads is stepped on through what was
// marked since, so no value is marked twice and no save writes one back.
// A state counts with its parts (prefix, serial part, suffix and the marks
// already made of the number; a VIN's whole text): a snapshot whose number
// was set otherwise holds a value that was never marked and stays as it is.
//
// Dates need nothing: a date takes the clock whenever a layout is read.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

class CObjElement;
class CObjPtrArray;

class MarkedValues {
 public:
  // A counting object's state: its type, prefix, serial part (a VIN's whole
  // text), suffix and marks made of the number.
  using State = std::tuple<int, std::string, std::string, std::string, int>;

  // True for the objects whose value steps on after they are marked.
  static bool Counts(const CObjElement& element);

  // The state of a counting object (none for any other).
  static std::optional<State> StateOf(const CObjElement& element);
  // A mark of the object in state `before`; the object stands at its next state now.
  void Record(const std::optional<State>& before, const CObjElement& element);
  // A snapshot may hold the states the objects stand at now. Until the next
  // one, a state that a pass stepped past is in none, and is not kept.
  void SnapshotTaken() { unseen_.clear(); }
  // Steps each counting object whose state was marked on to the state that
  // followed it (again, while that one was marked too).
  void CarryInto(CObjPtrArray& objects) const;
  // Marked states kept (one for each snapshot that may hold one, not one for each pass).
  std::size_t size() const { return next_.size(); }
  void Clear() {
    next_.clear();
    unseen_.clear();
  }

 private:
  // A marked state and the one that followed it.
  std::map<State, State> next_;
  // States passes stepped to since the last snapshot.
  std::set<State> unseen_;
};
