// telmira-cli's text on its way out: a console window (Windows) gets it
// through the console's wide-character call, every Polish letter intact
// whatever the console's code page; a pipe or a file gets UTF-8. The
// console is a fake here: Wine's own shows no code page or font fault.

#include "console_writer.h"
#include "platform/console_text.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

const QString Polish = QStringLiteral("Zażółć gęślą jaźń: ZAŻÓŁĆ GĘŚLĄ JAŹŃ\n");

// A stream as the system sees it: a console window that takes at most
// perCall code units at a time (refusing everything after failAfter calls),
// or a pipe.
struct FakeStream
{
    bool console = true;
    long perCall = 1 << 30;
    int failAfter = -1;

    QList<QString> wideCalls;
    QByteArray bytes;

    ConsoleWriter writer()
    {
        ConsoleWriter::System system;
        system.isConsoleWindow = [this](std::FILE *) { return console; };
        system.writeWide = [this](std::FILE *, const char16_t *text, long count) -> long {
            if (failAfter >= 0 && wideCalls.size() >= failAfter)
                return -1;
            const long taken = std::min(count, perCall);
            wideCalls.append(QString::fromUtf16(text, taken));
            return taken;
        };
        system.writeBytes = [this](std::FILE *, const QByteArray &written) { bytes += written; };
        return ConsoleWriter(system);
    }
    QString wideText() const { return wideCalls.join(QString()); }
};

} // namespace

class ConsoleWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void consoleGetsWideText();
    void pipeGetsUtf8();
    void consoleTakingPartsGetsItAll();
    void longTextGoesInPiecesNeverSplittingALetter();
    void refusedRestGoesAsBytes();
    void fileIsNoConsole();
};

void ConsoleWriterTest::consoleGetsWideText()
{
    FakeStream stream;
    stream.writer().write(stdout, Polish);
    QCOMPARE(stream.wideText(), Polish);
    QCOMPARE(stream.bytes, QByteArray());
}

void ConsoleWriterTest::pipeGetsUtf8()
{
    FakeStream stream;
    stream.console = false;
    stream.writer().write(stderr, Polish);
    QCOMPARE(stream.bytes, Polish.toUtf8());
    QVERIFY(stream.wideCalls.isEmpty());
}

void ConsoleWriterTest::consoleTakingPartsGetsItAll()
{
    FakeStream stream;
    stream.perCall = 3;
    stream.writer().write(stdout, Polish);
    QCOMPARE(stream.wideText(), Polish);
    QCOMPARE(stream.bytes, QByteArray());
}

void ConsoleWriterTest::longTextGoesInPiecesNeverSplittingALetter()
{
    // A letter of two code units (U+1F600) right across the first piece's end.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QString text = QString(ConsoleWriter::MaxPiece - 1, QLatin1Char('a')) + pair
                         + QString(ConsoleWriter::MaxPiece, QChar(0x0119));
    FakeStream stream;
    stream.writer().write(stdout, text);
    QCOMPARE(stream.wideText(), text);
    for (const QString &piece : std::as_const(stream.wideCalls)) {
        QVERIFY(piece.size() <= ConsoleWriter::MaxPiece);
        QVERIFY2(!piece.back().isHighSurrogate(), "a letter split between two writes");
    }
    QCOMPARE(stream.wideCalls.first().size(), ConsoleWriter::MaxPiece - 1);
}

void ConsoleWriterTest::refusedRestGoesAsBytes()
{
    FakeStream stream;
    stream.perCall = 10;
    stream.failAfter = 1;
    stream.writer().write(stdout, Polish);
    QCOMPARE(stream.wideText(), Polish.left(10));
    QCOMPARE(stream.bytes, Polish.mid(10).toUtf8());
}

// The system's own answer, under Wine too: a file on the disk is no console
// and gets UTF-8.
void ConsoleWriterTest::fileIsNoConsole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(file != nullptr);
    QVERIFY(!platform::isConsoleWindow(file));
    ConsoleWriter().write(file, Polish);
    std::fclose(file);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), Polish.toUtf8());
}

QTEST_GUILESS_MAIN(ConsoleWriterTest)
#include "console_writer_test.moc"
