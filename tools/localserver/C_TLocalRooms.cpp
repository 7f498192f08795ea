#include "C_TLocalRooms.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// A text member that must be there and not empty.
bool Text(const QJsonObject& object, const char* key, const QString& where, QString& value, QString* reason)
{
    value = object.value(QLatin1String(key)).toString().trimmed();
    if (!value.isEmpty())
        return true;
    *reason = where + QStringLiteral(": \"%1\" is missing or empty").arg(QLatin1String(key));
    return false;
}

} // namespace

C_TLocalRooms C_TLocalRooms::BuiltIn()
{
    C_TLocalRooms rooms;
    rooms.m_accounts = {
        {QStringLiteral("ann@corvale.local"), QStringLiteral("corvale"), QStringLiteral("Ann"), 0xA1},
        {QStringLiteral("bob@corvale.local"), QStringLiteral("corvale"), QStringLiteral("Bob"), 0xB2, true},
        {QStringLiteral("cleo@corvale.local"), QStringLiteral("corvale"), QStringLiteral("Cleo"), 0xC3},
    };
    const auto room = [](const QString& id, const QString& name, const QString& code, const QString& package,
                         eKind kind, int owner) {
        S_TRoom made;
        made.id = id;
        made.name = name;
        made.code = code;
        made.package = package;
        made.kind = kind;
        made.owner = owner;
        return made;
    };
    rooms.m_rooms = {
        room(QStringLiteral("1"), QStringLiteral("Salon"), QStringLiteral("SALON1"), QStringLiteral("Sample"),
             eKind::Permanent, 0),
        room(QStringLiteral("2"), QStringLiteral("Atelier"), QStringLiteral("ATELIER2"), QStringLiteral("Sample"),
             eKind::Permanent, 1),
        // Its package is in no catalogue: joining it shows how the client
        // fails when a room's package cannot be had.
        room(QStringLiteral("3"), QStringLiteral("Grenier"), QStringLiteral("GRENIER3"), QStringLiteral("Absent"),
             eKind::Permanent, 2),
        room(QStringLiteral("4"), QStringLiteral("Bureau"), QStringLiteral("BUREAU4"), QStringLiteral("Sample"),
             eKind::Ordinary, 2),
        // Ann's own ordinary room: what a script finds as the user's private room.
        room(QStringLiteral("5"), QStringLiteral("Cabinet"), QStringLiteral("CABINET5"), QStringLiteral("Sample"),
             eKind::Ordinary, 0),
    };
    return rooms;
}

bool C_TLocalRooms::ReadFile(const QString& path, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (Read(file.readAll(), reason))
        return true;
    *reason = path + QStringLiteral(": ") + *reason;
    return false;
}

bool C_TLocalRooms::Read(const QByteArray& json, QString* reason)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        *reason = error.error != QJsonParseError::NoError
                      ? QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset)
                      : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonArray accounts = document.object().value(QStringLiteral("accounts")).toArray();
    const QJsonArray rooms = document.object().value(QStringLiteral("rooms")).toArray();
    if (accounts.isEmpty() || rooms.isEmpty()) {
        *reason = QStringLiteral("\"accounts\" and \"rooms\" must be lists of at least one entry");
        return false;
    }

    QList<S_TAccount> readAccounts;
    QSet<QString> emails;
    QSet<unsigned long long> users;
    for (int index = 0; index < accounts.size(); ++index) {
        const QJsonObject entry = accounts.at(index).toObject();
        const QString where = QStringLiteral("account %1").arg(index + 1);
        S_TAccount account;
        QString id;
        if (!Text(entry, "email", where, account.email, reason)
            || !Text(entry, "password", where, account.password, reason) || !Text(entry, "id", where, id, reason))
            return false;
        // The client refuses shorter ones before asking.
        if (account.password.size() < 6) {
            *reason = where + QStringLiteral(": \"password\" has fewer than 6 characters");
            return false;
        }
        account.nickname = entry.value(QStringLiteral("nickname")).toString().trimmed();
        account.avatar = entry.value(QStringLiteral("avatar")).toBool();
        if (account.nickname.isEmpty())
            account.nickname = account.email.section(QLatin1Char('@'), 0, 0);
        bool ok = false;
        account.user = id.toULongLong(&ok, 16);
        if (!ok || account.user == 0) {
            *reason = where + QStringLiteral(": \"id\" must be a hexadecimal number other than 0");
            return false;
        }
        if (!account.email.contains(QLatin1Char('@')) || emails.contains(account.email.toLower())
            || users.contains(account.user)) {
            *reason = where + QStringLiteral(": its address is no address, or it or its id is taken");
            return false;
        }
        emails.insert(account.email.toLower());
        users.insert(account.user);
        readAccounts << account;
    }

    QList<S_TRoom> readRooms;
    QSet<QString> codes;
    for (int index = 0; index < rooms.size(); ++index) {
        const QJsonObject entry = rooms.at(index).toObject();
        const QString where = QStringLiteral("room %1").arg(index + 1);
        S_TRoom room;
        room.id = QString::number(index + 1);
        QString kind;
        QString owner;
        if (!Text(entry, "name", where, room.name, reason) || !Text(entry, "code", where, room.code, reason)
            || !Text(entry, "kind", where, kind, reason) || !Text(entry, "owner", where, owner, reason)
            || !Text(entry, "package", where, room.package, reason))
            return false;
        if (codes.contains(room.code.toUpper())) {
            *reason = where + QStringLiteral(": the join code \"%1\" is taken").arg(room.code);
            return false;
        }
        codes.insert(room.code.toUpper());
        if (kind == QLatin1String("permanent")) {
            room.kind = eKind::Permanent;
        } else if (kind == QLatin1String("ordinary")) {
            room.kind = eKind::Ordinary;
        } else {
            *reason = where + QStringLiteral(": \"kind\" is \"permanent\" or \"ordinary\"");
            return false;
        }
        const QJsonValue secrecy = entry.value(QStringLiteral("secrecy"));
        if (!secrecy.isUndefined()) {
            const double level = secrecy.toDouble(-1);
            if (!secrecy.isDouble() || level < 0 || level > kMaxSecrecy || level != static_cast<int>(level)) {
                *reason = where + QStringLiteral(": \"secrecy\" is a level from 0 to %1").arg(kMaxSecrecy);
                return false;
            }
            room.secrecy = static_cast<unsigned char>(level);
        }
        const QJsonValue confidential = entry.value(QStringLiteral("confidential"));
        if (!confidential.isUndefined()) {
            if (!confidential.isBool()) {
                *reason = where + QStringLiteral(": \"confidential\" is true or false");
                return false;
            }
            room.confidential = confidential.toBool();
        }
        const QJsonValue duration = entry.value(QStringLiteral("duration"));
        if (!duration.isUndefined()) {
            const double seconds = duration.toDouble(-1);
            if (!duration.isDouble() || seconds < 1 || seconds > kMaxDurationSeconds
                || seconds != static_cast<int>(seconds)) {
                *reason =
                    where + QStringLiteral(": \"duration\" is whole seconds from 1 to %1").arg(kMaxDurationSeconds);
                return false;
            }
            room.duration = static_cast<unsigned int>(seconds);
        }
        const QJsonValue conf = entry.value(QStringLiteral("conf"));
        if (!conf.isUndefined()) {
            if (!conf.isObject()) {
                *reason = where + QStringLiteral(": \"conf\" is an object");
                return false;
            }
            room.conf = conf.toObject();
        }
        room.owner = -1;
        for (int account = 0; account < readAccounts.size(); ++account)
            if (readAccounts.at(account).email.compare(owner, Qt::CaseInsensitive) == 0)
                room.owner = account;
        if (room.owner < 0) {
            *reason = where + QStringLiteral(": its owner \"%1\" is no account").arg(owner);
            return false;
        }
        readRooms << room;
    }
    m_accounts = readAccounts;
    m_rooms = readRooms;
    return true;
}
