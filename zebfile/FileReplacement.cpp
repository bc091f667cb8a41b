// What the platforms share: the one-shot replacement built on the streaming
// one, and the test seam.
#include "FileReplacement.h"

#include "TestSeam.h"

namespace zebfile {
namespace {

FailingStep failingStep = FailingStep::None;
uint64_t failAfterBytes = 0;
std::function<void()> beforeRename;

}  // namespace

FileStamp ReplaceFile(const std::string &Path, const uint8_t *Data, size_t Length, const FileStamp *ReadVersion) {
    FileReplacement file(Path);
    if (ReadVersion) file.RequireVersion(*ReadVersion);
    file.Write(Data, Length);
    return file.Commit();
}

void FailStepForTesting(FailingStep Step, uint64_t AfterBytes) {
    failingStep = Step;
    failAfterBytes = AfterBytes;
}

void BeforeRenameForTesting(std::function<void()> Hook) { beforeRename = std::move(Hook); }

namespace seam {

void BeforeRename() {
    if (beforeRename) beforeRename();
}

bool Fails(FailingStep Step) { return failingStep == Step; }

bool WriteFails(uint64_t Written, size_t Length) {
    return failingStep == FailingStep::Write && Written + Length > failAfterBytes;
}

}  // namespace seam
}  // namespace zebfile
