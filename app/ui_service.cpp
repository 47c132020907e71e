#include "app/ui_service.h"

#include "app/form.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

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

// A window shown for the first time comes up centred over the one it
// covers, inside the screen; where the user puts it later, it stays.
void UiService::placeOver(QWidget *window, const QWidget *below)
{
    if (!below || window->testAttribute(Qt::WA_Moved))
        return;
    window->adjustSize();
    QRect frame = window->frameGeometry();
    frame.moveCenter(below->frameGeometry().center());
    if (const QScreen *screen = below->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    window->move(frame.topLeft());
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
