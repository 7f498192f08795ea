/*
 * Runs the side panel with the list of contacts, the list of open chats and the stack of chat
 * windows. A row is found by its name in its layout, and m_pages gives the index of a window in
 * the stack. A click on a contact goes through GetChat, which finds or builds the window and lists
 * it, and then through _SetCurrentChat, which brings it to the front. The room and its table share
 * one chat instance but have a window each, listed under fixed keys. What the user changes about a
 * contact leaves as a UI action for the core, and the methods that update the rows apply what
 * comes back.
 */
#include "gui/C_TContactPanel.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "global/ScriptEventTypes.h"
#include "global/UIActionIds.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/C_TTableChatManager.h"
#include "network/C_TLoginManager.h"
#include "zek/C_TEventManager.h"

#include "gui/C_TChatEditWidget.h"
#include "gui/C_TChatPanel_Private.h"
#include "gui/C_TChatPanel_Room.h"
#include "gui/C_TContactWidget.h"
#include "gui/C_TIconedWidget.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TPlaceLog.h"
#include "gui/C_TTimedMessageBox.h"
#include "gui/C_TUIAction.h"
#include "gui/Vorlequin.h"
#include "ui_EditContact.h"
#include "ui_NewEditContact.h"

#include <QDialog>
#include <QInputDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <vector>

// Names of the room's and the table's rows in the chat list. They are compared, not shown, so they
// stay untranslated: a change of language must not stop _FindChat from finding the rows.
const QString C_TContactPanel::kRoomKey = QStringLiteral("Room");
const QString C_TContactPanel::kTableKey = QStringLiteral("Table");

namespace {

QString Translated(const char* text, const char* comment = nullptr)
{
    // The texts are looked up under the context VorlequinClass, not under this class's name, so
    // tr() would look in another place.
    return QCoreApplication::translate("VorlequinClass", text, comment);
}

// Contact rows by group: busy, online, the others, not accepted.
int ContactGroup(int status)
{
    // The lower number stands higher in the list, as SortContacts compares these values. Unknown
    // and offline contacts share group 2 and are told apart by their texts alone.
    switch (status) {
    case C_TContactPanel::STATUS_BUSY: return 0;
    case C_TContactPanel::STATUS_ONLINE: return 1;
    case C_TContactPanel::STATUS_NOT_ACCEPTED: return 3;
    default: return 2;
    }
}

int CompareTexts(const QString& a, const QString& b)
{
    // Texts that differ only in case compare as equal, so "Anna" and "anna" keep the order they
    // already had in a stable sort.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// The rows of a layout, top first; items without a widget are skipped.
QList<C_TContactWidget*> Rows(const QLayout* layout)
{
    // The result is a list apart from the layout, so a caller may move or remove rows while it
    // walks through it.
    QList<C_TContactWidget*> rows;
    for (int i = 0; i < layout->count(); ++i)
        if (auto* row = qobject_cast<C_TContactWidget*>(layout->itemAt(i)->widget()))
            rows << row;
    return rows;
}

// Returns the first row with exactly this name, case included, or null. With take, the row also
// leaves the layout, but the widget itself lives on: the caller must insert it again or delete it.
C_TContactWidget* Find(QVBoxLayout* layout, const QString& name, bool take)
{
    for (int i = 0; i < layout->count(); ++i) {
        auto* row = qobject_cast<C_TContactWidget*>(layout->itemAt(i)->widget());
        if (row == nullptr || row->getName() != name)
            continue;
        // takeAt hands over the layout item, which is deleted here; deleting an item does not
        // delete its widget.
        if (take)
            delete layout->takeAt(i);
        return row;
    }
    return nullptr;
}

} // namespace

// The main window may be another kind of I_TAdminGUI. m_vorlequin is then null, which is why the
// methods here test it before they call it.
C_TContactPanel::C_TContactPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TShieldedPanel(parent, mainWindow)
    , m_vorlequin(dynamic_cast<Vorlequin*>(mainWindow))
{
    ui.setupUi(this);
    // This reaches the widgets that exist now. Rows and chat windows made later keep the focus
    // policy they come with.
    removeTabFocus(this);
    // Without this alignment a few rows would spread over the height of the list instead of
    // stacking at its top.
    ui.contactLayout->setAlignment(Qt::AlignTop);
    ui.contactLayout_2->setAlignment(Qt::AlignTop);

    const C_TMain* core = C_TMain::getInstance();
    // The room's signals are connected here and nowhere else in the class, so the core and its
    // room must exist before the panel is made for zone and room changes to reach it.
    if (core != nullptr && core->m_room != nullptr) {
        connect(core->m_room, &C_TRoom::zoneChanged, this, &C_TContactPanel::zoneChanged);
        connect(core->m_room, &C_TRoom::roomStarted, this, &C_TContactPanel::roomStarted);
        connect(core->m_room, &C_TRoom::roomEnded, this, &C_TContactPanel::roomEnded);
        connect(core->m_room, &C_TRoom::ZoneNameChange, this, &C_TContactPanel::SLOT_ZoneNameChange);
    }
    connect(ui.tabWidget, &QTabWidget::tabBarClicked, this, &C_TContactPanel::OnTabClick);
    // The rows move with the panel: a reader of the log finds them again
    // each time the contacts come to the front.
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui.tabWidget->widget(index) == ui.tabContact)
            for (C_TContactWidget* row : ContactRows())
                _LogRowPlace(row);
    });
    connect(ui.m_helpButton, &QToolButton::clicked, this, &C_TContactPanel::helpClick);
    connect(ui.m_addContact, &QPushButton::clicked, this, &C_TContactPanel::addContact);
    QPushButton* add = ui.m_addContact;
    new C_TPlaceLog(add, [add] {
        const QPoint centre = add->mapTo(add->window(), add->rect().center());
        return QStringLiteral("Vorlequin > add a contact at %1,%2").arg(centre.x()).arg(centre.y());
    });

    ui.chatMenuDedock->hide();
    ui.contactMenuDedock->hide();
    SetIsOnTable(false);
    ui.m_header->hide();
    ui.tabWidget->setTabBarAutoHide(true);
    // Both tabs stay in sight on the narrow side panel: a longer language
    // shortens their texts rather than hiding one behind scroll arrows.
    ui.tabWidget->setUsesScrollButtons(false);
    ui.tabWidget->setElideMode(Qt::ElideRight);
    // The tabs' titles and whether the bar holds them whole: the width its
    // tabs want (their titles, paddings and dock buttons) beside its own.
    QTabBar* tabs = ui.tabWidget->tabBar();
    new C_TPlaceLog(tabs, [tabs] {
        if (!tabs->isVisible() || tabs->count() == 0)
            return QString();
        QStringList titles;
        for (int tab = 0; tab < tabs->count(); ++tab)
            titles << tabs->tabText(tab);
        return QStringLiteral("Vorlequin > contact tabs %1: %2 pixels wanted of %3")
            .arg(titles.join(QStringLiteral("; ")))
            .arg(tabs->sizeHint().width())
            .arg(tabs->width());
    });
    // The contacts tab starts out of the bar. removeTab does not delete the page, so ui.tabContact
    // stays usable, and ShowContactsTab later tells by its absence that it has to insert it.
    ui.tabContact->setEnabled(false);
    ui.tabContact->hide();
    ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tabContact));
    ui.stackedAdmin->setCurrentWidget(ui.page_Home);
}

C_TContactPanel::~C_TContactPanel() = default;

void C_TContactPanel::setupIcons(const QPixmap& edit, const QIcon& unknown, const QIcon& online, const QIcon& offline,
                                 const QIcon& busy, const QIcon& room, const QIcon& table, const QIcon& privateChat)
{
    // This fills the array that _GetIconByStatus reads and touches no row already in the lists, so
    // it belongs before the first rows. Contacts not yet accepted share the icon of the unknown
    // status.
    m_editPixmap = edit;
    m_statusIcons[STATUS_UNKNOWN] = unknown;
    m_statusIcons[STATUS_ONLINE] = online;
    m_statusIcons[STATUS_OFFLINE] = offline;
    m_statusIcons[STATUS_BUSY] = busy;
    m_statusIcons[STATUS_NOT_ACCEPTED] = unknown;
    m_statusIcons[STATUS_ROOM_CHAT] = room;
    m_statusIcons[STATUS_TABLE_CHAT] = table;
    m_statusIcons[STATUS_PRIVATE_CHAT] = privateChat;
}

const QIcon& C_TContactPanel::_GetIconByStatus(int status) const
{
    // The status indexes an array, so a value outside STATUS_UNKNOWN to STATUS_PRIVATE_CHAT takes
    // the unknown icon rather than reading past the ends. A new status beyond the last one needs
    // both this bound and setupIcons changed.
    return status >= STATUS_UNKNOWN && status <= STATUS_PRIVATE_CHAT ? m_statusIcons[status]
                                                                     : m_statusIcons[STATUS_UNKNOWN];
}

void C_TContactPanel::retranslateUi()
{
    ui.retranslateUi(this);
    // The form's own translation puts back every text it knows, so texts that the panel clears or
    // changes, here the redock buttons' and below the add button's, must be set again after it.
    ui.contactRedock->setText(QString());
    ui.chatRedock->setText(QString());
    // The rename form was set up on a widget of its own, so the panel's form does not translate
    // it. _TranslateUi comes afterwards because its texts must win over the ones that the rename
    // form sets here.
    if (m_cover != nullptr && m_coverForm != nullptr)
        m_coverForm->retranslateUi(m_cover);
    _TranslateUi();
    ui.m_addContact->setText(QCoreApplication::translate("ContactPanel", "AJOUTER UN CONTACT").toUpper());
    if (m_roomWindow != nullptr)
        m_roomWindow->retranslateUi();
    // The room's row keeps the title of the language it was made in
    // otherwise; the table's is its zone's name, in no language.
    _AddOrUpdateChat(m_roomWindow, STATUS_ROOM_CHAT, Translated("TTR_Room_Chat", "title room chat"), kRoomKey);
    // chatClose takes away a window's row and page but leaves it in this map, so closed chats are
    // translated too and come back in the current language.
    for (C_TChatPanel_Private* window : qAsConst(m_privateWindows))
        window->retranslateUi();
}

void C_TContactPanel::ShowContactsTab()
{
    // With the tab already in the bar nothing changes, not even the current tab, so showing the
    // panel again does not push aside a chat being read.
    if (ui.tabWidget->indexOf(ui.tabContact) >= 0)
        return;
    ui.tabWidget->insertTab(0, ui.tabContact, QCoreApplication::translate("ContactPanel", "MES CONTACTS"));
    ui.tabContact->setEnabled(true);
    // Outside a room the contacts come first; a chat made current shows its tab.
    ui.tabWidget->setCurrentWidget(ui.tabContact);
}

void C_TContactPanel::_EnableMediaPolling(bool enabled)
{
    // Devices are polled while the settings page is in view. ShowSettings, HideSettings,
    // ShowContacts and SetVisible each set this along with the page or the visibility, so another
    // way of changing either must do the same.
    if (m_vorlequin != nullptr)
        m_vorlequin->EnableMediaDevicePolling(enabled, enabled);
}

void C_TContactPanel::SetVisible(bool visible)
{
    // Shown, the panel has its contacts tab wherever it stands, at the home
    // as in a room: without it the panel was an empty frame.
    if (visible)
        ShowContactsTab();
    C_TShieldedPanel::SetVisible(visible);
    _EnableMediaPolling(visible && SettingsVisible());
}

void C_TContactPanel::ShowSettings()
{
    ui.stackedAdmin->setCurrentWidget(ui.page_Settings);
    // The settings page may be chosen while the panel is hidden; polling then waits for
    // SetVisible(true), which looks at the page again.
    _EnableMediaPolling(isVisible());
}

void C_TContactPanel::HideSettings()
{
    ui.stackedAdmin->setCurrentWidget(ui.page_Home);
    _EnableMediaPolling(false);
}

void C_TContactPanel::ShowContacts()
{
    // The chat stands in the media window: that window comes to the front.
    if (m_vorlequin != nullptr && m_vorlequin->m_chatDedocked) {
        m_vorlequin->ShowDedockWindows();
        return;
    }
    // The home page is chosen here just for a logged-in user. Otherwise the main window decides
    // what to show, through ToggleSettings.
    const C_TLoginManager* login = C_TLoginManager::getInstance();
    if (login != nullptr && login->IsLogged()) {
        ui.stackedAdmin->setCurrentWidget(ui.page_Home);
        _EnableMediaPolling(false);
    } else if (m_vorlequin != nullptr)
        m_vorlequin->ToggleSettings(false);
}

void C_TContactPanel::_PostScriptEvent(int type, unsigned long long id)
{
    const C_TMain* core = C_TMain::getInstance();
    // Without an event manager the event is dropped, and the caller is not told.
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID64 = id;
    core->m_eventManager->AddEvent(event);
}

void C_TContactPanel::helpClick()
{
    _PostScriptEvent(S_TEventTypes::HelpClicked);
}

// Takes root and everything below it out of the Tab key's round. The walk goes through all child
// objects, not just widgets, since a widget can also hang below an object that is none. A widget
// that took no focus before, such as a label, takes it on a click afterwards.
void C_TContactPanel::removeTabFocus(QObject* root)
{
    if (root == nullptr)
        return;
    if (auto* widget = qobject_cast<QWidget*>(root))
        widget->setFocusPolicy(Qt::ClickFocus);
    const QObjectList children = root->children();
    for (QObject* child : children)
        removeTabFocus(child);
}

// ---------------------------------------------------------------- contacts

QList<C_TContactWidget*> C_TContactPanel::ContactRows() const
{
    return Rows(ui.contactLayout);
}

QList<C_TContactWidget*> C_TContactPanel::ChatRows() const
{
    return Rows(ui.contactLayout_2);
}

C_TContactWidget* C_TContactPanel::FindContact(const QString& name, bool take)
{
    return Find(ui.contactLayout, name, take);
}

C_TContactWidget* C_TContactPanel::_FindChat(const QString& name, bool take)
{
    return Find(ui.contactLayout_2, name, take);
}

C_TContactWidget* C_TContactPanel::NewContactWidget(bool contactRow, int status, const QIcon& icon, const QString& nick,
                                                    const QString& name)
{
    // The nick is the text shown and the name is the key by which Find looks the row up, so the
    // two may differ. The row is in no layout yet: the caller inserts it, or has to delete it.
    auto* row = new C_TContactWidget(contactRow, icon, nick);
    row->setName(name);
    row->setStatus(status);
    // The kind of row decides where its signals go: onChat leads to contactChat for a contact but
    // to chatChat for a chat. The onDelete of the room's and table's rows is connected in
    // BuildAChatUI.
    if (contactRow) {
        connect(row, &C_TContactWidget::onChat, this, &C_TContactPanel::contactChat);
        connect(row, &C_TContactWidget::onInvite, this, &C_TContactPanel::contactInvite);
        connect(row, &C_TContactWidget::onEdit, this, &C_TContactPanel::contactEdit);
    } else {
        connect(row, &C_TContactWidget::onChat, this, &C_TContactPanel::chatChat);
        connect(row, &C_TContactWidget::onClose, this, &C_TContactPanel::chatClose);
    }
    return row;
}

void C_TContactPanel::AddItemContact(int index, C_TContactWidget* row)
{
    // An index equal to the count appends the row. With an index out of range nothing is inserted,
    // and the row stays with the caller.
    if (index >= 0 && index <= ui.contactLayout->count())
        ui.contactLayout->insertWidget(index, row);
}

// Puts one row before the first row that has to come after it. This gives the right place just if
// the list is already in order, and the row must be out of the layout, with its status and unread
// count set, because both are read here.
void C_TContactPanel::AddSortedContact(C_TContactWidget* row, bool /*flag*/)
{
    QVBoxLayout* layout = ui.contactLayout;
    const int s = row->getStatus();
    const int n = row->GetNotificationCount();
    const QString t = row->text();
    if (s == STATUS_NOT_ACCEPTED) {
        // Upwards from the bottom: below the first row that is not pending
        // or whose text is lower.
        for (int i = layout->count() - 1; i >= 0; --i) {
            const auto* other = qobject_cast<C_TContactWidget*>(layout->itemAt(i)->widget());
            if (other == nullptr)
                continue;
            // With a pending "anna" at 4, "carl" at 5 and "dave" at 6, a new "bob" passes dave and
            // carl, stops at anna and goes in at 5. Where no row stops the walk, it goes to the
            // top.
            if (other->getStatus() != STATUS_NOT_ACCEPTED || CompareTexts(other->text(), t) < 0) {
                layout->insertWidget(i + 1, row);
                return;
            }
        }
        layout->insertWidget(0, row);
        return;
    }
    for (int i = 0; i < layout->count(); ++i) {
        const auto* other = qobject_cast<C_TContactWidget*>(layout->itemAt(i)->widget());
        if (other == nullptr)
            continue;
        const int r = other->getStatus();
        const int m = other->GetNotificationCount();
        // Rows with unread messages stand above the others, so an unread row goes no further down
        // than the first read one, and a read row passes all unread ones before its status counts.
        if (n > 0 && m == 0) {
            layout->insertWidget(i, row);
            return;
        }
        if (n <= 0 && m > 0)
            continue;
        // True means that the other row is of the same group and the texts decide; false means
        // that it belongs lower. An online "Marc" passes a busy "Zoe" and an online "Lea", then
        // meets an offline "Anna": the groups differ, so he goes in before her.
        bool textTest = false;
        if (s == STATUS_BUSY)
            textTest = r == STATUS_BUSY;
        else if (s == STATUS_ONLINE) {
            if (r == STATUS_BUSY)
                continue;
            textTest = r != STATUS_OFFLINE && r != STATUS_NOT_ACCEPTED;
        } else {
            if (r == STATUS_ONLINE || r == STATUS_BUSY)
                continue;
            textTest = r != STATUS_NOT_ACCEPTED;
        }
        // The comparison is strict, so a row whose text equals another's goes below it.
        if (!textTest || CompareTexts(other->text(), t) > 0) {
            layout->insertWidget(i, row);
            return;
        }
    }
    // No row had to follow this one, or the list is empty: it goes last.
    layout->addWidget(row);
}

void C_TContactPanel::SortContacts()
{
    // One sort of the whole list: inserting each row in turn would cost a
    // walk of the list per row. The order is the one of AddSortedContact.
    QVBoxLayout* layout = ui.contactLayout;
    std::vector<C_TContactWidget*> rows;
    rows.reserve(static_cast<size_t>(layout->count()));
    // Taking from the end spares the layout from moving the remaining items each time. The items
    // are deleted, while the row widgets live on in the vector until they are added again.
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(layout->count() - 1);
        if (auto* row = qobject_cast<C_TContactWidget*>(item->widget()))
            rows.push_back(row);
        delete item;
    }
    // The rows were collected bottom first. Turning them round gives the stable sort the order
    // seen on screen, so rows that compare as equal do not change places.
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const C_TContactWidget* a, const C_TContactWidget* b) {
        // Whether there are unread messages counts, not how many: rows with 1 and with 7 rank
        // alike and are then ordered by group and text.
        const bool unreadA = a->GetNotificationCount() > 0;
        const bool unreadB = b->GetNotificationCount() > 0;
        if (unreadA != unreadB)
            return unreadA;
        const int groupA = ContactGroup(a->getStatus());
        const int groupB = ContactGroup(b->getStatus());
        if (groupA != groupB)
            return groupA < groupB;
        return CompareTexts(a->text(), b->text()) < 0;
    });
    for (C_TContactWidget* row : rows)
        layout->addWidget(row);
    AlternateColorContacts();
}

void C_TContactPanel::AlternateColorContacts()
{
    const QList<C_TContactWidget*> rows = ContactRows();
    // The colour depends on the position: rows 0, 2 and 4 get the plain one, rows 1 and 3 the
    // alternate one.
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->setAlternate(i % 2 == 1);
}

void C_TContactPanel::ClearContacts()
{
    QVBoxLayout* layout = ui.contactLayout;
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(layout->count() - 1);
        // The rows are deleted at once, not through the event loop, so this must not run from a
        // signal that one of them is sending.
        delete item->widget();
        delete item;
    }
}

void C_TContactPanel::SetContactList(const QStringList& list)
{
    ClearContacts();
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr)
        core->LogUI(QStringLiteral("SetContactList - GO"));
    // The list holds pairs of name and nick. With five strings the pairs 0-1 and 2-3 are read and
    // the last string is ignored. A contact without a nick shows its name; a pair without a name
    // is skipped.
    for (int i = 0; i + 1 < list.size(); i += 2) {
        const QString& name = list.at(i);
        const QString nick = list.at(i + 1).isEmpty() ? name : list.at(i + 1);
        if (name.isEmpty())
            continue;
        // Each contact starts as offline until ContactStatus reports otherwise. The rows are
        // simply appended, since one sort follows for the whole list.
        ui.contactLayout->addWidget(
            NewContactWidget(true, STATUS_OFFLINE, _GetIconByStatus(STATUS_OFFLINE), nick, name));
    }
    if (core != nullptr)
        core->LogUI(QStringLiteral("SetContactList - SORT"));
    SortContacts();
    if (core != nullptr)
        core->LogUI(QStringLiteral("SetContactList - END"));
}

void C_TContactPanel::AutoContactAdd(const QString& name)
{
    // A contact already listed keeps its row and status, so a repeated call adds no second row.
    if (FindContact(name, false) != nullptr)
        return;
    AddSortedContact(NewContactWidget(true, STATUS_NOT_ACCEPTED, _GetIconByStatus(STATUS_UNKNOWN), name, name));
}

void C_TContactPanel::UpdateContact(const QString& name, const QString& nick)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_contactManager != nullptr) {
        // The chat's title and row follow the nick as the contact's own row does below. A contact
        // without a private window has just the latter.
        const unsigned long long id = core->m_contactManager->GetContactID(name);
        if (C_TChatPanel_Private* window = m_privateWindows.value(id))
            _AddOrUpdateChat(window, STATUS_PRIVATE_CHAT, nick, name);
    }
    if (C_TContactWidget* row = FindContact(name, false))
        row->setNick(nick);
}

void C_TContactPanel::RemoveContact(const QString& name)
{
    // For an unknown name this deletes a null pointer, which does nothing. The row is taken out of
    // the layout before it is deleted.
    delete FindContact(name, true);
}

void C_TContactPanel::ContactStatus(const QString& name, int status)
{
    // The row is taken out because its place depends on its status. The new status has to be set
    // before AddSortedContact, which reads it to find the new place.
    C_TContactWidget* row = FindContact(name, true);
    if (row == nullptr)
        return;
    row->setStatus(status);
    row->setIcon(_GetIconByStatus(status));
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr)
        core->LogUI(QStringLiteral("Vorlequin > contact %1 status %2").arg(name).arg(status));
    if (core != nullptr && core->m_contactManager != nullptr && core->m_chatManager != nullptr) {
        // An id of 0 means that the contact manager does not know the name. A chat that has no
        // window yet gives null as well, and then no window needs the new icon.
        const unsigned long long id = core->m_contactManager->GetContactID(name);
        C_TChatInstance* chat = id != 0 ? core->m_chatManager->FindDuoChat(id) : nullptr;
        if (auto* window = chat != nullptr ? qobject_cast<C_TChatPanel_Private*>(chat->GetUI()) : nullptr)
            window->ChangeStatus(_GetIconByStatus(status));
    }
    // These statuses have to stay next to each other in the enumeration. A value outside them
    // removes the contact from the list: the row has already left the layout and is deleted here.
    if (status >= STATUS_ONLINE && status <= STATUS_NOT_ACCEPTED) {
        AddSortedContact(row);
        _LogRowPlace(row);
    } else
        delete row;
}

void C_TContactPanel::_LogRowPlace(C_TContactWidget* row)
{
    // Once the list is laid out again: the row's centre in its window, where
    // a person reading the log finds it.
    QTimer::singleShot(0, row, [row] {
        // The row is also the timer's context object, so if it is deleted before the timer fires,
        // this code does not run.
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || !row->isVisible())
            return;
        const QPoint centre = row->mapTo(row->window(), row->rect().center());
        core->LogUI(
            QStringLiteral("Vorlequin > contact %1 row at %2,%3").arg(row->getName()).arg(centre.x()).arg(centre.y()));
    });
}

void C_TContactPanel::addContact()
{
    QInputDialog dialog(this);
    dialog.setLabelText(Translated("Email de votre contact :"));
    dialog.setFixedSize(250, 150);
    C_TMessageBox::SetTitle(&dialog, Translated("Ajout de contact"));
    dialog.setModal(true);
    // Cancelling and entering blanks both end as an empty text, which the next test turns away.
    // The text is trimmed and put in lower case because FindContact compares names exactly.
    const QString address = dialog.exec() == QDialog::Accepted ? dialog.textValue().toLower().trimmed() : QString();
    if (address.isEmpty() || FindContact(address, false) != nullptr || address == m_ownContactName)
        return;
    // The whole text has to match, not a part of it. The pattern lists capitals alone while the
    // address is in lower case, so without the case-insensitive option nothing typed would pass.
    static const QRegularExpression email(
        QRegularExpression::anchoredPattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,64}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    if (!email.match(address).hasMatch()) {
        int id = -1;
        C_TTimedMessageBox* box = C_TMessageBox::warning(this, Translated("Ajout de contact"),
                                                         Translated("%1 n'est pas un email valide.").arg(address), id,
                                                         nullptr, QMessageBox::Ok, QMessageBox::NoButton, 1200);
        // The message contains what the user typed; as plain text, any markup in it is shown
        // rather than rendered.
        box->setTextFormat(Qt::PlainText);
        return;
    }
    // The row appears at once as not accepted, with the address as both its nick and its name.
    // ContactStatus moves it when a status for that name arrives.
    AddSortedContact(NewContactWidget(true, STATUS_NOT_ACCEPTED, _GetIconByStatus(STATUS_UNKNOWN), address, address));
    _SendContactAction(UIACTION_ADD_CONTACT, address);
}

void C_TContactPanel::answerAdd(C_TChatPanel* window, bool accept, const QString& name)
{
    // The request's row and page go whatever the answer is. _RemoveChat does not delete the window
    // itself.
    _RemoveChat(window, name);
    if (!accept) {
        // The requester hears of it, and stops waiting for an answer.
        _SendContactAction(UIACTION_REFUSE_CONTACT, name);
        return;
    }
    AddSortedContact(NewContactWidget(true, STATUS_NOT_ACCEPTED, _GetIconByStatus(STATUS_UNKNOWN), name, name));
    _SendContactAction(UIACTION_CONFIRM_CONTACT, name);
}

void C_TContactPanel::_SendContactAction(unsigned short id, const QString& first, const QString& second)
{
    C_TUIAction action(id);
    action.Add(first);
    // The nick action carries two strings, first the new nick and then the contact it is for. The
    // other actions sent here carry the contact's name alone.
    if (id == UIACTION_CONTACT_NICK)
        action.Add(second);
    if (C_TMain* core = C_TMain::getInstance())
        core->AddUIAction(action.Bytes());
}

// ------------------------------------------------------------------- chats

QString C_TContactPanel::_ChatKey(C_TChatPanel* window, const QString& name) const
{
    // The test for null matters: outside a room m_roomWindow is null too, and a null window would
    // otherwise compare equal to it and get the room's key instead of the given name.
    if (window != nullptr && window == m_roomWindow)
        return kRoomKey;
    if (window != nullptr && window == m_tableWindow)
        return kTableKey;
    return name;
}

C_TChatPanel* C_TContactPanel::NewChat(qint64 chatId, qint64 owner, const QString& name)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_chatManager == nullptr)
        return nullptr;
    C_TChatInstance* chat =
        core->m_chatManager->FindChat(static_cast<unsigned long long>(chatId), static_cast<unsigned long long>(owner));
    if (chat == nullptr)
        return nullptr;
    // A chat that already has a window gets that one back, so asking twice does not build two.
    if (auto* window = qobject_cast<C_TChatPanel*>(chat->GetUI()))
        return window;
    return BuildAChatUI(chat, false, name);
}

C_TChatPanel* C_TContactPanel::BuildAChatUI(C_TChatInstance* chat, bool /*flag*/, const QString& name)
{
    C_TMain* core = C_TMain::getInstance();
    if (chat == nullptr || core == nullptr || core->m_chatManager == nullptr)
        return nullptr;
    C_TChatPanel* result = nullptr;
    if (chat == core->m_chatManager->GetCurrentRoomChat()) {
        // A room chat replaces the windows of the one before.
        RemoveRoomChat();
        m_roomWindow = new C_TChatPanel_Room(m_vorlequin, this, chat, C_TChatPanel::kWholeRoom, ui.m_chatTabs);
        _AddOrUpdateChat(m_roomWindow, STATUS_ROOM_CHAT, Translated("TTR_Room_Chat", "title room chat"), kRoomKey);
        // The table's window starts with no zone and so shows nothing; zoneChanged gives it the
        // table's zone once the user has one.
        m_tableWindow = new C_TChatPanel_Room(m_vorlequin, this, chat, C_TChatPanel::kNoZone, ui.m_chatTabs);
        _AddOrUpdateChat(m_tableWindow, STATUS_TABLE_CHAT, Translated("Table", "title room table"), kTableKey);
        // The rows exist from _AddOrUpdateChat on, so these connections must come after it.
        // NewContactWidget does not make them, because private chats have no use for them here.
        if (C_TContactWidget* row = _FindChat(kRoomKey, false))
            connect(row, &C_TContactWidget::onDelete, this, &C_TContactPanel::DeleteRoomChat);
        if (C_TContactWidget* row = _FindChat(kTableKey, false))
            connect(row, &C_TContactWidget::onDelete, this, &C_TContactPanel::DeleteTableChat);
        _SetCurrentChat(m_roomWindow, kRoomKey);
        result = m_roomWindow;
        core->LogUI(QStringLiteral("Vorlequin > room chat shown"));
        if (const C_TChatEditWidget* input = m_roomWindow->GetInput())
            core->LogUI(QStringLiteral("Vorlequin > room chat input: ") + input->placeholderText());
    } else {
        auto* window = new C_TChatPanel_Private(m_vorlequin, this, chat, ui.m_chatTabs);
        m_privateWindows.insert(window->GetCorrespondentId(), window);
        const unsigned long long other = chat->GetDuoOtherUID();
        QString nick;
        QString key;
        if (core->m_contactManager != nullptr) {
            nick = core->m_contactManager->GetContactNick(other, false);
            key = core->m_contactManager->GetContactName(other);
        }
        // A correspondent whom the contact manager does not know goes by the name that was passed
        // in. The key has to be the contact's name, as chatClose and GetChat look the chat up by
        // it.
        if (nick.isEmpty())
            nick = name;
        if (key.isEmpty())
            key = name;
        _AddOrUpdateChat(window, STATUS_PRIVATE_CHAT, nick, key);
        result = window;
    }
    // From here on GetChat and NewChat find the window through the chat instead of building
    // another. For a room chat this is the room's window; the table's is reached through
    // m_tableWindow alone.
    chat->AssociateUI(result);
    return result;
}

// Returns the private window of a contact and makes whatever is lacking: the chat, its window, or
// its row and page. It gives null for an empty or unknown name and for the user's own. It does not
// bring the window to the front; callers use _SetCurrentChat for that.
C_TChatPanel* C_TContactPanel::GetChat(const QString& name, bool playSound)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr || core->m_chatManager == nullptr || name.isEmpty()
        || name == m_ownContactName)
        return nullptr;
    const unsigned long long id = core->m_contactManager->GetContactID(name);
    if (id == 0)
        return nullptr;
    const QString nick = core->m_contactManager->GetContactNick(name);
    C_TChatPanel* window = nullptr;
    if (C_TChatInstance* chat = core->m_chatManager->FindDuoChat(id)) {
        window = qobject_cast<C_TChatPanel*>(chat->GetUI());
        if (window == nullptr)
            window = BuildAChatUI(chat, false, name);
    } else {
        C_TChatInstance* created = core->m_chatManager->CreateNewChat(id, QString(), false);
        if (created == nullptr)
            return nullptr;
        window = BuildAChatUI(created, false, name);
    }
    // BuildAChatUI has already listed a window it has just made, so this is for one that was
    // closed and left the list. The sound is asked for in that case alone.
    if (window != nullptr && window->GetChatType() == C_TChatPanel::CHAT_PRIVATE && !_ChatExists(window)) {
        _AddOrUpdateChat(window, STATUS_PRIVATE_CHAT, nick, name);
        if (playSound)
            emit SoundEffectAsked(1);
    }
    return window;
}

void C_TContactPanel::_AddOrUpdateChat(C_TChatPanel* window, int status, const QString& nick, const QString& name)
{
    if (window == nullptr)
        return;
    const C_TMain* core = C_TMain::getInstance();
    const bool showEmail = core != nullptr && core->GetConf(C_TMain::SHOW_CONTACT_EMAIL) != 0;
    // With the setting on, the nick "Ann" and the name N give the title "Ann (N)". The room and
    // the table are left out, since their names are internal keys.
    if (showEmail && name != kRoomKey && name != kTableKey)
        window->setTitle(nick + QStringLiteral(" (") + name + QStringLiteral(")"));
    else
        window->setTitle(nick);
    // A window already listed gets its new title above and a new text on its row, but no second
    // row or page. An empty nick leaves the row's text as it was.
    if (_ChatExists(window)) {
        if (!nick.isEmpty())
            if (C_TContactWidget* row = _FindChat(name, false))
                row->setNick(nick);
        return;
    }
    // addWidget makes the stack the window's parent and returns its index. That index holds until
    // a page before it is removed, which is why _RemoveChat rebuilds the map.
    m_pages.insert(window, ui.m_chatTabs->addWidget(window));
    if (ui.m_chatTabs->count() == 1)
        _ShowAllChatRows();
    C_TContactWidget* row = NewContactWidget(false, status, _GetIconByStatus(status), nick, name);
    _AddSortedChat(row);
    row->show();
    _UpdateChatLayout();
    // A window that was closed and is listed again passes here a second time; without the unique
    // connection each close would then run ShowChatList twice.
    connect(window, &C_TChatPanel::onClose, this, &C_TContactPanel::ShowChatList, Qt::UniqueConnection);
    if (name == kRoomKey)
        row->setAlternate(true);
    if (core != nullptr && core->m_contactManager != nullptr)
        if (auto* privateWindow = qobject_cast<C_TChatPanel_Private*>(window)) {
            const unsigned long long id = core->m_contactManager->GetContactID(name);
            if (id != 0)
                privateWindow->ChangeStatus(_GetIconByStatus(core->m_contactManager->GetContactStatus(id)));
        }
}

void C_TContactPanel::_AddItemChat(int index, C_TContactWidget* row)
{
    // As in AddItemContact, an index out of range inserts nothing and leaves the row with the
    // caller.
    if (index >= 0 && index <= ui.contactLayout_2->count())
        ui.contactLayout_2->insertWidget(index, row);
}

void C_TContactPanel::_AddSortedChat(C_TContactWidget* row, bool /*flag*/)
{
    // The order is unread chats first, then the room, the table and the private chats by text. As
    // in AddSortedContact, the list must already be in order and must not hold the row.
    QVBoxLayout* layout = ui.contactLayout_2;
    const int s = row->getStatus();
    const int n = row->GetNotificationCount();
    const QString t = row->text();
    for (int i = 0; i < layout->count(); ++i) {
        const auto* other = qobject_cast<C_TContactWidget*>(layout->itemAt(i)->widget());
        if (other == nullptr)
            continue;
        const int r = other->getStatus();
        const int m = other->GetNotificationCount();
        if (n > 0 && m == 0) {
            layout->insertWidget(i, row);
            return;
        }
        if (n <= 0 && m > 0)
            continue;
        // True when the new row has to go before this one. With no unread messages, a private
        // "Bob" passes the room at 0, the table at 1 and "Ann" at 2, and goes in at 3, before
        // "Carl".
        bool ends = false;
        if (s == STATUS_ROOM_CHAT)
            ends = r != STATUS_ROOM_CHAT;
        else if (s == STATUS_TABLE_CHAT)
            ends = r != STATUS_ROOM_CHAT && r != STATUS_TABLE_CHAT;
        else
            ends = r != STATUS_ROOM_CHAT && r != STATUS_TABLE_CHAT && CompareTexts(other->text(), t) > 0;
        if (ends) {
            layout->insertWidget(i, row);
            return;
        }
    }
    layout->addWidget(row);
}

void C_TContactPanel::_UpdateChatLayout()
{
    const int rows = ChatRows().size();
    // The list grows by kChatRowStep for each row until it reaches the height of its frame;
    // further rows are reached by scrolling.
    ui.listChat->setMinimumSize(200, qMin(kChatRowStep * rows, ui.frameChat->height()) + 5);
    ui.listChat->adjustSize();
    ui.listChat->updateGeometry();
    ui.listChat->show();
}

void C_TContactPanel::_ShowAllChatRows()
{
    for (C_TContactWidget* row : ChatRows())
        row->setVisible(true);
    _UpdateChatLayout();
}

void C_TContactPanel::_AlternateColorChats()
{
    // In this list the alternate colour marks the current chat, not every second row.
    // _SetCurrentChat clears it here and then sets it on one row.
    for (C_TContactWidget* row : ChatRows())
        row->setAlternate(false);
}

void C_TContactPanel::_SetCurrentChat(C_TChatPanel* window, const QString& name)
{
    // A window without a page gives index 0, so the first page of the stack comes to the front.
    const int index = m_pages.value(window, 0);
    ui.tabWidget->setCurrentWidget(ui.tabChat);
    if (index >= 0 && index < ui.m_chatTabs->count()) {
        ui.m_chatTabs->setCurrentIndex(index);
        _ShowAllChatRows();
        // ShowChatList hides the pages without changing the current one. Choosing the index that
        // is already current does not show its page again, so a hidden window has to be shown
        // here.
        if (window != nullptr && window->isHidden())
            window->show();
    }
    _AlternateColorChats();
    if (C_TContactWidget* row = _FindChat(name, false))
        row->setAlternate(true);
}

void C_TContactPanel::_RebuildPages()
{
    // Removing a page moves those after it down by one: with pages 0, 1 and 2, once 1 is gone the
    // last one stands at 1 while the map still says 2. The rename form may stand in the stack as
    // well and is skipped, being no chat window.
    m_pages.clear();
    for (int i = 0; i < ui.m_chatTabs->count(); ++i)
        if (auto* window = qobject_cast<C_TChatPanel*>(ui.m_chatTabs->widget(i)))
            m_pages.insert(window, i);
}

void C_TContactPanel::_RemoveChat(C_TChatPanel* window, const QString& name)
{
    if (window == nullptr || !_ChatExists(window))
        return;
    m_pages.remove(window);
    // removeWidget neither deletes the window nor ends its chat. A private window can be listed
    // again by GetChat, while the room's windows are deleted by the methods that remove them.
    ui.m_chatTabs->removeWidget(window);
    if (C_TContactWidget* row = _FindChat(name, true)) {
        row->hide();
        // The removal may come from this row's own close signal, so the row must outlive the
        // current call.
        row->deleteLater();
    }
    _RebuildPages();
}

void C_TContactPanel::chatChat(const QString& name)
{
    // The status of the clicked row tells which kind of chat was meant. Called directly, not
    // through a signal, there is no sender and the row is looked up by name; without a row the
    // chat counts as private.
    auto* row = qobject_cast<C_TContactWidget*>(sender());
    if (row == nullptr)
        row = _FindChat(name, false);
    const int status = row != nullptr ? row->getStatus() : STATUS_PRIVATE_CHAT;
    if (status == STATUS_ROOM_CHAT) {
        if (m_roomWindow != nullptr) {
            _SetCurrentChat(m_roomWindow, kRoomKey);
            m_roomWindow->removeNotification();
        }
    } else if (status == STATUS_TABLE_CHAT) {
        if (m_tableWindow != nullptr) {
            _SetCurrentChat(m_tableWindow, kTableKey);
            m_tableWindow->removeNotification();
        }
    } else if (status == STATUS_PRIVATE_CHAT) {
        m_selectedContact = name;
        ShowContacts();
        C_TChatPanel* window = GetChat(name, false);
        if (window != nullptr && window->GetChatType() == C_TChatPanel::CHAT_PRIVATE) {
            _SetCurrentChat(window, name);
            window->removeNotification();
        }
    }
}

void C_TContactPanel::contactChat(const QString& name)
{
    m_selectedContact = name;
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr)
        return;
    core->LogUI(QStringLiteral("Vorlequin > contact chat %1").arg(name));
    _PostScriptEvent(S_TEventTypes::ContactClicked, core->m_contactManager->GetContactID(name));
    // The script event above is posted first, so a script hears of the click even for a contact in
    // the list of invites, for whom no chat opens.
    if (core->m_contactManager->GetInvites().contains(name))
        return;
    ShowContacts();
    C_TChatPanel* window = GetChat(name, false);
    if (window != nullptr && window->GetChatType() == C_TChatPanel::CHAT_PRIVATE) {
        _SetCurrentChat(window, name);
        window->removeNotification();
    }
}

void C_TContactPanel::ChatWithContact(unsigned long long userId)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr)
        return;
    ChatWithContact(core->m_contactManager->GetContactName(userId));
}

void C_TContactPanel::ChatWithContact(const QString& name)
{
    // Opens the chat as contactChat does, but posts no script event, does not look at the invites
    // and leaves m_selectedContact unchanged.
    ShowContacts();
    C_TChatPanel* window = GetChat(name, false);
    if (window != nullptr && window->GetChatType() == C_TChatPanel::CHAT_PRIVATE) {
        _SetCurrentChat(window, name);
        window->removeNotification();
    }
}

void C_TContactPanel::ShowRoomChat()
{
    // This comes before the test, so the chat side is brought into view even when there is no room
    // chat to select. ShowTableChat does the same.
    ShowContacts();
    if (m_roomWindow == nullptr)
        return;
    _SetCurrentChat(m_roomWindow, kRoomKey);
    m_roomWindow->removeNotification();
}

void C_TContactPanel::ShowTableChat()
{
    ShowContacts();
    if (m_tableWindow == nullptr)
        return;
    _SetCurrentChat(m_tableWindow, kTableKey);
    m_tableWindow->removeNotification();
}

void C_TContactPanel::contactInvite(const QString& name)
{
    // GetChat may have to build and list the window first. The window is not brought to the front,
    // and the cast turns a null result into no invitation.
    if (auto* window = qobject_cast<C_TChatPanel_Private*>(GetChat(name, false)))
        window->SLOT_SendInvitation();
}

void C_TContactPanel::chatClose(const QString& name)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr || core->m_chatManager == nullptr || name.isEmpty()
        || name == m_ownContactName)
        return;
    const unsigned long long id = core->m_contactManager->GetContactID(name);
    C_TChatInstance* chat = id != 0 ? core->m_chatManager->FindDuoChat(id) : nullptr;
    auto* window = chat != nullptr ? qobject_cast<C_TChatPanel*>(chat->GetUI()) : nullptr;
    if (window == nullptr)
        return;
    // Just the row and the page go. The window stays with its chat, so the next GetChat for this
    // contact lists the same window again.
    window->removeNotification();
    _RemoveChat(window, name);
}

void C_TContactPanel::ShowChatList()
{
    for (C_TContactWidget* row : ChatRows())
        row->show();
    // The pages are hidden but stay in the stack with their indexes; _SetCurrentChat shows the
    // chosen one again.
    for (int i = 0; i < ui.m_chatTabs->count(); ++i)
        ui.m_chatTabs->widget(i)->hide();
}

void C_TContactPanel::RemoveRoomChat()
{
    C_TChatPanel_Room* room = m_roomWindow;
    C_TChatPanel_Room* table = m_tableWindow;
    // Both members are null before anything is taken out, so a call coming back meanwhile does not
    // find a window that is about to go. The keys are therefore passed outright: _ChatKey could no
    // longer tell them from the windows.
    m_roomWindow = nullptr;
    m_tableWindow = nullptr;
    _RemoveChat(room, kRoomKey);
    _RemoveChat(table, kTableKey);
    if (room != nullptr)
        room->deleteLater();
    if (table != nullptr)
        table->deleteLater();
}

void C_TContactPanel::DeleteRoomChat()
{
    const C_TMain* core = C_TMain::getInstance();
    // The zone is passed as a signed char, so the whole room's 255 becomes -1.
    if (core != nullptr && core->m_tableChatManager != nullptr)
        core->m_tableChatManager->CleanAllChat(static_cast<signed char>(C_TChatPanel::kWholeRoom));
}

void C_TContactPanel::DeleteTableChat()
{
    const C_TMain* core = C_TMain::getInstance();
    // Just the zone that the table's window shows at this moment is cleared, which is why the
    // window must exist.
    if (m_tableWindow != nullptr && core != nullptr && core->m_tableChatManager != nullptr)
        core->m_tableChatManager->CleanAllChat(static_cast<signed char>(m_tableWindow->GetZoneFilter()));
}

void C_TContactPanel::AddChatNotification(C_TChatPanel* window, const QString& name)
{
    // A message that shows in the page at the front counts as read, so it gives no notification.
    if (window == nullptr || (ui.m_chatTabs->currentWidget() == window && window->NewMessageVisible()))
        return;
    const QString key = _ChatKey(window, name);
    if (key.isEmpty())
        return;
    // A closed private chat has no row to count on. GetChat lists it again, with a sound, and so
    // has to come before the row is looked up.
    if (key != kRoomKey && key != kTableKey)
        GetChat(key, true);
    C_TContactWidget* row = _FindChat(key, false);
    if (row == nullptr)
        return;
    const bool first = row->GetNotificationCount() == 0;
    row->AddNotifications();
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > unread chat %1 (%2)").arg(key).arg(row->GetNotificationCount()));
    row->show();
    // Unread chats stand at the top of the list, so it is scrolled there.
    ui.listChat->horizontalScrollBar()->setValue(0);
    ui.listChat->verticalScrollBar()->setValue(0);
    // Going from 0 to 1 changes the row's rank, so it is taken out and inserted again; from 1 to 2
    // it stays where it is. The count has to be raised before this, since _AddSortedChat reads it.
    if (first) {
        _FindChat(key, true);
        _AddSortedChat(row);
    }
    _UpdateChatLayout();
}

void C_TContactPanel::RemoveChatingNotification(C_TChatPanel* window, const QString& name)
{
    const QString key = _ChatKey(window, name);
    if (key.isEmpty())
        return;
    // Without unread messages the row falls back among the read ones. It is taken out first and
    // its count cleared before _AddSortedChat looks for the new place.
    C_TContactWidget* row = _FindChat(key, true);
    if (row == nullptr)
        return;
    row->RemoveNotifications();
    row->show();
    _AddSortedChat(row);
    _UpdateChatLayout();
}

void C_TContactPanel::_TitleTable(const QString& zoneName)
{
    if (m_tableWindow == nullptr)
        return;
    // The window's title is cut to kMaxTableTitle characters plus three dots, while the row below
    // is given the whole name.
    m_tableWindow->setTitle(zoneName.size() > kMaxTableTitle ? zoneName.left(kMaxTableTitle) + QStringLiteral("...")
                                                             : zoneName);
    if (C_TContactWidget* row = _FindChat(kTableKey, false))
        row->setNick(zoneName);
}

void C_TContactPanel::zoneChanged(unsigned char zone)
{
    if (m_tableWindow == nullptr)
        return;
    // The filter decides which lines the table's window shows, and the title follows it. Without a
    // room to ask, the title is empty.
    m_tableWindow->SetZoneFilter(zone);
    const C_TMain* core = C_TMain::getInstance();
    _TitleTable(core != nullptr && core->m_room != nullptr ? core->m_room->GetZoneName(zone) : QString());
}

void C_TContactPanel::SLOT_ZoneNameChange(unsigned char zone, const QString& name)
{
    // Names of other zones than C_TRoom::MyActionZone leave the table's title alone.
    if (m_tableWindow != nullptr && zone == C_TRoom::MyActionZone)
        _TitleTable(name);
}

void C_TContactPanel::roomStarted()
{
    const C_TMain* core = C_TMain::getInstance();
    // At most one zone name means a room with nothing but its floor, hence no table to talk at:
    // the table's window goes. m_tableWindow then stays null until the next room chat is built, so
    // its users test it.
    if (m_tableWindow == nullptr || core == nullptr || core->m_room == nullptr
        || core->m_room->GetZoneNames().size() > 1)
        return;
    C_TChatPanel_Room* table = m_tableWindow;
    _RemoveChat(table, kTableKey);
    m_tableWindow = nullptr;
    table->deleteLater();
}

void C_TContactPanel::roomEnded()
{
    // Index 0 is the contacts tab once ShowContactsTab has inserted it, and the chat tab before
    // that.
    ui.tabWidget->setCurrentIndex(0);
}

void C_TContactPanel::OnTabClick(int index)
{
    // The chats stand at index 1 when the contacts tab is in the bar before them.
    if (index == 1)
        _ShowAllChatRows();
}

void C_TContactPanel::_ToggleChatListShowAll(bool /*all*/)
{
    _ShowAllChatRows();
}

// ----------------------------------------------------------- contact edits

void C_TContactPanel::_CloseCover()
{
    if (m_cover == nullptr)
        return;
    // The page that was in front may have left the stack while the form was open, so it is looked
    // up there before it is shown again.
    if (m_coverPreviousPage != nullptr && ui.m_chatTabs->indexOf(m_coverPreviousPage) >= 0)
        ui.m_chatTabs->setCurrentWidget(m_coverPreviousPage);
    ui.m_chatTabs->removeWidget(m_cover);
    m_cover->disconnect();
    if (m_coverForm != nullptr) {
        m_coverForm->m_ok->disconnect(this);
        m_coverForm->m_edit->m_widget->disconnect(this);
    }
    m_cover->hide();
    // SLOT_OnRename gets here from the form's own button, so the widgets must outlive the current
    // call. The form object holds mere pointers to them and can go at once.
    m_cover->deleteLater();
    m_cover = nullptr;
    m_coverForm.reset();
    m_coverPreviousPage = nullptr;
}

void C_TContactPanel::_TranslateUi()
{
    if (m_cover == nullptr || m_coverForm == nullptr)
        return;
    m_coverForm->m_edit->m_widget->setPlaceholderText(Translated("Saisissez un nouveau pseudo"));
    m_coverForm->m_error_label->setText(Translated("Veuillez saisir un nouveau pseudonyme"));
}

void C_TContactPanel::TriggerContactEdition(const QString& name, e_EditionType type)
{
    switch (type) {
    case EDITION_RENAME: {
        // One rename form at a time: a second edit closes the first, whose widget would otherwise
        // stay in the stack with nothing pointing to it.
        _CloseCover();
        m_cover = new QWidget;
        m_coverForm = std::make_unique<Ui::EditContact>();
        m_coverForm->setupUi(m_cover);
        const C_TMain* core = C_TMain::getInstance();
        const QString nick = core != nullptr && core->m_contactManager != nullptr
                                 ? core->m_contactManager->GetContactNick(name)
                                 : QString();
        // Names from outside: shown as text.
        m_coverForm->m_titleEditContact->setTextFormat(Qt::PlainText);
        m_coverForm->m_address->setTextFormat(Qt::PlainText);
        m_coverForm->m_titleEditContact->setText(nick);
        // SLOT_OnRename reads the contact back from this label, so the text shown here is also
        // what the action names. For the support contact that is its address, not its name.
        m_coverForm->m_address->setText(name == C_TContactWidget::kSupportName ? C_TContactWidget::kSupportAddress
                                                                               : name);
        m_coverForm->m_edit->m_icon->setPixmap(m_editPixmap);
        m_coverForm->m_edit->m_widget->setPlaceholderText(
            QCoreApplication::translate("EditContact", "Saisissez un nouveau pseudo"));
        connect(m_coverForm->m_ok, &QPushButton::pressed, this, &C_TContactPanel::SLOT_OnRename);
        m_coverForm->m_action->hide();
        m_coverForm->m_error_label->hide();
        m_coverForm->m_edit->show();
        // This has to be read before the form becomes the current page, or _CloseCover would have
        // no chat to go back to.
        m_coverPreviousPage = ui.m_chatTabs->currentWidget();
        ui.m_chatTabs->addWidget(m_cover);
        ui.m_chatTabs->setCurrentWidget(m_cover);
        break;
    }
    case EDITION_DELETE: _DeleteContact(name); break;
    case EDITION_CLOSE: _CloseCover(); break;
    default: break;
    }
}

void C_TContactPanel::_DeleteContact(const QString& name)
{
    _SendContactAction(UIACTION_DELETE_CONTACT, name);
    // The form must close before the current page is read, since it may be that page itself;
    // closing it brings back the chat behind it, which is then closed too. The contact's row is
    // not removed here but by RemoveContact or ContactStatus.
    _CloseCover();
    if (auto* shown = qobject_cast<C_TChatPanel*>(ui.m_chatTabs->currentWidget()))
        shown->SLOT_Closed();
}

void C_TContactPanel::SLOT_OnRename()
{
    if (m_coverForm == nullptr)
        return;
    const QString nick = m_coverForm->m_edit->m_widget->text();
    // An empty nick keeps the form open with the error shown, and nothing is sent.
    if (nick.isEmpty()) {
        m_coverForm->m_error_label->setText(
            QCoreApplication::translate("EditContact", "Veuillez saisir un nouveau pseudonyme"));
        m_coverForm->m_error_label->show();
        return;
    }
    // The nick goes first and the contact second, as _SendContactAction expects. The lists keep
    // the old nick until UpdateContact is called.
    _SendContactAction(UIACTION_CONTACT_NICK, nick, m_coverForm->m_address->text());
    _CloseCover();
}

void C_TContactPanel::SLOT_OnDelete()
{
    // This is the contact whose row was last clicked, set by contactChat and by chatChat for a
    // private chat. A chat opened through ChatWithContact does not change it.
    _DeleteContact(m_selectedContact);
}

void C_TContactPanel::SLOT_OnBan()
{
    _CloseCover();
}

void C_TContactPanel::contactEdit(const QString& name)
{
    // The dialog's buttons hide it and do not delete it, so an earlier one may still exist here.
    // As the dialog is not modal, it may even be open, and the new one then takes its place.
    delete m_contactDialog;
    m_contactDialogForm = std::make_unique<Ui::NewEditContact>();
    m_contactDialog = new QDialog(this);
    m_contactDialog->setModal(false);
    m_contactDialogForm->setupUi(m_contactDialog);
    C_TMessageBox::SetTitle(m_contactDialog, m_contactDialog->windowTitle());
    // The name in this field is what the two buttons later read back to tell which contact is
    // meant.
    m_contactDialogForm->m_emailLineEdit->setText(name);
    const C_TMain* core = C_TMain::getInstance();
    m_contactDialogForm->m_pseudoLineEdit->setText(core != nullptr && core->m_contactManager != nullptr
                                                       ? core->m_contactManager->GetContactNick(name)
                                                       : QString());
    connect(m_contactDialogForm->m_ok, &QPushButton::clicked, this, &C_TContactPanel::newEditContactDlgOkClicked);
    connect(m_contactDialogForm->m_deletePushButton, &QPushButton::clicked, this,
            &C_TContactPanel::newEditContactDlgDeleteClicked);
    m_contactDialog->show();
}

void C_TContactPanel::newEditContactDlgOkClicked(bool /*checked*/)
{
    if (m_contactDialog == nullptr || m_contactDialogForm == nullptr)
        return;
    const QString nick = m_contactDialogForm->m_pseudoLineEdit->text();
    // An empty nick, or one longer than kMaxNickLength, sends nothing. The dialog closes in either
    // case.
    if (!nick.isEmpty() && nick.size() <= kMaxNickLength)
        _SendContactAction(UIACTION_CONTACT_NICK, nick, m_contactDialogForm->m_emailLineEdit->text());
    m_contactDialog->hide();
}

void C_TContactPanel::newEditContactDlgDeleteClicked(bool /*checked*/)
{
    if (m_contactDialogForm == nullptr)
        return;
    int id = -1;
    // The answer arrives later, through a slot given as text. Renaming that slot or changing its
    // parameters still compiles, but the answer would no longer arrive.
    C_TTimedMessageBox* box =
        C_TMessageBox::question(this, Translated("Supprimer"),
                                Translated("Supprimer le contact %1").arg(m_contactDialogForm->m_emailLineEdit->text()),
                                id, SLOT(confirmNewEditContactDlgDeleteClicked(int, int)),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 60, this);
    // The question contains the contact's name, which is to be shown as it is and not read as
    // markup.
    box->setTextFormat(Qt::PlainText);
}

void C_TContactPanel::confirmNewEditContactDlgDeleteClicked(int /*id*/, int button)
{
    if (m_contactDialog == nullptr || m_contactDialogForm == nullptr)
        return;
    // Any answer other than Yes sends nothing, and the dialog is hidden after each answer. After
    // Yes the row stays until the core has it removed.
    if (button == QMessageBox::Yes)
        _SendContactAction(UIACTION_DELETE_CONTACT, m_contactDialogForm->m_emailLineEdit->text());
    m_contactDialog->hide();
}
