// What telmira-cli says a port that gave no hello showed: one sentence per
// kind of line, with the counts and the first bytes in the words a user
// reads on standard error.

#include "device_search.h"

#include <QtTest>

class DeviceSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void seenText_data();
    void seenText();
};

void DeviceSearchTest::seenText_data()
{
    QTest::addColumn<QByteArray>("bytes");   // hex
    QTest::addColumn<QString>("text");

    // One of these two reasons follows the counts and bytes of the unframed and bad-check rows.
    const QString noise = QStringLiteral(" (another device, or a wrong cable or adapter)");
    const QString damaged = QStringLiteral(" (a damaged cable or a noisy line)");
    QTest::newRow("nothing") << QByteArray()
                             << QStringLiteral("nothing at all (check the device's power and the cable)");
    QTest::newRow("one byte") << QByteArray("41")
                              << QStringLiteral("1 byte that never formed a frame, first 41") + noise;
    QTest::newRow("bytes") << QByteArray("41540d0a")
                           << QStringLiteral("4 bytes that never formed a frame, first 41 54 0d 0a") + noise;
    // The four bytes show as "first bytes" after the count.
    QTest::newRow("one frame failing its check")
        << QByteArray("aa020100")
        << QStringLiteral("1 frame whose check failed, first bytes aa 02 01 00") + damaged;
    // With two bad frames, all eight bytes are listed.
    QTest::newRow("frames failing their check")
        << QByteArray("aa020100aa020100")
        << QStringLiteral("2 frames whose check failed, first bytes aa 02 01 00 aa 02 01 00") + damaged;
    // This row differs from the bad-check row only in its last byte, and the text says frames of
    // the device were seen, so it counts as a frame that passed its check but gave no hello.
    QTest::newRow("frames, no hello")
        << QByteArray("aa020103")
        << QStringLiteral("frames of the device but no hello (switch the device off and on)");
}

void DeviceSearchTest::seenText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // A fresh observation per row keeps counts from carrying over between rows.
    LineObservation seen;
    seen.feed(QByteArray::fromHex(bytes));
    QCOMPARE(device_search::seenText(seen), text);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication without a GUI for the test.
QTEST_GUILESS_MAIN(DeviceSearchTest)
#include "device_search_test.moc"
