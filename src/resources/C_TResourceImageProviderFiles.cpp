/*
 * Runs the shared-file side of the provider, from an owner's offer to the copy written in a
 * downloader's export folder. m_filePackets holds one holder per id, and its kind tells the two
 * roles apart: a sender holder belongs to the owner, the other kind collects a download. An offer
 * is announced, the announcement prepares an empty receiver at the other end, and content moves
 * only after DownloadFile asks for it. Requests reaching the owner put holders in m_uploadQueue,
 * which keeps bare pointers, so a sender holder has to leave the queue before it is erased. The
 * downloader's three controls pass through CheckResFile first.
 */
#include "global/S_TAskResourceData.h"
#include "global/S_TAskUploadResourceData.h"
#include "global/S_TDeleteResourceData.h"
#include "global/S_TNewResourceData.h"
#include "global/S_TUpdateTransfertResourceStatus.h"
#include "global/ScriptEventTypes.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceLocalFile.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourcePacketizer.h"
#include "resources/C_TResourceUnPacketizer.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

namespace {

QString FileId(unsigned int id)
{
    return QString::number(id);
}

// Status values that a downloader's controls put in S_TUpdateTransfertResourceStatus.
constexpr unsigned char kCancel = 0;
constexpr unsigned char kPause = 1;
constexpr unsigned char kResume = 2;
// Causes carried by S_TDeleteResourceData. On receipt, removed drops the holder whatever its kind,
// while changed acts on a sender holder only, which is reset and announced again.
constexpr unsigned char kCauseRemoved = 0;
constexpr unsigned char kCauseChanged = 1;

// A file name holds at most 255 bytes; the base keeps room for the
// extension (6 characters at most) and a "_<n>" beside a taken name.
constexpr int kMaxBaseBytes = 200;

// Characters a received name loses: folder separators, control characters,
// and the invisible ones that change how the rest reads (the right-to-left
// override turns "doc\u202Efdp.exe" into what looks like "docexe.pdf").
bool Dropped(const QChar c)
{
    // Tabs and line feeds are Other_Control and U+202E is Other_Format, so the categories cover
    // them without a list of code points. Ordinary spaces are kept here.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return c == QLatin1Char('/') || c == QLatin1Char('\\');
    }
}

// What is left of a received name once the dropped characters are taken out.
QString Stripped(const QString& name)
{
    QString plain;
    for (const QChar c : name) {
        if (!Dropped(c))
            plain += c;
    }
    // Trimming comes last, because taking out a control character can leave a space at either end.
    return plain.trimmed();
}

// The longest front of text that fits in bytes of UTF-8, whole characters only.
QString ShortenedUtf8(const QString& text, int bytes)
{
    // Counts bytes in used and UTF-16 units in end. With "aé€" and a limit of 4, "a" brings used
    // to 1 and "é" to 3; "€" needs 3 more, so the loop stops with end at 2 and the result is "aé".
    int used = 0;
    int end = 0;
    while (end < text.size()) {
        // Characters outside the basic plane take two UTF-16 units and 4 bytes of UTF-8. Both
        // units are measured and kept together, or the cut could leave half a character at the
        // end.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const int length = pair ? 2 : 1;
        const int size = text.mid(end, length).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        end += length;
    }
    // The cut can fall just after a space, so the result is trimmed and may be shorter than the
    // limit allows.
    return text.left(end).trimmed();
}

// A received file name as a plain name of the export folder: no leading dot,
// short enough to be written, "download" when nothing is left.
QString PlainName(const QString& name)
{
    // Stripping goes before the search for dots: an invisible character in front of a dot would
    // otherwise stop the loop at once.
    QString plain = Stripped(name);
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    plain = ShortenedUtf8(plain, kMaxBaseBytes);
    // A name made only of dots, such as "...", ends up empty here and becomes "download".
    return plain.isEmpty() ? QStringLiteral("download") : plain;
}

} // namespace

// Offers the file without sending any content: the packets leave only after Ret_AskFile or
// Ret_AskUploadResourceData has queued them. Offering an id again replaces its holder.
bool C_TResourceImageProvider::GenerateResourceFromFile(unsigned int id, const QString& path)
{
    auto holder = std::make_unique<C_TResourcePacketizer>(id, RT_File, path);
    if (holder->GetError() != I_TPacketizer::kNoError)
        return false;
    // Copied out now, since holder is null once it has been moved into the map and the
    // announcement is made after that.
    const s_TResInfo info = holder->GetInfo();
    {
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        if (it != m_filePackets.end()) {
            // The queue holds the old holder's address, which would dangle after the erase.
            RemoveFromQueue(it->second.get());
            m_filePackets.erase(it);
        }
        m_filePackets[id] = std::move(holder);
    }
    Announce(info, RT_File);
    if (m_history.count(id) == 0)
        m_history[id] = {path, C_TResourceManager::OwnUserId(), info.m_size};
    return true;
}

// Prepares a receiver for an announced file and asks for nothing; the user's DownloadFile does
// that. A repeated announcement replaces the receiver, so a download starts again from nothing.
void C_TResourceImageProvider::Ret_NewFileData(S_TNewResourceData* message)
{
    const unsigned int id = message->m_resID;
    m_history[id].size = message->m_dataSize;
    const s_TResInfo info{message->m_md5, message->m_dataSize, id, RT_File};
    bool reset = false;
    {
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        if (it != m_filePackets.end()) {
            // A sender holder means the content was offered from here, and an announcement must
            // not replace it.
            if (it->second->GetKind() == I_TPacketizer::kSenderKind) {
                LOG_WARNING(CORVALE_FUNC + QStringLiteral(" file ") + FileId(id)
                            + QStringLiteral(" is this participant's own: dropped"));
                return;
            }
            LOG_WARNING(QStringLiteral("C_TResourceImageProvider::Ret_NewResourceData already have this file ")
                        + FileId(id) + QStringLiteral(" Reset info"));
            m_filePackets.erase(it);
            reset = true;
        }
        // A refused size leaves the id without a holder, so a later DownloadFile stops in
        // CheckResFile as for an unknown file. An older receiver is gone by then too, and OnReset
        // is still posted for it.
        if (AcceptableSize(id, info.m_size))
            m_filePackets[id] = std::make_unique<C_TResourceUnPacketizer>(info, false);
    }
    // Posted once the lock is released: m_fileMutex is not recursive, and a handler calling back
    // into GetResourceSize would block on it. The new size travels in the event's id32 argument.
    if (reset)
        PostEvent(S_TEventTypes::OnReset, id, message->m_dataSize);
}

// Lets a control act only on a known, unfinished download of somebody else's file; caller serves
// the log alone. The lock ends with the call, so a caller that needs the holder has to look it up
// again.
bool C_TResourceImageProvider::CheckResFile(unsigned int id, const QString& caller)
{
    QMutexLocker lock(&m_fileMutex);
    const auto it = m_filePackets.find(id);
    if (it == m_filePackets.end()) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::") + caller + QStringLiteral(" unknown shared file ")
                  + FileId(id));
        return false;
    }
    if (it->second->GetKind() == I_TPacketizer::kSenderKind) {
        LOG_WARNING(QStringLiteral("C_TResourceImageProvider::") + caller + QStringLiteral("(") + FileId(id)
                    + QStringLiteral(") user is owner of the file."));
        return false;
    }
    // A finished download takes no further control until a new announcement replaces its receiver.
    if (it->second->isComplete()) {
        LOG1(QStringLiteral("C_TResourceImageProvider::") + caller + QStringLiteral("(") + FileId(id)
             + QStringLiteral(") file already downloaded."));
        return false;
    }
    return true;
}

// Starts a download or resumes one, depending on whether the receiver already holds packets. False
// means that the control was refused or that the message could not be sent.
bool C_TResourceImageProvider::DownloadFile(unsigned int id)
{
    if (!CheckResFile(id, QStringLiteral("DownloadFile")))
        return false;
    bool started = false;
    {
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        // The entry is looked up again because the lock was released after the check. The cast
        // relies on CheckResFile having turned sender holders away.
        started = it != m_filePackets.end() && static_cast<I_TUnPacketizer*>(it->second.get())->hasPacket();
    }
    if (started) {
        LOG1(QStringLiteral("C_TResourceImageProvider::DownloadFile(") + FileId(id)
             + QStringLiteral(") resume download."));
        S_TUpdateTransfertResourceStatus resume;
        resume.m_resID = id;
        resume.m_status = kResume;
        if (!Send(&resume))
            return false;
        // Noted only after a successful send, so CheckAsks does not wait for an answer to a
        // message that never left.
        Asked(id, eAsk::File);
        return true;
    }
    LOG1(QStringLiteral("C_TResourceImageProvider::DownloadFile(") + FileId(id) + QStringLiteral(") start download."));
    S_TAskResourceData ask;
    ask.m_resID = id;
    if (!Send(&ask))
        return false;
    Asked(id, eAsk::File);
    return true;
}

// Keeps the receiver and its packets, so a later DownloadFile sends a resume if a packet had come,
// and a fresh ask otherwise.
bool C_TResourceImageProvider::PauseDownloadFile(unsigned int id)
{
    if (!CheckResFile(id, QStringLiteral("PauseDownloadFile")))
        return false;
    LOG1(QStringLiteral("C_TResourceImageProvider::PauseDownloadFile(") + FileId(id)
         + QStringLiteral(") pause download."));
    // A paused download waits for nobody.
    Answered(id, eAsk::File);
    S_TUpdateTransfertResourceStatus pause;
    pause.m_resID = id;
    pause.m_status = kPause;
    return Send(&pause);
}

bool C_TResourceImageProvider::CancelDownloadFile(unsigned int id)
{
    if (!CheckResFile(id, QStringLiteral("CancelDownloadFile")))
        return false;
    LOG1(QStringLiteral("C_TResourceImageProvider::CancelDownloadFile(") + FileId(id)
         + QStringLiteral(") cancel download."));
    // Withdrawn before the message goes out, and even if it cannot be sent; otherwise CheckAsks
    // would ask again for a file the user has given up.
    Answered(id, eAsk::File);
    S_TUpdateTransfertResourceStatus cancel;
    cancel.m_resID = id;
    cancel.m_status = kCancel;
    return Send(&cancel);
}

// Answers a request for the whole file on the owner's side by queueing its holder; UpdateUpload
// sends later.
void C_TResourceImageProvider::Ret_AskFile(S_TAskResourceData* message)
{
    const unsigned int id = message->m_resID;
    QMutexLocker lock(&m_fileMutex);
    const auto it = m_filePackets.find(id);
    if (it == m_filePackets.end()) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" Don't have resource id ") + FileId(id));
        return;
    }
    if (it->second->GetKind() != I_TPacketizer::kSenderKind) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_AskFile() Don't own resource id ") + FileId(id));
        return;
    }
    // One entry is enough: a second request arriving while the holder is still queued adds
    // nothing.
    if (std::find(m_uploadQueue.begin(), m_uploadQueue.end(), it->second.get()) == m_uploadQueue.end())
        m_uploadQueue.push_back(it->second.get());
}

// Serves the server's request for a run of packets, m_nbPacket of them from m_offset, as a
// separate holder. If the file can no longer be read as announced, the room is told instead.
void C_TResourceImageProvider::Ret_AskUploadResourceData(S_TAskUploadResourceData* message)
{
    const unsigned int id = message->m_resID;
    if (message->m_sender != 0) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" res ") + FileId(id) + QStringLiteral(" asked by ")
                    + QString::number(message->m_sender) + QStringLiteral(", not the server: dropped"));
        return;
    }
    bool removed = false;
    {
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        if (it == m_filePackets.end()) {
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_AskUploadResourceData() Unknown file ")
                      + FileId(id));
            return;
        }
        if (it->second->GetKind() != I_TPacketizer::kSenderKind) {
            LOG_WARNING(QStringLiteral("C_TResourceImageProvider::Ret_AskUploadResourceData() not owner of file ")
                        + FileId(id));
            return;
        }
        auto* packetizer = static_cast<C_TResourcePacketizer*>(it->second.get());
        std::unique_ptr<C_TResourcePacketizer> part =
            packetizer->CreatePacketsFor(message->m_offset, message->m_nbPacket);
        // Read after CreatePacketsFor, so that an error met while making the part is seen. A null
        // part without an error just queues nothing.
        const int error = packetizer->GetError();
        if (error == I_TPacketizer::kNoError) {
            if (part) {
                // The address is queued before the move, which empties part. m_resendPackets then
                // owns the object, and its address stays valid when that vector grows, because
                // only the unique_ptr moves.
                m_uploadQueue.push_back(part.get());
                m_resendPackets.push_back(std::move(part));
            }
            return;
        }
        RemoveFromQueue(packetizer);
        // The removal goes out before any new announcement. For a changed file, receivers ignore
        // this cause and replace their holder when the announcement arrives; for a removed one
        // they drop it now.
        SendDelete(id, error == I_TPacketizer::kDataError ? kCauseChanged : kCauseRemoved);
        if (error == I_TPacketizer::kDataError) {
            // Reset comes before GetInfo, so the announcement describes the content as it is after
            // the reset.
            packetizer->Reset();
            Announce(packetizer->GetInfo(), RT_File);
        } else {
            // packetizer points into this entry and must not be used past this line.
            m_filePackets.erase(it);
            removed = true;
        }
    }
    if (removed)
        PostEvent(S_TEventTypes::OnRemoved, id);
}

void C_TResourceImageProvider::Ret_DeleteResourceData(S_TDeleteResourceData* message)
{
    const unsigned int id = message->m_resID;
    if (!FromOwnerOrServer(message, id, "Ret_DeleteResourceData"))
        return;
    // The event is posted before the lock is taken, and also when no holder exists here, for
    // example after the announced size was refused.
    if (message->m_cause == kCauseRemoved) {
        PostEvent(S_TEventTypes::OnRemoved, id);
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        if (it != m_filePackets.end()) {
            RemoveFromQueue(it->second.get());
            m_filePackets.erase(it);
        }
        return;
    }
    if (message->m_cause != kCauseChanged)
        return;
    unsigned int size = 0;
    {
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        // A downloader does nothing on this cause; the announcement that follows resets its
        // receiver.
        if (it == m_filePackets.end() || it->second->GetKind() != I_TPacketizer::kSenderKind)
            return;
        it->second->Reset();
        // Taken after Reset, which may have changed the size.
        size = it->second->GetInfo().m_size;
        Announce(it->second->GetInfo(), RT_File);
    }
    PostEvent(S_TEventTypes::OnReset, id, size);
}

// Withdraws an own file from the room. A downloader's holder is refused here: only the participant
// who offered the content can take it back.
void C_TResourceImageProvider::RemoveFile(unsigned int id)
{
    {
        QMutexLocker lock(&m_fileMutex);
        const auto it = m_filePackets.find(id);
        if (it == m_filePackets.end()) {
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::RemoveFile() Don't have resource id ") + FileId(id));
            return;
        }
        if (it->second->GetKind() != I_TPacketizer::kSenderKind) {
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::RemoveFile() Don't own resource id ") + FileId(id));
            return;
        }
        LOG1(QStringLiteral("C_TResourceImageProvider::RemoveFile() Remove by user ") + FileId(id));
        SendDelete(id, kCauseRemoved);
        RemoveFromQueue(it->second.get());
        m_filePackets.erase(it);
    }
    PostEvent(S_TEventTypes::OnRemoved, id);
}

bool C_TResourceImageProvider::HaveFile(unsigned int id)
{
    const auto it = m_filePackets.find(id);
    return it != m_filePackets.end() && it->second->isComplete();
}

// The size comes from the holder's info, so it is known before any packet has arrived. An unknown
// id answers 0.
unsigned int C_TResourceImageProvider::GetResourceSize(unsigned int id)
{
    QMutexLocker lock(&m_fileMutex);
    const auto it = m_filePackets.find(id);
    if (it == m_filePackets.end()) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::GetResourceSize() unknown shared file ") + FileId(id));
        return 0;
    }
    return it->second->GetInfo().m_size;
}

void C_TResourceImageProvider::addToHistoryFile(unsigned int id)
{
    I_TResource* resource = m_resources ? m_resources->GetResource(id) : nullptr;
    if (resource == nullptr || !resource->IsLocalFile())
        return;
    auto* file = static_cast<C_TResourceLocalFile*>(resource);
    // Creates the entry or completes the one Ret_NewFileData made. The size is left alone, as the
    // announcement supplies it, whichever of the two comes first.
    S_THistoryEntry& entry = m_history[id];
    entry.path = file->GetRelativePath();
    entry.owner = file->GetOwner();
    TakeEarlyAnnouncement(id);
}

void C_TResourceImageProvider::TakeEarlyAnnouncement(unsigned int id)
{
    const auto early = m_early.find(id);
    // Until the item names its owner the announcement goes on waiting.
    if (early == m_early.end() || OwnerOf(id) == 0)
        return;
    // Copied because the erase destroys the entry, which goes before the replay so that the
    // handler finds no leftover for this id.
    const S_TEarlyAnnouncement kept = early->second;
    m_early.erase(early);
    S_TNewResourceData announcement;
    announcement.m_resID = id;
    announcement.m_type = kept.type;
    announcement.m_dataSize = kept.size;
    announcement.m_md5 = kept.md5;
    // The original sender is put back, so the replayed announcement is judged by who really sent
    // it.
    announcement.m_sender = kept.sender;
    Ret_NewResourceData(&announcement);
    if (!kept.missedData)
        return;
    const bool file = kept.type == RT_File;
    {
        QMutexLocker textures(&m_textureMutex);
        QMutexLocker files(&m_fileMutex);
        const Holders& holders = file ? m_filePackets : m_texturePackets;
        const auto it = holders.find(id);
        // No receiver means the announcement was not accepted, and a sender holder means the
        // content is already here; neither needs an ask. The block also ends both locks before
        // AskWholeContent runs.
        if (it == holders.end() || it->second->GetKind() == I_TPacketizer::kSenderKind)
            return;
    }
    LOG1(CORVALE_FUNC + QStringLiteral(" res ") + FileId(id)
         + QStringLiteral(" packets came before the item: content asked again"));
    AskWholeContent(id, file);
}

void C_TResourceImageProvider::SendDelete(unsigned int id, unsigned char cause)
{
    S_TDeleteResourceData removal;
    removal.m_resID = id;
    removal.m_cause = cause;
    // The result is dropped on purpose: callers change their own holder whether or not the message
    // could leave.
    Send(&removal);
}

void C_TResourceImageProvider::RemoveFromQueue(const I_TPacketizer* holder)
{
    // Compares addresses only, and does nothing when the holder is not queued, so callers need not
    // check first.
    m_uploadQueue.erase(std::remove(m_uploadQueue.begin(), m_uploadQueue.end(), holder), m_uploadQueue.end());
}

// Writes a complete download under a free name in the export folder. A failure is logged and posts
// no event. holder must be a receiver, since it is cast without a check. When the item is unknown
// the source is empty, and the file is called "download".
void C_TResourceImageProvider::StoreDownload(unsigned int id, I_TPacketizer* holder)
{
    I_TResource* resource = m_resources ? m_resources->GetResource(id) : nullptr;
    const QString source = resource && resource->IsLocalFile()
                               ? static_cast<C_TResourceLocalFile*>(resource)->GetRelativePath()
                               : QString();
    const QString folder = Hooks().exportFolder ? Hooks().exportFolder() : QString();
    if (folder.isEmpty() || !ForceDirectory(folder)) {
        LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() res ") + FileId(id)
                  + QStringLiteral(" no export folder"));
        return;
    }
    // The owner's path names the file: only its last component is used.
    const QString base = PlainName(ExtractFileName(source));
    // The dot is cut off before stripping and put back on the next line, so an extension with
    // nothing left in it does not leave a bare dot at the end of the name.
    const QString extension = Stripped(ExtractFileExt(source).mid(1));
    const QString ext = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    QString path = dir + base + ext;
    auto* receiver = static_cast<C_TResourceUnPacketizer*>(holder);
    // The copy refuses an existing name: a name taken meanwhile is never overwritten.
    for (int n = 2;; ++n) {
        if (!QFile::exists(path)) {
            if (receiver->SaveToFile(path))
                break;
            // Tells the two reasons for a failed save apart. If the name exists now, it was taken
            // after the test above and the next number is tried; if it is still free, the folder
            // cannot be written, and going on would loop without end.
            if (!QFile::exists(path)) {
                LOG_ERROR(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() res ") + FileId(id)
                          + QStringLiteral(" cannot be written to ") + path);
                return;
            }
        }
        path = dir + base + QStringLiteral("_") + QString::number(n) + ext;
    }
    LOG1(QStringLiteral("C_TResourceImageProvider::Ret_ResourceData() > res ") + FileId(id) + QStringLiteral(" is now ")
         + path);
    // Posted only once the file is on disk, so a handler can count on the copy being there.
    PostEvent(S_TEventTypes::DownloadComplete, id);
}
