// Opens every window of the tool, one after another, the way the tool opens
// it, and saves a picture of the whole screen with each one up. Reports
// where each window stands and whether it shows all it holds, and fails
// when one is not whole on the screen's free area, title bar included, or
// does not show all it holds: a scroll bar up, or a widget outside what
// holds it. With --may-scroll (a screen too small for the tool) a window
// that scrolls is reported as scrolling and does not fail. Run it under a
// window manager (tools/screenshots.sh starts a virtual display with one).

#include "app/main_window.h"
#include "app/notice_windows.h"
#include "app/progress_window.h"
#include "app/ui_service.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "link/serial_port.h"
#include "settings/template_file.h"
#include "content_fit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Until the window manager has framed the window and the tool has had its
// say on where it stands; without a window manager there is no frame.
void waitUntilPlaced(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && window->frameGeometry() == window->geometry())
        wait(50);
    wait(500);
}

// A plain desktop with a panel over the part of the screen the window
// manager keeps free, so the pictures show where the free area ends.
QWidget *makeDesktop(const QScreen *screen)
{
    const Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                                  | Qt::WindowDoesNotAcceptFocus;
    auto *desktop = new QWidget(nullptr, flags);
    desktop->setGeometry(screen->geometry());
    desktop->setAutoFillBackground(true);
    QPalette palette = desktop->palette();
    palette.setColor(QPalette::Window, QColor(0x5a, 0x6e, 0x84));
    desktop->setPalette(palette);
    const QRect free = screen->availableGeometry();
    const QRect whole = screen->geometry();
    if (free.bottom() < whole.bottom()) {
        auto *panel = new QLabel(QStringLiteral("  panel"), desktop);
        panel->setGeometry(0, free.bottom() + 1 - whole.top(), whole.width(),
                           whole.bottom() - free.bottom());
        panel->setAutoFillBackground(true);
        QPalette panelPalette = panel->palette();
        panelPalette.setColor(QPalette::Window, QColor(0x22, 0x26, 0x2c));
        panelPalette.setColor(QPalette::WindowText, QColor(0xc0, 0xc6, 0xce));
        panel->setPalette(panelPalette);
    }
    desktop->show();
    desktop->lower();
    return desktop;
}

// A port that opens and from which no device ever answers: the connecting
// window then shows what the tool shows when a connect times out.
class SilentPort : public SerialPort
{
public:
    bool open(const QString &) override { return true; }
    OpenFailure openFailure() const override { return {}; }
    void close() override {}
    bool isUsable() const override { return true; }
    bool isLost() const override { return false; }
    void write(const QByteArray &) override {}
    QByteArray read(int) override { return {}; }
};

struct Shot
{
    QString name;
    std::function<Form *()> open;     // brings the window up, returns it
    std::function<void()> close;      // takes it and what it came over down
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("telmira-screenshots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Saves a picture of the screen with each window of the tool up, and checks that each "
        "window is whole on the screen's free area."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go."));
    const QCommandLineOption templateOption(
        QStringLiteral("template"), QStringLiteral("Settings template the editors show."),
        QStringLiteral("file"));
    parser.addOption(templateOption);
    const QCommandLineOption mayScrollOption(
        QStringLiteral("may-scroll"),
        QStringLiteral("The screen is too small for the tool: a window that scrolls is reported, "
                       "not failed."));
    parser.addOption(mayScrollOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << "usage: telmira-screenshots [--template FILE] [--may-scroll] FOLDER\n";
        return 2;
    }
    const QDir folder(parser.positionalArguments().constFirst());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    QScreen *screen = QGuiApplication::primaryScreen();
    QWidget *desktop = makeDesktop(screen);

    UiService ui;
    TForm1 main(ui, std::make_unique<SilentPort>());
    main.createWindows();
    // Nothing moves on its own while the pictures are taken.
    main.stopTimers();
    if (parser.isSet(templateOption)) {
        if (!loadTemplate(parser.value(templateOption), main.deviceImage)) {
            err << "cannot read " << parser.value(templateOption) << "\n";
            return 1;
        }
        main.odczytaj_parametry();
        main.odczytaj_uzytkownikow();
        main.odczytaj_komunikaty();
        main.odczytaj_maski();
    }
    main.show();
    QRect mainFrame = main.frameGeometry();
    mainFrame.moveCenter(screen->availableGeometry().center());
    main.move(mainFrame.topLeft());
    waitUntilPlaced(&main);

    auto modal = [&ui](Form *window) {
        return [&ui, window]() -> Form * {
            ui.showModal(window);
            return window;
        };
    };
    auto closing = [&ui](std::initializer_list<Form *> windows) {
        return [&ui, list = QList<Form *>(windows)] {
            for (Form *window : list)
                ui.closeWindow(window);
        };
    };

    const QList<Shot> shots = {
        {QStringLiteral("main"), [&main]() -> Form * { return &main; }, [] {}},
        {QStringLiteral("parameters"), modal(main.Form2), closing({main.Form2})},
        {QStringLiteral("masks"),
         [&]() -> Form * {
             ui.showModal(main.Form2);
             main.Form2->SpeedButton4Click();
             return main.Form12;
         },
         closing({main.Form12, main.Form2})},
        {QStringLiteral("messages"),
         [&]() -> Form * {
             ui.showModal(main.Form2);
             main.Form2->SpeedButton1Click();
             return main.Form3;
         },
         closing({main.Form3, main.Form2})},
        {QStringLiteral("connecting"),
         [&]() -> Form * {
             // The connect button, then the watch ticks until the attempt
             // times out: texts and bar are the link controller's own.
             main.SpeedButton1Click();
             for (int tick = 0; tick < 200 && main.link().connecting; ++tick)
                 main.Timer2Timer();
             return main.Form6;
         },
         closing({main.Form6})},
        {QStringLiteral("reading"),
         [&]() -> Form * {
             main.setReadText(QStringLiteral("Trwa odczyt ustawień urządzenia"));
             main.setReadBar(42);
             return modal(main.Form4)();
         },
         closing({main.Form4})},
        {QStringLiteral("programming"),
         [&]() -> Form * {
             main.setWriteText(QStringLiteral("Programowanie urządzenia zakończono pomyślnie"));
             main.setWriteBar(100);
             return modal(main.Form5)();
         },
         closing({main.Form5})},
        {QStringLiteral("link-broken"), modal(main.Form11), closing({main.Form11})},
        {QStringLiteral("cable"), modal(main.Form7), closing({main.Form7})},
        {QStringLiteral("mounting"), modal(main.Form8), closing({main.Form8})},
        {QStringLiteral("information"), modal(main.Form10), closing({main.Form10})},
    };

    const QRect free = screen->availableGeometry();
    out << "screen " << screen->geometry().width() << "x" << screen->geometry().height()
        << ", free " << free.width() << "x" << free.height() << " at " << free.x() << ","
        << free.y() << ", scale " << screen->devicePixelRatio() << "\n";
    const bool mayScroll = parser.isSet(mayScrollOption);
    bool allGood = true;
    for (const Shot &shot : shots) {
        Form *window = shot.open();
        waitUntilPlaced(window);
        // Below every window of the tool, as a desktop is.
        desktop->lower();
        wait(100);
        const QRect frame = window->frameGeometry();
        const bool onScreen = free.contains(frame);
        const ContentFit fit = contentFit(window);
        const QString file = folder.filePath(shot.name + QStringLiteral(".png"));
        const bool saved = screen->grabWindow(0).save(file, "PNG");
        const bool good = onScreen && saved && fit.cutOff.isEmpty() && (mayScroll || !fit.scrolls());
        allGood = allGood && good;
        const QSize needs = window->sizeHint().expandedTo(window->minimumSizeHint());
        out << shot.name << ": " << window->width() << "x" << window->height() << " (needs "
            << needs.width() << "x" << needs.height() << "), with frame " << frame.width() << "x"
            << frame.height() << " at " << frame.x() << "," << frame.y()
            << (onScreen ? ", on the free area" : ", NOT ON THE FREE AREA") << ", "
            << (fit.whole() ? QStringLiteral("whole")
                : fit.cutOff.isEmpty() && mayScroll
                    ? QStringLiteral("scrolls (this screen is too small): ") + fit.summary()
                    : QStringLiteral("NOT WHOLE: ") + fit.summary())
            << (saved ? "" : ", NOT SAVED") << "\n";
        out.flush();
        shot.close();
        wait(200);
    }
    delete desktop;
    return allGood ? 0 : 1;
}
