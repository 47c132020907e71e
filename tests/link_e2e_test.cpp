// The whole link over a real serial line: the tool's Qt serial port and link
// controller, driven by timers at their real periods, against telmira-sim on
// a pseudo-terminal registered as a COM port.

#include "link/link_controller.h"
#include "link/port_names.h"
#include "link/qt_serial_port.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "support/simulator_process.h"
#include "support/recording_link_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Status text the view must show once the link is up; connectTool compares it after the connected
// flag turns true.
const QString ConnectedStatus = QStringLiteral("Połączenie z urządzeniem nawiązane");
// Read and write completion texts, compared with the view's readText and writeText once a transfer
// ends.
const QString ReadDone = QStringLiteral("Ustawienia zostały pobrane");
const QString WriteDone = QStringLiteral("Programowanie urządzenia zakończono pomyślnie");

// Periods for the two timers: poll fires Timer1Timer every 1000 ms and watch fires Timer2Timer
// every 300 ms.
constexpr int PollMs = 1000;
constexpr int WatchMs = 300;
// Comfortably past the 15.3 s the tool itself allows a read or a write.
constexpr int TransferWaitMs = 20000;

// Copies the image into a QByteArray so it can be compared byte for byte with the sample file and
// cut with left and mid.
QByteArray imageBytes(const DeviceImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}

using Device = SimulatorProcess;

// When the controller asks for the poll timer to be restarted, this records the request and also
// restarts the real QTimer, so the next Timer1Timer comes a full PollMs later.
class TimedLinkView : public RecordingLinkView
{
public:
    explicit TimedLinkView(QTimer &poll) : m_poll(poll) {}
    void restartPollTimer() override
    {
        RecordingLinkView::restartPollTimer();
        m_poll.start();
    }

private:
    QTimer &m_poll;
};

// What the main window holds for the link, with its two timers running.
struct Tool
{
    // Both timers run only while the event loop turns, which the QTRY macros do while they wait,
    // so the link advances at its real pace.
    Tool()
    {
        poll.setInterval(PollMs);
        watch.setInterval(WatchMs);
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
            ++polls;
            link.Timer1Timer();
        });
        QObject::connect(&watch, &QTimer::timeout, &watch, [this] { link.Timer2Timer(); });
        poll.start();
        watch.start();
    }

    QTimer poll;
    QTimer watch;
    int polls = 0;
    DeviceImage image;
    DeviceSettings settings;
    // Members are built in declaration order, so the port, image, settings and the poll timer
    // already exist when view and link take references to them, and they are destroyed after link.
    std::unique_ptr<SerialPort> port = makeSystemSerialPort();
    TimedLinkView view{poll};
    LinkController link{image, settings, *port, view};
};

} // namespace

class LinkEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void connectsToTheDevice();
    void readsTheDeviceSettings_data();
    void readsTheDeviceSettings();
    void writesTheBlocksToTheDevice_data();
    void writesTheBlocksToTheDevice();

private:
    void startDevice(const QStringList &extra);
    void connectTool();

    QString m_simulator;
    QByteArray m_sample;
    QTemporaryDir m_config;
    // startDevice increments this before use, so the first device is COM11 and each later device
    // gets a new name.
    int m_nextPort = 10;
    QString m_port;
    std::unique_ptr<Device> m_device;
    std::unique_ptr<Tool> m_tool;
};

// Skips the whole suite rather than failing when the simulator is unavailable, but a missing or
// wrongly sized sample template is a failure.
void LinkEndToEndTest::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    QFile sample(qEnvironmentVariable("TELMIRA_SAMPLE"));
    QVERIFY2(sample.open(QIODevice::ReadOnly), "TELMIRA_SAMPLE must name the sample template");
    m_sample = sample.readAll();
    QCOMPARE(m_sample.size(), qsizetype(layout::ImageSize));

    // Port links of this run only, never the user's own.
    QVERIFY(m_config.isValid());
    // Points the config root at the temporary folder, so portLinkFolder resolves inside it, as the
    // next check confirms.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QCOMPARE(portLinkFolder(), m_config.path() + QStringLiteral("/telmira/ports"));
}

void LinkEndToEndTest::cleanup()
{
    // The tool is destroyed first so its port is closed before the simulator behind it is stopped.
    m_tool.reset();
    if (m_device)
        m_device->stop();
    m_device.reset();
}

void LinkEndToEndTest::startDevice(const QStringList &extra)
{
    m_port = QStringLiteral("COM%1").arg(++m_nextPort);
    m_device = std::make_unique<Device>();
    QVERIFY2(m_device->start(m_simulator, m_port, extra), "telmira-sim did not come up");
    // The tool's mapping from the COM name must land on the link the simulator created, or the
    // tool would open the wrong device.
    QCOMPARE(systemPortName(m_port), m_device->link());
}

void LinkEndToEndTest::connectTool()
{
    m_tool = std::make_unique<Tool>();
    m_tool->link.Start_Connect(m_port);
    // Start_Connect must not raise an error box synchronously; the connected flag is then set
    // later by the timer-driven exchange.
    QVERIFY(m_tool->view.errorBoxes.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_tool->link.connected, 5000);
    QCOMPARE(m_tool->view.status, ConnectedStatus);
}

void LinkEndToEndTest::connectsToTheDevice()
{
    startDevice({});
    connectTool();
    QTRY_COMPARE_WITH_TIMEOUT(m_device->count("hello answered: connected"), 1, 2000);
    // The connecting window closes by itself about 2 s after the hello.
    QTRY_COMPARE_WITH_TIMEOUT(m_tool->view.connectClosed, 1, 4000);
    QVERIFY(m_tool->link.connected);
}

void LinkEndToEndTest::readsTheDeviceSettings_data()
{
    // faults are extra simulator arguments; faultyBlock names the block whose read requests are
    // counted, and requestsForIt is how many replies it must take, so 2 means one retry.
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("faultyBlock");
    QTest::addColumn<int>("requestsForIt");

    QTest::newRow("clean line") << QStringList{} << 1 << 1;
    QTest::newRow("bit flipped in block 1's reply") << QStringList{"--corrupt", "2"} << 1 << 2;
    QTest::newRow("block 2's reply split across polls") << QStringList{"--split", "3"} << 2 << 2;
}

void LinkEndToEndTest::readsTheDeviceSettings()
{
    QFETCH(QStringList, faults);
    QFETCH(int, faultyBlock);
    QFETCH(int, requestsForIt);

    // The sample is written to a temporary file and handed to the simulator with --template as the
    // device's stored contents.
    QTemporaryDir files;
    const QString templatePath = files.filePath("device.sbn");
    QFile file(templatePath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(m_sample) == m_sample.size());
    file.close();

    startDevice(QStringList{"--template", templatePath} + faults);
    connectTool();
    Tool &tool = *m_tool;
    tool.link.Start_Read();
    QTRY_VERIFY_WITH_TIMEOUT(!tool.link.reading, TransferWaitMs);

    QVERIFY(!tool.link.readFailed);
    QCOMPARE(tool.view.readText, ReadDone);
    const QByteArray image = imageBytes(tool.image);
    // Only the first LinkBytes bytes travel over the link; the rest of the tool's image must stay
    // filled with 0xFF.
    QCOMPARE(image.left(int(layout::LinkBytes)), m_sample.left(int(layout::LinkBytes)));
    QCOMPARE(image.mid(int(layout::LinkBytes)),
             QByteArray(int(layout::ImageSize - layout::LinkBytes), char(0xFF)));

    // Decoding the sample independently gives the settings the tool must have decoded from what it
    // read.
    DeviceImage sampleImage;
    std::copy(m_sample.cbegin(), m_sample.cend(), sampleImage.data());
    DeviceSettings expected;
    decodeAll(sampleImage, expected);
    QVERIFY(tool.settings == expected);

    QCOMPARE(m_device->count(QStringLiteral("read request for block %1: reply").arg(faultyBlock)),
             requestsForIt);
    // In every row, the last block is requested exactly once, so a fault on an earlier block must
    // not cause extra requests later.
    QCOMPARE(m_device->count("read request for block 3: reply"), 1);
}

void LinkEndToEndTest::writesTheBlocksToTheDevice_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("faultyBlock");
    QTest::addColumn<int>("writesOfIt");

    QTest::newRow("clean line") << QStringList{} << 1 << 1;
    QTest::newRow("acknowledgement of block 1 lost") << QStringList{"--drop", "2"} << 1 << 2;
}

void LinkEndToEndTest::writesTheBlocksToTheDevice()
{
    QFETCH(QStringList, faults);
    QFETCH(int, faultyBlock);
    QFETCH(int, writesOfIt);

    QTemporaryDir files;
    const QString savePath = files.filePath("saved.sbn");
    // Without --template the simulator starts blank and, with --save, writes its memory to
    // savePath.
    startDevice(QStringList{"--save", savePath} + faults);   // a blank device
    connectTool();
    Tool &tool = *m_tool;
    std::copy(m_sample.cbegin(), m_sample.cend(), tool.image.data());
    // As the messages window's write button does before it starts the write.
    tool.link.watchdogArmed = false;
    tool.link.Start_Write();
    QTRY_VERIFY_WITH_TIMEOUT(!tool.link.programming, TransferWaitMs);
    QCOMPARE(tool.view.writeText, WriteDone);
    QVERIFY(!tool.link.writePending);

    // The simulator must stop cleanly before its saved file is read, and stopping must also remove
    // its port link.
    QVERIFY(m_device->stop());
    QVERIFY2(!QFileInfo(m_device->link()).isSymLink(), "the port link outlived the simulator");
    QFile saved(savePath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray device = saved.readAll();
    QCOMPARE(device.size(), qsizetype(layout::ImageSize));
    QCOMPARE(device.left(int(layout::LinkBytes)), m_sample.left(int(layout::LinkBytes)));
    QCOMPARE(device.mid(int(layout::LinkBytes)),
             QByteArray(int(layout::ImageSize - layout::LinkBytes), char(0xFF)));

    // With the acknowledgement dropped, block 1 is written twice, while block 3 is still written
    // only once.
    QCOMPARE(m_device->count(QStringLiteral("block %1 written").arg(faultyBlock)), writesOfIt);
    QCOMPARE(m_device->count("block 3 written"), 1);
}

QTEST_GUILESS_MAIN(LinkEndToEndTest)

#include "link_e2e_test.moc"
