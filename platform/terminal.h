#pragma once

#include <cstdio>

// Whether a standard stream is a terminal (a person watching or typing) or a
// file or pipe (a script's log, a template on its way).
namespace platform {

bool standardErrorIsTerminal();
bool standardOutputIsTerminal();
bool standardInputIsTerminal();

// Bytes pass through the stream unchanged: Windows otherwise turns \n into
// \r\n on the way out and ends input at the byte 0x1A, which templates hold.
void setBinaryMode(std::FILE *stream);

// The program writes UTF-8: on Windows a console shown its output is told so
// for as long as the program runs (a pipe or file gets the bytes as they
// are). Elsewhere the terminal is taken to be UTF-8 already.
void useUtf8Console();

} // namespace platform
