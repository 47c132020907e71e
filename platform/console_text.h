#pragma once

#include <cstdio>

// A console window on Windows shows text in its own code page and font: bytes
// written to it as UTF-8 come out right only as far as the code page and the
// font allow (the raster fonts of older consoles show Polish letters as other
// characters). Its own wide-character call shows every letter. A pipe or a
// file has no such call and takes bytes.
namespace platform {

// Whether the stream goes to a console window (not a pipe, a file, or a
// terminal that takes bytes as on Linux).
bool isConsoleWindow(std::FILE *stream);

// Writes up to count UTF-16 code units to the console window of stream;
// returns how many it took, or -1 when the console refused them.
long writeConsoleWide(std::FILE *stream, const char16_t *text, long count);

} // namespace platform
