#pragma once
// The headless command line: options beginning with "--" run without a
// window and print to stdout/stderr.

#include <QStringList>

namespace moku {

// True when the arguments ask for a headless command (or help).
bool IsHeadlessCommand(const QStringList &args);
// Runs it; returns the process exit code.
int RunHeadless(const QStringList &args);

} // namespace moku
