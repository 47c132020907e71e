#pragma once

// Whether standard error goes to a terminal (a person watching) or to a file
// or pipe (a script's log).
namespace platform {

bool standardErrorIsTerminal();

} // namespace platform
