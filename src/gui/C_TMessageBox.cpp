/*
 * Builds every timed box in message(), which the four wrappers call with their own icon, and gives
 * helpers for the window's own dialogs: titling, keyboard focus and finding the open one. A box is
 * set up while hidden, centred, shown and centred again; its answer comes later through
 * closeMessage, so the caller never waits here. The running id written to the caller's variable
 * ties that answer to its box. Boxes delete themselves on close, so a pointer kept to one must
 * notice its end, as a QPointer does.
 */
#include "gui/C_TMessageBox.h"

#include "gui/C_TTimedMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <QWindow>

// The first box gets 0, so 0 is a real id and cannot stand for "no box".
int C_TMessageBox::m_nextId = 0;

namespace {

// Tries the screen under the parent's centre first. When that point lies on no screen, it takes
// the screen of the parent's native window, whose handle is null until that window is created. The
// primary screen serves last and may itself be null, which is why Centre() checks the result.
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

// Room the title bar's own buttons take beside the title.
constexpr int kTitleBarControls = 120;

// The window manager draws the title within the box's width, which a short
// text would leave too narrow for it ("corvale - Cannot co..."): the box is
// kept at least as wide as its title.
// A message box sizes itself from its contents, so a spacer row holds it;
// another dialog takes a minimum width.
void KeepTitleWhole(QDialog* box)
{
    // A title 200 pixels wide asks for 320. The width is only ever raised: a shorter title set
    // later leaves the earlier minimum or spacer in place.
    const int width = box->fontMetrics().horizontalAdvance(box->windowTitle()) + kTitleBarControls;
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (qobject_cast<QMessageBox*>(box) == nullptr || grid == nullptr) {
        box->setMinimumWidth(qMax(box->minimumWidth(), width));
        // A dialog limited to less than the title needs its upper limit raised too, or the two
        // limits would contradict each other.
        if (box->maximumWidth() < width)
            box->setMaximumWidth(width);
        return;
    }
    // The spacer takes a new last row across all the columns and asks for no height. Each call on
    // the same box adds another such row.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void Centre(C_TTimedMessageBox* box, const QWidget* parent)
{
    if (const QScreen* screen = ScreenOf(parent))
        box->move(C_TMessageBox::CentreOn(screen->geometry(), box->size()));
}

// The button Return presses: the one the box names, else its first accepting
// one (Save, OK, Yes).
QPushButton* MainButton(QDialog* box)
{
    // Choosing a button here also makes it the default, so Return reaches it while a text field
    // holds the focus. Null means that the box has neither kind, and the caller must allow for
    // that.
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        if (button->isDefault())
            return button;
    for (QDialogButtonBox* row : box->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : row->buttons()) {
            const QDialogButtonBox::ButtonRole role = row->buttonRole(button);
            auto* push = qobject_cast<QPushButton*>(button);
            if (push != nullptr && (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole)) {
                push->setDefault(true);
                return push;
            }
        }
    }
    return nullptr;
}

} // namespace

int C_TMessageBox::getId()
{
    return m_nextId++;
}

void C_TMessageBox::SetTitle(QDialog* dialog, const QString& title)
{
    dialog->setWindowTitle(QStringLiteral("corvale - ") + title);
    KeepTitleWhole(dialog);
}

// The screen's own origin counts, so a second screen works too: for one at (1920, 0) of 1920 x
// 1080 and a box of 400 x 200, the result is (2680, 440).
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
    box->setText(text);
    box->setStandardButtons(buttons);
    // Only a button already in the box can become its default, so the standard buttons are set
    // first. NoButton names none and leaves the choice to Qt.
    box->setDefaultButton(defaultButton);
    box->setIcon(icon);
    SetTitle(box, title);
    box->setModal(false);
    box->setTimeout(timeout);
    // The connection is made by signature text, so a slot that does not match shows up only as a
    // warning at run time. With neither receiver nor parent the box still opens, but its answer
    // reaches nobody.
    if (member != nullptr) {
        QObject* target = receiver != nullptr ? receiver : parent;
        if (target != nullptr)
            QObject::connect(box, SIGNAL(closeMessage(int, int)), target, member);
    }
    box->setDefaultButton(defaultButton);
    Centre(box, parent);
    box->show();
    // A message box settles its final size when it is shown, so the position worked out from the
    // earlier size is computed again.
    Centre(box, parent);
    // The keyboard goes to the box, on its default button: a key typed at
    // once answers the box, never the board under it.
    box->raise();
    box->activateWindow();
    return box;
}

// In this wrapper and the next three, `member` comes before the buttons, while message() takes it
// after the icon.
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

void C_TMessageBox::OpenWithKeyboard(QDialog* box, QWidget* field)
{
    if (box == nullptr)
        return;
    // Settled before show(), when a dialog without a default may pick one by itself, and also when
    // a field takes the focus, since Return typed there presses this button.
    QPushButton* main = MainButton(box);
    box->show();
    box->raise();
    box->activateWindow();
    if (field != nullptr && !field->isHidden() && field->isEnabled()) {
        field->setFocus(Qt::ActiveWindowFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
            text->selectAll();
    } else if (main != nullptr && main->isEnabled()) {
        main->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// A box counts when its parent is the window or a widget inside it; a box without a parent is
// never found. If none of several is active, the last one in Qt's list is returned, and that list
// does not follow the stacking order.
QDialog* C_TMessageBox::OpenOver(const QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    QDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(widget);
        if (box == nullptr || !box->isVisible() || box->parentWidget() == nullptr
            || box->parentWidget()->window() != window)
            continue;
        found = box;
        if (box->isActiveWindow())
            return box;
    }
    return found;
}
