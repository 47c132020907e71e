#include "app/ui_service.h"

#include "app/form.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include <utility>

UiService::UiService(QObject *parent)
    : QObject(parent)
{
}

void UiService::setMainWindow(Form *main)
{
    m_stack.clear();
    m_stack.append(Entry{main, {}, m_nextId++});
}

Form *UiService::activeForm() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().form;
}

bool UiService::isShown(const Form *window) const
{
    for (const Entry &e : m_stack)
        if (e.form == window)
            return true;
    return false;
}

// A window that is filling itself on activation and raises a box meanwhile
// is not deactivated by it: storing a half-filled window would overwrite the
// settings it is being filled from.
void UiService::deactivate(Form *form)
{
    if (form && !m_activating.contains(form))
        form->FormDeactivate();
}

void UiService::activate(Form *form)
{
    if (!form || m_activating.contains(form))
        return;
    m_activating.append(form);
    form->FormActivate();
    m_activating.removeOne(form);
}

std::function<void()> UiService::takeAfterClosed(Form *window)
{
    for (Entry &e : m_stack)
        if (e.form == window)
            return std::exchange(e.afterClosed, {});
    return {};
}

void UiService::showModal(Form *window, std::function<void()> afterClosed)
{
    if (!window || isShown(window))
        return;
    Form *below = activeForm();
    placeOver(window, topWidget());
    m_stack.append(Entry{window, std::move(afterClosed), m_nextId++});
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window->raise();
        window->activateWindow();
    }
    deactivate(below);
    activate(window);
}

namespace {

// A window system frame around a window: title bar and borders.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

// On X11 a window gets its frame only once the window manager has mapped
// it, after it has been placed. Until then the frame of the window below,
// drawn by the same window manager, is the best guess, and failing that an
// ordinary title bar.
QMargins frameEstimate(const QWidget *below)
{
    const QMargins known = below ? frameMargins(below) : QMargins();
    if (!known.isNull())
        return known;
    return QMargins(4, 30, 4, 4);
}

// The size a window opens at: the size it gave itself (the picture windows
// fit their picture to the screen), else the size that shows all of it.
QSize openingSize(const QWidget *window)
{
    if (window->testAttribute(Qt::WA_Resized))
        return window->size();
    return window->sizeHint().expandedTo(window->minimumSizeHint());
}

QSize leastSize(const QWidget *window)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

// How long after showing a window its frame may still arrive.
constexpr int FrameWaitMs = 3000;

} // namespace

QRect UiService::placement(const QSize &size, const QSize &minimum, const QMargins &frame,
                           const QRect &over, const QRect &area)
{
    QSize client = size;
    if (area.isValid()) {
        const QSize room(area.width() - frame.left() - frame.right(),
                         area.height() - frame.top() - frame.bottom());
        client = client.boundedTo(room).expandedTo(minimum);
    }
    QRect placed(QPoint(0, 0), client.grownBy(frame));
    placed.moveCenter(over.center());
    if (area.isValid()) {
        // Left and top last: a window larger than the area keeps its title
        // bar, by which it can be moved, on the screen.
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
    }
    return placed;
}

// A window shown for the first time comes up centred over the one it
// covers, whole on the screen's free area; where the user puts it later, it
// stays.
void UiService::placeOver(QWidget *window, const QWidget *below)
{
    if (!below || window->testAttribute(Qt::WA_Moved))
        return;
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    const QScreen *screen = below->screen();
    const QMargins frame = frameEstimate(below);
    const QRect placed = placement(openingSize(window), leastSize(window), frame,
                                   below->frameGeometry(),
                                   screen ? screen->availableGeometry() : QRect());
    window->resize(placed.marginsRemoved(frame).size());
    // A window's position is that of its frame.
    window->move(placed.topLeft());
    keepOnScreen(window);
}

// Once the window manager has framed the window, its real frame replaces
// the estimate; a window that then reaches past the free area is moved back
// (and shrunk if it must be).
void UiService::keepOnScreen(QWidget *window)
{
    if (m_placing.contains(window))
        return;
    m_placing.append(window);
    window->installEventFilter(this);
    QTimer::singleShot(FrameWaitMs, window, [this, window] {
        if (m_placing.removeOne(window))
            window->removeEventFilter(this);
    });
}

bool UiService::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    const QEvent::Type type = event->type();
    if (!window || !m_placing.contains(window)
        || (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show
            && type != QEvent::Hide))
        return QObject::eventFilter(watched, event);
    const QMargins frame = frameMargins(window);
    if (type == QEvent::Hide || !frame.isNull()) {
        m_placing.removeOne(window);
        window->removeEventFilter(this);
    }
    if (type != QEvent::Hide && !frame.isNull() && window->screen()) {
        const QRect area = window->screen()->availableGeometry();
        const QRect now = window->frameGeometry();
        if (!area.contains(now)) {
            const QRect placed = placement(window->size(), leastSize(window), frame, now, area);
            window->resize(placed.marginsRemoved(frame).size());
            window->move(placed.topLeft());
        }
    }
    return QObject::eventFilter(watched, event);
}

void UiService::closeWindow(Form *window)
{
    qsizetype index = -1;
    for (qsizetype i = 1; i < m_stack.size(); ++i)
        if (m_stack.at(i).form == window)
            index = i;
    if (index < 0)
        return;
    const bool wasInFront = index == m_stack.size() - 1;
    // A window whose boxes leave it active is still the active one when it
    // is closed from under its own box (the link-broken window does that).
    const bool activeUnderBoxes =
        !window->boxesDeactivate()
        && std::none_of(m_stack.cbegin() + index + 1, m_stack.cend(),
                        [](const Entry &e) { return e.form != nullptr; });
    Entry entry = m_stack.takeAt(index);
    window->hide();
    window->FormClose();
    if (wasInFront || activeUnderBoxes)
        deactivate(window);
    if (wasInFront)
        activate(activeForm());
    if (entry.afterClosed)
        entry.afterClosed();
}

int UiService::pushBox()
{
    const int id = m_nextId++;
    Form *below = activeForm();
    m_stack.append(Entry{nullptr, {}, id});
    if (below && below->boxesDeactivate())
        deactivate(below);
    return id;
}

void UiService::popBox(int id)
{
    for (qsizetype i = 0; i < m_stack.size(); ++i) {
        if (m_stack.at(i).id != id)
            continue;
        const bool wasInFront = i == m_stack.size() - 1;
        m_stack.removeAt(i);
        Form *front = activeForm();
        if (wasInFront && front && front->boxesDeactivate())
            activate(front);
        return;
    }
}

QWidget *UiService::topWidget() const
{
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack.at(i).form && m_stack.at(i).form->isVisible())
            return m_stack.at(i).form;
    return nullptr;
}

void UiService::showBox(Box::Kind kind, const QString &text)
{
    const Box box{kind, text};
    m_boxes.append(box);
    const int id = pushBox();
    if (m_automatic) {
        if (onBox)
            onBox(box);
    } else {
        QMessageBox mb(kind == Box::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                       kind == Box::Error ? QStringLiteral("Error") : QStringLiteral("DOMOWY TELMIRA"),
                       text, QMessageBox::Ok, topWidget());
        mb.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        mb.exec();
    }
    popBox(id);
}

void UiService::errorBox(const QString &text)
{
    showBox(Box::Error, text);
}

void UiService::messageBox(const QString &text)
{
    showBox(Box::Message, text);
}

QStringList UiService::boxTexts() const
{
    QStringList texts;
    for (const Box &b : m_boxes)
        texts.append(b.text);
    return texts;
}

QStringList UiService::takeBoxTexts()
{
    const QStringList texts = boxTexts();
    m_boxes.clear();
    return texts;
}

namespace {

// "description|pattern" -> "description (pattern)"
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return filter;
    return QStringLiteral("%1 (%2)").arg(parts.at(0), parts.at(1));
}

} // namespace

QString UiService::nextFileAnswer(const QString &filter)
{
    m_fileFilters.append(filter);
    return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.takeFirst();
}

QString UiService::openFileName(const QString &filter)
{
    const int id = pushBox();
    QString path;
    if (m_automatic)
        path = nextFileAnswer(filter);
    else
        path = QFileDialog::getOpenFileName(topWidget(), QString(), QString(), qtFilter(filter));
    popBox(id);
    return path;
}

QString UiService::saveFileName(const QString &filter)
{
    const int id = pushBox();
    QString path;
    if (m_automatic) {
        path = nextFileAnswer(filter);
    } else {
        // The file gets exactly the name the user typed: no default suffix.
        QFileDialog dialog(topWidget(), QString(), QString(), qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    popBox(id);
    return path;
}

void UiService::exitProgram()
{
    m_exitRequested = true;
    if (!m_automatic)
        QCoreApplication::exit(0);
}
