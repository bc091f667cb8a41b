// Helpers of the compound-file tests: streams of known bytes, and files
// written and read by the project's own writer and reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zebtest::compound {

using Bytes = std::vector<uint8_t>;

// Size bytes that differ from sector to sector and within each.
Bytes Pattern(size_t Size, uint32_t Seed = 1);
// A compound file whose root holds one stream, from our writer.
Bytes WriteCompound(const Bytes &Stream, const std::u16string &Name = u"Workbook");
// The stream named Name, read back by our reader. Raises CompoundError.
Bytes ReadCompound(const Bytes &File, const std::u16string &Name = u"Workbook");

}  // namespace zebtest::compound
