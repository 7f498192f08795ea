/*
 * Takes a room from its list of zones to finished PDFs and chat texts. The constructor turns the
 * zones into a list of PDF writers; Export then settles the logo and the chat file names and leads
 * the writers one after another through start, table image, documents, chat lines and end. A
 * folder or PDF that cannot be created turns the result false but does not stop the run. Room,
 * documents and chat are reached through hooks in one shared static, and a hook that is not set
 * skips its step or falls back to a default. Export releases its writers, so an exporter serves
 * one export.
 */
#include "file/C_TPermaRoomExporter.h"

#include "file/C_TPDFWritePermanentRoom.h"
#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "network/C_TKessaCache.h"
#include "network/C_TVorlBE.h"
#include "network/S_TRooms.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QFile>

#include <vector>

namespace {

C_TPermaRoomExporter::S_THooks& PermaRoomExporterHooks()
{
    static C_TPermaRoomExporter::S_THooks hooks;
    return hooks;
}

const QString kListSeparator = QStringLiteral("#|:|~");
constexpr unsigned char kWholeRoom = 255;
// What the room chat's file name adds after the prefix, at most.
constexpr int kChatFileNameBytes = 64;

void Progress(long long value, const QString& text)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_SAVE_PROGRESS, value, text);
}

} // namespace

void C_TPermaRoomExporter::SetHooks(const S_THooks& hooks)
{
    PermaRoomExporterHooks() = hooks;
}

const C_TPermaRoomExporter::S_THooks& C_TPermaRoomExporter::GetHooks()
{
    return PermaRoomExporterHooks();
}

QString C_TPermaRoomExporter::SafeZoneName(const QString& zoneName)
{
    QString name = zoneName;
    for (const QChar c : {QChar('/'), QChar('\\'), QChar('*'), QChar('"'), QChar('<'), QChar('|'), QChar('>'),
                          QChar('?'), QChar('\n'), QChar('\r')})
        name.remove(c);
    name = name.left(256).trimmed();
    // Dots go after the separators: "../Hall" has become "..Hall" by now and ends as "Hall".
    // Removing dots can lay bare a space, as in ". Hall", hence the second trim.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.trimmed();
}

C_TPermaRoomExporter::C_TPermaRoomExporter(const QString& folder, const QString& name, const QString& note)
    : m_folder(folder)
    , m_name(name)
{
    LOG1(QStringLiteral("C_TPermaRoomExporter() > ") + folder);
    const QMap<unsigned char, QString> zones =
        PermaRoomExporterHooks().zones ? PermaRoomExporterHooks().zones() : QMap<unsigned char, QString>();
    // Fewer than two zones give a single writer with the room's plain name and the note, rid of
    // control character 7. Its table is the only zone's number, or 255 when there is no zone or no
    // hook.
    if (zones.size() < 2) {
        QString cleanNote = note;
        cleanNote.remove(QChar(7));
        auto writer = std::make_unique<C_TPDFWritePermanentRoom>(folder, name, cleanNote);
        writer->SetTable(zones.isEmpty() ? kWholeRoom : zones.firstKey());
        m_writers.push_back(std::move(writer));
        return;
    }
    // QMap walks its keys in ascending order, so the PDFs and their progress indexes follow the
    // zone numbers. Zone 3 named "A/B" in the room "Board" gives "Board - AB" with table 3. These
    // writers get an empty note.
    for (auto it = zones.cbegin(); it != zones.cend(); ++it) {
        auto writer = std::make_unique<C_TPDFWritePermanentRoom>(
            folder, name + QStringLiteral(" - ") + SafeZoneName(it.value()), QString());
        writer->SetTable(it.key());
        m_writers.push_back(std::move(writer));
    }
}

// Defined here because destroying the unique_ptrs needs the complete writer type, which the header
// only declares.
C_TPermaRoomExporter::~C_TPermaRoomExporter() = default;

QString C_TPermaRoomExporter::RoomLogoFile()
{
    S_TRooms room;
    if (!PermaRoomExporterHooks().roomDescription || !PermaRoomExporterHooks().roomDescription(room)
        || room.m_id.isEmpty())
        return QString();
    // The backend's answer names the room again: the room's own id is kept.
    const QString id = room.m_id;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // The call fills the same room object, so the logo hash compared below is the one it holds
    // afterwards. Without a backend nothing is compared or fetched, and the cache answers with
    // what it has.
    if (backend != nullptr)
        backend->RoomInfo(id, room);
    C_TKessaCache* cache = C_TKessaCache::getInstance();
    if (cache == nullptr)
        return QString();
    // Only a differing hash costs a download. When that fails, with an answer other than 0,
    // nothing is added and the cache is still asked for its file.
    if (backend != nullptr && cache->GetRoomLogoPDFHash(id) != room.m_pdfLogoSha) {
        QByteArray bytes;
        // The cache keeps only bytes that decode as an image.
        if (backend->RoomLogoPDF(id, bytes) == 0)
            cache->AddRoomLogoPDF(id, bytes, room.m_pdfLogoSha);
    }
    return cache->GetRoomLogoPDFFile(id);
}

QString C_TPermaRoomExporter::FreeChatPrefix(const QString& prefix)
{
    const auto& chatFile = PermaRoomExporterHooks().chatFile;
    if (!chatFile)
        return prefix;
    QString free = prefix;
    // Each try is built from the given prefix, not from the previous try, so the numbers do not
    // pile up: when the files of "Board" and "Board (2)" exist, the result is "Board (3)".
    for (int number = 2; number <= 9999 && FileExists(chatFile(free)); ++number)
        free = prefix + QStringLiteral(" (") + QString::number(number) + QStringLiteral(")");
    if (free != prefix)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + chatFile(prefix)
                    + QStringLiteral(" exists already: kept, this chat is ") + chatFile(free));
    return free;
}

bool C_TPermaRoomExporter::Export()
{
    bool written = true;
    if (!ForceDirectory(m_folder)) {
        LOG_ERROR(QStringLiteral("C_TPermaRoomExporter::Export() > cannot create path ") + m_folder);
        written = false;
    }
    {
        QFile test(m_folder + QStringLiteral("test"));
        if (!test.open(QIODevice::WriteOnly)) {
            LOG_ERROR(QStringLiteral("C_TPermaRoomExporter::Export() > cannot create test file in ") + m_folder);
            written = false;
        }
        test.close();
        test.remove();
    }
    const int count = static_cast<int>(m_writers.size());
    Progress(2, QStringLiteral("0") + kListSeparator + QString::number(count));
    const QString logo = RoomLogoFile();
    // The chat's files of this export are named before any is written: a
    // single table's lines go to the room's file a second time.
    const QString roomChat =
        FreeChatPrefix(m_folder + C_TPDFWritePermanentRoom::FileSafeName(m_name, kChatFileNameBytes));
    // Runs parallel to m_writers, so index i below means the same table in both. A writer bearing
    // the room's name takes roomChat without a search of its own.
    std::vector<QString> tableChats;
    for (const auto& writer : m_writers)
        tableChats.push_back(writer->GetName() == m_name ? roomChat
                                                         : FreeChatPrefix(m_folder
                                                                          + C_TPDFWritePermanentRoom::FileSafeName(
                                                                              writer->GetName(), kChatFileNameBytes)));
    // The lines addressed to the whole room, under the room's name.
    if (PermaRoomExporterHooks().exportChat)
        PermaRoomExporterHooks().exportChat(roomChat, kWholeRoom);

    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
    for (int i = 0; i < count; ++i) {
        C_TPDFWritePermanentRoom* writer = m_writers[static_cast<size_t>(i)].get();
        writer->SetLogoFile(logo);
        if (!writer->Start())
            written = false;
        // Without a display the writer gets a null pixmap and still goes through its remaining
        // steps.
        const QPixmap table =
            display != nullptr ? display->PaintTableToPixmap(0, 0, writer->GetTable(), count > 1) : QPixmap();
        writer->screenTable(table);
        if (PermaRoomExporterHooks().exportItems)
            PermaRoomExporterHooks().exportItems(writer, i);
        // A lone writer asks for the lines of the whole room, even when its zone has a number of
        // its own.
        if (PermaRoomExporterHooks().exportChat)
            PermaRoomExporterHooks().exportChat(tableChats[static_cast<size_t>(i)],
                                                count > 1 ? writer->GetTable() : kWholeRoom);
        writer->End();
        // Frees this table's writer before the next one starts. The slot stays null, so the loops
        // over m_writers cannot run a second time.
        m_writers[static_cast<size_t>(i)].reset();
    }
    Progress(count + 3, QStringLiteral("0") + kListSeparator + QStringLiteral("0"));
    LOG1(QStringLiteral("C_TPermaRoomExporter() > END."));
    return written;
}
