#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class C_TPDFWritePermanentRoom;
class I_TPDFExporter;
struct S_TRooms;

// Exports the current room into a folder: one summary PDF per table (zone)
// of the room, each with the image of its table and the table's documents,
// and the room chat's lines of the whole room and of each table as texts.
// A room of fewer than two zones gives one PDF named after the room; each
// zone of a larger room gets "<name> - <zone name>". GUI thread only.
class C_TPermaRoomExporter
{
public:
    // Reaches the room, the item table and the core above this layer.
    struct S_THooks
    {
        // The room's zones: number and name.
        std::function<QMap<unsigned char, QString>()> zones;
        // The room's directory entry, as the room keeps it; false without a room.
        std::function<bool(S_TRooms&)> roomDescription;
        // Pours the table's documents into the exporter; index numbers the
        // progress messages.
        std::function<bool(I_TPDFExporter*, int)> exportItems;
        // Writes the room chat's lines of that table beside the PDFs, in a
        // file named after the prefix.
        std::function<bool(const QString& prefix, unsigned char table)> exportChat;
        // The file exportChat writes for the prefix.
        std::function<QString(const QString& prefix)> chatFile;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TPermaRoomExporter(const QString& folder, const QString& name, const QString& note);
    ~C_TPermaRoomExporter();
    C_TPermaRoomExporter(const C_TPermaRoomExporter&) = delete;
    C_TPermaRoomExporter& operator=(const C_TPermaRoomExporter&) = delete;

    // Writes the PDFs; false when the folder cannot be written or a PDF
    // cannot be created (the others are still written).
    bool Export();
    // The file name a zone name gives: path characters and line breaks
    // removed, at most 256 characters, no outer white space, no leading dots.
    static QString SafeZoneName(const QString& zoneName);

private:
    // The room's PDF logo in the cache, fetched again when the backend
    // announces another one; empty when none.
    QString RoomLogoFile();
    // The prefix under which the chat's lines are written: the one given,
    // or, while an earlier export's chat file has its name, the prefix with
    // the next free " (2)", " (3)"...: that file is the person's and stays.
    static QString FreeChatPrefix(const QString& prefix);

    std::vector<std::unique_ptr<C_TPDFWritePermanentRoom>> m_writers;
    QString m_folder;
    QString m_name;
};
