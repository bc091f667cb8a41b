// A build without Lua: every bulk edit by expression is refused with the
// reason.
#include "core/ActionError.h"
#include "core/Messages.h"
#include "expressions/Expression.h"

namespace zebtable {

struct ExpressionSandbox::State {};

ExpressionSandbox::ExpressionSandbox(const std::vector<std::string> &, ExpressionLimits) {
    throw ExpressionError(std::string(messages::ExpressionsUnavailable));
}
ExpressionSandbox::~ExpressionSandbox() = default;
size_t ExpressionSandbox::Compile(std::string_view) { return 0; }
ExpressionValue ExpressionSandbox::Evaluate(size_t, int32_t, RecordFields &) { return {}; }
bool ExpressionsAvailable() { return false; }

}  // namespace zebtable
