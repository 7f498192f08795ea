/*
 * Sends the room's chat lines through the installed hooks, keeps them in the local history and
 * moves them to and from files. Saving and exporting both take a copy of the recent lines, newest
 * first, and walk it backwards so that the file reads oldest first. Loading turns a saved file
 * into a record for the other participants. Folder arguments are joined to the file names as they
 * are, so they must end with a separator.
 */
#include "contacts/C_TRoomChat.h"

#include "contacts/C_TChatManager.h"
#include "global/I_TCore.h"
#include "global/S_TAllChat.h"
#include "global/ScriptEventTypes.h"
#include "synch/C_TSynchChat.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QFile>

#include <cjson/cJSON.h>

#include <memory>

namespace {

const QString kSaveName = QStringLiteral("chat.txt");

QByteArray Printed(const C_TChatLine& line)
{
    // The tree belongs to this function and goes with the pointer; the printed text is a separate
    // cJSON allocation, freed by hand once its bytes are copied. A failed print gives an empty
    // array.
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> json(line.Serialize(), &cJSON_Delete);
    char* printed = cJSON_Print(json.get());
    QByteArray bytes(printed != nullptr ? printed : "");
    cJSON_free(printed);
    return bytes;
}

} // namespace

C_TRoomChat::C_TRoomChat(unsigned long long owner, QObject* parent)
    : C_TChatInstance(owner, parent)
{
    SetRoomChat();
}

QString C_TRoomChat::ExportFileName()
{
    return QCoreApplication::translate("ChatClass", "chatfilename.txt");
}

bool C_TRoomChat::Save(const QString& folder)
{
    return SaveHistory(*GetHistory(), folder);
}

bool C_TRoomChat::SaveHistory(const C_TChatHistory& history, const QString& folder)
{
    const QString path = folder + kSaveName;
    // The limit counts lines of every type and the type filter comes after it: if 40 of the 1000
    // lines are no messages, 960 are saved.
    const QList<C_TChatLine> lines = history.CopyRecent(kMaxSavedLines);
    QByteArray bytes("[\n");
    bool first = true;
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).m_type != C_TChatLine::MESSAGE)
            continue;
        // The separator precedes every message but the first one written. An index test would go
        // wrong here, since skipped lines may stand at either end. Without messages the result is
        // still a valid, empty JSON array.
        if (!first)
            bytes += ",\n";
        bytes += Printed(lines.at(i));
        first = false;
    }
    bytes += "\n]";
    if (!WriteWholeFile(path, bytes)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write ") + path);
        return false;
    }
    // Reached only after a successful write, so a failed file is never added to the save. Without
    // a core the file still counts as saved.
    if (I_TCore* core = I_TCore::getInstance())
        core->AddFileHashToCurrentSave(path);
    return true;
}

bool C_TRoomChat::Export(const QString& folder, unsigned char zone)
{
    const QList<C_TChatLine> lines = GetHistory()->CopyRecent(kMaxSavedLines);
    // The zone must match exactly: 255 selects the lines stored with 255, not those of every zone.
    // Unlike the save, the line's type plays no part.
    const auto exportable = [zone](const C_TChatLine& line) { return !line.m_msg.isEmpty() && line.m_zone == zone; };
    // Nothing to export counts as success, and no file is created or replaced.
    if (std::none_of(lines.cbegin(), lines.cend(), exportable))
        return true;
    const QString path = folder + ExportFileName();
    C_TChatManager* manager = C_TChatManager::getInstance();
    QByteArray bytes;
    for (int i = lines.size() - 1; i >= 0; --i) {
        const C_TChatLine& line = lines.at(i);
        if (!exportable(line))
            continue;
        const QString nick = manager != nullptr ? manager->GetMemeberNick(line.m_uid) : C_TChatManager::UnknownNick();
        bytes += (line.m_time.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral(" - ") + nick
                  + QStringLiteral(" > ") + line.m_msg)
                     .toUtf8();
        if (i > 0)
            bytes += "\r\n";
    }
    if (!WriteWholeFile(path, bytes)) {
        LOG_ERROR(QStringLiteral("C_TRoomChat::Save() > cannot open ") + path);
        return false;
    }
    return true;
}

S_TAllChat* C_TRoomChat::Load(const QString& folder)
{
    QFile file(folder + kSaveName);
    if (!file.exists())
        return nullptr;
    C_TSynchChat synch;
    // A missing file and an unreadable one both answer null, so the caller cannot tell them apart.
    if (!GetHistory()->LoadFile(file, &synch))
        return nullptr;
    auto* message = new S_TAllChat();
    message->m_buff = synch.Serialize();
    // The sender is left out because its own history has just done the loading.
    message->m_deliveryFilter = S_TMessage::DeliverAllButSender;
    return message;
}

void C_TRoomChat::SendChatMessage(const QString& text, unsigned char zone)
{
    if (_hooks.sendRoomText)
        _hooks.sendRoomText(zone, text);
    C_TDatetime now(NowUtc());
    // The user's line is entered here at once, with the local UTC time, whether or not a send hook
    // is installed. Without an id hook it is filed under user 0.
    AddMessage(_hooks.myRoomUserID ? _hooks.myRoomUserID() : 0, text, now, zone);
}

void C_TRoomChat::SendNewMessageEvent() const
{
    I_TCore* core = I_TCore::getInstance();
    if (C_TEventManager* events = core != nullptr ? core->EventManager() : nullptr)
        events->AddEvent(S_TEvent(S_TEvent::ChatRoomReceive));
}

void C_TRoomChat::ClearHistory(unsigned char zone)
{
    // The signal comes after the lines are gone, so a directly connected view that reads the
    // history again finds it cleared. It carries no zone.
    GetHistory()->Clear(zone);
    emit Clear();
}
