// The tool at work for a long while: the main window with its timers at
// their real periods, the real serial port, and telmira-sim as the device,
// through many rounds of connect, read, edit and write. Now and then the
// line fails: the device drops an answer, flips a bit in one, or the cable
// is pulled in the middle of whatever is going on. Every read must give the
// device's bytes, every write that reports success must leave the device
// holding what was sent, a failure must never be reported as success, and
// memory and open files must not grow from the first rounds to the last.
//
// One round takes about 15 s (the tool polls once a second: about 4 s to
// connect and close the connecting window, 5 polls to read, 6 to write, a
// poll more for each lost answer, 15 s of time-out when the cable goes), so
// the default of 40 rounds takes about 11 minutes. TELMIRA_LONG_CYCLES sets
// another number. ctest runs it only when asked for the label "long".

#include "app/main_window.h"
#include "app/notice_windows.h"
#include "app/progress_window.h"
#include "app/ui_service.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "link/port_names.h"
#include "link/qt_serial_port.h"
#include "settings/image_layout.h"
#include "support/process_usage.h"
#include "support/simulator_process.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QString ConnectedStatus = QStringLiteral("Połączenie z urządzeniem nawiązane");
const QString ConnectFailed = QStringLiteral("Nawiązanie polączenia z ukladem nie powiodlo się.");
const QString ReadDone = QStringLiteral("Ustawienia zostały pobrane");
const QString ReadFailed = QStringLiteral("Błąd!  Wybierz port komputera wyłącz i włącz urządzenie a następnie wcisnij przycisk \"Nawiąż połączenie\".");
const QString WriteDone = QStringLiteral("Programowanie urządzenia zakończono pomyślnie");
const QString WriteFailed = QStringLiteral("Błąd!  Wybierz port komputera wyłącz i włącz urządzenie a następnie wcisnij przycisk \"Nawiąż połączenie\"");

constexpr int DefaultCycles = 40;
// Memory and files are measured from the end of this round on: the first
// rounds load fonts, fill caches and show every window once.
constexpr int WarmUpCycles = 3;
// Growth of resident memory allowed from the end of the warm-up to the
// highest point after it: three to eight times what the steady tool shows
// (250 to 600 KiB over 40 rounds when this was written, in steps when the
// device comes back: allocator arenas, Qt's caches). A leak of 56 KiB or
// more a round (a window's widgets, a port with its buffers) crosses it over
// the 37 rounds measured; smaller leaks are for LeakSanitizer in the
// sanitizer run. Open files must not grow at all:
// nothing a round opens (the port, the simulator's pipes) may stay open.
constexpr qint64 ResidentGrowthLimitKiB = 2 * 1024;

// The hello comes once a second; the connecting window goes 2.1 s after it.
constexpr int ConnectWaitMs = 5000;
constexpr int CloseConnectWaitMs = 4000;
// Past the 15.3 s the tool itself allows a read or a write.
constexpr int TransferWaitMs = 20000;

// Answer faults, again and again (--every): the 5th, 22nd, 39th ... answer
// is lost, the 11th, 28th, 45th ... has a bit flipped. With 8 answers in a
// round, each comes about every other round, on replies and
// acknowledgements by turns.
const QStringList AnswerFaults = {"--drop", "5", "--corrupt", "11", "--every", "17"};

// The cable is pulled after this many frames from the tool, counted afresh
// each time the device comes back. A round has 9 frames when nothing is
// lost (the hello answer, 4 read requests, 4 block writes); the offset moves
// the pull through the rounds: during a read, during a write, in between.
int pullAfterFrames(int deviceRun)
{
    return 9 * 6 + (deviceRun * 4) % 9;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray imageBytes(const TForm1 &w, std::size_t from, std::size_t count)
{
    return QByteArray(reinterpret_cast<const char *>(w.deviceImage.data() + from), qsizetype(count));
}

QByteArray block(const QByteArray &bytes, int n)
{
    return bytes.mid(n * int(layout::BlockSize), int(layout::BlockSize));
}

struct Figures
{
    int cycles = 0;
    int readsDone = 0;
    int readsFailed = 0;
    int writesDone = 0;
    int writesFailed = 0;
    int connectRetries = 0;
    int linkBroken = 0;   // the cable pulled while the link was in use
    int dropped = 0;
    int corrupted = 0;
    int pulled = 0;
};

} // namespace

class LongRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectReadWriteAgainAndAgain();

private:
    bool startDevice();
    void deviceEnded();
    bool connectTool();
    bool pressedLinkBrokenOk();

    QString m_simulator;
    QString m_sample;
    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QString m_devicePath;
    QString m_port;
    int m_portNumber = 0;

    UiService m_ui;
    std::unique_ptr<TForm1> m_main;
    std::unique_ptr<SimulatorProcess> m_device;
    int m_deviceRuns = 0;
    Figures m_figures;
    // What the device holds (blocks 0..3) as far as the tool has told.
    QByteArray m_expected;
    // After a write that failed half-way: the blocks sent, each of which the
    // device may or may not have taken.
    QByteArray m_sentUnconfirmed;
};

void LongRunTest::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    m_sample = qEnvironmentVariable("TELMIRA_SAMPLE");
    QVERIFY2(QFileInfo(m_sample).isFile(), "TELMIRA_SAMPLE must name the sample template");

    // Port links of this run only, never the user's own.
    QVERIFY(m_config.isValid());
    QVERIFY(m_files.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QCOMPARE(portLinkFolder(), m_config.path() + QStringLiteral("/telmira/ports"));

    // The device keeps its settings in this file between its runs.
    m_devicePath = m_files.filePath(QStringLiteral("device.sbn"));
    QVERIFY(QFile::copy(m_sample, m_devicePath));
    m_expected = fileBytes(m_devicePath).left(int(layout::LinkBytes));
    QCOMPARE(m_expected.size(), qsizetype(layout::LinkBytes));

    m_portNumber = 5;
    while (QFileInfo::exists(portLinkFolder() + QStringLiteral("/COM%1").arg(m_portNumber)))
        ++m_portNumber;
    m_port = QStringLiteral("COM%1").arg(m_portNumber);
}

// The device is (again) plugged in: it starts from the settings it kept.
bool LongRunTest::startDevice()
{
    ++m_deviceRuns;
    m_device = std::make_unique<SimulatorProcess>();
    QStringList args = {"--template", m_devicePath, "--save", m_devicePath,
                        "--vanish-after", QString::number(pullAfterFrames(m_deviceRuns))};
    return m_device->start(m_simulator, m_port, args + AnswerFaults);
}

// The device has gone (the cable was pulled) or was stopped: count its
// faults and check what it kept against what the tool was told.
void LongRunTest::deviceEnded()
{
    m_figures.dropped += m_device->count(QStringLiteral("(dropped)"));
    m_figures.corrupted += m_device->count(QStringLiteral("(one bit flipped)"));
    const bool pulled = m_device->count(QStringLiteral("vanishing")) > 0;
    if (pulled)
        ++m_figures.pulled;
    QVERIFY(m_device->stop());
    m_device.reset();

    const QByteArray kept = fileBytes(m_devicePath).left(int(layout::LinkBytes));
    QCOMPARE(kept.size(), qsizetype(layout::LinkBytes));
    if (m_sentUnconfirmed.isEmpty()) {
        QVERIFY2(kept == m_expected, "the device does not hold what the last successful write sent");
    } else {
        // The write was cut off: each block is the old one or the new one,
        // never a mixture.
        for (int n = 0; n < layout::LinkBlocks; ++n)
            QVERIFY2(block(kept, n) == block(m_expected, n) || block(kept, n) == block(m_sentUnconfirmed, n),
                     qPrintable(QStringLiteral("block %1 after a cut-off write is neither old nor new").arg(n)));
        m_expected = kept;
        m_sentUnconfirmed.clear();
    }
}

// Switch the device off and on, press connect, wait for the connecting
// window to close. An attempt can fail on the tool's own connect time-out,
// whose count only that time-out resets: then OK and connect again.
bool LongRunTest::connectTool()
{
    TForm1 &w = *m_main;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_device->powerCycle())
            return false;
        w.SpeedButton1->click();
        if (!m_ui.isShown(w.Form6))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ConnectWaitMs && w.Label5->text() != ConnectedStatus
               && w.Form6->Label1->text() != ConnectFailed && !m_ui.isShown(w.Form11))
            QTest::qWait(50);
        if (w.Form6->Label1->text() == ConnectFailed) {
            ++m_figures.connectRetries;
            w.Form6->Button1->click();
            continue;
        }
        if (w.Label5->text() != ConnectedStatus)
            return false;
        waited.restart();
        while (waited.elapsed() < CloseConnectWaitMs && m_ui.isShown(w.Form6) && !m_ui.isShown(w.Form11))
            QTest::qWait(50);
        return !m_ui.isShown(w.Form6) && w.link().connected;
    }
    return false;
}

// The cable was pulled while the link was in use: the link-broken window
// came up at once, whatever was running. Its OK ends the round in the main
// window.
bool LongRunTest::pressedLinkBrokenOk()
{
    TForm1 &w = *m_main;
    if (!m_ui.isShown(w.Form11))
        return false;
    w.Form11->Button1->click();
    ++m_figures.linkBroken;
    return true;
}

void LongRunTest::connectReadWriteAgainAndAgain()
{
    bool given = false;
    int cycles = qEnvironmentVariableIntValue("TELMIRA_LONG_CYCLES", &given);
    if (!given || cycles < WarmUpCycles + 1)
        cycles = DefaultCycles;

    m_ui.setAutomatic(true);
    m_ui.onBox = [](const UiService::Box &box) { qWarning() << "box:" << box.text; };
    m_main = std::make_unique<TForm1>(m_ui, makeSystemSerialPort());
    m_main->createWindows();
    m_main->show();
    TForm1 &w = *m_main;
    w.ComboBox1->setCurrentIndex(m_portNumber - 1);
    QCOMPARE(w.portName, m_port);
    QVERIFY2(startDevice(), "telmira-sim did not come up");

    QElapsedTimer clock;
    clock.start();
    ProcessUsage first;
    ProcessUsage last;
    qint64 highestResident = 0;

    for (int cycle = 1; cycle <= cycles; ++cycle) {
        // A cable pulled right after the last round's write is seen by the
        // tool and here within a watch tick.
        QTest::qWait(400);
        if (!m_device->running()) {
            // Pulled after the last round's write: the window may be up.
            pressedLinkBrokenOk();
            deviceEnded();
            QVERIFY2(startDevice(), "telmira-sim did not come back");
        }
        if (!connectTool()) {
            QVERIFY2(pressedLinkBrokenOk(), qPrintable(QStringLiteral("round %1: no connection").arg(cycle)));
            QTRY_VERIFY2_WITH_TIMEOUT(!m_device->running(), "the link broke on a line that stayed up", 2000);
            QCOMPARE(m_ui.activeForm(), &w);
            ++m_figures.cycles;
            continue;
        }

        // ---- read -------------------------------------------------------------
        w.SpeedButton5->click();
        QVERIFY(m_ui.isShown(w.Form4));
        QTRY_VERIFY_WITH_TIMEOUT(w.Form4->Label1->text() == ReadDone
                                     || w.Form4->Label1->text() == ReadFailed || m_ui.isShown(w.Form11),
                                 TransferWaitMs);
        const bool readCut = m_ui.isShown(w.Form11);
        bool readOk = !readCut && w.Form4->Label1->text() == ReadDone;
        if (readOk) {
            ++m_figures.readsDone;
            QVERIFY2(imageBytes(w, 0, layout::LinkBytes) == m_expected,
                     qPrintable(QStringLiteral("round %1: the read did not give the device's bytes").arg(cycle)));
            QCOMPARE(imageBytes(w, layout::LinkBytes, layout::ImageSize - layout::LinkBytes),
                     QByteArray(int(layout::ImageSize - layout::LinkBytes), char(layout::Blank)));
        } else {
            ++m_figures.readsFailed;
            QTRY_VERIFY2_WITH_TIMEOUT(!m_device->running(), "a read failed on a line that stayed up", 2000);
        }
        // The link-broken window's OK closes the reading window itself.
        if (readCut)
            QVERIFY(pressedLinkBrokenOk());
        else
            w.Form4->Button1->click();
        QCOMPARE(m_ui.isShown(w.Form2), readOk);

        // ---- edit and write ------------------------------------------------------
        if (readOk) {
            TForm2 &params = *w.Form2;
            params.SpeedButton1->click();
            TForm3 &messages = *w.Form3;
            QVERIFY(m_ui.isShown(&messages));
            messages.Edit1->setText(QStringLiteral("Runda %1: ").arg(cycle));
            messages.Edit16->setText(QStringLiteral("Test nr %1 z %2").arg(cycle).arg(cycles));
            messages.SpeedButton4->click();
            QVERIFY2(m_ui.isShown(w.Form5), "the write did not start");
            const QByteArray sent = imageBytes(w, 0, layout::LinkBytes);
            QVERIFY(sent != m_expected);
            QTRY_VERIFY_WITH_TIMEOUT(w.Form5->Label1->text() == WriteDone
                                         || w.Form5->Label1->text() == WriteFailed || m_ui.isShown(w.Form11),
                                     TransferWaitMs);
            if (m_ui.isShown(w.Form11)) {
                // Its OK closes the programming and both editor windows.
                ++m_figures.writesFailed;
                QTRY_VERIFY2_WITH_TIMEOUT(!m_device->running(), "the link broke on a line that stayed up", 2000);
                m_sentUnconfirmed = sent;
                QVERIFY(pressedLinkBrokenOk());
            } else if (w.Form5->Label1->text() == WriteDone) {
                ++m_figures.writesDone;
                m_expected = sent;
            } else {
                ++m_figures.writesFailed;
                QTRY_VERIFY2_WITH_TIMEOUT(!m_device->running(), "a write failed on a line that stayed up", 2000);
                m_sentUnconfirmed = sent;
            }
            if (m_ui.isShown(w.Form5)) {
                w.Form5->Button1->click();
                messages.SpeedButton2->click();
                QCOMPARE(m_ui.activeForm(), &params);
                params.SpeedButton2->click();
            }
        }
        QCOMPARE(m_ui.activeForm(), &w);
        QCOMPARE(m_ui.boxTexts(), QStringList());
        ++m_figures.cycles;

        const ProcessUsage now = ProcessUsage::now();
        if (cycle == WarmUpCycles)
            first = now;
        if (cycle >= WarmUpCycles)
            highestResident = std::max(highestResident, now.residentKiB);
        last = now;
        qInfo("round %d of %d done after %lld s: %s", cycle, cycles, clock.elapsed() / 1000,
              qPrintable(now.describe()));
    }

    QVERIFY(m_device->running() || m_device->count(QStringLiteral("vanishing")) > 0);
    deviceEnded();

    const Figures &f = m_figures;
    qInfo("rounds: %d in %lld s", f.cycles, clock.elapsed() / 1000);
    qInfo("reads: %d done, %d failed; writes: %d done, %d failed; connects retried: %d; links broken: %d",
          f.readsDone, f.readsFailed, f.writesDone, f.writesFailed, f.connectRetries, f.linkBroken);
    qInfo("faults injected: %d answers dropped, %d answers with a bit flipped, %d cables pulled",
          f.dropped, f.corrupted, f.pulled);
    qInfo("after round %d: %s", WarmUpCycles, qPrintable(first.describe()));
    qInfo("after round %d: %s", cycles, qPrintable(last.describe()));

    QCOMPARE(f.cycles, cycles);
    QVERIFY2(f.dropped > 0 && f.corrupted > 0 && f.pulled > 0, "every kind of fault came at least once");
    QVERIFY2(f.readsDone >= cycles * 3 / 4 && f.writesDone >= cycles / 2, "most rounds went through");
    if (!first.available())
        QSKIP("memory and open files are not measured on this system");
    QVERIFY2(last.openFiles <= first.openFiles,
             qPrintable(QStringLiteral("open files grew from %1 to %2").arg(first.openFiles).arg(last.openFiles)));
    QVERIFY2(highestResident - first.residentKiB <= ResidentGrowthLimitKiB,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(highestResident - first.residentKiB)));
}

int main(int argc, char **argv)
{
    // Qt Test stops a test function after five minutes unless told
    // otherwise; this one runs longer by design, and ctest's TIMEOUT is the
    // limit that counts.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(24 * 3600 * 1000));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    LongRunTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "long_run_test.moc"
