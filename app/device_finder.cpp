/*
 * Runs the device search for the main window. start refuses while a transfer runs, stops the main
 * link, hands the port names to a PortListener and shows the finding window with a one-second
 * countdown. The listener's found signal closes the window, chooses the port in the port box and
 * connects through the main window's connect handler; gaveUp closes it and lists what each port
 * showed. Closing the window cancels, stopping clock and listener.
 */
#include "app/device_finder.h"

#include "app/find_window.h"
#include "app/main_window.h"
#include "app/port_box.h"
#include "app/ui_service.h"

#include <QLabel>
#include <QProgressBar>

namespace {

const QString SwitchOffAndOn = QStringLiteral("Wyłącz i włącz urządzenie.");
const QString Listening = QStringLiteral("Trwa wyszukiwanie urządzenia na portach: %1. Pozostało %2 s.");
const QString TransferRunning = QStringLiteral(
    "Trwa odczyt lub zapis ustawień. Wyszukiwanie urządzenia będzie możliwe po jego zakończeniu.");
const QString NoPorts = QStringLiteral(
    "Nie znaleziono żadnego portu szeregowego w komputerze. Sprawdź, czy przejściówka jest podłączona.");
const QString NotFound = QStringLiteral(
    "Nie znaleziono urządzenia. Sprawdź zasilanie i kabel, a następnie spróbuj ponownie i wyłącz i włącz "
    "urządzenie zaraz po rozpoczęciu wyszukiwania.");
const QString NoneOpened = QStringLiteral("Żaden port nie dał się otworzyć.");

} // namespace

DeviceFinder::DeviceFinder(TForm1 &main, TForm13 &window)
    : QObject(&main), m_main(main), m_window(window), m_listener(std::make_unique<PortListener>())
{
    // The default names are the ports present on the machine, read anew at each start.
    m_names = &PortListener::presentPortNames;
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &DeviceFinder::showTimeLeft);
    // Replaces the listener made in the initializer with one whose found and gaveUp are connected
    // to this object.
    setPorts({}, m_names);
}

void DeviceFinder::setPorts(PortListener::PortFactory factory, std::function<QStringList()> names)
{
    // Replacing the listener destroys the old one along with its connections.
    m_listener = std::make_unique<PortListener>(std::move(factory));
    connect(m_listener.get(), &PortListener::found, this, &DeviceFinder::found);
    connect(m_listener.get(), &PortListener::gaveUp, this, &DeviceFinder::gaveUp);
    m_names = std::move(names);
}

QString DeviceFinder::portText(const PortListener::Port &port)
{
    using Failure = SerialPort::OpenFailure::Kind;
    // A port that failed to open is described by its failure alone; only an opened port goes on to
    // what was seen on its line.
    switch (port.failure.kind) {
    case Failure::None:
        break;
    case Failure::Busy:
        if (!port.failure.holderName.isEmpty())
            return QStringLiteral("%1: port zajęty przez program %2 (proces %3)")
                .arg(port.name, port.failure.holderName)
                .arg(port.failure.holderPid);
        return QStringLiteral("%1: port zajęty przez inny program").arg(port.name);
    case Failure::LeftClaimed:
        return QStringLiteral("%1: port pozostał zajęty po programie, który się zakończył - odłącz "
                              "przejściówkę i podłącz ją ponownie")
            .arg(port.name);
    case Failure::PermissionDenied:
        return QStringLiteral("%1: brak uprawnień do otwarcia portu").arg(port.name);
    case Failure::NotFound:
    case Failure::Other:
        return QStringLiteral("%1: port nie dał się otworzyć").arg(port.name);
    }
    const LineObservation &seen = port.seen;
    switch (seen.kind()) {
    case LineObservation::Kind::Nothing:
        return QStringLiteral("%1: brak jakichkolwiek danych (sprawdź zasilanie i kabel)").arg(port.name);
    case LineObservation::Kind::Noise:
        return QStringLiteral("%1: bajty, które nie tworzą ramki (%2 B, pierwsze: %3) - inne urządzenie, "
                              "zły kabel lub przejściówka")
            .arg(port.name)
            .arg(seen.byteCount())
            .arg(seen.firstBytesHex());
    case LineObservation::Kind::BadCheck:
        return QStringLiteral("%1: ramki z błędną sumą kontrolną (uszkodzony kabel lub zakłócenia)")
            .arg(port.name);
    case LineObservation::Kind::Frames:
        return QStringLiteral("%1: ramki urządzenia bez powitania").arg(port.name);
    case LineObservation::Kind::Hello:
        break;
    }
    // Reached only for an opened port that sent the hello, which shows as just its name.
    return port.name;
}

void DeviceFinder::start()
{
    if (m_listener->isListening())
        return;
    LinkController &link = m_main.link();
    // Closing the port under a transfer would leave the device half written.
    if (link.reading || link.programming) {
        m_main.ui().errorBox(TransferRunning);
        return;
    }
    // The main window's own port would be found busy: the search is a new
    // connect, and the link of the last one ends here.
    m_main.Stop_Link();

    m_listener->start(m_names(), m_waitMs);
    m_listening.clear();
    // Ports that failed to open stay in ports() with their failure, but are left out of the
    // countdown text.
    for (const PortListener::Port &port : m_listener->ports()) {
        if (port.failure.kind == SerialPort::OpenFailure::Kind::None)
            m_listening << port.name;
    }
    if (!m_listener->isListening() || m_listening.isEmpty())
        return;   // gaveUp() comes next and says why

    m_window.Label1->setText(SwitchOffAndOn);
    // Rounds up to whole seconds: a 30000 ms wait gives a bar of 0 to 30, a 1500 ms wait 0 to 2.
    m_window.ProgressBar1->setRange(0, (m_waitMs + 999) / 1000);
    m_window.ProgressBar1->setValue(0);
    // Fills the label before the first tick, which would otherwise come a second late.
    showTimeLeft();
    m_clock.start();
    m_main.ui().showModal(&m_window, [this] {
        // Closed by its button, Escape or the close box: the search ends.
        cancel();
    });
}

void DeviceFinder::cancel()
{
    m_clock.stop();
    m_listener->stop();
}

void DeviceFinder::showTimeLeft()
{
    // Rounding up keeps the text from saying 0 while time remains: 29001 ms shows 30, and the bar
    // then stands at 0 of 30.
    const int left = int((m_listener->remainingMs() + 999) / 1000);
    m_window.Label2->setText(Listening.arg(m_listening.join(QStringLiteral(", "))).arg(left));
    m_window.ProgressBar1->setValue(m_window.ProgressBar1->maximum() - left);
}

void DeviceFinder::found(const QString &name)
{
    m_clock.stop();
    // The main window opens the port with its own: the device greets again
    // within a second, as it does until it is answered.
    m_listener->stop();
    m_main.ui().closeWindow(&m_window);
    // ComboBox1 must be a PortBox for this cast; the port is chosen before SpeedButton1Click so
    // the connect uses it.
    static_cast<PortBox *>(m_main.ComboBox1)->choosePort(name);
    m_main.SpeedButton1Click();
}

void DeviceFinder::gaveUp()
{
    m_clock.stop();
    m_main.ui().closeWindow(&m_window);
    const QList<PortListener::Port> &ports = m_listener->ports();
    // No port at all gets its own message, with no per-port lines.
    if (ports.isEmpty()) {
        m_main.ui().errorBox(NoPorts);
        return;
    }
    // The heading tells no port opening apart from ports opened without a hello; the empty string
    // makes a blank line before one line per port.
    QStringList lines{m_listener->openCount() == 0 ? NoneOpened : NotFound, QString()};
    for (const PortListener::Port &port : ports)
        lines << portText(port);
    m_main.ui().errorBox(lines.join(QLatin1Char('\n')));
}
