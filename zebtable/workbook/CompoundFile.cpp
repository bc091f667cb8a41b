/*
 * Writes the workbook as the "Workbook" stream of an OLE2 compound file through libgsf, onto the
 * stream of a file replacement. Impl stacks three libgsf outputs, each built on the one before: a
 * stdio sink over the replacement's FILE, the compound container over the sink, and the "Workbook"
 * child stream in the container. The writer hands Impl out as the ByteSink that the BIFF records
 * go to. The expected order is to construct, write through Workbook(), then Close. Destroying the
 * writer without Close abandons the file. After each libgsf call, a failure the replacement
 * recorded is raised before libgsf's own.
 */
#include "CompoundFile.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <stdexcept>
#include <string>

#include "GsfObjects.h"

namespace zebtable::workbook {
namespace {

using biff8::GObjectRef;
using biff8::InitialiseGsf;

// Gives libgsf's recorded error message for Output, or Otherwise when there is no output, no error
// or no message.
std::string ErrorText(GsfOutput *Output, const char *Otherwise) {
    const GError *error = Output != nullptr ? gsf_output_error(Output) : nullptr;
    return error != nullptr && error->message != nullptr ? error->message : Otherwise;
}

}  // namespace

class CompoundFileWriter::Impl : public ByteSink {
  public:
    explicit Impl(zebfile::FileReplacement &File) : file_(File) {
        InitialiseGsf();
        // The stream stays ours: libgsf flushes it on close, the replacement closes it.
        sink_.Reset(gsf_output_stdio_new_FILE("Workbook.xls", File.Stream(), TRUE));
        if (sink_.Get() == nullptr) throw std::runtime_error("Cannot start the workbook file.");
        root_.Reset(gsf_outfile_msole_new(sink_.Get()));
        if (root_.Get() == nullptr) throw std::runtime_error("Cannot start the workbook's compound file.");
        workbook_.Reset(gsf_outfile_new_child(root_.Get(), "Workbook", FALSE));
        if (workbook_.Get() == nullptr) throw std::runtime_error("Cannot add the workbook stream.");
        // Raises any write failure the replacement recorded while the sink and the container were
        // set up.
        file_.ThrowIfFailed();
    }

    // An unfinished file is abandoned: the stream is closed before its
    // container, the container before its sink, whatever they still write.
    ~Impl() override {
        if (workbook_.Get() != nullptr && !gsf_output_is_closed(workbook_.Get())) gsf_output_close(workbook_.Get());
        workbook_.Reset();
        root_.Reset();
        sink_.Reset();
    }

    void Write(const uint8_t *Data, size_t Length) override {
        // The replacement's failure is checked first, so when both fail, its reason is the one
        // reported.
        bool written = gsf_output_write(workbook_.Get(), Length, Data);
        file_.ThrowIfFailed();
        if (!written) throw std::runtime_error("Cannot write the workbook: " + ErrorText(workbook_.Get(), "write failed"));
    }

    void Overwrite(uint64_t Position, const uint8_t *Data, size_t Length) override {
        GsfOutput *out = workbook_.Get();
        // The && chain stops at the first failing step. The final seek to the end makes later
        // Write calls append again. For example, patching 4 bytes at position 100 of a 5000-byte
        // stream leaves the position at 5000.
        bool done = gsf_output_seek(out, static_cast<gsf_off_t>(Position), G_SEEK_SET) &&
                    gsf_output_write(out, Length, Data) && gsf_output_seek(out, 0, G_SEEK_END);
        file_.ThrowIfFailed();
        if (!done) throw std::runtime_error("Cannot write the workbook: " + ErrorText(out, "seek failed"));
    }

    void Close() {
        // Each close is kept in its own variable, so the container is still closed when the
        // stream's close fails. The stream is closed first, in the same order the destructor uses.
        bool streamClosed = gsf_output_close(workbook_.Get());
        bool rootClosed = gsf_output_close(GSF_OUTPUT(root_.Get()));  // also closes the sink
        file_.ThrowIfFailed();
        if (!streamClosed || !rootClosed) {
            throw std::runtime_error("Cannot finish the workbook: " + ErrorText(sink_.Get(), "close failed"));
        }
    }

  private:
    zebfile::FileReplacement &file_;
    GObjectRef<GsfOutput> sink_;
    GObjectRef<GsfOutfile> root_;
    GObjectRef<GsfOutput> workbook_;
};

// Impl is built eagerly, so a failure in its constructor propagates and no writer exists.
CompoundFileWriter::CompoundFileWriter(zebfile::FileReplacement &File) : impl_(std::make_unique<Impl>(File)) {}

CompoundFileWriter::~CompoundFileWriter() = default;

ByteSink &CompoundFileWriter::Workbook() { return *impl_; }

void CompoundFileWriter::Close() { impl_->Close(); }

}  // namespace zebtable::workbook
