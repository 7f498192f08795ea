#pragma once

#include "gui/C_TShieldedPanel.h"
#include "ui_C_TContactPanel.h"

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QPointer>

#include <memory>

class C_TChatInstance;
class C_TChatPanel;
class C_TChatPanel_Private;
class C_TChatPanel_Room;
class C_TContactWidget;
class Vorlequin;

namespace Ui {
class EditContact;
class NewEditContact;
} // namespace Ui

// The user's contacts and chats. The contact list shows one row per contact,
// ordered busy, online, offline, not accepted, each by name; the chat list
// shows one row per open chat (the room, the table, private chats), those
// with unread lines first, and the chosen chat's window below it. Pointer,
// wheel and touch input on the panel never reaches what lies behind it.
class C_TContactPanel : public C_TShieldedPanel
{
    Q_OBJECT

public:
    // A row's status: a contact's presence, or the kind of a chat row.
    enum e_RowStatus : int
    {
        STATUS_UNKNOWN = 0,
        STATUS_ONLINE = 1,
        STATUS_OFFLINE = 2,
        STATUS_BUSY = 3,
        STATUS_NOT_ACCEPTED = 4,
        STATUS_ROOM_CHAT = 5,
        STATUS_TABLE_CHAT = 6,
        STATUS_PRIVATE_CHAT = 7,
    };
    enum e_EditionType : int
    {
        EDITION_RENAME = 0,
        EDITION_DELETE = 1,
        EDITION_CLOSE = 2,
    };
    // The keys of the room's two chat rows; a private row's key is the
    // contact's address.
    static const QString kRoomKey;
    static const QString kTableKey;
    static constexpr int kMaxNickLength = 32;
    static constexpr int kMaxTableTitle = 20;
    // The height of a chat row in the list's size.
    static constexpr int kChatRowStep = 37;

    C_TContactPanel(QWidget* parent, I_TAdminGUI* mainWindow);
    ~C_TContactPanel() override;

    // Rename-editor pixmap, then the icons of the statuses 0 (and 4), 1, 2,
    // 3, 5, 6 and 7.
    void setupIcons(const QPixmap& edit, const QIcon& unknown, const QIcon& online, const QIcon& offline,
                    const QIcon& busy, const QIcon& room, const QIcon& table, const QIcon& privateChat);
    const QIcon& _GetIconByStatus(int status) const;
    void retranslateUi();
    void SetVisible(bool visible) override;
    void ShowSettings();
    void HideSettings();
    bool SettingsVisible() const { return ui.stackedAdmin->currentIndex() != 0; }
    void ShowContacts();
    // The contacts tab beside the chats tab, where nothing else shows the
    // contact list.
    void ShowContactsTab();

    // The signed-in user's address: never a contact, never a chat.
    void SetOwnContactName(const QString& name) { m_ownContactName = name; }
    const QString& GetOwnContactName() const { return m_ownContactName; }
    const QString& GetSelectedContact() const { return m_selectedContact; }

    // The contact list, fed by the core.
    void SetContactList(const QStringList& list);
    void AutoContactAdd(const QString& name);
    void AskContactAdd(const QString& /*name*/) {}
    void UpdateContact(const QString& name, const QString& nick);
    void RemoveContact(const QString& name);
    void ContactStatus(const QString& name, int status);
    C_TContactWidget* FindContact(const QString& name, bool take);
    C_TContactWidget* NewContactWidget(bool contactRow, int status, const QIcon& icon, const QString& nick,
                                       const QString& name);
    void AddSortedContact(C_TContactWidget* row, bool flag = false);
    void AddItemContact(int index, C_TContactWidget* row);
    void SortContacts();
    void AlternateColorContacts();
    void ClearContacts();
    // A contact request answered in its chat: the chat goes either way; an
    // acceptance adds the requester's row, and either answer reaches the core.
    void answerAdd(C_TChatPanel* window, bool accept, const QString& name);
    // The rows in display order.
    QList<C_TContactWidget*> ContactRows() const;
    QList<C_TContactWidget*> ChatRows() const;

    // Chats.
    C_TChatPanel* GetChat(const QString& name, bool playSound);
    C_TChatPanel* BuildAChatUI(C_TChatInstance* chat, bool flag, const QString& name);
    void ChatWithContact(unsigned long long userId);
    void ChatWithContact(const QString& name);
    void ShowRoomChat();
    void ShowTableChat();
    void RemoveRoomChat();
    void AddChatNotification(C_TChatPanel* window, const QString& name);
    void RemoveChatingNotification(C_TChatPanel* window, const QString& name);
    void _ToggleChatListShowAll(bool all);
    C_TChatPanel_Room* GetRoomWindow() const { return m_roomWindow; }
    C_TChatPanel_Room* GetTableWindow() const { return m_tableWindow; }
    C_TChatPanel_Private* GetPrivateWindow(unsigned long long userId) const { return m_privateWindows.value(userId); }
    bool _ChatExists(C_TChatPanel* window) const { return m_pages.contains(window); }
    C_TContactWidget* _FindChat(const QString& name, bool take);

    // Renaming and deleting contacts.
    void TriggerContactEdition(const QString& name, e_EditionType type);
    QWidget* GetCover() const { return m_cover; }
    const Ui::EditContact* GetCoverForm() const { return m_coverForm.get(); }
    QDialog* GetContactDialog() const { return m_contactDialog; }
    const Ui::NewEditContact* GetContactDialogForm() const { return m_contactDialogForm.get(); }

    Ui::ContactPanel ui;

signals:
    // The main window plays this sound effect.
    void SoundEffectAsked(int effect);

public slots:
    // Click focus only, so the Tab key never stops inside the tree.
    void removeTabFocus(QObject* root);
    void helpClick();
    void addContact();
    C_TChatPanel* NewChat(qint64 chatId, qint64 owner, const QString& name);
    void chatChat(const QString& name);
    void chatClose(const QString& name);
    void contactChat(const QString& name);
    void contactInvite(const QString& name);
    void contactEdit(const QString& name);
    void ShowChatList();
    void OnTabClick(int index);
    void DeleteRoomChat();
    void DeleteTableChat();
    void zoneChanged(unsigned char zone);
    void roomStarted();
    void roomEnded();
    void SLOT_ZoneNameChange(unsigned char zone, const QString& name);
    void SLOT_OnRename();
    void SLOT_OnDelete();
    void SLOT_OnBan();
    void newEditContactDlgOkClicked(bool checked);
    void newEditContactDlgDeleteClicked(bool checked);
    void confirmNewEditContactDlgDeleteClicked(int id, int button);

private:
    void _AddOrUpdateChat(C_TChatPanel* window, int status, const QString& nick, const QString& name);
    void _AddSortedChat(C_TContactWidget* row, bool flag = false);
    void _AddItemChat(int index, C_TContactWidget* row);
    void _RemoveChat(C_TChatPanel* window, const QString& name);
    void _SetCurrentChat(C_TChatPanel* window, const QString& name);
    void _UpdateChatLayout();
    void _AlternateColorChats();
    void _ShowAllChatRows();
    void _RebuildPages();
    // The key of a window's row: "Room", "Table", or the name given.
    QString _ChatKey(C_TChatPanel* window, const QString& name) const;
    void _TitleTable(const QString& zoneName);
    void _CloseCover();
    void _LogRowPlace(C_TContactWidget* row);
    void _TranslateUi();
    // The delete step shared by the rename cover, the core and the dialog.
    void _DeleteContact(const QString& name);
    void _SendContactAction(unsigned short id, const QString& first, const QString& second = QString());
    void _EnableMediaPolling(bool enabled);
    void _PostScriptEvent(int type, unsigned long long id = 0);

    Vorlequin* m_vorlequin = nullptr;
    QPixmap m_editPixmap;
    QIcon m_statusIcons[8];
    QString m_ownContactName;
    QString m_selectedContact;
    QMap<C_TChatPanel*, int> m_pages;
    QMap<unsigned long long, C_TChatPanel_Private*> m_privateWindows;
    C_TChatPanel_Room* m_roomWindow = nullptr;
    C_TChatPanel_Room* m_tableWindow = nullptr;

    QWidget* m_cover = nullptr;
    std::unique_ptr<Ui::EditContact> m_coverForm;
    QWidget* m_coverPreviousPage = nullptr;
    QPointer<QDialog> m_contactDialog;
    std::unique_ptr<Ui::NewEditContact> m_contactDialogForm;
};
