#pragma once

#include <cstdio>

// Whether a standard stream is a terminal (a person watching or typing) or a
// file or pipe (a script's log, a template on its way).
namespace platform {

bool standardErrorIsTerminal();
bool standardOutputIsTerminal();
bool standardInputIsTerminal();

// How many characters a line of the terminal on standard error holds now;
// 0 when it is no terminal or does not say.
int standardErrorColumns();

// Bytes pass through the stream unchanged: Windows otherwise turns \n into
// \r\n on the way out and ends input at the byte 0x1A, which templates hold.
void setBinaryMode(std::FILE *stream);

// The program writes UTF-8: on Windows a console shown its output is told so
// for as long as the program runs (a pipe or file gets the bytes as they
// are). Elsewhere the terminal is taken to be UTF-8 already.
void useUtf8Console();

// The signal a closed terminal or ssh session sends its programs (SIGHUP);
// 0 where there is none.
int hangUpSignal();

// A write into a pipe whose reader has gone fails with an error from now on
// instead of ending the program unseen, so that it can still say what was
// lost. Nothing to do where there is no such signal.
void writesToAClosedPipeFail();

} // namespace platform
