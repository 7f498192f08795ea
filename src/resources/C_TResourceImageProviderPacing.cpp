#include "global/S_TAskResourceData.h"
#include "global/S_TAskTexture.h"
#include "global/S_TResourceData.h"
#include "global/ScriptEventTypes.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourcePacketizer.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

QString PacingId(unsigned int id)
{
    return QString::number(id);
}

} // namespace

void C_TResourceImageProvider::Update()
{
    UpdateUpload();
    UpdateDownload();
    AskUnpushed();
    CheckAsks();
}

// ---- pushes waited for ----

void C_TResourceImageProvider::AwaitLowResolution(unsigned int id)
{
    if (!LowResolution(id).isEmpty())
        return;
    // A second arrival of the item keeps the first one's time.
    m_awaitedPushes.emplace(id, C_TDatetime::currentTimestamp());
}

void C_TResourceImageProvider::AskUnpushed()
{
    if (m_awaitedPushes.empty())
        return;
    // The tick reads the file server before this runs: a push that was on
    // its way when the item was read has been taken by now.
    const unsigned long long now = C_TDatetime::currentTimestamp();
    std::vector<unsigned int> unpushed;
    for (auto it = m_awaitedPushes.begin(); it != m_awaitedPushes.end();) {
        if (!LowResolution(it->first).isEmpty()) {
            it = m_awaitedPushes.erase(it);
        } else if (now < it->second || now - it->second >= kPushWaitMs) {
            unpushed.push_back(it->first);
            it = m_awaitedPushes.erase(it);
        } else {
            ++it;
        }
    }
    for (unsigned int id : unpushed) {
        LOG1(CORVALE_FUNC + QStringLiteral(" res ") + PacingId(id)
             + QStringLiteral(" no low resolution within %1 ms of its item: asked").arg(kPushWaitMs));
        AskResource(id, false);
    }
}

// ---- asks that wait for their answer ----

void C_TResourceImageProvider::Asked(unsigned int id, eAsk kind)
{
    const std::pair<unsigned int, eAsk> key{id, kind};
    // Given up on: asked again by whoever wants it, but not counted again.
    if (m_gaveUp.count(key) != 0)
        return;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    const auto found = m_asks.find(key);
    if (found == m_asks.end()) {
        m_asks[key] = S_TWaitingAsk{now, 1};
        return;
    }
    // The same ask made again by its caller counts as one more.
    found->second.sentAt = now;
    found->second.asks = std::min(found->second.asks + 1, kMaxAsks);
}

void C_TResourceImageProvider::Answered(unsigned int id, eAsk kind)
{
    m_asks.erase({id, kind});
}

void C_TResourceImageProvider::Progressed(unsigned int id)
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    for (eAsk kind : {eAsk::Content, eAsk::File}) {
        const auto found = m_asks.find({id, kind});
        if (found != m_asks.end()) {
            found->second.sentAt = now;
            found->second.asks = 1;
        }
    }
}

void C_TResourceImageProvider::CheckAsks()
{
    if (m_asks.empty())
        return;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    std::vector<std::pair<unsigned int, eAsk>> late;
    for (const auto& entry : m_asks)
        if (now >= entry.second.sentAt && now - entry.second.sentAt >= kAskAnswerMs)
            late.push_back(entry.first);
    for (const auto& key : late) {
        const auto found = m_asks.find(key);
        if (found == m_asks.end())
            continue;
        const unsigned int id = key.first;
        const eAsk kind = key.second;
        // A resource that went, or an image that has what it was asked for, waits for nothing.
        const bool file = kind == eAsk::File;
        C_TResourceImage* image = file ? nullptr : Image(id);
        if ((!file && image == nullptr) || (file && m_resources != nullptr && m_resources->GetResource(id) == nullptr)
            || (kind == eAsk::LowResolution && !LowResolution(id).isEmpty())) {
            m_asks.erase(found);
            continue;
        }
        const int asks = found->second.asks;
        if (asks >= kMaxAsks) {
            m_asks.erase(found);
            GiveUp(id, kind, asks);
            continue;
        }
        found->second.asks = asks + 1;
        found->second.sentAt = now;
        LOG_WARNING(
            CORVALE_FUNC + QStringLiteral(" res ") + PacingId(id) + QStringLiteral(" no answer to its ask for ")
            + (kind == eAsk::LowResolution ? QStringLiteral("its picture")
                                           : (file ? QStringLiteral("its file") : QStringLiteral("its content")))
            + QStringLiteral(" within %1 ms: asked again (%2 of %3)").arg(kAskAnswerMs).arg(asks + 1).arg(kMaxAsks));
        if (file) {
            S_TAskResourceData ask;
            ask.m_resID = id;
            Send(&ask);
        } else {
            S_TAskTexture ask;
            ask.m_resID = id;
            ask.m_fullRes = kind == eAsk::Content;
            Send(&ask);
        }
    }
}

void C_TResourceImageProvider::GiveUp(unsigned int id, eAsk kind, int asks)
{
    m_gaveUp.insert({id, kind});
    const QString what = kind == eAsk::LowResolution
                             ? QStringLiteral("its picture")
                             : (kind == eAsk::File ? QStringLiteral("its file") : QStringLiteral("its full picture"));
    LOG_WARNING(QStringLiteral("C_TResourceImageProvider res ") + PacingId(id)
                + QStringLiteral(" could not be loaded: ") + what
                + QStringLiteral(" was asked %1 times and nobody at the table sent it").arg(asks));
    // A file's download stays where it is: its script may start it again.
    if (kind == eAsk::File)
        return;
    // The table shows the image itself from now on, not the loading picture.
    if (kind == eAsk::LowResolution)
        m_notLoaded.insert(id);
    if (C_TResourceImage* image = Image(id))
        image->ShowNotLoaded();
}

unsigned long long C_TResourceImageProvider::UploadPass(std::vector<I_TPacketizer*>& finished,
                                                        std::vector<I_TPacketizer*>& dropped)
{
    unsigned long long sent = 0;
    // Handlers below may append to the queue: walk a copy.
    const std::vector<I_TPacketizer*> queue = m_uploadQueue;
    for (I_TPacketizer* holder : queue) {
        if (std::find(finished.begin(), finished.end(), holder) != finished.end()
            || std::find(dropped.begin(), dropped.end(), holder) != dropped.end())
            continue;
        auto* packetizer = static_cast<C_TResourcePacketizer*>(holder);
        const unsigned int id = packetizer->GetInfo().m_resID;
        s_TResPacket packet;
        if (packetizer->takeLastPacket(packet)) {
            S_TResourceData data;
            data.m_buff = packet.m_buff;
            data.m_resID = id;
            data.m_packetIndex = packet.m_index;
            Send(&data);
            sent += I_TPacketizer::kPacketSize;
            continue;
        }
        const int error = packetizer->GetError();
        if (error == I_TPacketizer::kNoError) {
            LOG1(QStringLiteral("C_TResourceImageProvider::UpdateUpload() res ") + PacingId(id)
                 + QStringLiteral(" upload complete."));
            finished.push_back(holder);
            packetizer->Reset();
            continue;
        }
        SendDelete(id, error == I_TPacketizer::kDataError ? 1 : 0);
        bool isFile = false;
        {
            QMutexLocker lock(&m_fileMutex);
            const auto it = m_filePackets.find(id);
            isFile = it != m_filePackets.end() && it->second.get() == holder;
            if (isFile && error == I_TPacketizer::kDataError) {
                packetizer->Reset();
                Announce(packetizer->GetInfo(), RT_File);
            } else if (isFile) {
                dropped.push_back(holder);
            }
        }
        if (!isFile) {
            // An image or a repeat part whose source failed: it cannot recover by itself.
            LOG_ERROR(QStringLiteral("C_TResourceImageProvider::UpdateUpload() res ") + PacingId(id)
                      + QStringLiteral(" source failed, upload dropped"));
            finished.push_back(holder);
        } else if (error != I_TPacketizer::kDataError) {
            PostEvent(S_TEventTypes::OnRemoved, id);
        }
    }
    return sent;
}

void C_TResourceImageProvider::UpdateUpload()
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    if (!m_uploadQueue.empty() && m_lastUploadTime != 0) {
        const unsigned long long bitrate = Hooks().fileBitrate ? Hooks().fileBitrate() : 0;
        const unsigned long long elapsed = now > m_lastUploadTime ? now - m_lastUploadTime : 0;
        const unsigned long long budget = elapsed * bitrate / 1000;
        unsigned long long sent = 0;
        while (!m_uploadQueue.empty()) {
            std::vector<I_TPacketizer*> finished;
            std::vector<I_TPacketizer*> dropped;
            const unsigned long long pass = UploadPass(finished, dropped);
            sent += pass;
            for (I_TPacketizer* holder : finished) {
                RemoveFromQueue(holder);
                const auto part = std::find_if(m_resendPackets.begin(), m_resendPackets.end(),
                                               [holder](const auto& owned) { return owned.get() == holder; });
                if (part != m_resendPackets.end())
                    m_resendPackets.erase(part);
            }
            for (I_TPacketizer* holder : dropped) {
                RemoveFromQueue(holder);
                QMutexLocker lock(&m_fileMutex);
                for (auto it = m_filePackets.begin(); it != m_filePackets.end(); ++it) {
                    if (it->second.get() == holder) {
                        m_filePackets.erase(it);
                        break;
                    }
                }
            }
            // A pass that sent nothing would send nothing again this tick.
            if (sent >= budget || pass == 0)
                break;
        }
    }
    m_lastUploadTime = now;
}

void C_TResourceImageProvider::UpdateDownload()
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    if (now < m_lastTextureTime || now - m_lastTextureTime <= kBackgroundRequestMs)
        return;
    m_lastTextureTime = now;
    if (HighMemoryMode() || m_resources == nullptr)
        return;
    unsigned int wanted = 0;
    {
        QMutexLocker lock(&m_textureMutex);
        if (m_lowRes.size() == m_texturePackets.size())
            return;
        for (const auto& entry : m_lowRes) {
            if (m_texturePackets.count(entry.first) == 0) {
                wanted = entry.first;
                break;
            }
        }
    }
    if (wanted != 0)
        m_resources->AskFullResTexture(wanted);
}

bool C_TResourceImageProvider::CheckMemory(unsigned int exceptId)
{
    const bool inMeeting = Hooks().inAMeeting && Hooks().inAMeeting();
    const unsigned long long limit = Hooks().memoryLimit ? Hooks().memoryLimit() : 536870912ULL;
    if (!inMeeting || HighMemoryMode() || m_memoryUsed <= limit)
        return false;
    if (Hooks().setHighMemoryMode)
        Hooks().setHighMemoryMode(true);
    LOG1(QStringLiteral(
        "C_TResourceImageProvider::CheckMemory() Too high memory > Remove all not seen texture from memory"));

    const auto ids = [this] {
        std::vector<unsigned int> copy;
        QMutexLocker lock(&m_textureMutex);
        for (const auto& entry : m_texturePackets)
            copy.push_back(entry.first);
        return copy;
    };
    QString removed;
    for (unsigned int id : ids()) {
        if (id == exceptId)
            continue;
        C_TResourceImage* image = Image(id);
        if (image != nullptr && !image->HasBeenSeen() && image->Unload())
            removed += PacingId(id) + QStringLiteral(", ");
    }
    if (!removed.isEmpty())
        LOG1(QStringLiteral("C_TResourceImageProvider::CheckMemory() ") + removed + QStringLiteral(" removed."));
    else
        LOG1(QStringLiteral("C_TResourceImageProvider::CheckMemory() No resource removed"));
    LOG1(QStringLiteral("C_TResourceImageProvider::CheckMemory()  Try to unload all hidden texture"));
    for (unsigned int id : ids()) {
        if (id == exceptId)
            continue;
        if (C_TResourceImage* image = Image(id))
            image->Unload();
    }
    return true;
}
