#include "zek/C_ZEKRoomItem.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "network/C_TKessaCache.h"
#include "network/C_TVorlBE.h"
#include "utils/OsServices.h"
#include "zek/C_ZEKRoomList.h"
#include "zek/I_TScriptServices.h"
#include "zek/ZEK.h"
#include "zek/ZEKListAccess.h"

#include <QDateTime>
#include <QUrl>

namespace {

constexpr int kPermanentRoom = 1;

// The account and room administration pages' host.
QString WebLinkHost()
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr ? core->GetConf(QStringLiteral("WebLinkHost")) : QString();
}

} // namespace

C_ZEKStringList C_ZEKRoomItem::GetSessionUsersID()
{
    C_ZEKStringList keys;
    for (const s_TRoomUser& user : m_room.m_sessionUsers)
        keys.append(user.m_userKey);
    return keys;
}

C_ZEKStringList C_ZEKRoomItem::GetSessionUsersName()
{
    C_ZEKStringList names;
    for (const s_TRoomUser& user : m_room.m_sessionUsers)
        names.append(user.m_nickname);
    return names;
}

C_ZEKStringList C_ZEKRoomItem::GetSessionUsersAvatar()
{
    C_ZEKStringList avatars;
    for (const s_TRoomUser& user : m_room.m_sessionUsers)
        avatars.append(user.m_avatarFile);
    return avatars;
}

int C_ZEKRoomItem::GetSessionUsersCount()
{
    return m_room.m_kind == kPermanentRoom ? m_room.m_userCount - 1 : m_room.m_userCount;
}

QString C_ZEKRoomItem::GetResFile()
{
    const C_TKessaCache* cache = C_TKessaCache::getInstance();
    return cache != nullptr ? cache->GetRoomLogoFile(m_room.m_id) : QString();
}

bool C_ZEKRoomItem::Join(const QString& packageKey, const QString& password)
{
    I_TScriptServices::Get()->JoinRoom(m_room, packageKey, password, m_text);
    return true;
}

QString C_ZEKRoomItem::CreateLink(const QString& begin, int seconds, const QString& comment)
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr)
        return QString();
    // An unreadable begin gives an invalid date: both ends then go out empty
    // and the backend decides.
    const QDateTime start = QDateTime::fromString(begin, QStringLiteral("yyyy.MM.dd hh:mm"));
    const QDateTime end = start.addSecs(seconds);
    QString link;
    const int result = backend->RoomCreateLink(m_room.m_id, comment, start, false, end, link);
    if (result != 0) {
        if (I_TCore* core = I_TCore::getInstance())
            core->CoreCallToGUI(CORE_MSG_ROOM_LINK, result, QString());
        return QString();
    }
    return QStringLiteral("https://") + WebLinkHost() + QStringLiteral("/weblink?link=%1").arg(link);
}

bool C_ZEKRoomItem::OpenAdmin()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    QString token;
    if (backend == nullptr || backend->GetHalvernToken(token) != 0)
        return false;
    // The token and the room id each stay one path segment, whatever they hold.
    const QString address = QStringLiteral("https://") + WebLinkHost() + QStringLiteral("/authtokeneditroom/")
                            + QString::fromLatin1(QUrl::toPercentEncoding(token)) + QLatin1Char('/')
                            + QString::fromLatin1(QUrl::toPercentEncoding(m_room.m_id));
    OsOpenUrl(QUrl(address));
    return true;
}

void C_ZEKRoomItem::Refresh()
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->RoomInfo(QString(m_room.m_id), m_room);
}

void C_ZEKRoomItem::RegisterZEKClass()
{
    using Item = C_ZEKRoomItem;
    ZEK::Class<Item> item("RoomItem");
    item.constructor<Item()>();
    item.set("GetID", &Item::GetID)
        .set("GetName", &Item::GetName)
        .set("GetDescription", &Item::GetDescription)
        .set("GetDescription2", &Item::GetDescription2)
        .set("GetDescription3", &Item::GetDescription3)
        .set("GetPosx", &Item::GetPosx)
        .set("GetPosy", &Item::GetPosy)
        .set("GetPosz", &Item::GetPosz)
        .set("GetCity", &Item::GetCity)
        .set("GetCountry", &Item::GetCountry)
        .set("GetLanguage", &Item::GetLanguage)
        .set("GetOpener", &Item::GetOpener)
        .set("GetActive", &Item::GetActive)
        .set("GetEnterer", &Item::GetEnterer)
        .set("GetOwner", &Item::GetOwner)
        .set("GetAdmin", &Item::GetAdmin)
        .set("GetAnimator", &Item::GetAnimator)
        .set("GetLinkCreator", &Item::GetLinkCreator)
        .set("GetSessionID", &Item::GetSessionID)
        .set("GetSessionPackage", &Item::GetSessionPackage)
        .set("GetSessionUsers", &Item::GetSessionUsersID)
        .set("GetSessionUsersName", &Item::GetSessionUsersName)
        .set("GetSessionUsersAvatar", &Item::GetSessionUsersAvatar)
        .set("GetSessionUsersCount", &Item::GetSessionUsersCount)
        .set("GetCatalogs", &Item::GetCatalogs)
        .set("GetResFile", &Item::GetResFile)
        .set("GetKind", &Item::LuaGetKind)
        .set("GetOption", &Item::GetOption)
        .set("SetID", &Item::KeepRecord<const QString&>)
        .set("SetName", &Item::KeepRecord<const QString&>)
        .set("SetDescription", &Item::KeepRecord<const QString&>)
        .set("SetDescription2", &Item::KeepRecord<const QString&>)
        .set("SetDescription3", &Item::KeepRecord<const QString&>)
        .set("SetResFile", &Item::KeepRecord<const QString&>)
        .set("SetPosx", &Item::KeepRecord<const QString&>)
        .set("SetPosy", &Item::KeepRecord<const QString&>)
        .set("SetPosz", &Item::KeepRecord<const QString&>)
        .set("SetCity", &Item::KeepRecord<const QString&>)
        .set("SetCountry", &Item::KeepRecord<const QString&>)
        .set("SetLanguage", &Item::KeepRecord<const QString&>)
        .set("SetOpener", &Item::KeepRecord<bool>)
        .set("SetActive", &Item::KeepRecord<bool>)
        .set("SetEnterer", &Item::KeepRecord<>)
        .set("SetOwner", &Item::KeepRecord<>)
        .set("SetSessionID", &Item::KeepRecord<const QString&>)
        .set("SetSessionPackage", &Item::KeepRecord<const QString&>)
        .set("SetSessionUsers", &Item::KeepRecord<C_ZEKStringList>)
        .set("SetSessionUsersName", &Item::KeepRecord<C_ZEKStringList>)
        .set("SetSessionUsersAvatar", &Item::KeepRecord<C_ZEKStringList>)
        .set("SetSessionUsersCount", &Item::KeepRecord<int>)
        .set("SetCatalogs", &Item::KeepRecord<C_ZEKStringList>)
        .set("SetOption", &Item::SetOption)
        .set("Join", &Item::Join)
        .set("CreateLink", &Item::CreateLink)
        .set("OpenAdmin", &Item::OpenAdmin)
        .set("Refresh", &Item::Refresh)
        .set("NeedPassword", &Item::NeedPassword);

    using Base = QList<C_ZEKRoomItem>;
    using Access = ZEK::Private::ListAccess<C_ZEKRoomItem>;
    using Growth = ZEK::Private::S_TListGrowth<C_ZEKRoomList, C_ZEKRoomItem>;
    ZEK::Class<C_ZEKRoomList> list("RoomList");
    list.constructor<C_ZEKRoomList()>();
    list.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKRoomList, C_ZEKRoomItem, int>(&C_ZEKRoomList::get));
    list.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKRoomList, void, int, const C_ZEKRoomItem&>(&C_ZEKRoomList::set));
    list.inherits<Base>()
        .set("at", &Access::view)
        .set("takefirst", &Growth::takeFirst)
        .set("append", &Growth::append)
        .set("clear", &Growth::clear)
        .set("empty", &Base::empty)
        .set("length", &Base::length)
        .set("size", &Base::size)
        .set("takelast", &Growth::takeLast);
}
