// The error of an action that could not do its work: what() is the sentence
// the front end shows or prints, naming the file or the table concerned.
#pragma once

#include <stdexcept>
#include <string>

namespace zebtable {

class ActionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An action that could not open, read or save a file, as opposed to one that
// refused what it was asked: the command line exits with another status.
class FileActionError : public ActionError {
  public:
    using ActionError::ActionError;
};

}  // namespace zebtable
