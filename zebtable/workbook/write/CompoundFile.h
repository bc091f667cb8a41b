// The OLE2 compound file around the workbook: a root storage holding one
// stream named "Workbook", written by the project's compound-file writer
// (zebtable/workbook/compound) into a file replacement.
#pragma once

#include <memory>

#include "ByteSink.h"
#include "FileReplacement.h"

namespace zebtable::workbook {

class CompoundFileWriter {
  public:
    // Starts the compound file in File and opens its "Workbook" stream.
    explicit CompoundFileWriter(zebfile::FileReplacement &File);
    // Abandons an unfinished container; without Close the file is incomplete.
    ~CompoundFileWriter();
    CompoundFileWriter(const CompoundFileWriter &) = delete;
    CompoundFileWriter &operator=(const CompoundFileWriter &) = delete;

    // The "Workbook" stream. Writes that fail raise the file's write failure.
    ByteSink &Workbook();
    // Writes the container's directory, allocation tables and header.
    // Raises std::runtime_error (or the file's failure) when any of it failed.
    void Close();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zebtable::workbook
