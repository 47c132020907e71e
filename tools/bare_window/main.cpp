// telmira-bare-window: the smallest Qt Widgets program that does what the
// tool does at start-up - one window with a label, shown, and the tool's
// three timers (two running). tools/measure-startup.sh compares the tool's
// start-up time and memory with this one's.

#include "app/first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("DOMOWY TELMIRA"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Wybierz port komputera"), &window));

    QTimer poll(&window);
    poll.setInterval(1000);
    QTimer watch(&window);
    watch.setInterval(300);
    QTimer settle(&window);
    settle.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &window, [] {});
    QObject::connect(&watch, &QTimer::timeout, &window, [] {});
    QObject::connect(&settle, &QTimer::timeout, &window, [] {});
    poll.start();
    watch.start();

    FirstFrame::exitIfAsked(window);
    window.show();
    return QApplication::exec();
}
