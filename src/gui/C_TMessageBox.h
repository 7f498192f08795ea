#pragma once

#include <QMessageBox>

class C_TTimedMessageBox;
class QDialog;

// The one way boxes are opened: non-modal, on top, titled "corvale - title",
// centred on the parent's screen, answering Cancel after `timeout` seconds.
// Each box gets the next running id (returned through `id`); its answer
// reaches `member` (a slot signature as SLOT() writes it, taking the id and
// the button) on `receiver`, or on `parent` when `receiver` is null.
// GUI thread only: the id counter is not guarded.
class C_TMessageBox
{
public:
    C_TMessageBox() = delete;

    static int getId();

    static C_TTimedMessageBox* message(QWidget* parent, const QString& title, const QString& text, int& id,
                                       QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                       QMessageBox::Icon icon, const char* member, int timeout, QObject* receiver);

    static C_TTimedMessageBox* critical(QWidget* parent, const QString& title, const QString& text, int& id,
                                        const char* member, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                        int timeout = 600, QObject* receiver = nullptr);
    static C_TTimedMessageBox* information(QWidget* parent, const QString& title, const QString& text, int& id,
                                           const char* member, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           int timeout = 86400, QObject* receiver = nullptr);
    static C_TTimedMessageBox* warning(QWidget* parent, const QString& title, const QString& text, int& id,
                                       const char* member, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                       int timeout = 1200, QObject* receiver = nullptr);
    static C_TTimedMessageBox* question(QWidget* parent, const QString& title, const QString& text, int& id,
                                        const char* member,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                        int timeout = 86400, QObject* receiver = nullptr);

    // Titles a dialog of the window's own as the boxes are, "corvale - title",
    // and keeps it at least as wide as that title, which the window manager
    // would otherwise cut ("corvale - A... a contact").
    static void SetTitle(QDialog* dialog, const QString& title);

    // Where a box of that size goes to sit in the middle of the screen.
    static QPoint CentreOn(const QRect& screen, const QSize& box);

    // A box of the window's own opens with the keyboard where a person types
    // first: in `field` (a line's text selected, so that typing replaces it),
    // or, when the field is null, hidden or disabled, on the box's default
    // button. Return then does the box's main action and Escape cancels it.
    static void OpenWithKeyboard(QDialog* box, QWidget* field);
    // The box shown over that window, the active one when several show; null
    // when none shows. Keys meant for the board while a box is open go to it.
    static QDialog* OpenOver(const QWidget* window);

private:
    static int m_nextId;
};
