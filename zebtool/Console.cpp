#include "Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace zebtool {
namespace {

constexpr size_t OutputBufferBytes = size_t{1} << 20;

// Standard output through one large buffer, keeping the first failure.
class OutputBuffer : public std::streambuf {
  public:
    OutputBuffer() : space_(OutputBufferBytes) { setp(space_.data(), space_.data() + space_.size()); }

    const std::string &Failure() const { return failure_; }

  protected:
    int_type overflow(int_type C) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(C, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(C);
            pbump(1);
        }
        return traits_type::not_eof(C);
    }

    int sync() override {
        if (!failure_.empty()) return -1;
        const size_t length = static_cast<size_t>(pptr() - pbase());
        if (length > 0 && (std::fwrite(pbase(), 1, length, stdout) != length || std::fflush(stdout) != 0)) {
            failure_ = std::strerror(errno);
            return -1;
        }
        setp(space_.data(), space_.data() + space_.size());
        return 0;
    }

  private:
    std::vector<char> space_;
    std::string failure_;
};

OutputBuffer &Buffer() {
    static OutputBuffer buffer;
    return buffer;
}

}  // namespace

void StartConsole() {
#if defined(_WIN32)
    // CSV ends its lines with CRLF itself; text mode would make them CRCRLF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Out();
}

std::ostream &Out() {
    static std::ostream stream(&Buffer());
    return stream;
}

bool FinishOutput() {
    Out().flush();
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
    if (Argument.empty()) return Argument;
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
