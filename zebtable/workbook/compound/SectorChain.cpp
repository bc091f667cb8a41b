/*
 * Walks an allocation table from First, collecting sector numbers until EndOfChain or MaxLength. A
 * number at or past Limit, or one met twice, raises Damaged.
 */
#include "SectorChain.h"

#include "CompoundError.h"
#include "CompoundFormat.h"

namespace zebtable::compound {

std::vector<uint32_t> FollowChain(uint32_t First, const std::vector<uint32_t> &Table, uint32_t Limit,
                                  uint64_t MaxLength, const std::string &What) {
    std::vector<uint32_t> chain;
    std::vector<bool> seen;
    uint32_t sector = First;
    // Reaching MaxLength cuts a longer chain without error: a chain of 3 sectors with MaxLength 2
    // yields its first 2.
    while (chain.size() < MaxLength && sector != EndOfChain) {
        if (sector >= Limit) {
            throw CompoundError(CompoundError::Kind::Damaged,
                                What + " breaks off at sector " + std::to_string(chain.size()) + " (entry " +
                                    std::to_string(sector) + " is no sector of the file)");
        }
        // seen is sized only once a valid sector appears, so an empty chain allocates nothing.
        if (seen.empty()) seen.resize(Limit);
        if (seen[sector]) {
            throw CompoundError(CompoundError::Kind::Damaged,
                                What + " runs in a loop at sector " + std::to_string(sector));
        }
        seen[sector] = true;
        chain.push_back(sector);
        sector = sector < Table.size() ? Table[sector] : FreeSector;
    }
    return chain;
}

}  // namespace zebtable::compound
