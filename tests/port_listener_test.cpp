// Finding the device by its hello: what a port's bytes amount to, the
// listener over fake ports (nothing sent, busy ports named, the others
// closed) and the link going on with the hello the listener heard.

#include "link/frames.h"
#include "link/line_observation.h"
#include "link/link_controller.h"
#include "link/port_listener.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "support/fake_serial_port.h"
#include "support/recording_link_view.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <map>

using Kind = LineObservation::Kind;
using OpenKind = SerialPort::OpenFailure::Kind;
// Registers Kind so it can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(LineObservation::Kind)

namespace {

// A fake port whose open fails as the test says for its name.
class NamedPort : public FakeSerialPort
{
public:
    // Keeps a reference to the map, not a copy, so the map must outlive the port. A change to the
    // map is seen at the next open.
    explicit NamedPort(const std::map<QString, OpenKind> &failures) : m_failures(failures) {}

    bool open(const QString &portName) override
    {
        // A name missing from the map opens with whatever failure setting the port already has.
        // OpenKind::None opens normally and records None as the failure kind.
        const auto it = m_failures.find(portName);
        if (it != m_failures.end()) {
            setFailure(OpenKind::None == it->second ? FakeSerialPort::Failure::None
                                                   : FakeSerialPort::Failure::OpenFails);
            setOpenFailure(it->second, QStringLiteral("said by the system"));
        }
        // The name is recorded even when the open fails, so the tests can tell every made port
        // apart.
        name = portName;
        return FakeSerialPort::open(portName);
    }

    QString name;

private:
    const std::map<QString, OpenKind> &m_failures;
};

// The ports a listener made, by name, and the failures they are to show.
struct PortBench
{
    std::map<QString, OpenKind> failures;
    QList<NamedPort *> made;   // owned by the listener while it listens

    // Each call makes one NamedPort sharing the failures map and appends a raw pointer to made.
    // The tests read made.at(i) as the port for the i-th name, for example at(3) as COM4.
    PortListener::PortFactory factory()
    {
        return [this] {
            auto port = std::make_unique<NamedPort>(failures);
            made.append(port.get());
            return std::unique_ptr<SerialPort>(std::move(port));
        };
    }
};

QStringList comNames(int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

// Byte strings written as hex digits.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class PortListenerTest : public QObject
{
    Q_OBJECT

private slots:
    void observation_data();
    void observation();
    void observationKeepsFirstBytes();

    void foundAmongSilentPortsSendsNothing();
    void helloInTwoReads();
    void busyAndNotPermittedSkippedAndNamed();
    void absentPortLeftOut();
    void nothingOpensGivesUpAtOnce();
    void silentPortsGiveUpWithWhatTheyShowed();
    void foundWithinTheTickAmongTwentyPorts();
    void stopClosesTheFoundPortUnlessTaken();

    void linkGoesOnWithTheHeardHello();
    void heardHelloOnAClosedPortMakesNoLink();
};

void PortListenerTest::observation_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("badChecks");

    QTest::newRow("nothing") << QList<QByteArray>{} << Kind::Nothing << 0;
    QTest::newRow("hello") << QList<QByteArray>{hex("aa0101")} << Kind::Hello << 0;
    // A stray byte before the hello is passed over.
    QTest::newRow("hello after a stray byte") << QList<QByteArray>{hex("00aa0101")} << Kind::Hello << 0;
    // A hello split over three reads is still recognised, so bytes are kept between feeds.
    QTest::newRow("hello across reads") << QList<QByteArray>{hex("aa"), hex("01"), hex("01")} << Kind::Hello << 0;
    // A reply that has begun waits for 513 more bytes; the hello behind it
    // is not held up.
    QTest::newRow("hello behind a begun reply") << QList<QByteArray>{hex("aa0300"), hex("aa0101")}
                                                << Kind::Hello << 0;
    // Readable text that is not a frame counts as Noise.
    QTest::newRow("noise") << QList<QByteArray>{QByteArray("AT\r\n")} << Kind::Noise << 0;
    QTest::newRow("hello with a wrong third byte") << QList<QByteArray>{hex("aa0102")} << Kind::Noise << 0;
    // Two acknowledgements that each fail their check give BadCheck with a count of 2.
    QTest::newRow("acknowledgement failing its check")
        << QList<QByteArray>{hex("aa020100"), hex("aa020100")} << Kind::BadCheck << 2;
    QTest::newRow("valid acknowledgement, no hello") << QList<QByteArray>{hex("aa020103")} << Kind::Frames << 0;
    // A read reply carrying 512 bytes is built, then one bit of byte 100 is flipped so its check
    // fails. It is fed in two parts, 300 bytes and the rest, and gives one bad check.
    QByteArray reply = frames::blockFrame(frames::CmdRead, 0, QByteArray(512, '\x11'));
    reply[100] = char(reply.at(100) ^ 0x04);
    QTest::newRow("reply failing its check") << QList<QByteArray>{reply.left(300), reply.mid(300)}
                                             << Kind::BadCheck << 1;
}

void PortListenerTest::observation()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(Kind, kind);
    QFETCH(int, badChecks);
    LineObservation seen;
    for (const QByteArray &bytes : reads)
        seen.feed(bytes);
    QCOMPARE(seen.kind(), kind);
    // helloSeen is true exactly in the rows whose kind is Hello.
    QCOMPARE(seen.helloSeen(), kind == Kind::Hello);
    QCOMPARE(seen.badChecks(), badChecks);
}

void PortListenerTest::observationKeepsFirstBytes()
{
    LineObservation seen;
    // The length is given because the bytes include a zero, which would end a C string.
    seen.feed(QByteArray("\x55\x13\x00\x7f", 4));
    seen.feed(QByteArray(40, 'x'));
    // Every byte is counted (4 + 40 = 44), but only FirstBytes of them are kept. Their hex is
    // lower case with single spaces, where 78 is the first 'x'.
    QCOMPARE(seen.byteCount(), 44);
    QCOMPARE(seen.firstBytes().size(), LineObservation::FirstBytes);
    QVERIFY(seen.firstBytesHex().startsWith(QStringLiteral("55 13 00 7f 78")));
}

void PortListenerTest::foundAmongSilentPortsSendsNothing()
{
    PortBench bench;
    PortListener listener(bench.factory());
    QSignalSpy found(&listener, &PortListener::found);
    // Five names and a 10000 ms limit; every port is opened at the start.
    listener.start(comNames(5), 10000);
    QCOMPARE(bench.made.size(), 5);
    QCOMPARE(listener.openCount(), 5);
    // The hello arrives on the fourth port made, COM4.
    bench.made.at(3)->feed(hex("aa0101"));
    QVERIFY(found.wait(2000));
    QCOMPARE(found.first().first().toString(), QStringLiteral("COM4"));
    QCOMPARE(listener.foundName(), QStringLiteral("COM4"));
    // Listening ends as soon as the device is found.
    QVERIFY(!listener.isListening());
    // Listened to only: not one byte went out anywhere, and every port but
    // the device's was closed again at once.
    for (NamedPort *port : std::as_const(bench.made)) {
        QVERIFY2(port->written().isEmpty(), qPrintable(port->name));
        QCOMPARE(port->isUsable(), port->name == QLatin1String("COM4"));
    }
    // takeFound hands the open port over; it is still usable.
    const std::unique_ptr<SerialPort> taken = listener.takeFound();
    QVERIFY(taken && taken->isUsable());
}

void PortListenerTest::helloInTwoReads()
{
    PortBench bench;
    PortListener listener(bench.factory());
    QSignalSpy found(&listener, &PortListener::found);
    listener.start(comNames(2), 10000);
    bench.made.at(1)->feed(hex("aa01"));
    // Half a hello is held for three ticks without being found, then completed by the last byte.
    QTest::qWait(3 * PortListener::TickMs);
    QVERIFY(found.isEmpty());
    bench.made.at(1)->feed(hex("01"));
    QVERIFY(found.wait(2000));
    QCOMPARE(listener.foundName(), QStringLiteral("COM2"));
}

void PortListenerTest::busyAndNotPermittedSkippedAndNamed()
{
    PortBench bench;
    // COM1 is busy and COM2 refuses permission, so only COM3 opens. ports() still lists all three
    // in name order with their failure kinds.
    bench.failures = {{QStringLiteral("COM1"), OpenKind::Busy}, {QStringLiteral("COM2"), OpenKind::PermissionDenied}};
    PortListener listener(bench.factory());
    QSignalSpy found(&listener, &PortListener::found);
    listener.start(comNames(3), 10000);
    QCOMPARE(listener.openCount(), 1);
    QCOMPARE(listener.ports().size(), 3);
    QCOMPARE(listener.ports().at(0).failure.kind, OpenKind::Busy);
    QCOMPARE(listener.ports().at(1).failure.kind, OpenKind::PermissionDenied);
    QCOMPARE(listener.ports().at(2).failure.kind, OpenKind::None);
    bench.made.at(2)->feed(hex("aa0101"));
    QVERIFY(found.wait(2000));
    QCOMPARE(listener.foundName(), QStringLiteral("COM3"));
}

void PortListenerTest::absentPortLeftOut()
{
    PortBench bench;
    // A port that is not found is left out of ports() altogether, unlike a busy one.
    bench.failures = {{QStringLiteral("COM2"), OpenKind::NotFound}};
    PortListener listener(bench.factory());
    listener.start(comNames(3), 10000);
    QCOMPARE(listener.ports().size(), 2);
    QCOMPARE(listener.ports().at(0).name, QStringLiteral("COM1"));
    QCOMPARE(listener.ports().at(1).name, QStringLiteral("COM3"));
}

void PortListenerTest::nothingOpensGivesUpAtOnce()
{
    PortBench bench;
    // The single port is busy, so nothing opens and gaveUp comes well inside a second, not after
    // the 30 s limit.
    bench.failures = {{QStringLiteral("COM1"), OpenKind::Busy}};
    PortListener listener(bench.factory());
    QSignalSpy gaveUp(&listener, &PortListener::gaveUp);
    QElapsedTimer clock;
    clock.start();
    listener.start(comNames(1), 30000);
    QVERIFY(gaveUp.wait(2000));
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!listener.isListening());
}

void PortListenerTest::silentPortsGiveUpWithWhatTheyShowed()
{
    PortBench bench;
    PortListener listener(bench.factory());
    QSignalSpy gaveUp(&listener, &PortListener::gaveUp);
    QSignalSpy found(&listener, &PortListener::found);
    // With a 600 ms limit and no hello, the listener gives up within 3 s.
    listener.start(comNames(3), 600);
    bench.made.at(1)->feed(QByteArray("AT\r\n"));
    bench.made.at(2)->feed(hex("aa020100"));
    QVERIFY(gaveUp.wait(3000));
    QVERIFY(found.isEmpty());
    // Each port keeps what it showed: nothing, noise, and an acknowledgement failing its check.
    QCOMPARE(listener.ports().at(0).seen.kind(), Kind::Nothing);
    QCOMPARE(listener.ports().at(1).seen.kind(), Kind::Noise);
    QCOMPARE(listener.ports().at(2).seen.kind(), Kind::BadCheck);
    // Opened only to listen: all closed again, nothing sent.
    for (NamedPort *port : std::as_const(bench.made)) {
        QVERIFY(!port->isUsable());
        QVERIFY(port->written().isEmpty());
    }
    // Having given up, the listener has no port to hand over.
    QVERIFY(!listener.takeFound());
}

void PortListenerTest::foundWithinTheTickAmongTwentyPorts()
{
    PortBench bench;
    PortListener listener(bench.factory());
    QSignalSpy found(&listener, &PortListener::found);
    listener.start(comNames(20), 10000);
    QCOMPARE(listener.openCount(), 20);
    // The wait puts the listener mid-run; the hello on the twentieth port must still be found
    // within 1.5 s.
    QTest::qWait(250);
    QElapsedTimer clock;
    clock.start();
    bench.made.at(19)->feed(hex("aa0101"));
    QVERIFY(found.wait(2000));
    // The ports are all read at every tick: the hello is found at the next.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(listener.foundName(), QStringLiteral("COM20"));
}

void PortListenerTest::stopClosesTheFoundPortUnlessTaken()
{
    PortBench bench;
    PortListener listener(bench.factory());
    QSignalSpy found(&listener, &PortListener::found);
    listener.start(comNames(2), 10000);
    bench.made.at(0)->feed(hex("aa0101"));
    QVERIFY(found.wait(2000));
    QVERIFY(bench.made.at(0)->isUsable());
    // After stop, takeFound yields nothing even though the port was found.
    listener.stop();
    QVERIFY(!listener.takeFound());
}

void PortListenerTest::linkGoesOnWithTheHeardHello()
{
    DeviceImage image;
    DeviceSettings settings;
    FakeSerialPort port;
    RecordingLinkView view;
    LinkController link(image, settings, port, view);
    // The port is opened beforehand, as the listener leaves it when the hello was heard.
    QVERIFY(port.open(QStringLiteral("COM7")));
    // On an open port, taking the heard hello connects at once: not connecting, with the watchdog
    // armed.
    QVERIFY(link.Take_Heard_Hello());
    QVERIFY(link.connected);
    QVERIFY(!link.connecting);
    QVERIFY(link.watchdogArmed);
    QCOMPARE(view.status, QStringLiteral("Połączenie z urządzeniem nawiązane"));
    // Only the port that was already open: no second open.
    QCOMPARE(port.openedNames(), QStringList{QStringLiteral("COM7")});
    // Nothing is written yet; the answer to the hello goes out at the first Timer1Timer tick.
    QVERIFY(port.written().isEmpty());
    link.Timer1Timer();
    QCOMPARE(port.written(), QList<QByteArray>{frames::helloAnswer()});
}

void PortListenerTest::heardHelloOnAClosedPortMakesNoLink()
{
    DeviceImage image;
    DeviceSettings settings;
    FakeSerialPort port;
    RecordingLinkView view;
    LinkController link(image, settings, port, view);
    // With the port closed it returns false, sets no state, and the tick writes nothing.
    QVERIFY(!link.Take_Heard_Hello());
    QVERIFY(!link.connected);
    QVERIFY(!link.connecting);
    QVERIFY(!link.watchdogArmed);
    link.Timer1Timer();
    QVERIFY(port.written().isEmpty());
}

QTEST_GUILESS_MAIN(PortListenerTest)
#include "port_listener_test.moc"
