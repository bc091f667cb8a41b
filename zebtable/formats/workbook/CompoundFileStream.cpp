/*
 * Opens an OLE2 compound file from a path or from memory with libgsf, finds its "Workbook" stream
 * and presents it as a ByteSource of fixed size with reads at any offset. Both public openers make
 * a GsfInput and pass it to Open, which checks the container, the stream's presence and kind, and
 * its size, naming the file as the caller chose in each WorkbookError. The source, root storage
 * and stream references are held together in Objects for the life of the CompoundFileStream, and
 * each Read seeks the stream and then reads from it.
 */
#include "CompoundFileStream.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <strings.h>

#include "GsfObjects.h"
#include "formats/WorkbookError.h"

namespace zebtable::formats::workbook {
namespace {

using biff8::GObjectRef;
using biff8::InitialiseGsf;

// Takes a GError's message and frees the error.
std::string MessageOf(GError *Error) {
    // A null error, or one without a message, still yields text so that each WorkbookError reads
    // whole.
    std::string text = Error != nullptr && Error->message != nullptr ? Error->message : "no reason given";
    if (Error != nullptr) g_error_free(Error);
    return text;
}

// The entry of the root storage named Name in any letter case (a new
// reference), or null.
GsfInput *EntryNamed(GsfInfile *Root, const char *Name) {
    const int count = gsf_infile_num_children(Root);
    for (int i = 0; i < count; ++i) {
        const char *name = gsf_infile_name_by_index(Root, i);
        // The first child whose name matches ignoring letter case wins; with no match the result
        // is null.
        if (name != nullptr && strcasecmp(name, Name) == 0) return gsf_infile_child_by_index(Root, i);
    }
    return nullptr;
}

}  // namespace

// Declared so that the stream goes before the storage holding it, and the
// storage before the file it reads.
struct CompoundFileStream::Objects {
    GObjectRef<GsfInput> Source;
    GObjectRef<GsfInfile> Root;
    GObjectRef<GsfInput> Stream;
};

// Private, so only Open builds one, after its checks have passed.
CompoundFileStream::CompoundFileStream(std::unique_ptr<Objects> Held, uint64_t Size)
    : objects_(std::move(Held)), size_(Size) {}

// Defined here, where Objects is complete, because std::unique_ptr's deleter needs the full type.
CompoundFileStream::~CompoundFileStream() = default;

std::unique_ptr<CompoundFileStream> CompoundFileStream::OpenFile(const std::string &Path) {
    InitialiseGsf();
    GError *error = nullptr;
    // On failure source is null and error carries the system's reason.
    GsfInput *source = gsf_input_stdio_new(Path.c_str(), &error);
    if (source == nullptr) throw WorkbookError("Cannot open \"" + Path + "\": " + MessageOf(error) + ".");
    return Open(source, "\"" + Path + "\"");
}

std::unique_ptr<CompoundFileStream> CompoundFileStream::OpenBytes(std::span<const uint8_t> Bytes) {
    InitialiseGsf();
    // FALSE leaves the bytes owned by the caller: the input does not free them, hence the rule
    // that they outlive the stream.
    GsfInput *source = gsf_input_memory_new(Bytes.data(), static_cast<gsf_off_t>(Bytes.size()), FALSE);
    if (source == nullptr) throw WorkbookError("Cannot read the workbook from memory.");
    // Bytes in memory have no path, so messages call them "The file".
    return Open(source, "The file");
}

std::unique_ptr<CompoundFileStream> CompoundFileStream::Open(void *Source, const std::string &Name) {
    auto objects = std::make_unique<Objects>();
    // objects takes the source reference first, so objects holds it from here on, also when a
    // check below throws.
    objects->Source.Reset(static_cast<GsfInput *>(Source));
    GError *error = nullptr;
    objects->Root.Reset(gsf_infile_msole_new(objects->Source.Get(), &error));
    if (objects->Root.Get() == nullptr) {
        throw WorkbookError(Name + " is not an Excel 97-2003 workbook: " + MessageOf(error) + ".");
    }
    objects->Stream.Reset(EntryNamed(objects->Root.Get(), "Workbook"));
    GsfInput *stream = objects->Stream.Get();
    if (stream == nullptr) {
        GObjectRef<GsfInput> older;
        // Looked up only to choose the message: a "Book" entry is taken as an Excel 5.0/95
        // workbook.
        older.Reset(EntryNamed(objects->Root.Get(), "Book"));
        if (older.Get() != nullptr) {
            throw WorkbookError(Name + " is an Excel 5.0/95 workbook, which cannot be read; save it as an "
                                       "Excel 97-2003 workbook.");
        }
        throw WorkbookError(Name + " holds no workbook stream: it is not an Excel 97-2003 workbook.");
    }
    // libgsf gives -1 children for a stream entry, so a count of 0 or more means the entry is a
    // storage.
    if (GSF_IS_INFILE(stream) && gsf_infile_num_children(GSF_INFILE(stream)) >= 0) {
        throw WorkbookError(Name + " is damaged: its workbook is a storage, not a stream.");
    }
    const gsf_off_t size = gsf_input_size(stream);
    // A negative size is libgsf's way of reporting that the size is unknown.
    if (size < 0) throw WorkbookError(Name + " is damaged: its workbook stream has no size.");
    return std::unique_ptr<CompoundFileStream>(new CompoundFileStream(std::move(objects), static_cast<uint64_t>(size)));
}

void CompoundFileStream::Read(uint64_t Offset, size_t Count, uint8_t *Dest) {
    // Zero bytes need no seek, so even an offset at the very end of the stream is accepted.
    if (Count == 0) return;
    GsfInput *stream = objects_->Stream.Get();
    // gsf_input_seek answers true when it fails.
    if (gsf_input_seek(stream, static_cast<gsf_off_t>(Offset), G_SEEK_SET) ||
        gsf_input_read(stream, Count, Dest) == nullptr) {
        // gsf_input_read gives null when fewer than Count bytes can be read, so a short read is
        // reported like a failed seek.
        throw WorkbookError("The workbook is damaged: its stream cannot be read at offset " + std::to_string(Offset) +
                            " (the compound file's sector chain is broken).");
    }
}

}  // namespace zebtable::formats::workbook
