// Finding the device from the windows: asked from the port box, the search
// listens on every port behind its window, chooses the port the hello came
// on and connects; cancelling closes every port; a search that hears
// nothing says what each port showed.

#include "app/device_finder.h"
#include "app/find_window.h"
#include "app/port_box.h"
#include "link/port_listener.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <map>

namespace {

using OpenKind = SerialPort::OpenFailure::Kind;

// Drives the main window in an AppFixture with a DeviceFinder whose ports come from PortBench, a
// factory of FakeSerialPorts that can be made to fail opening by name. Each test starts a search
// by emitting the port box's findRequested signal. It then feeds bytes to one listening port by
// name, or lets the wait run out. It checks the find window, the chosen port, the main window's
// own port and the message boxes. DeviceFinder::portText is checked on its own with hand-built
// PortListener::Port values.
const QString StartupStatus = QStringLiteral(
    "Wybierz port komputera, wyłącz i włącz urządzenie i naciśnij przycisk \"Nawiąż połączenie\"");
const QString ConnectingStatus = QStringLiteral("Trwa nawiązywanie polączenia z urządzeniem");

// The ports the search opens, faked, by the name each was opened with.
struct PortBench
{
    // Names whose opening fails, and with which kind of failure.
    std::map<QString, OpenKind> failures;
    // Those that opened, which the search keeps until the next one; a port
    // that did not open is gone at once.
    QList<FakeSerialPort *> made;
    // The port names the finder is given; init's lambda reads them again for each search, so a
    // test can change them before asking.
    QStringList names;

    // Each call makes a new Port that refers to this bench, so the bench must outlive the finder;
    // cleanup resets m_app before m_bench for this reason.
    PortListener::PortFactory factory()
    {
        return [this] {
            return std::unique_ptr<SerialPort>(std::make_unique<Port>(*this));
        };
    }
    // Looks a port up by the first name it was opened with; returns null for a name whose opening
    // failed or that was never opened.
    FakeSerialPort *port(const QString &name) const
    {
        for (FakeSerialPort *p : made)
            if (p->openedNames().value(0) == name)
                return p;
        return nullptr;
    }

    class Port : public FakeSerialPort
    {
    public:
        explicit Port(PortBench &bench) : m_bench(bench) {}
        bool open(const QString &name) override
        {
            const auto it = m_bench.failures.find(name);
            // The failure is set before the base open runs, so that open fails with this kind.
            if (it != m_bench.failures.end()) {
                setFailure(FakeSerialPort::Failure::OpenFails);
                setOpenFailure(it->second, QString());
            }
            const bool opened = FakeSerialPort::open(name);
            // Only ports that opened are recorded, which is why port() finds none for a failing
            // name.
            if (opened)
                m_bench.made.append(this);
            return opened;
        }

    private:
        PortBench &m_bench;
    };
};

} // namespace

class FindWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findsConnectsAndChoosesThePort();
    void cancel_data();
    void cancel();
    void nothingHeardSaysWhatEachPortShowed();
    void noPortOpened();
    void timeLeftCountsDown();
    void noPortAtAll();
    void notDuringATransfer();
    void portText_data();
    void portText();

private:
    // Emits the signal just as the port box does when the user asks for a search.
    void ask() { emit static_cast<PortBox *>(m_app->main->ComboBox1)->findRequested(); }
    TForm13 *window() const { return m_app->main->Form13; }

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<PortBench> m_bench;
};

void FindWindowTest::init()
{
    m_app = std::make_unique<AppFixture>();
    m_bench = std::make_unique<PortBench>();
    m_bench->names = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                      QStringLiteral("COM4")};
    PortBench *bench = m_bench.get();
    m_app->main->Finder->setPorts(m_bench->factory(), [bench] { return bench->names; });
}

void FindWindowTest::cleanup()
{
    // m_app goes first, so the finder and its ports are gone before the bench that their Port
    // objects refer to.
    m_app.reset();
    m_bench.reset();
}

void FindWindowTest::findsConnectsAndChoosesThePort()
{
    TForm1 &main = *m_app->main;
    // A link made before: the search ends it, as a new connect does.
    QVERIFY(main.link().Start_Connect(QStringLiteral("COM1")));
    // Closes Form6, which the connect opened.
    m_app->ui.closeWindow(main.Form6);
    QVERIFY(main.port().isUsable());
    ask();
    // Asking for a search ends the existing link, so the main window's port is no longer usable.
    QVERIFY(!main.port().isUsable());
    QVERIFY(m_app->ui.isShown(window()));
    QCOMPARE(window()->Label1->text(), QStringLiteral("Wyłącz i włącz urządzenie."));
    QVERIFY(window()->Label2->text().contains(QStringLiteral("COM1, COM2, COM3, COM4")));
    QCOMPARE(window()->accessibleName(), QStringLiteral("Wyszukiwanie urządzenia"));
    QCOMPARE(window()->Button1->accessibleName(), QStringLiteral("Anuluj"));
    QVERIFY(main.Finder->isSearching());

    // A hello on COM3, which should end the search and choose that port.
    m_bench->port(QStringLiteral("COM3"))->feed(QByteArray::fromHex("aa0101"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->ui.isShown(window()), 2000);
    QCOMPARE(main.ComboBox1->currentText(), QStringLiteral("COM3"));
    QCOMPARE(main.portName, QStringLiteral("COM3"));
    // Connected as the connect button does, on the main window's own port.
    QCOMPARE(m_app->port->openedNames().constLast(), QStringLiteral("COM3"));
    QVERIFY(main.link().connecting);
    QVERIFY(m_app->ui.isShown(main.Form6));
    QCOMPARE(main.Label5->text(), ConnectingStatus);
    // The ports opened to listen are closed, and none got a byte.
    for (FakeSerialPort *port : std::as_const(m_bench->made)) {
        QVERIFY(!port->isUsable());
        QVERIFY(port->written().isEmpty());
    }
    // A search that succeeds shows no message box.
    QVERIFY(m_app->takeBoxes().isEmpty());
    // The device greets again, as until it is answered, and the link is made.
    m_app->port->feed(QByteArray::fromHex("aa0101"));
    // The timer handler reads the greeting and makes the link.
    main.Timer1Timer();
    QVERIFY(main.link().connected);
}

void FindWindowTest::cancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Anuluj") << false;
    QTest::newRow("Escape") << true;
}

void FindWindowTest::cancel()
{
    QFETCH(bool, escape);
    TForm1 &main = *m_app->main;
    ask();
    QVERIFY(m_app->ui.isShown(window()));
    if (escape)
        QTest::keyClick(window(), Qt::Key_Escape);
    else
        window()->Button1->click();
    QVERIFY(!m_app->ui.isShown(window()));
    QVERIFY(!main.Finder->isSearching());
    for (FakeSerialPort *port : std::as_const(m_bench->made))
        QVERIFY(!port->isUsable());
    // A hello after the cancel finds nothing and connects nothing.
    m_bench->port(QStringLiteral("COM2"))->feed(QByteArray::fromHex("aa0101"));
    // Three listener ticks, long enough that a listener still running would have acted on the
    // hello.
    QTest::qWait(3 * PortListener::TickMs);
    QVERIFY(m_app->port->openedNames().isEmpty());
    // The port box keeps COM1 and the status keeps its startup text, because no search result was
    // applied.
    QCOMPARE(main.ComboBox1->currentText(), QStringLiteral("COM1"));
    QCOMPARE(main.Label5->text(), StartupStatus);
    QVERIFY(m_app->takeBoxes().isEmpty());
}

void FindWindowTest::nothingHeardSaysWhatEachPortShowed()
{
    // With COM2 busy and COM4 denied, a 500 ms wait with noise on COM3 exercises four kinds of
    // port line in a single box.
    m_bench->failures = {{QStringLiteral("COM2"), OpenKind::Busy}, {QStringLiteral("COM4"), OpenKind::PermissionDenied}};
    m_app->main->Finder->setWaitMs(500);
    ask();
    m_bench->port(QStringLiteral("COM3"))->feed(QByteArray("AT\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->ui.isShown(window()), 3000);
    const QStringList boxes = m_app->takeBoxes();
    QCOMPARE(boxes.size(), 1);
    const QStringList lines = boxes.first().split(QLatin1Char('\n'));
    QVERIFY(lines.first().startsWith(QStringLiteral("Nie znaleziono urządzenia.")));
    QVERIFY(lines.contains(QStringLiteral("COM1: brak jakichkolwiek danych (sprawdź zasilanie i kabel)")));
    QVERIFY(lines.contains(QStringLiteral("COM2: port zajęty przez inny program")));
    // The 4 bytes of "AT\r\n" are counted and shown in hex.
    QVERIFY(lines.contains(QStringLiteral("COM3: bajty, które nie tworzą ramki (4 B, pierwsze: 41 54 0d 0a) - "
                                          "inne urządzenie, zły kabel lub przejściówka")));
    QVERIFY(lines.contains(QStringLiteral("COM4: brak uprawnień do otwarcia portu")));
    // Nothing is connected after an unsuccessful search.
    QVERIFY(m_app->port->openedNames().isEmpty());
}

void FindWindowTest::noPortOpened()
{
    for (const QString &name : std::as_const(m_bench->names))
        m_bench->failures[name] = OpenKind::Busy;
    m_app->main->Finder->setWaitMs(500);
    ask();
    QTRY_COMPARE_WITH_TIMEOUT(m_app->ui.boxes().size(), 1, 3000);
    QVERIFY(!m_app->ui.isShown(window()));
    const QStringList lines = m_app->takeBoxes().first().split(QLatin1Char('\n'));
    // When no port opens, the box starts with a different first line than when nothing was heard.
    QCOMPARE(lines.first(), QStringLiteral("Żaden port nie dał się otworzyć."));
    QVERIFY(lines.contains(QStringLiteral("COM3: port zajęty przez inny program")));
}

// The window says how long it still listens, and its bar follows.
void FindWindowTest::timeLeftCountsDown()
{
    m_app->main->Finder->setWaitMs(5000);
    ask();
    const QString first = window()->Label2->text();
    QVERIFY2(first.endsWith(QStringLiteral("Pozostało 5 s.")), qPrintable(first));
    // The bar starts at 0 and moves to 1 when the label drops to 4 s.
    QCOMPARE(window()->ProgressBar1->value(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(window()->Label2->text() != first, 2500);
    QVERIFY2(window()->Label2->text().endsWith(QStringLiteral("Pozostało 4 s.")), qPrintable(window()->Label2->text()));
    QCOMPARE(window()->ProgressBar1->value(), 1);
    // Cancels the search so that it does not outlive the test.
    window()->Button1->click();
}

void FindWindowTest::noPortAtAll()
{
    m_bench->names.clear();
    ask();
    QTRY_COMPARE_WITH_TIMEOUT(m_app->ui.boxes().size(), 1, 2000);
    QVERIFY(!m_app->ui.isShown(window()));
    QVERIFY(m_app->takeBoxes().first().startsWith(QStringLiteral("Nie znaleziono żadnego portu")));
}

void FindWindowTest::notDuringATransfer()
{
    TForm1 &main = *m_app->main;
    QVERIFY(main.link().Start_Connect(QStringLiteral("COM1")));
    // A transfer in progress makes the finder refuse: one box, no port opened, and the existing
    // link's port untouched.
    main.link().programming = true;
    ask();
    QVERIFY(!m_app->ui.isShown(window()));
    QVERIFY(main.port().isUsable());
    QVERIFY(m_bench->made.isEmpty());
    QCOMPARE(m_app->takeBoxes().size(), 1);
}

void FindWindowTest::portText_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // OpenKind::None marks a port that opened, so the fed bytes decide the text.
    const int opened = int(OpenKind::None);
    QTest::newRow("nothing") << opened << QByteArray()
                             << "COM5: brak jakichkolwiek danych (sprawdź zasilanie i kabel)";
    QTest::newRow("noise") << opened << QByteArray("\x55\x13\x00", 3)
                           << "COM5: bajty, które nie tworzą ramki (3 B, pierwsze: 55 13 00) - inne "
                              "urządzenie, zły kabel lub przejściówka";
    QTest::newRow("bad check") << opened << QByteArray::fromHex("aa020100")
                               << "COM5: ramki z błędną sumą kontrolną (uszkodzony kabel lub zakłócenia)";
    // This differs from the row above only in its last byte: it gives device frames with no hello
    // instead of a failed check.
    QTest::newRow("frames, no hello") << opened << QByteArray::fromHex("aa020103")
                                      << "COM5: ramki urządzenia bez powitania";
    QTest::newRow("busy") << int(OpenKind::Busy) << QByteArray() << "COM5: port zajęty przez inny program";
    QTest::newRow("not permitted") << int(OpenKind::PermissionDenied) << QByteArray()
                                   << "COM5: brak uprawnień do otwarcia portu";
    QTest::newRow("other") << int(OpenKind::Other) << QByteArray() << "COM5: port nie dał się otworzyć";
}

void FindWindowTest::portText()
{
    QFETCH(int, failure);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    PortListener::Port port;
    port.name = QStringLiteral("COM5");
    port.failure.kind = OpenKind(failure);
    // Bytes go straight into what the port saw, with no port opened.
    port.seen.feed(bytes);
    QCOMPARE(DeviceFinder::portText(port), text);
}

QTEST_MAIN(FindWindowTest)
#include "find_window_test.moc"
