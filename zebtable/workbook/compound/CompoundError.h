// The failure of reading a compound file: bytes that are no compound file,
// or one whose tables or chains are damaged. The text says what is wrong.
#pragma once

#include <stdexcept>

namespace zebtable::compound {

class CompoundError : public std::runtime_error {
  public:
    enum class Kind { CannotRead, NotCompoundFile, Damaged };
    CompoundError(Kind What, const std::string &Text) : std::runtime_error(Text), kind_(What) {}
    Kind What() const { return kind_; }

  private:
    Kind kind_;
};

}  // namespace zebtable::compound
