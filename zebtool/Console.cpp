/*
 * Holds everything a command writes to standard output in one static OutputBuffer behind one
 * static std::ostream, writes messages straight to standard error, and turns Windows command-line
 * text into UTF-8. StartConsole switches standard output to binary on Windows and builds the
 * stream. Out hands that same stream to every command. FinishOutput flushes it and reports the
 * first failure the buffer kept.
 */
#include "Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "exchange/BlockOutput.h"

namespace zebtool {
namespace {

// Standard output through one large buffer, keeping the first failure.
class OutputBuffer : public zebtable::BlockOutput {
  protected:
    std::string Deliver(const char *Data, size_t Length) override {
        // A short write or a failed flush returns errno's text as the failure. An empty string
        // means the block reached standard output.
        if (std::fwrite(Data, 1, Length, stdout) != Length || std::fflush(stdout) != 0) return std::strerror(errno);
        return {};
    }
};

OutputBuffer &Buffer() {
    // This function-local static is the one buffer that both Out's stream and FinishOutput read.
    static OutputBuffer buffer;
    return buffer;
}

}  // namespace

void StartConsole() {
#if defined(_WIN32)
    // CSV ends its lines with CRLF itself; text mode would make them CRCRLF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Calling Out() here builds the static stream at start-up, not on a command's first write.
    Out();
}

std::ostream &Out() {
    static std::ostream stream(&Buffer());
    return stream;
}

bool FinishOutput() {
    Out().flush();
    // Both the buffer's kept failure and the stream's own state are checked. A stream that failed
    // with no reason text gets the generic wording.
    if (Buffer().Failure().empty() && Out()) return true;
    PrintMessage("Standard output could not be written: " +
                 (Buffer().Failure().empty() ? std::string("the output failed") : Buffer().Failure()));
    return false;
}

void PrintMessage(std::string_view Message) {
    std::string line = "zebtool: ";
    line += Message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string ArgumentText(const std::string &Argument) {
#if defined(_WIN32)
    // An empty argument is returned as it is, without calling the conversion functions.
    if (Argument.empty()) return Argument;
    // Each conversion runs twice: first with no buffer to get the length, then to fill a string of
    // that length. The text goes from the ANSI code page to UTF-16, then from UTF-16 to UTF-8.
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, Argument.data(), static_cast<int>(Argument.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, Argument.data(), static_cast<int>(Argument.size()), text.data(), wide);
    const int narrow = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), narrow, nullptr, nullptr);
    return utf8;
#else
    return Argument;
#endif
}

}  // namespace zebtool
