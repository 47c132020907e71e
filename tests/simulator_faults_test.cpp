// Which answers the simulator's fault options hit: once by default, again
// and again with --every.

#include "fault_plan.h"
#include "sim_options.h"

#include <QtTest>

class SimulatorFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void answersHit_data();
    void answersHit();
    void everyWantsACount();
};

void SimulatorFaultsTest::answersHit_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<int>>("dropped");     // answers 1..20
    QTest::addColumn<QList<int>>("corrupted");

    QTest::newRow("drop once") << QStringList{"--drop", "3"} << QList<int>{3} << QList<int>{};
    QTest::newRow("drop every 5") << QStringList{"--drop", "3", "--every", "5"}
                                  << QList<int>{3, 8, 13, 18} << QList<int>{};
    QTest::newRow("both every 7") << QStringList{"--drop", "5", "--corrupt", "2", "--every", "7"}
                                  << QList<int>{5, 12, 19} << QList<int>{2, 9, 16};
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
    const QByteArray answer = QByteArray::fromHex("AA020103");
    QList<int> wasDropped;
    QList<int> wasCorrupted;
    for (int k = 1; k <= 20; ++k) {
        QString note;
        const std::vector<FaultPlan::Piece> pieces = plan.shape(answer, note);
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
    QVERIFY(!parseSimOptions({"--every", "0"}, options, error));
    QVERIFY(error.contains(QLatin1String("--every")));
}

QTEST_GUILESS_MAIN(SimulatorFaultsTest)
#include "simulator_faults_test.moc"
