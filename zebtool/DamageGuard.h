// The writing commands refuse a file that the check finds damaged: a save
// rewrites every check word, so writing would hide the damage. --force
// writes all the same.
#pragma once

#include "CommandLine.h"

namespace zebtable {
class Session;
}

namespace zebtool {

// Unless Args has --force: prints the check's lines on standard error and
// raises ActionError (status 1) when the file has problems.
void RefuseDamagedFile(const zebtable::Session &Database, const Arguments &Args);

}  // namespace zebtool
