/*
 * Collects stream output in one block of BlockBytes and hands it to Deliver when the block fills
 * or on sync. After the first failure, each later sync fails and delivers nothing.
 */
#include "exchange/BlockOutput.h"

namespace zebtable {

BlockOutput::BlockOutput() : space_(BlockBytes) { setp(space_.data(), space_.data() + space_.size()); }

BlockOutput::int_type BlockOutput::overflow(int_type C) {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(C);
        pbump(1);
    }
    return traits_type::not_eof(C);
}

int BlockOutput::sync() {
    if (!failure_.empty()) return -1;
    const auto length = static_cast<size_t>(pptr() - pbase());
    if (length > 0) failure_ = Deliver(pbase(), length);
    if (!failure_.empty()) return -1;
    setp(space_.data(), space_.data() + space_.size());
    return 0;
}

}  // namespace zebtable
