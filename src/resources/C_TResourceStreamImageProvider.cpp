/*
 * Shares a picture stream in both directions, keeping the last known picture of each stream as the
 * base for differences. On the sending side a new picture is scaled, compared with that base and
 * sent whole or as changed tiles; on the receiving side the parts are decoded into the base and
 * the result is shown on the stream resource. Unless forced, an update waits until a receipt
 * message has put the stream's id in m_ready, and sending it removes the id again. m_mutex guards
 * the stored pictures, their counters and m_ready; the resource table has its own lock, and the
 * two are not held together here.
 */
#include "resources/C_TResourceStreamImageProvider.h"

#include "global/S_TAskTexture.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TReceiveTexture.h"
#include "global/S_TSplittedTextureBuffer.h"
#include "network/C_TBandwitdthManager.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "resources/C_TDllRemoteControl.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <atomic>

namespace {

// The sampling phase of the change detection, shared by every stream: four
// successive calls sample every pixel of a 2 x 2 block once.
std::atomic<unsigned int> _phase{0};

int Quality()
{
    const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    return bandwidth != nullptr ? bandwidth->GetScreenSharingQuality() : 80;
}

QByteArray Encode(const QImage& picture, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    return bytes;
}

C_TByteArray ToBytes(const QByteArray& bytes)
{
    return C_TByteArray(bytes);
}

// Decodes a tile or a whole picture of a peer, refusing one that declares
// a size other than the one expected before any pixel is decoded.
QImage Decode(const C_TByteArray& data, unsigned char format, const QSize& expected)
{
    // QBuffer needs a QByteArray it can point to for as long as the reader works, hence the local
    // one.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format == C_TResourceStreamImageProvider::kFormatPng ? "PNG" : "JPG");
    // The size comes from the picture's header. Data whose header cannot be read gives an invalid
    // size, so it ends here as well.
    if (reader.size() != expected)
        return QImage();
    // The 32-bit format matches what the sending side stores and compares. A failed read stays a
    // null image, which callers test for.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

C_TResourceStreamImageProvider::C_TResourceStreamImageProvider(I_TResourceManager* resources)
    : m_resources(resources)
    , m_remoteControl(std::make_unique<C_TDllRemoteControl>())
{
    if (m_resources != nullptr && C_TResourceImageProvider::Hooks().listen)
        C_TResourceImageProvider::Hooks().listen(
            this, {MSG_RECEIVE_TEXTURE, MSG_SPLITTED_TEXTURE_BUFFER, MSG_ASK_TEXTURE, MSG_DISPATCH_MESSAGE});
}

C_TResourceStreamImageProvider::~C_TResourceStreamImageProvider()
{
    if (m_resources != nullptr && C_TResourceImageProvider::Hooks().stopListening)
        C_TResourceImageProvider::Hooks().stopListening(this);
}

bool C_TResourceStreamImageProvider::HaveResource(unsigned int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(id);
    // An entry can exist without a picture, after FreeResource or a refused message, so finding
    // the id is not enough.
    return found != m_streams.end() && !found->second.picture.isNull();
}

void C_TResourceStreamImageProvider::FreeResource(unsigned int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(id);
    // The entry and its counters stay. The null picture makes the next UpdateExistingTexture reset
    // the counters and send a forced whole picture.
    if (found != m_streams.end())
        found->second.picture = QImage();
}

unsigned int C_TResourceStreamImageProvider::GetNbResource()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    unsigned int count = 0;
    for (const auto& stream : m_streams)
        count += stream.second.picture.isNull() ? 0 : 1;
    return count;
}

bool C_TResourceStreamImageProvider::Send(S_TMessage* message)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr && servers->SendThroughSequencer(SERVER_FILE, message);
}

// The result only tells whether the request was sent; the picture itself comes later, through
// RetTextureBuffer.
bool C_TResourceStreamImageProvider::AskResource(unsigned int id)
{
    S_TAskTexture ask;
    ask.m_resID = id;
    ask.m_fullRes = false;
    return Send(&ask);
}

// Tiles are numbered down each column, and the last column and row absorb what the split leaves
// over. For 200 x 130 with a split of 64 there are 3 columns and 2 rows; index 5 is column 2, row
// 1, so the rectangle starts at (128, 64) and measures 72 x 66. An index outside the grid, or a
// picture smaller than one tile, gives an empty rectangle. Sender and receiver both rely on this
// numbering.
QRect C_TResourceStreamImageProvider::TileRect(int index, int width, int height, int split)
{
    const int columns = split > 0 ? width / split : 0;
    const int rows = split > 0 ? height / split : 0;
    if (columns == 0 || rows == 0 || index < 0 || index >= columns * rows)
        return QRect();
    const int column = index / rows;
    const int row = index % rows;
    const int w = column == columns - 1 ? split + width % split : split;
    const int h = row == rows - 1 ? split + height % split : split;
    return QRect(column * split, row * split, w, h);
}

// Compares one pixel out of each 2 x 2 block, so a change to a single pixel may take several calls
// to be noticed: one at (4, 4) shows only in the phase with offsets (0, 0). When full comes back
// true the list is incomplete and the whole picture has to be sent. Takes m_mutex itself, so the
// caller must not hold it.
QList<int> C_TResourceStreamImageProvider::GetChangedIndex(unsigned int resId, const QImage& picture, bool& full)
{
    static constexpr int kOffX[4] = {1, 0, 1, 0};
    static constexpr int kOffY[4] = {0, 1, 1, 0};
    const unsigned int phase = _phase.fetch_add(1) % 4;
    const int offX = kOffX[phase];
    const int offY = kOffY[phase];
    full = false;
    QList<int> changed;
    QImage stored;
    {
        // Only the handle of the stored picture is taken under the lock. QImage shares its pixels
        // until one side writes, so the long comparison below runs without blocking other threads.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_streams.find(resId);
        if (found != m_streams.end())
            stored = found->second.picture;
    }
    const int width = picture.width();
    const int height = picture.height();
    // An empty list with full false reads as "no change", so a caller has to deal with a new size
    // beforehand. The 32-bit depth is what allows the lines to be read as quint32.
    if (stored.size() != picture.size() || stored.format() != picture.format() || picture.depth() != 32)
        return changed;
    const int columns = width / kTile;
    const int rows = height / kTile;
    const int tiles = columns * rows;
    // Integer division: 40 tiles give 13, so the fourteenth changed tile asks for the whole
    // picture. With 3 tiles or fewer the result is 0 and the first change is enough.
    const int threshold = tiles * 33 / 100;
    // The sampled positions: x = 2i + offX for i below W / 2, y likewise.
    const int sampledRight = (width / 2) * 2;
    const int sampledBottom = (height / 2) * 2;
    // One mark per tile, so that a tile found on one line is neither listed again nor compared on
    // the lines below.
    std::vector<char> seen(static_cast<size_t>(tiles), 0);
    for (int y = offY; y < sampledBottom; y += 2) {
        const auto* now = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        const auto* before = reinterpret_cast<const quint32*>(stored.constScanLine(y));
        if (tiles == 0) {
            // No tiles: any change sends the whole picture.
            for (int x = offX; x < sampledRight; x += 2)
                if (now[x] != before[x]) {
                    full = true;
                    return changed;
                }
            // With no tiles the row or column count is 0, and the tile arithmetic below would have
            // no valid index.
            continue;
        }
        const int row = std::min(y / kTile, rows - 1);
        for (int column = 0; column < columns; ++column) {
            const int index = column * rows + row;
            if (seen[static_cast<size_t>(index)] != 0)
                continue;
            // The last column runs on to the sampled right edge, so the leftover pixels count
            // towards it.
            const int end = column == columns - 1 ? sampledRight : (column + 1) * kTile;
            for (int x = column * kTile + offX; x < end; x += 2) {
                if (now[x] == before[x])
                    continue;
                seen[static_cast<size_t>(index)] = 1;
                changed.append(index);
                if (changed.size() > threshold) {
                    full = true;
                    return changed;
                }
                // One differing pixel marks the tile; the rest of this line within it need not be
                // read.
                break;
            }
        }
    }
    return changed;
}

// Returns false only without a table or a resource of that id, and then width and height are left
// untouched. True does not mean that something was sent. The size handed back is the one after
// scaling.
bool C_TResourceStreamImageProvider::UpdateStreamFromImage(unsigned int resId, const QImage& picture,
                                                           unsigned int& width, unsigned int& height, bool force)
{
    if (m_resources == nullptr)
        return false;
    m_resources->Lock();
    I_TResource* resource = m_resources->GetResource(resId);
    if (resource != nullptr && resource->GetType() == I_TResource::TImageStream)
        resource->toUpload(true);
    m_resources->Unlock();
    // The pointer is only compared with null after the unlock; using the object would need the
    // table's lock again.
    if (resource == nullptr)
        return false;

    // The smaller factor wins, so both sides fit and the proportions stay: a picture twice
    // kMaxSide wide and three times kMaxSide high is scaled by one third.
    double factor = 1.0;
    if (picture.width() > kMaxSide)
        factor = static_cast<double>(kMaxSide) / picture.width();
    if (picture.height() > kMaxSide)
        factor = std::min(factor, static_cast<double>(kMaxSide) / picture.height());
    QImage used = factor < 1.0 ? picture.scaled(static_cast<int>(picture.width() * factor),
                                                static_cast<int>(picture.height() * factor), Qt::KeepAspectRatio,
                                                Qt::FastTransformation)
                               : picture;
    used = used.convertToFormat(QImage::Format_RGB32);
    width = static_cast<unsigned int>(used.width());
    height = static_cast<unsigned int>(used.height());
    QList<QRect> rects;
    if (UpdateExistingTexture(resId, used, rects, force))
        ShowOnStream(resId, used, rects);
    return true;
}

// Returns true when the stored picture was replaced or painted on, with the touched areas added to
// rects. A forced picture goes out at once; any other waits for a receipt. The lock is taken in
// two stages because GetChangedIndex locks m_mutex itself and the mutex is not recursive.
bool C_TResourceStreamImageProvider::UpdateExistingTexture(unsigned int resId, QImage picture, QList<QRect>& rects,
                                                           bool force)
{
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QRect whole(0, 0, picture.width(), picture.height());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Creates the entry for a stream seen for the first time; its null picture then forces a
        // whole one.
        S_TStream& stream = m_streams[resId];
        if (stream.picture.isNull()) {
            stream.changes = 0;
            stream.jpegs = 0;
            stream.reduced = false;
            force = true;
        }
        const bool reduced = stream.jpegs >= kJpegWholesForReduced && stream.changes > kHeavyChange;
        // On leaving reduced colours, both counters drop one step further, which keeps the mode
        // from returning at once, and a forced whole picture replaces the reduced one at the
        // receivers.
        if (stream.reduced && !reduced) {
            stream.jpegs = std::max(0, stream.jpegs - 1);
            stream.changes = std::max(0, stream.changes - 1);
            force = true;
        }
        stream.reduced = reduced;
        if (force) {
            stream.picture = picture;
            m_ready.removeAll(resId);
            SendFullTextureLocked(resId, true);
            rects.append(whole);
            return true;
        }
        // Going through 4 bits per channel drops fine shades. Converting back to RGB32 keeps the
        // format equal to the stored one, without which GetChangedIndex would report nothing.
        if (stream.reduced)
            picture = picture.convertToFormat(QImage::Format_RGB444).convertToFormat(QImage::Format_RGB32);
        // The stored picture is left as it is, so whatever changed meanwhile is still found by a
        // later call.
        if (!m_ready.contains(resId))
            return false;
        // Tiles can only be painted onto a base of the same size, so a resized picture goes whole.
        if (picture.size() != stream.picture.size()) {
            stream.picture = picture;
            m_ready.removeAll(resId);
            SendFullTextureLocked(resId, false);
            rects.append(whole);
            return true;
        }
    }
    bool full = false;
    const QList<int> changed = GetChangedIndex(resId, picture, full);
    std::lock_guard<std::mutex> lock(m_mutex);
    S_TStream& stream = m_streams[resId];
    if (full) {
        // The counter rises with each heavy round and can reach kMaxChange + 1, since the test
        // still lets it grow at kMaxChange. Other rounds that get this far lower it, including
        // those without any change.
        if (stream.changes <= kMaxChange)
            ++stream.changes;
        stream.picture = picture;
        m_ready.removeAll(resId);
        SendFullTextureLocked(resId, false);
        rects.append(whole);
        return true;
    }
    if (stream.changes > 0)
        --stream.changes;
    // The id stays in m_ready, so the next real change can go out without another receipt.
    if (changed.isEmpty())
        return false;
    S_TSplittedTextureBuffer message;
    message.m_resID = resId;
    message.m_width = static_cast<unsigned short>(picture.width());
    message.m_height = static_cast<unsigned short>(picture.height());
    message.m_splitSize = kTile;
    const int quality = Quality();
    const int tiles = (picture.width() / kTile) * (picture.height() / kTile);
    QPainter painter(&stream.picture);
    for (int index = 0; index < tiles; ++index) {
        if (!changed.contains(index))
            continue;
        const QRect rect = TileRect(index, picture.width(), picture.height(), kTile);
        const QImage tile = picture.copy(rect);
        rects.append(rect);
        s_TTexturePart part;
        part.m_index = static_cast<unsigned short>(index);
        QByteArray bytes = Encode(tile, "PNG");
        part.m_format = kFormatPng;
        // The JPEG size is estimated first, so the second encoding is done only when it is
        // expected to be no larger than the PNG; a tie goes to JPEG. m_format must follow the
        // choice, because the receiver picks its decoder by it.
        if (EstimatedJpegSize(quality, static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()))
            <= bytes.size()) {
            bytes = Encode(tile, "JPG", quality);
            part.m_format = kFormatJpeg;
        }
        part.m_data = ToBytes(bytes);
        message.m_parts.append(part);
        // The source pixels go into the stored picture, not the decoded JPEG, so compression
        // losses are not taken for changes in the next comparison.
        painter.drawImage(rect.topLeft(), tile);
    }
    painter.end();
    Send(&message);
    // Removes every entry of the id: three receipts followed by one send leave none, and the next
    // unforced update waits again.
    m_ready.removeAll(resId);
    return true;
}

// The caller must hold m_mutex; nothing is locked here. Does nothing when no picture is stored.
// Forced or reduced pictures go straight to JPEG and leave the jpegs counter alone; otherwise the
// smaller encoding is chosen, and the counter records which one won.
void C_TResourceStreamImageProvider::SendFullTextureLocked(unsigned int resId, bool force)
{
    const auto found = m_streams.find(resId);
    if (found == m_streams.end() || found->second.picture.isNull())
        return;
    S_TStream& stream = found->second;
    const QImage picture = stream.picture;
    const int quality = Quality();
    s_TTexturePart part;
    QByteArray bytes;
    if (force || stream.reduced) {
        bytes = Encode(picture, "JPG", quality);
        part.m_format = kFormatJpeg;
    } else {
        bytes = Encode(picture, "PNG");
        part.m_format = kFormatPng;
        if (EstimatedJpegSize(quality, static_cast<unsigned>(picture.width()), static_cast<unsigned>(picture.height()))
            <= bytes.size()) {
            bytes = Encode(picture, "JPG", quality);
            part.m_format = kFormatJpeg;
            // Wholes that went out as JPEG raise the counter and PNG ones lower it, never below 0.
            // Together with the changes counter it decides in UpdateExistingTexture when colours
            // are reduced.
            ++stream.jpegs;
        } else if (stream.jpegs > 0) {
            --stream.jpegs;
        }
    }
    part.m_data = ToBytes(bytes);
    S_TSplittedTextureBuffer message;
    message.m_resID = resId;
    message.m_width = static_cast<unsigned short>(picture.width());
    message.m_height = static_cast<unsigned short>(picture.height());
    // A split equal to the width marks a whole picture; RetTextureBuffer tells the two kinds of
    // message apart by this alone. The part's index is not read in that case.
    message.m_splitSize = static_cast<unsigned short>(picture.width());
    message.m_parts.append(part);
    Send(&message);
}

// The message id alone decides the cast, so each id must stay paired with its own structure. The
// four cases are those the constructor registers for.
void C_TResourceStreamImageProvider::ReceiveMessage(S_TMessage* message)
{
    if (message == nullptr)
        return;
    switch (message->m_id) {
    case MSG_SPLITTED_TEXTURE_BUFFER: RetTextureBuffer(static_cast<S_TSplittedTextureBuffer*>(message)); break;
    case MSG_ASK_TEXTURE: RetAskTexture(static_cast<S_TAskTexture*>(message)); break;
    case MSG_RECEIVE_TEXTURE: RetReceiveTexture(static_cast<S_TReceiveTexture*>(message)); break;
    case MSG_DISPATCH_MESSAGE: RetStreamInfo(static_cast<S_TDispatchMessage*>(message)); break;
    default: break;
    }
}

// True only for an image stream that needs uploading. It takes and releases the table's lock, and
// its callers use it before they lock m_mutex.
bool C_TResourceStreamImageProvider::UploadedStream(unsigned int resId)
{
    if (m_resources == nullptr)
        return false;
    m_resources->Lock();
    const I_TResource* resource = m_resources->GetResource(resId);
    const bool uploaded =
        resource != nullptr && resource->GetType() == I_TResource::TImageStream && resource->NeedUpload();
    m_resources->Unlock();
    return uploaded;
}

// Sends the stored picture without looking at m_ready or changing it, so someone who lacks the
// base does not wait for the next update. Being unforced, it also moves the jpegs counter.
void C_TResourceStreamImageProvider::RetAskTexture(const S_TAskTexture* message)
{
    if (!UploadedStream(message->m_resID))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    SendFullTextureLocked(message->m_resID, false);
}

void C_TResourceStreamImageProvider::RetReceiveTexture(const S_TReceiveTexture* message)
{
    if (!UploadedStream(message->m_resID))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same id may be added several times; the update path only asks whether it is present.
    m_ready.append(message->m_resID);
}

void C_TResourceStreamImageProvider::RetStreamInfo(const S_TDispatchMessage* message)
{
    static constexpr unsigned char kStopNotice = 3;
    if (message->m_messageID != kStopNotice)
        return;
    // Another participant's notice only ends a control that names its stream.
    const QByteArray text = message->m_buff;
    bool ok = false;
    // Reads the text up to the first zero byte, or all of it without one, as a decimal number:
    // "42" followed by a zero byte and other data gives 42. Text that is not a number, and the id
    // 0, are ignored.
    const unsigned int id =
        QString::fromLatin1(text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'))).trimmed().toUInt(&ok);
    if (ok && id != 0 && m_remoteControl->IsControling(id))
        m_remoteControl->StopSharing();
}

// Brings the stored picture up to date from a whole picture or from tiles, then shows a copy of
// it. Whole pictures replace the base; tiles are painted onto it and need one of the same size. A
// message that is refused leaves the stored picture as it was, while a bad tile is merely skipped.
void C_TResourceStreamImageProvider::RetTextureBuffer(const S_TSplittedTextureBuffer* message)
{
    const unsigned int id = message->m_resID;
    if (m_resources == nullptr)
        return;
    m_resources->Lock();
    const I_TResource* resource = m_resources->GetResource(id);
    const bool isStream = resource != nullptr && resource->GetType() == I_TResource::TImageStream;
    m_resources->Unlock();
    if (!isStream)
        return;
    const int width = message->m_width;
    const int height = message->m_height;
    const int split = message->m_splitSize;
    // A peer's sizes: none may be empty nor beyond what a sender makes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || split <= 0) {
        LOG_WARNING(CORVALE_FUNC
                    + QStringLiteral(" > picture %1 x %2 split %3 refused, resId : %4")
                          .arg(width)
                          .arg(height)
                          .arg(split)
                          .arg(id));
        return;
    }
    QList<QRect> rects;
    QImage shown;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // May create an empty entry even if the message is refused below; without a picture it
        // still counts as absent.
        S_TStream& stream = m_streams[id];
        if (split == width) {
            if (message->m_parts.size() != 1) {
                LOG_ERROR(QStringLiteral("C_TResourceStreamImageProvider::Ret_TextureBuffer() > Invalid message - "
                                         "should be full image texture and texture count is ")
                          + QString::number(message->m_parts.size()) + QStringLiteral(" resId : ")
                          + QString::number(id));
                return;
            }
            const s_TTexturePart& part = message->m_parts.first();
            if (part.m_format != kFormatPng && part.m_format != kFormatJpeg) {
                LOG_ERROR(
                    QStringLiteral("C_TResourceStreamImageProvider::Ret_TextureBuffer() > unknown texture format ")
                    + QString::number(part.m_format) + QStringLiteral(" resId : ") + QString::number(id));
                return;
            }
            const QImage picture = Decode(part.m_data, part.m_format, QSize(width, height));
            if (picture.isNull())
                return;
            stream.picture = picture;
            rects.append(QRect(0, 0, width, height));
        } else {
            // A stream with no picture yet has size 0 x 0 and ends here too. The tiles are dropped
            // and the whole picture is asked for, which becomes the base for later ones.
            if (stream.picture.width() != width || stream.picture.height() != height) {
                lock.unlock();
                LOG_ERROR(QStringLiteral("C_TResourceStreamImageProvider::Ret_TextureBuffer() > invalide texture size "
                                         "for recomposistion"));
                AskResource(id);
                return;
            }
            // The split is known to be above 0 here. If it exceeds the width or height the grid
            // has no tiles, so a message carrying parts is refused.
            const int tiles = (width / split) * (height / split);
            if (message->m_parts.size() > tiles) {
                LOG_WARNING(CORVALE_FUNC
                            + QStringLiteral(" > %1 tiles for a grid of %2 refused, resId : %3")
                                  .arg(message->m_parts.size())
                                  .arg(tiles)
                                  .arg(id));
                return;
            }
            QPainter painter(&stream.picture);
            for (const s_TTexturePart& part : message->m_parts) {
                if (part.m_format != kFormatPng && part.m_format != kFormatJpeg) {
                    LOG_ERROR(
                        QStringLiteral("C_TResourceStreamImageProvider::Ret_TextureBuffer() > unknown texture format ")
                        + QString::number(part.m_format) + QStringLiteral(" at index ") + QString::number(part.m_index)
                        + QStringLiteral(" resId : ") + QString::number(id));
                    continue;
                }
                const QRect rect = TileRect(part.m_index, width, height, split);
                // The index comes from the message; one outside the grid gives an empty rectangle
                // and its part is passed over.
                if (rect.isEmpty())
                    continue;
                // The tile must have exactly the size of its place, leftover pixels of the last
                // column or row included.
                const QImage tile = Decode(part.m_data, part.m_format, rect.size());
                if (tile.isNull())
                    continue;
                painter.drawImage(rect.topLeft(), tile);
                rects.append(rect);
            }
        }
        // A copy made under the lock lets the display below work after the unlock, while another
        // message may already be painting on the stored picture.
        shown = stream.picture.copy();
    }
    if (m_remoteControl->IsControling(id))
        m_remoteControl->UpdateStream(shown);
    ShowOnStream(id, shown, rects);
}

// The cast gives null for an unknown id or another kind of resource, and then nothing is shown.
// Picture and rectangles are set under one hold of the table's lock. UpdateFromImage is used
// because it accepts calls from any thread.
void C_TResourceStreamImageProvider::ShowOnStream(unsigned int resId, const QImage& picture, const QList<QRect>& rects)
{
    if (m_resources == nullptr)
        return;
    m_resources->Lock();
    if (auto* stream = dynamic_cast<C_TResourceImageStream*>(m_resources->GetResource(resId))) {
        stream->UpdateFromImage(picture);
        stream->SetUpdatedRects(rects);
    }
    m_resources->Unlock();
}

// Tells the mode as the last update left it; an unknown stream counts as not reduced.
bool C_TResourceStreamImageProvider::IsReducedColour(unsigned int resId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(resId);
    return found != m_streams.end() && found->second.reduced;
}

int C_TResourceStreamImageProvider::ChangeCounter(unsigned int resId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(resId);
    return found != m_streams.end() ? found->second.changes : 0;
}

int C_TResourceStreamImageProvider::JpegCounter(unsigned int resId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(resId);
    return found != m_streams.end() ? found->second.jpegs : 0;
}

// The returned image shares its pixels with the stored one until either is written to, so later
// tiles do not alter what the caller holds.
QImage C_TResourceStreamImageProvider::StoredPicture(unsigned int resId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(resId);
    return found != m_streams.end() ? found->second.picture : QImage();
}
