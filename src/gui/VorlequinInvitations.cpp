// Offers to invite by e-mail the people the user tried to add as contacts
// who have no account: one dialog per address, answered independently.
#include "global/UIActionIds.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TContactWidget.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TUIAction.h"
#include "gui/Vorlequin.h"
#include "ui_DialogSendInvite.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>

// Opens one dialog per waiting address and acts on each answer as its dialog finishes.
// OfferInvitations() pairs every dialog with its address in m_inviteDialogs; DialogSendInviteEnd()
// takes that pair back, then either sends the invitation or lets RemoveContactRow() drop the
// contact's row. The pair must be stored before the dialog can finish, because an answer from an
// unknown dialog only deletes it.
void Vorlequin::OfferInvitations()
{
    QStringList addresses;
    // Swapping empties the member, so a later call does not offer the same addresses again.
    addresses.swap(m_invitationsToSend);
    addresses.removeDuplicates();
    for (const QString& address : qAsConst(addresses)) {
        auto* dialog = new QDialog(this);
        dialog->setStyleSheet(styleSheet());
        // The form holds only pointers to widgets the dialog owns, so it may go out of scope here;
        // the handler finds the text box by object name instead.
        Ui::DialogSendInvite form;
        form.setupUi(dialog);
        // Titled as the box it follows.
        dialog->setWindowTitle(QStringLiteral("corvale - ") + dialog->windowTitle());
        // The address is what the user typed: it shows as text.
        form.label->setText(form.label->text().arg(address.toHtmlEscaped()));
        connect(dialog, &QDialog::finished, this, &Vorlequin::DialogSendInviteEnd);
        m_inviteDialogs.insert(dialog, address);
        C_TMessageBox::OpenWithKeyboard(dialog, form.plainTextEdit);
        const QScreen* screen = windowHandle() != nullptr ? windowHandle()->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->geometry();
            dialog->move(area.left() + area.width() / 2 - dialog->width() / 2,
                         area.top() + area.height() / 2 - dialog->height() / 2);
        }
    }
}

void Vorlequin::DialogSendInviteEnd(int result)
{
    auto* dialog = qobject_cast<QDialog*>(sender());
    if (dialog == nullptr)
        return;
    if (m_inviteDialogs.contains(dialog)) {
        const QString address = m_inviteDialogs.take(dialog);
        if (result == QDialog::Accepted) {
            if (const auto* message = dialog->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit")))
                SendAction(C_TUIAction(UIACTION_INVITE).Add(address).Add(message->toPlainText()));
        } else
            RemoveContactRow(address);
    }
    // Deferred because the dialog is still emitting finished() while this slot runs.
    dialog->deleteLater();
}

void Vorlequin::RemoveContactRow(const QString& address)
{
    // Every row whose name matches exactly goes; deferred deletion keeps the pointers in the list
    // valid during the loop.
    for (C_TContactWidget* row : m_contactPanel->findChildren<C_TContactWidget*>())
        if (row->getName() == address)
            row->deleteLater();
}
