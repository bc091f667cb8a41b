// The integrity check of a database as its image stands in memory (for one
// just loaded: the file as stored). It reads only: the image and the tables
// stay exactly as they were.
//
// Each problem is one line of text that says where (the file header, the
// directory, a table by name and directory index, one of its fields) and
// what was expected and found, for instance
//   table UNIT (directory entry 0): DeletedCount 3 but 4 records in use are marked deleted
//   table UNIT (directory entry 0): field 2 ATK: bits 80 to 159 reach outside the record (bits 0 to 143)
// Lines come in a fixed order: the file header, the directory, then each
// directory entry in order. The work is linear in the size of the image.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zeb {

class TzebDatabase;

// Receives each problem's line, without a line break.
using ProblemSink = std::function<void(std::string_view Line)>;

// Checks Database, hands every problem to Sink and returns their number;
// 0 for a sound database.
uint64_t CheckDatabase(const TzebDatabase &Database, const ProblemSink &Sink);

}  // namespace zeb
