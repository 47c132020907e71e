// Which answers the simulator's fault options hit: once by default, again
// and again with --every.

#include "fault_plan.h"
#include "sim_options.h"

#include <QtTest>

// Each test parses a command line with parseSimOptions and, where it is accepted, checks what a
// FaultPlan built from the options does to an answer.
class SimulatorFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void answersHit_data();
    void answersHit();
    void everyWantsACount();
    void commandLine_data();
    void commandLine();
    void portNames_data();
    void portNames();
    void lateAnswers_data();
    void lateAnswers();
};

void SimulatorFaultsTest::answersHit_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<int>>("dropped");     // answers 1..20
    QTest::addColumn<QList<int>>("corrupted");

    QTest::newRow("drop once") << QStringList{"--drop", "3"} << QList<int>{3} << QList<int>{};
    // The drop first hits answer 3, then every fifth answer after it: 3, 8, 13 and 18, because 23
    // lies past the twenty shaped.
    QTest::newRow("drop every 5") << QStringList{"--drop", "3", "--every", "5"}
                                  << QList<int>{3, 8, 13, 18} << QList<int>{};
    // One --every period drives both faults, each from its own start: drops at 5, 12, 19 and
    // corruptions at 2, 9, 16.
    QTest::newRow("both every 7") << QStringList{"--drop", "5", "--corrupt", "2", "--every", "7"}
                                  << QList<int>{5, 12, 19} << QList<int>{2, 9, 16};
    // --every parses on its own but has no fault to repeat.
    QTest::newRow("every alone does nothing") << QStringList{"--every", "2"} << QList<int>{}
                                              << QList<int>{};
}

void SimulatorFaultsTest::answersHit()
{
    QFETCH(QStringList, args);
    QFETCH(QList<int>, dropped);
    QFETCH(QList<int>, corrupted);

    SimOptions options;
    QString error;
    QVERIFY2(parseSimOptions(args, options, error), qPrintable(error));
    FaultPlan plan(options);
    // The same answer is shaped twenty times; only whether it comes back empty or changed is
    // looked at.
    const QByteArray answer = QByteArray::fromHex("AA020103");
    QList<int> wasDropped;
    QList<int> wasCorrupted;
    for (int k = 1; k <= 20; ++k) {
        QString note;
        const std::vector<FaultPlan::Piece> pieces = plan.shape(answer, note);
        // No pieces counts as dropped. Otherwise only the first piece's bytes are compared, and
        // any difference counts as corrupted.
        if (pieces.empty())
            wasDropped.append(k);
        else if (pieces.front().bytes != answer)
            wasCorrupted.append(k);
    }
    QCOMPARE(wasDropped, dropped);
    QCOMPARE(wasCorrupted, corrupted);
}

void SimulatorFaultsTest::everyWantsACount()
{
    SimOptions options;
    QString error;
    // A count of zero is refused, and the error names the option.
    QVERIFY(!parseSimOptions({"--every", "0"}, options, error));
    QVERIFY(error.contains(QLatin1String("--every")));
}

void SimulatorFaultsTest::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");   // empty: accepted
    QTest::addColumn<bool>("version");

    QTest::newRow("-v, as the other programs") << QStringList{"-v"} << QString() << true;
    QTest::newRow("--version") << QStringList{"--version"} << QString() << true;
    // The value after an unknown option is not reported separately as a stray argument; only the
    // first problem is said.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << R"(unknown option "--bogus")" << false;
    QTest::newRow("unknown option, a value behind it")
        << QStringList{"--bogus", "3"} << R"(unknown option "--bogus")" << false;
    QTest::newRow("unknown short option") << QStringList{"-x"} << R"(unknown option "-x")" << false;
    QTest::newRow("stray argument") << QStringList{"COM3"} << R"(unexpected argument "COM3")" << false;
    QTest::newRow("value missing") << QStringList{"--drop"} << "--drop needs a value" << false;
    QTest::newRow("both kinds of late") << QStringList{"--late", "500", "--late-all", "1500"}
                                        << "--late and --late-all exclude each other" << false;
}

void SimulatorFaultsTest::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(bool, version);

    SimOptions options;
    QString said;
    // The parse must succeed exactly when no error is expected, and the text said must equal the
    // expected one, so an accepted line leaves it empty.
    QCOMPARE(parseSimOptions(args, options, said), error.isEmpty());
    QCOMPARE(said, error);
    // Only -v and --version set the flag; every other row expects it false.
    QCOMPARE(options.version, version);
}

// --late keeps the device from taking frames while an answer waits, so a
// request repeated meanwhile goes unanswered; --late-all answers it too.
void SimulatorFaultsTest::lateAnswers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("answersWhileBusy");

    // With no options the single piece goes out at once, and the device does not answer while
    // busy.
    QTest::newRow("on time") << QStringList() << 0 << false;
    QTest::newRow("--late") << QStringList{"--late", "1500"} << 1500 << false;
    QTest::newRow("--late-all") << QStringList{"--late-all", "1500"} << 1500 << true;
}

void SimulatorFaultsTest::lateAnswers()
{
    QFETCH(QStringList, args);
    QFETCH(int, delayMs);
    QFETCH(bool, answersWhileBusy);

    SimOptions options;
    QString error;
    QVERIFY2(parseSimOptions(args, options, error), qPrintable(error));
    FaultPlan plan(options);
    QCOMPARE(plan.answersWhileBusy(), answersWhileBusy);
    QString note;
    const std::vector<FaultPlan::Piece> pieces = plan.shape(QByteArray::fromHex("AA020103"), note);
    // A late answer is still one piece; the wait rides on it rather than on a split.
    QCOMPARE(pieces.size(), std::size_t(1));
    QCOMPARE(pieces.front().delayMs, delayMs);
}

void SimulatorFaultsTest::portNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("port");   // empty: refused

    QTest::newRow("COM16") << "COM16" << "COM16";
    QTest::newRow("COM23, above the sixteen") << "COM23" << "COM23";
    QTest::newRow("com23 in lower case") << "com23" << "COM23";
    QTest::newRow("a plain name") << "bench-adapter_2" << "bench-adapter_2";
    // Refused: a space, letters after the number, COM0, a path separator and a leading dot.
    QTest::newRow("COM 7") << "COM 7" << "";
    QTest::newRow("COM7x") << "COM7x" << "";
    QTest::newRow("COM0") << "COM0" << "";
    QTest::newRow("a path") << "../COM3" << "";
    QTest::newRow("a hidden name") << ".COM3" << "";
}

// The simulator registers under any name the tool takes as a link's name,
// and under no name the tool would refuse.
void SimulatorFaultsTest::portNames()
{
    QFETCH(QString, given);
    QFETCH(QString, port);
    SimOptions options;
    QString error;
    // The parse succeeds exactly when a port name is expected.
    QCOMPARE(parseSimOptions({"--port", given}, options, error), !port.isEmpty());
    if (port.isEmpty()) {
        QCOMPARE(error, QStringLiteral("--port wants COMn (COM1, COM16, COM23, ...) or a plain name such as "
                                       "modem, not \"%1\"").arg(given));
        return;
    }
    // The stored name is the normalized one, so com23 comes out as COM23.
    QCOMPARE(options.port, port);
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(SimulatorFaultsTest)
#include "simulator_faults_test.moc"
