/*
 * Sends text to a stream either as UTF-8 bytes or, for a console window, as UTF-16 pieces through
 * the wide call, falling back to bytes for whatever the console refuses. The System struct bundles
 * the three calls, so the same loop runs on the platform's calls or on a test's.
 */
#include "cli/console_writer.h"

#include "platform/console_text.h"

#include <algorithm>

ConsoleWriter::System ConsoleWriter::system()
{
    System calls;
    calls.isConsoleWindow = platform::isConsoleWindow;
    calls.writeWide = platform::writeConsoleWide;
    calls.writeBytes = [](std::FILE *stream, const QByteArray &bytes) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
        std::fflush(stream);
    };
    return calls;
}

ConsoleWriter::ConsoleWriter(System system)
    : m_system(std::move(system))
{
}

void ConsoleWriter::write(std::FILE *stream, const QString &text) const
{
    if (text.isEmpty())
        return;
    if (!m_system.isConsoleWindow(stream)) {
        m_system.writeBytes(stream, text.toUtf8());
        return;
    }
    const auto *next = reinterpret_cast<const char16_t *>(text.utf16());
    long left = long(text.size());
    while (left > 0) {
        // Example: 20000 code units go as 8192, 8192 and 3616; if a piece would end on a high
        // surrogate it shrinks by one, so the pair travels together in the next piece.
        long piece = std::min(left, MaxPiece);
        // A letter beyond the first 65536 is two code units: never split.
        if (piece < left && QChar::isHighSurrogate(next[piece - 1]))
            --piece;
        const long taken = m_system.writeWide(stream, next, piece);
        // A count above what was offered is handled like a refusal, so the pointer cannot run past
        // the text.
        if (taken <= 0 || taken > piece) {
            // The console took nothing more: what is left goes as bytes
            // rather than nowhere.
            m_system.writeBytes(stream, QString::fromUtf16(next, left).toUtf8());
            return;
        }
        next += taken;
        left -= taken;
    }
}
