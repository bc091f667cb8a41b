// The project's compound-file writer and reader checked against an
// independent implementation, libgsf: it reads every file our writer
// writes, and our reader reads every file libgsf writes.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "CompoundTestSupport.h"

using namespace zebtest::compound;

namespace {

// The sizes include an empty stream and ones on either side of 4096, the compound format's cutoff
// between small and regular streams. The largest spans many sectors.
const size_t Sizes[] = {0, 1, 64, 100, 4095, 4096, 4097, 65536, 300001, 7200000};

// libgsf must be initialised before use. call_once does it a single time across all the tests.
void InitialiseGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// The one stream of a compound file as libgsf reads it, with its name.
Bytes GsfRead(const Bytes &File, std::string &Name) {
    // This throws when libgsf refuses the file, when the root does not hold exactly one entry, or
    // when the read fails.
    InitialiseGsf();
    // FALSE leaves the buffer to the caller, so libgsf reads File in place without freeing it.
    GsfInput *input = gsf_input_memory_new(File.data(), static_cast<gsf_off_t>(File.size()), FALSE);
    GError *error = nullptr;
    GsfInfile *root = gsf_infile_msole_new(input, &error);
    // The infile holds its own reference to the input, so the input's reference is dropped here.
    g_object_unref(input);
    if (root == nullptr) {
        const std::string message = error != nullptr ? error->message : "no reason";
        if (error != nullptr) g_error_free(error);
        throw std::runtime_error("libgsf refuses the file: " + message);
    }
    Bytes out;
    const int children = gsf_infile_num_children(root);
    GsfInput *stream = children == 1 ? gsf_infile_child_by_index(root, 0) : nullptr;
    bool read = stream != nullptr;
    if (stream != nullptr) {
        Name = gsf_input_name(stream);
        out.resize(static_cast<size_t>(gsf_input_size(stream)));
        // An empty stream needs no read. gsf_input_read returns null when it fails.
        read = out.empty() || gsf_input_read(stream, out.size(), out.data()) != nullptr;
        g_object_unref(stream);
    }
    g_object_unref(root);
    if (!read) throw std::runtime_error("libgsf cannot read the stream (" + std::to_string(children) + " entries)");
    return out;
}

Bytes GsfWrite(const Bytes &Stream) {
    InitialiseGsf();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *root = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(root, "Workbook", FALSE);
    // The child is closed before the root, so the stream's data is complete before the root writes
    // the directory. An empty stream skips the write.
    const bool written = (Stream.empty() || gsf_output_write(child, Stream.size(), Stream.data())) &&
                         gsf_output_close(child) && gsf_output_close(GSF_OUTPUT(root));
    Bytes file;
    if (written) {
        const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        // The bytes are copied out while the memory output still owns them.
        file.assign(bytes, bytes + gsf_output_size(memory));
    }
    g_object_unref(child);
    g_object_unref(root);
    g_object_unref(memory);
    if (!written) throw std::runtime_error("libgsf could not write the compound file");
    return file;
}

}  // namespace

TEST(CompoundFileAgainstLibgsf, LibgsfReadsWhatOurWriterWrites) {
    for (size_t size : Sizes) {
        SCOPED_TRACE(size);
        const Bytes stream = Pattern(size, 7);
        std::string name;
        // The stream must come back byte for byte under the name our writer gave it.
        EXPECT_EQ(GsfRead(WriteCompound(stream), name), stream);
        EXPECT_EQ(name, "Workbook");
    }
}

TEST(CompoundFileAgainstLibgsf, OurReaderReadsWhatLibgsfWrites) {
    for (size_t size : Sizes) {
        SCOPED_TRACE(size);
        const Bytes stream = Pattern(size, 9);
        EXPECT_EQ(ReadCompound(GsfWrite(stream)), stream);
    }
}
