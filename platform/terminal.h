#pragma once

// Whether standard error goes to a terminal (a person watching) or to a file
// or pipe (a script's log).
namespace platform {

bool standardErrorIsTerminal();

// The program writes UTF-8: on Windows a console shown its output is told so
// for as long as the program runs (a pipe or file gets the bytes as they
// are). Elsewhere the terminal is taken to be UTF-8 already.
void useUtf8Console();

} // namespace platform
