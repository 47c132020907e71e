// The names of the ports beyond COM1..COM16: which ports the computer has
// that none of the sixteen reaches, what such a name opens, and which names
// are mistyped COM names. On Linux against links in a ports folder of the
// test's own and files standing in for devices.

#include "link/port_listener.h"
#include "link/port_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Rows build their own links in the ports folder, and init clears that folder before every row, so
// no row sees another's links.
class PortNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void comNames_data();
    void comNames();
    void extraPorts_data();
    void extraPorts();
    void whatANameOpens_data();
    void whatANameOpens();
    void presentPort_data();
    void presentPort();
    void searchListensOnTheSixteenAndTheOthers();

private:
    // "name>target": a link in the ports folder; a target "@x" is the
    // device file x, "!x" a path that is not there.
    void makeLinks(const QStringList &links);
    QString device(const QString &name) const { return m_devices.filePath(name); }
    QString expand(QString text) const;

    QTemporaryDir m_config;
    QTemporaryDir m_devices;
};

void PortNamesTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    QVERIFY(m_devices.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    // Confirms that the ports folder follows XDG_CONFIG_HOME, so every link made below lands in
    // the temporary folder.
    QCOMPARE(portLinkFolder(), m_config.path() + QStringLiteral("/telmira/ports"));
    // Besides 0 and 2, the numbers 10 and 20 let rows check that devices sort by number and not as
    // text.
    for (const char *name : {"ttyACM0", "ttyACM2", "ttyACM10", "ttyUSB20"}) {
        QFile file(device(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void PortNamesTest::init()
{
    QDir folder(portLinkFolder());
    // Runs before each test function and each of its data rows: the folder is removed and made
    // again empty.
    folder.removeRecursively();
    QVERIFY(QDir().mkpath(portLinkFolder()));
}

QString PortNamesTest::expand(QString text) const
{
    // "@ttyACM0" becomes m_devices/ttyACM0; "!x" becomes a path under a "gone" folder that is
    // never created, so nothing is there; "~x" becomes x inside the ports folder; anything else
    // stays as it is.
    if (text.startsWith(QLatin1Char('@')))
        return device(text.mid(1));
    if (text.startsWith(QLatin1Char('!')))
        return m_devices.filePath(QStringLiteral("gone/") + text.mid(1));
    if (text.startsWith(QLatin1Char('~')))
        return portLinkFolder() + QLatin1Char('/') + text.mid(1);
    return text;
}

void PortNamesTest::makeLinks(const QStringList &links)
{
    for (const QString &link : links) {
        // section(…, 0, 0) takes the text before the first '>' and section(…, 1) everything after
        // it; "COM23>@ttyACM0" gives the name COM23 and the target "@ttyACM0", while an entry
        // ending in '>' has an empty target.
        const QString name = link.section(QLatin1Char('>'), 0, 0);
        const QString target = link.section(QLatin1Char('>'), 1);
        const QString path = portLinkFolder() + QLatin1Char('/') + name;
        if (target.isEmpty()) {
            QFile file(path);   // not a link: a file such as the simulator's claim
            QVERIFY(file.open(QIODevice::WriteOnly));
            continue;
        }
        // A symbolic link is made even when a '!' target does not exist, which is how the rows get
        // dangling links.
        QVERIFY2(QFile::link(expand(target), path), qPrintable(path));
    }
}

void PortNamesTest::comNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<bool>("mistyped");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("COM7") << "COM7" << "COM7" << false << QStringList();
    QTest::newRow("com23 in lower case") << "com23" << "COM23" << false << QStringList();
    // The canonical form is upper case without leading zeros, so "Com07" gives "COM7"; COM256 is
    // still accepted.
    QTest::newRow("Com07, a leading zero") << "Com07" << "COM7" << false << QStringList();
    QTest::newRow("COM256") << "COM256" << "COM256" << false << QStringList();
    // Rows that start like a COM name but are not one give no canonical name and count as
    // mistyped.
    QTest::newRow("COM 7") << "COM 7" << "" << true << QStringList();
    QTest::newRow("COM7x") << "COM7x" << "" << true << QStringList();
    QTest::newRow("COM alone") << "COM" << "" << true << QStringList();
    QTest::newRow("com0") << "com0" << "" << true << QStringList();
    QTest::newRow("COM-7") << "COM-7" << "" << true << QStringList();
    // Device paths, Windows device names and plain names are neither COM names nor typing errors.
    QTest::newRow("a device path") << "/dev/ttyUSB0" << "" << false << QStringList();
    QTest::newRow("a Windows device name") << "\\\\.\\COM21" << "" << false << QStringList();
    QTest::newRow("a plain name") << "modem" << "" << false << QStringList();
    // With a slash the text is a path, not a mistyped COM name, even though it starts as one.
    QTest::newRow("a path that begins as a COM name") << "COM7x/ttyACM0" << "" << false << QStringList();
#ifndef Q_OS_WIN
    // A link of that name in the ports folder makes "COM7x" a port of the user's and no typing
    // error; the row exists only where such links are made.
    QTest::newRow("the user's link named COM7x") << "COM7x" << "" << false << QStringList{"COM7x>@ttyACM0"};
#endif
}

void PortNamesTest::comNames()
{
    QFETCH(QString, name);
    QFETCH(QString, canonical);
    QFETCH(bool, mistyped);
    QFETCH(QStringList, links);
    makeLinks(links);

    QCOMPARE(canonicalComName(name), canonical);
    QCOMPARE(isMistypedComName(name), mistyped);
}

void PortNamesTest::extraPorts_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("system");     // what the system lists
    QTest::addColumn<QStringList>("expected");

#ifdef Q_OS_WIN
    // From the system list only ports above COM16 are kept, each once and sorted by number, so
    // COM100 comes after COM20 even though it sorts before it as text.
    QTest::newRow("above COM16, by number")
        << QStringList() << QStringList{"COM3", "COM100", "COM20", "COM17", "COM16", "COM20"}
        << QStringList{"COM17", "COM20", "COM100"};
    QTest::newRow("none above COM16") << QStringList() << QStringList{"COM1", "COM4"} << QStringList();
#else
    QTest::newRow("nothing") << QStringList() << QStringList() << QStringList();
    QTest::newRow("a link named COM23, by its name")
        << QStringList{"COM23>@ttyACM0"} << QStringList() << QStringList{"COM23"};
    // Links named COM1 to COM16 are already reached by the sixteen and are not listed as extra.
    QTest::newRow("links of the sixteen are theirs")
        << QStringList{"COM5>@ttyACM0", "COM16>@ttyACM2"} << QStringList() << QStringList();
    // A link whose target is gone is no port.
    QTest::newRow("a link whose device has gone")
        << QStringList{"COM30>!pts9"} << QStringList() << QStringList();
    QTest::newRow("the simulator's claim is no port")
        << QStringList{".COM23.telmira-sim>", "COM23>@ttyACM0"} << QStringList() << QStringList{"COM23"};
    // COM-named links come first, by number, and the other links follow by name.
    QTest::newRow("links: COM names by number, then the others")
        << QStringList{"modem>@ttyACM0", "COM100>@ttyACM0", "COM23>@ttyACM2", "COM17>@ttyACM10", "adapter2>@ttyUSB20"}
        << QStringList() << QStringList{"COM17", "COM23", "COM100", "adapter2", "modem"};
    QTest::newRow("a device no COM name reaches, by its path")
        << QStringList() << QStringList{"@ttyACM0"} << QStringList{"@ttyACM0"};
    QTest::newRow("devices by number")
        << QStringList() << QStringList{"@ttyUSB20", "@ttyACM10", "@ttyACM0", "@ttyACM2"}
        << QStringList{"@ttyACM0", "@ttyACM2", "@ttyACM10", "@ttyUSB20"};
    // ttyACM0 is already reached through COM3's link, so only ttyACM2 is left as extra.
    QTest::newRow("a device one of the sixteen reaches")
        << QStringList{"COM3>@ttyACM0"} << QStringList{"@ttyACM0", "@ttyACM2"} << QStringList{"@ttyACM2"};
    // A device behind a COM23 link appears once, under the link's name, not under its own path as
    // well.
    QTest::newRow("a device behind a COM23 link, once")
        << QStringList{"COM23>@ttyACM0"} << QStringList{"@ttyACM0"} << QStringList{"COM23"};
    QTest::newRow("a device listed that is not there")
        << QStringList() << QStringList{"!ttyACM5"} << QStringList();
#endif
}

void PortNamesTest::extraPorts()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, system);
    QFETCH(QStringList, expected);
    makeLinks(links);
    // Both lists are expanded the same way, so device entries compare as full paths in m_devices.
    for (QString &port : system)
        port = expand(port);
    for (QString &port : expected)
        port = expand(port);

    QCOMPARE(extraPortNamesAmong(system), expected);
}

void PortNamesTest::whatANameOpens_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QStringList>("candidates");

#ifdef Q_OS_WIN
    QTest::newRow("COM23 as it is") << QStringList() << "COM23" << "COM23" << QStringList{"COM23"};
#else
    // A COM name gets only its link's path as a candidate, and that path is what opens even when
    // no link exists yet.
    QTest::newRow("COM23: its link only")
        << QStringList{"COM23>@ttyACM0"} << "COM23" << "~COM23" << QStringList{"~COM23"};
    QTest::newRow("COM23 without a link: the link's place")
        << QStringList() << "COM23" << "~COM23" << QStringList{"~COM23"};
    // A plain name is tried first as a link in the ports folder, then as given; the link's path is
    // what opens whenever the link exists, even when its device has gone.
    QTest::newRow("a plain name: its link")
        << QStringList{"modem>@ttyACM0"} << "modem" << "~modem" << QStringList{"~modem", "modem"};
    QTest::newRow("a plain name without a link: as it is")
        << QStringList() << "ttyUSB0" << "ttyUSB0" << QStringList{"~ttyUSB0", "ttyUSB0"};
    QTest::newRow("a plain name whose link's device has gone: the link")
        << QStringList{"modem>!ttyACM7"} << "modem" << "~modem" << QStringList{"~modem", "modem"};
    QTest::newRow("a device path") << QStringList() << "@ttyACM0" << "@ttyACM0" << QStringList{"@ttyACM0"};
#endif
}

void PortNamesTest::whatANameOpens()
{
    QFETCH(QStringList, links);
    QFETCH(QString, name);
    QFETCH(QString, opens);
    QFETCH(QStringList, candidates);
    makeLinks(links);
    for (QString &candidate : candidates)
        candidate = expand(candidate);

    QCOMPARE(portCandidates(expand(name)), candidates);
    QCOMPARE(systemPortName(expand(name)), expand(opens));
}

void PortNamesTest::presentPort_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // presentPortName gives the name to show only when something answers to it; text that is
    // empty, mistyped or leads to nothing gives an empty string.
    QTest::newRow("nothing typed") << QStringList() << "" << "";
    QTest::newRow("COM 7") << QStringList() << "COM 7" << "";
#ifndef Q_OS_WIN
    // Spaces around the text are ignored and the case is made canonical: " com23 " gives "COM23".
    QTest::newRow("com23 behind a link") << QStringList{"COM23>@ttyACM0"} << " com23 " << "COM23";
    QTest::newRow("COM23 with no link") << QStringList() << "COM23" << "";
    QTest::newRow("COM23 whose device has gone") << QStringList{"COM23>!pts4"} << "COM23" << "";
    QTest::newRow("a device path") << QStringList() << "@ttyACM2" << "@ttyACM2";
    QTest::newRow("a device path not there") << QStringList() << "!ttyACM2" << "";
    QTest::newRow("a link's plain name") << QStringList{"modem>@ttyACM0"} << "modem" << "modem";
#endif
}

void PortNamesTest::presentPort()
{
    QFETCH(QStringList, links);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    makeLinks(links);

    QCOMPARE(presentPortName(expand(typed)), expand(expected));
}

// The search for the device's hello listens on every present port: the
// sixteen, COM16 included, then the others.
void PortNamesTest::searchListensOnTheSixteenAndTheOthers()
{
#ifndef Q_OS_WIN
    // Off Windows, links for COM1, COM16 and COM23 make these names present; on Windows the checks
    // depend on the machine's own ports.
    makeLinks({QStringLiteral("COM1>@ttyACM0"), QStringLiteral("COM16>@ttyACM2"),
               QStringLiteral("COM23>@ttyACM10")});
#endif
    const QStringList present = PortListener::presentPortNames();
    QVERIFY2(present.contains(QStringLiteral("COM1")), qPrintable(present.join(' ')));
    // indexOf gives -1 for a missing name, so this check fails both when COM16 is absent and when
    // it comes before COM1.
    QVERIFY2(present.indexOf(QStringLiteral("COM16")) > present.indexOf(QStringLiteral("COM1")),
             qPrintable(present.join(' ')));
#ifndef Q_OS_WIN
    QVERIFY2(present.indexOf(QStringLiteral("COM23")) > present.indexOf(QStringLiteral("COM16")),
             qPrintable(present.join(' ')));
#endif
}

QTEST_GUILESS_MAIN(PortNamesTest)
#include "port_names_test.moc"
