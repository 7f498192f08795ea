#include "gui/C_TMessageBox.h"

#include "gui/C_TTimedMessageBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

int C_TMessageBox::m_nextId = 0;

namespace {

QScreen* ScreenOf(const QWidget* parent)
{
    if (parent != nullptr) {
        if (QScreen* screen = QGuiApplication::screenAt(parent->mapToGlobal(parent->rect().center())))
            return screen;
        if (parent->window()->windowHandle() != nullptr)
            return parent->window()->windowHandle()->screen();
    }
    return QGuiApplication::primaryScreen();
}

void Centre(C_TTimedMessageBox* box, const QWidget* parent)
{
    if (const QScreen* screen = ScreenOf(parent))
        box->move(C_TMessageBox::CentreOn(screen->geometry(), box->size()));
}

} // namespace

int C_TMessageBox::getId()
{
    return m_nextId++;
}

QPoint C_TMessageBox::CentreOn(const QRect& screen, const QSize& box)
{
    return QPoint(screen.x() + screen.width() / 2 - box.width() / 2,
                  screen.y() + screen.height() / 2 - box.height() / 2);
}

C_TTimedMessageBox* C_TMessageBox::message(QWidget* parent, const QString& title, const QString& text, int& id,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon,
                                           const char* member, int timeout, QObject* receiver)
{
    id = getId();
    auto* box = new C_TTimedMessageBox(parent, id);
    box->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("corvale - ") + title);
    box->setText(text);
    box->setStandardButtons(buttons);
    box->setDefaultButton(defaultButton);
    box->setIcon(icon);
    box->setModal(false);
    box->setTimeout(timeout);
    if (member != nullptr) {
        QObject* target = receiver != nullptr ? receiver : parent;
        if (target != nullptr)
            QObject::connect(box, SIGNAL(closeMessage(int, int)), target, member);
    }
    box->setDefaultButton(defaultButton);
    Centre(box, parent);
    box->show();
    Centre(box, parent);
    return box;
}

C_TTimedMessageBox* C_TMessageBox::critical(QWidget* parent, const QString& title, const QString& text, int& id,
                                            const char* member, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton, int timeout, QObject* receiver)
{
    return message(parent, title, text, id, buttons, defaultButton, QMessageBox::Critical, member, timeout, receiver);
}

C_TTimedMessageBox* C_TMessageBox::information(QWidget* parent, const QString& title, const QString& text, int& id,
                                               const char* member, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton, int timeout,
                                               QObject* receiver)
{
    return message(parent, title, text, id, buttons, defaultButton, QMessageBox::Information, member, timeout,
                   receiver);
}

C_TTimedMessageBox* C_TMessageBox::warning(QWidget* parent, const QString& title, const QString& text, int& id,
                                           const char* member, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, int timeout, QObject* receiver)
{
    return message(parent, title, text, id, buttons, defaultButton, QMessageBox::Warning, member, timeout, receiver);
}

C_TTimedMessageBox* C_TMessageBox::question(QWidget* parent, const QString& title, const QString& text, int& id,
                                            const char* member, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton, int timeout, QObject* receiver)
{
    return message(parent, title, text, id, buttons, defaultButton, QMessageBox::Question, member, timeout, receiver);
}
