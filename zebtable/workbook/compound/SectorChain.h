// Follows a chain of sectors through an allocation table (the FAT, or the
// mini FAT for mini sectors), refusing a chain that loops or points outside
// the sectors that exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zebtable::compound {

// The sectors of the chain from First, at most MaxLength of them: the chain
// may end (EndOfChain) sooner. Every sector is below Limit; Table may be
// shorter than Limit (entries beyond it count as free). What names the chain
// in messages. Raises CompoundError (Damaged).
std::vector<uint32_t> FollowChain(uint32_t First, const std::vector<uint32_t> &Table, uint32_t Limit,
                                  uint64_t MaxLength, const std::string &What);

}  // namespace zebtable::compound
