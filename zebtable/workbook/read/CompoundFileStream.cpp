#include "CompoundFileStream.h"

#include "CompoundError.h"
#include "CompoundReader.h"
#include "RandomAccessInput.h"
#include "WorkbookError.h"

namespace zebtable::workbook {
namespace {

using compound::CompoundError;

// The container's failure in the words of a workbook; Name is what messages
// call the file.
WorkbookError WorkbookErrorOf(const CompoundError &Error, const std::string &Name) {
    switch (Error.What()) {
    case CompoundError::Kind::CannotRead: return WorkbookError("Cannot read " + Name + ": " + Error.what() + ".");
    case CompoundError::Kind::NotCompoundFile:
        return WorkbookError(Name + " is not an Excel 97-2003 workbook: " + Error.what() + ".");
    case CompoundError::Kind::Damaged: break;
    }
    return WorkbookError(Name + " is damaged: " + Error.what() + ".");
}

}  // namespace

CompoundFileStream::CompoundFileStream(std::unique_ptr<compound::RandomAccessInput> Input, const std::string &Name)
    : input_(std::move(Input)) {
    try {
        const compound::CompoundReader container(*input_);
        const compound::DirectoryEntry *stream = container.Find(u"Workbook");
        if (stream == nullptr) {
            if (container.Find(u"Book") != nullptr) {
                throw WorkbookError(Name +
                                    " is an Excel 5.0/95 workbook, which cannot be read; save it as an "
                                    "Excel 97-2003 workbook.");
            }
            throw WorkbookError(Name + " holds no workbook stream: it is not an Excel 97-2003 workbook.");
        }
        if (stream->Type != compound::EntryType::Stream) {
            throw WorkbookError(Name + " is damaged: its workbook is a storage, not a stream.");
        }
        stream_ = container.Open(*stream);
    } catch (const CompoundError &error) {
        throw WorkbookErrorOf(error, Name);
    }
}

CompoundFileStream::~CompoundFileStream() = default;

std::unique_ptr<CompoundFileStream> CompoundFileStream::OpenFile(const std::string &Path) {
    std::unique_ptr<compound::RandomAccessInput> input;
    try {
        input = std::make_unique<compound::FileInput>(Path);
    } catch (const CompoundError &error) {
        throw WorkbookError("Cannot open \"" + Path + "\": " + error.what() + ".");
    }
    return std::unique_ptr<CompoundFileStream>(new CompoundFileStream(std::move(input), "\"" + Path + "\""));
}

std::unique_ptr<CompoundFileStream> CompoundFileStream::OpenBytes(std::span<const uint8_t> Bytes) {
    return std::unique_ptr<CompoundFileStream>(
        new CompoundFileStream(std::make_unique<compound::MemoryInput>(Bytes), "The file"));
}

uint64_t CompoundFileStream::Size() const { return stream_->Size(); }

void CompoundFileStream::Read(uint64_t Offset, size_t Count, uint8_t *Dest) {
    try {
        stream_->Read(Offset, Count, Dest);
    } catch (const CompoundError &error) {
        throw WorkbookError("The workbook is damaged: its stream cannot be read at offset " + std::to_string(Offset) +
                            " (" + error.what() + ").");
    }
}

}  // namespace zebtable::workbook
