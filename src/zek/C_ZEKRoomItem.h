#pragma once

#include "network/S_TRooms.h"
#include "zek/C_ZEKStringList.h"
#include "zek/ZEKInstance.h"

#include <QString>

// A room directory entry as scripts and the room keep it ("RoomItem"): the
// backend's room record plus an option text (the package's start argument
// when the entry is joined; inside the join, the invitation link). A plain
// value, copied in and out.
//
// The getters are not const on purpose: the read-only view a room list's
// "at" gives must refuse every method, and the binder lets a read-only
// object reach const methods. Scripts read an entry through a copy. An entry
// tells the views of it when it dies (its list cleared or collected), so a
// view kept longer reads as no entry at all.
class C_ZEKRoomItem : public ZEK::Tracked
{
public:
    C_ZEKRoomItem() = default;
    explicit C_ZEKRoomItem(const S_TRooms& room, const QString& option = QString())
        : m_room(room)
        , m_text(option)
    {
    }
    ~C_ZEKRoomItem() override = default;
    C_ZEKRoomItem(const C_ZEKRoomItem&) = default;
    C_ZEKRoomItem& operator=(const C_ZEKRoomItem&) = default;

    QString GetID() { return m_room.m_id; }
    QString GetName() { return m_room.m_name; }
    QString GetDescription() { return m_room.m_description; }
    QString GetDescription2() { return m_room.m_description2; }
    QString GetDescription3() { return m_room.m_description3; }
    QString GetPosx() { return m_room.m_posx; }
    QString GetPosy() { return m_room.m_posy; }
    QString GetPosz() { return m_room.m_posz; }
    QString GetCity() { return m_room.m_city; }
    QString GetCountry() { return m_room.m_country; }
    QString GetLanguage() { return m_room.m_language; }
    bool GetOpener() { return m_room.m_opener; }
    bool GetActive() { return m_room.m_active; }
    bool GetEnterer() { return m_room.m_enterer; }
    bool GetOwner() { return m_room.m_owner; }
    bool GetAdmin() { return m_room.m_admin; }
    bool GetAnimator() { return m_room.m_animator; }
    bool GetLinkCreator() { return m_room.m_linkCreator; }
    bool NeedPassword() { return m_room.m_needPassword; }
    QString GetSessionID() { return m_room.m_sessionId; }
    QString GetSessionPackage() { return m_room.m_sessionPackage; }
    int LuaGetKind() { return m_room.m_kind; }
    QString GetOption() { return m_text; }
    // The three user lists have one position per listed user, in the
    // record's order; a user without a cached avatar has an empty name.
    C_ZEKStringList GetSessionUsersID();
    C_ZEKStringList GetSessionUsersName();
    C_ZEKStringList GetSessionUsersAvatar();
    // A permanent room (kind 1) lists its keeper among its users: he is not counted.
    int GetSessionUsersCount();
    C_ZEKStringList GetCatalogs() { return C_ZEKStringList(m_room.m_catalogs); }
    // The cached logo's file; empty when the cache holds none.
    QString GetResFile();

    void SetOption(const QString& option) { m_text = option; }

    // Hands the record, the package key and the password to the core, which
    // joins on a later tick; the option becomes the package's start
    // argument. True at once: the join reports through the core's messages.
    bool Join(const QString& packageKey, const QString& password);
    // An invitation link valid from begin ("yyyy.MM.dd hh:mm", local time)
    // for seconds; empty, after core message 93, when the backend refuses.
    QString CreateLink(const QString& begin, int seconds, const QString& comment);
    // Opens the room's administration page; false when no temporary token came.
    bool OpenAdmin();
    // Refills the record from the backend; a failed request keeps it.
    void Refresh();

    // Registers "RoomItem" and "RoomList".
    static void RegisterZEKClass();

    S_TRooms m_room;
    QString m_text;

private:
    // The directory's records change only through the backend: the setters
    // scripts see take their value and keep the record as it is.
    template <class... A>
    void KeepRecord(A...)
    {
    }
};
