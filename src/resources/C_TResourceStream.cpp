/*
 * Passes live pictures from producers to a texture that is drawn on the GUI thread. Pixmaps
 * alternate between two slots, while a QImage waits apart until GetImage can turn it into a
 * pixmap. GetImage then swaps the newest slot with the texture's pixels and empties that slot, so
 * a second call without new input returns the same texture. Owner, size and format travel
 * separately, through WriteProperties and FromSynchItem, which must keep the same byte layout.
 */
#include "resources/C_TResourceStream.h"

#include "global/I_TCore.h"
#include "resources/C_TTexture.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"

#include <QMutexLocker>

namespace {

// Owner 8 bytes, width 2, height 2 and format 1 make 13; the fields start at 0, 8, 10 and 12.
constexpr int kStreamPropertySize = 13;
constexpr int kStreamRingSlots = 2;

} // namespace

C_TResourceStream::C_TResourceStream(I_TResourceManager* resources, eResourceType type)
    : C_TResource(resources)
{
    m_type = type;
    m_location = TLocal;
    m_needUpdate = true;
    m_updated = false;
}

C_TResourceStream::C_TResourceStream(unsigned int id)
    : C_TResourceStream(nullptr, TVideoStream)
{
    m_id = id;
}

C_TResourceStream::~C_TResourceStream()
{
    if (m_texture)
        ReleaseTexture(m_texture, nullptr);
}

void C_TResourceStream::UpdateFromPixmap(const QPixmap& pixmap)
{
    m_updated = true;
    QMutexLocker lock(&m_mutex);
    // Writes the slot that is not the latest, then flips the mark. From the initial false, the
    // first pixmap goes to m_first and the second to m_second.
    if (m_latestInFirst)
        m_second = pixmap;
    else
        m_first = pixmap;
    m_latestInFirst = !m_latestInFirst;
}

void C_TResourceStream::UpdateFromImage(const QImage& image)
{
    m_updated = true;
    QMutexLocker lock(&m_mutex);
    m_pendingImage = image;
}

C_TTexture* C_TResourceStream::GetImage()
{
    QMutexLocker lock(&m_mutex);
    QPixmap& latest = m_latestInFirst ? m_first : m_second;
    if (!m_pendingImage.isNull()) {
        // A waiting image replaces the latest slot; converting it here keeps QPixmap work off the
        // producer's thread.
        latest = QPixmap::fromImage(std::move(m_pendingImage));
        m_pendingImage = QImage();
    }
    if (latest.isNull())
        return m_texture;
    if (!m_texture) {
        m_texture = new C_TTexture(true);
        m_texture->takeUse();
        // The ring's OpenGL objects come with the first draw (UpdatePbo).
        if (I_TCore::openGLOK)
            m_texture->CreatePbo(kStreamRingSlots);
    }
    // The pixels move without a copy; the texture's previous ones go away.
    m_texture->swap(latest);
    // After the swap this slot holds the texture's former pixels; left there, the next call would
    // bring the old picture back.
    latest = QPixmap();
    m_texture->SetDirty();
    return m_texture;
}

QImage C_TResourceStream::GetImageCopy()
{
    QMutexLocker lock(&m_mutex);
    // The newest picture handed in, whether or not the board drew it yet.
    if (!m_pendingImage.isNull())
        return m_pendingImage.copy();
    const QPixmap& latest = m_latestInFirst ? m_first : m_second;
    if (!latest.isNull())
        return latest.toImage();
    return m_texture ? m_texture->toImage().copy() : QImage();
}

void C_TResourceStream::SetSize(int width, int height)
{
    m_width = static_cast<short>(width);
    m_height = static_cast<short>(height);
}

void C_TResourceStream::WriteProperties(C_TSynchResource* item)
{
    C_TByteArray bytes(kStreamPropertySize, '\0');
    unsigned int position = bytes.SetData(0U, m_owner);
    // An unset size of -1 is written as 65535, and the cast to short in FromSynchItem turns it
    // back into -1.
    position = bytes.SetData(position, static_cast<unsigned short>(m_width));
    position = bytes.SetData(position, static_cast<unsigned short>(m_height));
    bytes.SetData(position, static_cast<unsigned char>(m_format));
    item->SetProperty(1, bytes);
}

bool C_TResourceStream::FromSynchItem(C_TSynchResource* item)
{
    if (!item)
        return false;
    const C_TByteArray bytes = item->GetProperty(1);
    if (bytes.size() < kStreamPropertySize)
        return true; // too short: the fields stay
    unsigned long long owner = 0;
    unsigned short width = 0;
    unsigned short height = 0;
    unsigned char format = 0;
    unsigned int position = bytes.GetData(0U, owner);
    position = bytes.GetData(position, width);
    position = bytes.GetData(position, height);
    bytes.GetData(position, format);
    m_owner = owner;
    m_width = static_cast<short>(width);
    m_height = static_cast<short>(height);
    m_format = static_cast<signed char>(format);
    return true;
}

void C_TResourceStream::Dump(QString& text)
{
    C_TResource::Dump(text);
    text += QStringLiteral(" owner:0x ") + QString::number(m_owner, 16) + QStringLiteral(" w=")
            + QString::number(m_width) + QStringLiteral(" h=") + QString::number(m_height) + QStringLiteral(" format: ")
            + QString::number(m_format);
}
