#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>

// How telmira-cli's text reaches standard output and error. A console window
// (Windows) gets it through the console's wide-character call, so that
// Polish letters show whatever the console's code page and font; a pipe or
// a file (and a terminal on Linux) gets UTF-8 bytes, which scripts and other
// programs read the same everywhere.
class ConsoleWriter
{
public:
    // The system's side, replaced by tests.
    struct System
    {
        std::function<bool(std::FILE *stream)> isConsoleWindow;
        // Up to count UTF-16 code units; how many were taken, or -1.
        std::function<long(std::FILE *stream, const char16_t *text, long count)> writeWide;
        std::function<void(std::FILE *stream, const QByteArray &bytes)> writeBytes;
    };
    static System system();

    // Older consoles refuse one large write; pieces of this many code units
    // always pass.
    static constexpr long MaxPiece = 8192;

    explicit ConsoleWriter(System system = ConsoleWriter::system());

    void write(std::FILE *stream, const QString &text) const;

private:
    System m_system;
};
