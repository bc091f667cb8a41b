// A stream buffer that hands its text on in large blocks and keeps the
// reason of the first failure, which a stream cannot carry. The file of an
// export and the command line's standard output write through it.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

namespace zebtable {

class BlockOutput : public std::streambuf {
  public:
    static constexpr size_t BlockBytes = size_t{1} << 20;

    BlockOutput();

    // Empty while nothing failed.
    const std::string &Failure() const { return failure_; }

  protected:
    // Hands on Length bytes; returns the reason when they could not be
    // written, an empty text otherwise.
    virtual std::string Deliver(const char *Data, size_t Length) = 0;
    void Fail(std::string Reason) { failure_ = std::move(Reason); }

    int_type overflow(int_type C) override;
    int sync() override;

  private:
    std::vector<char> space_;
    std::string failure_;
};

}  // namespace zebtable
