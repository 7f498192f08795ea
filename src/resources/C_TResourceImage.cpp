#include "resources/C_TResourceImage.h"

#include "global/I_TCore.h"
#include "network/C_TBandwitdthManager.h"
#include "resources/C_TBitMask.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QBitmap>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

// The fallback picture ships inside the library.
static void InitImageResources()
{
    // The static makes the registration run once, on the first call. The function stands outside
    // any namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace {

// Eight two-byte fields and two one-byte marks: 8 x 2 + 2 = 18. WriteProperties and FromSynchItem
// must agree on this total and on the order.
constexpr int kImagePropertySize = 18;
// The image with this id ignores received bytes, gets no not-loaded picture and is refused by
// Unload.
constexpr unsigned int kLoadingImageId = 2;

unsigned short Unsigned(short value)
{
    // Negative values read as 0; without this, the -1 of an unknown size would come out as 65535.
    return static_cast<unsigned short>(std::max<short>(value, 0));
}

// The size announced by encoded bytes or a file, without decoding the pixels.
QSize AnnouncedSize(QImageReader& reader)
{
    const QSize size = reader.size();
    // An unknown size becomes -1 x -1, which passes the upper limits of the callers; they then
    // decode the image and measure the result.
    return size.isValid() ? size : QSize();
}

} // namespace

const QString C_TResourceImage::kFallbackImage = QStringLiteral(":/nores.png");
// When no file is found for this path, LoadRessource keeps the fallback picture instead of marking
// the load as failed.
const QString C_TResourceImage::kEmptyPath = QStringLiteral("#empty#");

C_TResourceImage::C_TResourceImage(I_TResourceManager* resources, eResourceLocation location)
    : C_TResourceLocalFile(resources, TBitmap, location)
{
    // The base class starts with both flags true; an image has nothing to report before its pixels
    // exist.
    m_updated = false;
    m_uploaded = false;
}

C_TResourceImage::C_TResourceImage(I_TResourceManager* resources, C_TResourceImage* parent)
    : C_TResourceLocalFile(resources, TBitmap, parent ? parent->m_location : TLocal)
{
    m_updated = false;
    m_uploaded = false;
    if (!parent)
        return;
    m_path = parent->m_path;
    // Points straight at the top image, so a sub-image of a sub-image is still one step from the
    // pixels. The pointer is not owned, and the root must outlive this object. The texture and
    // mask are not copied, so this image holds no use of them.
    m_root = parent->m_root ? parent->m_root : parent;
    m_x = parent->m_x;
    m_y = parent->m_y;
    m_width = parent->m_width;
    m_height = parent->m_height;
    m_x9 = parent->m_x9;
    m_y9 = parent->m_y9;
    m_width9 = parent->m_width9;
    m_height9 = parent->m_height9;
    m_mipmap = parent->m_mipmap;
    m_tiling = parent->m_tiling;
    m_lowRes = parent->m_lowRes;
    m_loadFailed = parent->m_loadFailed;
    m_seen = parent->m_seen;
    m_colour = parent->m_colour;
    m_updated = parent->m_updated.load();
    m_needUpdate = parent->m_needUpdate;
    m_uploaded = parent->m_uploaded;
    m_needUpload = parent->m_needUpload;
}

C_TResourceImage::C_TResourceImage(unsigned int id)
    : C_TResourceImage(nullptr, TLocal)
{
    m_id = id;
}

C_TResourceImage::~C_TResourceImage()
{
    // A sub-image normally has neither and leaves its root's pixels alone.
    if (m_texture || m_mask)
        ReleaseTexture(m_texture, m_mask);
}

// ---- state flags ----

bool C_TResourceImage::NeedUpdate() const
{
    return m_root ? m_root->NeedUpdate() : m_needUpdate;
}

bool C_TResourceImage::NeedUpload() const
{
    return m_root ? m_root->NeedUpload() : m_needUpload;
}

// Reading may consume the flag. A low-resolution image, or one marked by SetUpdatedOnce, answers
// true once per update; a full-resolution image without that mark goes on answering true.
bool C_TResourceImage::IsUpdated()
{
    if (!m_updated)
        return false;
    if (m_lowRes || m_updatedOnce)
        m_updated = false;
    return true;
}

// Called with true, it requests an upload; called with false, it marks a requested upload as done.
// The answer is simply the opposite of the argument. With no request pending, false changes
// nothing.
bool C_TResourceImage::toUpload(bool upload)
{
    if (upload) {
        m_needUpload = true;
        m_uploaded = false;
        return false;
    }
    if (m_needUpload)
        m_uploaded = true;
    return true;
}

// Answers true once per finished upload and clears the request with it: after toUpload(true) then
// toUpload(false), the first call gives true and the second false.
bool C_TResourceImage::IsUploaded()
{
    if (!m_uploaded)
        return false;
    m_needUpload = false;
    m_uploaded = false;
    return true;
}

void C_TResourceImage::CheckUpdate()
{
    if (m_root) {
        m_root->CheckUpdate();
        return;
    }
    // Only a low-resolution image still waiting for its full version goes on, and only with a
    // table to ask.
    if (!m_needUpdate || !m_lowRes || !m_resources)
        return;
    // A full version the table already has is loaded; otherwise it is asked for.
    if (m_resources->HasTexture(this, true))
        m_resources->LoadFullResTexture(m_id);
    else
        m_resources->AskFullResTexture(m_id);
}

// Makes the copy share this image's texture and mask. The copy first gives back what it held, then
// takes its own use of both, so either image can be deleted first. Null, another type or the image
// itself is ignored.
void C_TResourceImage::CopyChildrenInfo(I_TResource* copy)
{
    auto* image = dynamic_cast<C_TResourceImage*>(copy);
    if (!image || copy->GetType() != TBitmap || image == this)
        return;
    if (image->m_texture || image->m_mask)
        image->ReleaseTexture(image->m_texture, image->m_mask);
    image->m_texture = m_texture;
    image->m_mask = m_mask;
    if (m_texture)
        m_texture->takeUse();
    if (m_mask)
        m_mask->takeUse();
}

// ---- item form ----

void C_TResourceImage::WriteProperties(C_TSynchResource* item)
{
    C_TResourceLocalFile::WriteProperties(item);
    C_TByteArray bytes(kImagePropertySize, '\0');
    unsigned int position = 0;
    // The signed fields travel as their two's complement bits: -1 is written as 65535, and the
    // cast in FromSynchItem turns it back into -1.
    for (short value : {m_x, m_y, m_width, m_height, m_x9, m_y9, m_width9, m_height9})
        position = bytes.SetData(position, static_cast<unsigned short>(value));
    position = bytes.SetData(position, static_cast<unsigned char>(m_mipmap ? 1 : 0));
    bytes.SetData(position, static_cast<unsigned char>(m_tiling ? 1 : 0));
    item->SetProperty(2, bytes);
}

bool C_TResourceImage::FromSynchItem(C_TSynchResource* item)
{
    if (!C_TResourceLocalFile::FromSynchItem(item))
        return false;
    const C_TByteArray bytes = item->GetProperty(2);
    // Checked once for the whole block, so that the fields are not left half replaced. Bytes
    // beyond 18 are ignored.
    if (bytes.size() < kImagePropertySize)
        return true; // too short: portion, centre and marks stay
    short* const fields[] = {&m_x, &m_y, &m_width, &m_height, &m_x9, &m_y9, &m_width9, &m_height9};
    unsigned int position = 0;
    for (short* field : fields) {
        unsigned short value = 0;
        position = bytes.GetData(position, value);
        *field = static_cast<short>(value);
    }
    unsigned char mipmap = 0;
    unsigned char tiling = 0;
    position = bytes.GetData(position, mipmap);
    bytes.GetData(position, tiling);
    m_mipmap = mipmap != 0;
    m_tiling = tiling != 0;
    return true;
}

// ---- loading ----

int C_TResourceImage::RoundCorners(QPixmap& pixmap, int radius)
{
    if (radius <= 0 || pixmap.isNull())
        return radius;
    const int w = pixmap.width();
    const int h = pixmap.height();
    // The radius is limited to half the shorter side: for a 100 x 40 pixmap a radius of 30 becomes
    // 20. The limited value is returned so that the caller can keep it.
    const int limit = w / 2 < h / 2 ? w / 2 : h / 2;
    radius = std::min(radius, limit);
    QBitmap mask(w, h);
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::color1);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(0, 0, w, h), radius, radius, Qt::RelativeSize);
    // The painter must finish with the bitmap before it is used as a mask.
    painter.end();
    pixmap.setMask(mask);
    return radius;
}

// Loads from the file at most once: a texture already there, an earlier failure or a pending
// update ends the call. A sub-image passes the request to its root, so its own size fields do not
// change here.
void C_TResourceImage::LoadRessource()
{
    if (m_root) {
        m_root->LoadRessource();
        return;
    }
    if (m_texture || m_loadFailed || m_needUpdate)
        return;
    const QString full = GetPath();
    if (full.isEmpty()) {
        // An empty path alone is no failure, so a later call can try again once a path is set; a
        // refused path is final.
        if (m_pathRefused)
            m_loadFailed = true;
        return;
    }
    InitImageResources();
    LOG3("C_TResourceImage::LoadRessource() Loading img " + full);
    const bool found = QFile::exists(full);
    // A missing file still goes through the fallback picture, which is kept for kEmptyPath and
    // thrown away again for other paths.
    QImageReader reader(found ? full : kFallbackImage);
    const QSize announced = AnnouncedSize(reader);
    bool tooBig = announced.width() > kMaxImageSide || announced.height() > kMaxImageSide;
    if (!tooBig) {
        // Pixels that would be refused anyway are never decoded.
        auto* texture = new C_TTexture(true);
        texture->convertFromImage(reader.read());
        m_radius = static_cast<short>(RoundCorners(*texture, m_radius));
        texture->takeUse();
        m_texture = texture;
        // The texture and this mark must be set before CheckFormatAndUpload, which derives the
        // size from both.
        m_lowRes = false;
        CheckFormatAndUpload();
        // Measured again after decoding, for formats that did not announce a size.
        tooBig = m_width > kMaxImageSide || m_height > kMaxImageSide;
        if (m_mipmap && !tooBig)
            m_texture->CreateMipmaps();
    }
    if (tooBig) {
        LOG_ERROR("C_TResourceImage::LoadRessource() Too big size " + m_path);
    } else if (found) {
        LOG2("C_TResourceImage::LoadRessource() Loading img " + m_path + " OK");
        return;
    } else if (m_path == kEmptyPath) {
        return; // the fallback picture stays
    }
    LOG_ERROR("C_TResourceImage::LoadRessource() Loading img " + m_path + " failed");
    // The one texture deleted at once: nobody else has seen it.
    delete m_texture;
    delete m_mask;
    m_texture = nullptr;
    m_mask = nullptr;
    // Stops further attempts, so that an image asked for at every drawing does not read the disk
    // and log each time.
    m_loadFailed = true;
}

void C_TResourceImage::CheckFormatAndUpload()
{
    if (!m_texture)
        return;
    // A low-resolution texture stands for an image four times as large a side: 160 x 120 pixels
    // are recorded as 640 x 480. Layout based on the size thus stays the same when the full
    // version arrives.
    const int factor = m_lowRes ? 4 : 1;
    const int w = m_texture->width() * factor;
    const int h = m_texture->height() * factor;
    // Limited to the largest short: a low-resolution width of 10000 would give 40000 and wrap to a
    // negative number, but is stored as 32767.
    m_width = static_cast<short>(std::min(w, 0x7FFF));
    m_height = static_cast<short>(std::min(h, 0x7FFF));
    if (!m_noHitMask && w <= kMaxImageSide && h <= kMaxImageSide) {
        // The new mask is built before the old one is given back. Images beyond the size limit get
        // no new mask.
        C_TBitMask* mask = C_TBitMask::FromTexture(m_texture);
        if (m_mask)
            ReleaseTexture(nullptr, m_mask);
        m_mask = mask;
    }
    m_updated = true;
    // A low-resolution image goes on waiting for its full version; a full one waits for nothing.
    m_needUpdate = m_lowRes;
}

void C_TResourceImage::LoadRessourceFromImgBuffer(const QByteArray& bytes, bool full)
{
    if (m_id == kLoadingImageId)
        return;
    // Received pixels belong to the root; a sub-image only drops its own waiting mark.
    if (m_root) {
        m_needUpdate = false;
        return;
    }
    // Bytes that change nothing leave the image waiting for what it still
    // needs: the file server answers a newcomer's ask with the same low
    // resolution that every participant received when it was shared, and a
    // second copy must not make a low-resolution image forget its full one.
    if (m_texture && !m_notLoaded && !(m_lowRes && full))
        return;
    m_needUpdate = false;

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Low-resolution bytes have a limit of their own, since their sides are later multiplied by 4.
    const int limit = full ? kMaxReceivedSide : kMaxReceivedLowResSide;
    // Measured before decoding; a format that cannot tell its size is
    // measured once decoded.
    QSize size = AnnouncedSize(reader);
    QImage decoded;
    if (size.width() <= limit && size.height() <= limit) {
        decoded = reader.read();
        size = decoded.size();
    }
    if (size.width() > limit || size.height() > limit) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" refused ") + QString::number(size.width()) + "x"
                  + QString::number(size.height()) + " image for res " + QString::number(m_id));
        // A refused full version leaves the low-resolution picture in place and still waiting.
        if (m_texture)
            m_needUpdate = m_lowRes;
        return;
    }
    if (m_texture) {
        LOG1("Updating to high res texture " + QString::number(m_id));
        ReleaseTexture(m_texture, m_mask);
        // Cleared because their uses were given back just above; CheckFormatAndUpload would
        // otherwise release the mask a second time.
        m_texture = nullptr;
        m_mask = nullptr;
    }
    auto* texture = new C_TTexture(full);
    texture->takeUse();
    texture->convertFromImage(decoded);
    m_texture = texture;
    // Must precede CheckFormatAndUpload, which scales the size by it and sets the waiting mark
    // again for a low-resolution image.
    m_lowRes = !full;
    m_notLoaded = false;
    CheckFormatAndUpload();
}

QString C_TResourceImage::NotLoadedCaption()
{
    return QCoreApplication::translate("C_TResourceImage",
                                       "This picture could not be loaded:\nnobody at the table could send it.");
}

void C_TResourceImage::ShowNotLoaded()
{
    if (m_root) {
        m_root->ShowNotLoaded();
        return;
    }
    // An image that has any picture, even a low-resolution one, keeps it.
    if (m_texture || m_id == kLoadingImageId)
        return;
    // Its own size when known (a received image's is a quarter of its
    // low resolution's), within what a texture takes.
    int w = m_width > 0 && m_height > 0 ? m_width : 640;
    int h = m_width > 0 && m_height > 0 ? m_height : 480;
    constexpr int kLargest = 2048;
    if (std::max(w, h) > kLargest) {
        // Both sides shrink by the same factor: 4096 x 1024 becomes 2048 x 512. The lower bound of
        // 1 keeps very thin images from vanishing.
        const double factor = static_cast<double>(kLargest) / std::max(w, h);
        w = std::max(1, static_cast<int>(w * factor));
        h = std::max(1, static_cast<int>(h * factor));
    }
    QImage box(w, h, QImage::Format_RGB32);
    box.fill(QColor(0xD9, 0xD9, 0xD9));
    {
        // The inner block ends the painter before the box is turned into a texture.
        QPainter painter(&box);
        painter.setRenderHint(QPainter::Antialiasing);
        // The line width follows the shorter side: 480 / 120 = 4 pixels for a 640 x 480 box, and
        // never less than 2.
        painter.setPen(QPen(QColor(0xC8, 0x10, 0x10), std::max(2, std::min(w, h) / 120)));
        painter.drawRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
        painter.drawLine(QPointF(0, 0), QPointF(w, h));
        painter.drawLine(QPointF(w, 0), QPointF(0, h));
        // The words on a white card across the middle, large enough to read
        // on a board that shows the picture small.
        QFont font = painter.font();
        font.setPixelSize(std::max(12, w / 22));
        font.setBold(true);
        painter.setFont(font);
        // For a 640 x 480 box the card starts at (53, 172) and measures 534 x 136, with letters 29
        // pixels high.
        const QRect card(w / 12, h / 2 - h / 7, w - w / 6, 2 * (h / 7));
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(card, 8, 8);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(card.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, NotLoadedCaption());
    }
    auto* texture = new C_TTexture(true);
    texture->takeUse();
    texture->convertFromImage(box);
    m_texture = texture;
    m_lowRes = false;
    m_needUpdate = false;
    // Lets LoadRessourceFromImgBuffer replace this picture if bytes arrive after all, in either
    // resolution.
    m_notLoaded = true;
    CheckFormatAndUpload();
    m_needUpdate = false;
}

void C_TResourceImage::ChangeImage(const QImage& image)
{
    if (m_texture || m_mask)
        ReleaseTexture(m_texture, m_mask);
    // Its use is already given back, and CheckFormatAndUpload releases a mask it still finds here.
    m_mask = nullptr;
    m_texture = new C_TTexture(QPixmap::fromImage(image), true);
    m_texture->takeUse();
    m_lowRes = false;
    CheckFormatAndUpload();
    // Set after CheckFormatAndUpload, which has just cleared it for a full-resolution image.
    m_needUpdate = true;
}

bool C_TResourceImage::Unload()
{
    if (m_id == kLoadingImageId || (m_root && m_root->m_id == kLoadingImageId))
        return false;
    C_TResourceImage* top = Top();
    // A use count of 1 means that the top image is the only holder. With another holder, or an
    // upload still requested, the pixels stay.
    if (!top->m_texture || top->m_texture->useCount() != 1 || top->m_needUpload)
        return false;
    top->ReleaseTexture(top->m_texture, top->m_mask);
    if (m_resources) {
        if (auto* provider = static_cast<C_TResourceImageProvider*>(m_resources->GetResourceContentProvider(TBitmap)))
            provider->FreeHighResource(top->m_id);
    }
    // With the texture gone and no failure marked, the next GetImage can load the file again.
    top->m_texture = nullptr;
    top->m_mask = nullptr;
    return true;
}

bool C_TResourceImage::Save(const QString& folder)
{
    const QString id = QString::number(m_id);
    const bool lowRes = Top()->m_lowRes;
    I_TCore* core = I_TCore::getInstance();
    const QString full = GetPath();
    // A file on disk is copied as it is, which avoids a second lossy encoding. The folder is
    // joined without a separator, so it must end with one.
    if (!full.isEmpty() && QFile::exists(full)) {
        const QString extension = ExtractFileExt(full);
        // The stored path leaves out the low-resolution suffix: resource 12 may be written as
        // 12_low_res.png while m_path becomes 12.png.
        m_path = id + extension;
        const QString destination = folder + id + (lowRes ? QStringLiteral("_low_res") : QString()) + extension;
        // QFile::copy does not overwrite, so an older file has to go first.
        if (QFile::exists(destination))
            QFile::remove(destination);
        if (!QFile::copy(full, destination)) {
            LOG_ERROR(CORVALE_FUNC + " > cannot copy " + full + " to " + destination);
            return false;
        }
        if (core)
            core->AddFileHashToCurrentSave(destination);
        LOG1("C_TResourceImage::Save() Res " + id + " saved from " + full + " to " + destination);
        return true;
    }
    C_TResourceImage* top = Top();
    top->LoadRessource();
    if (!top->m_texture)
        return true; // nothing to write: the picture never arrived
    // Transparency needs PNG; opaque pictures become JPG. The quality of -1 means Qt's default,
    // replaced for JPG when a bandwidth manager exists.
    const bool alpha = top->m_texture->HasAlpha();
    const QString format = alpha ? QStringLiteral("PNG") : QStringLiteral("JPG");
    int quality = -1;
    if (!alpha && C_TBandwitdthManager::getInstance())
        quality = C_TBandwitdthManager::getInstance()->GetImageQuality();
    m_path = id + "." + format;
    const QString destination = folder + id + (lowRes ? QStringLiteral("_low_res.") : QStringLiteral(".")) + format;
    // Encoded in memory, then written whole: a short picture file never stays.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly)
        || !top->m_texture->GetImage().save(&buffer, format.toLatin1().constData(), quality)
        || !WriteWholeFile(destination, encoded)) {
        LOG_ERROR(CORVALE_FUNC + " > cannot save res " + id + " to " + destination);
        return false;
    }
    if (core)
        core->AddFileHashToCurrentSave(destination);
    return true;
}

void C_TResourceImage::SetColor(const QColor& colour, bool overlay)
{
    m_colour = colour;
    // With OpenGL an overlay colour is only remembered and the pixels stay shared with the root.
    // In the other cases the colour is painted into a private copy and m_colour is cleared.
    if (I_TCore::openGLOK && overlay)
        return;
    m_colour = QColor();
    if (!m_root) {
        LOG_ERROR(QStringLiteral("C_TResourceImage::SetColor() need a ressource to apply color"));
        return;
    }
    m_root->LoadRessource();
    C_TTexture* texture = m_root->m_texture;
    if (!texture) {
        LOG_ERROR("C_TResourceImage::SetColor() cannot get image fro res " + QString::number(m_root->m_id));
        return;
    }
    if (m_width == -1 && m_height == -1)
        LoadRessource();
    const QPixmap source = texture->copy(m_x, m_y, m_width, m_height);
    QPixmap result(source.size());
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(0, 0, source);
        // White skips the tint. QColor::rgb() leaves the alpha out, so a translucent white still
        // fades the picture below.
        if (colour.rgb() != QColor(Qt::white).rgb()) {
            // SourceIn replaces the colours and keeps the shape given by the alpha; Overlay blends
            // with the picture's own light and dark.
            painter.setCompositionMode(overlay ? QPainter::CompositionMode_Overlay
                                               : QPainter::CompositionMode_SourceIn);
            painter.fillRect(result.rect(), QColor(colour.red(), colour.green(), colour.blue()));
        }
        // Multiplies the picture's alpha by that of the colour: an alpha of 128 leaves about half
        // the opacity.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(result.rect(), QColor(0, 0, 0, colour.alpha()));
    }
    if (overlay)
        result.setMask(source.createMaskFromColor(QColor(0, 0, 0, 0), Qt::MaskInColor));
    // From here the image stands alone, with its own texture and a portion that starts at (0, 0).
    // A second painted colour would find no root and be refused.
    m_root = nullptr;
    auto* coloured = new C_TTexture(result, true);
    coloured->takeUse();
    m_texture = coloured;
    SetPortion(0, 0, result.width(), result.height());
}

void C_TResourceImage::CreateMipmaps()
{
    // Does nothing without a texture or the mipmap mark, so both must be set first.
    if (m_texture && m_mipmap && m_width <= kMaxImageSide && m_height <= kMaxImageSide)
        m_texture->CreateMipmaps();
}

C_TTexture* C_TResourceImage::GetImage()
{
    // The first request loads the file. The answer is the root's whole texture, not the portion,
    // and is null while there are no pixels.
    C_TResourceImage* top = Top();
    top->LoadRessource();
    return top->m_texture;
}

C_TBitMask* C_TResourceImage::GetAlpha()
{
    // Either the sub-image or its root can switch the hit mask off; nothing is loaded in that
    // case.
    if (m_noHitMask || (m_root && m_root->m_noHitMask))
        return nullptr;
    C_TResourceImage* top = Top();
    top->LoadRessource();
    return top->m_mask;
}

void C_TResourceImage::UpdateAlpha(int x, int y, int w, int h)
{
    // Re-reads just this rectangle of the texture, which must already hold the new pixels.
    if (m_mask)
        m_mask->UpdateFromTexture(m_texture, x, y, w, h);
}

// ---- geometry and marks ----

void C_TResourceImage::SetPortion(int x, int y, int w, int h)
{
    m_x = static_cast<short>(x);
    m_y = static_cast<short>(y);
    m_width = static_cast<short>(w);
    m_height = static_cast<short>(h);
}

void C_TResourceImage::SetSize(int w, int h)
{
    m_width = static_cast<short>(w);
    m_height = static_cast<short>(h);
}

unsigned short C_TResourceImage::x() const
{
    return Unsigned(m_x);
}
unsigned short C_TResourceImage::y() const
{
    return Unsigned(m_y);
}

unsigned short C_TResourceImage::width() const
{
    // The size is read from the picture on first demand, hence the cast in a const method. If it
    // is still unknown afterwards, the answer is 0.
    if (m_width == -1 && m_height == -1)
        const_cast<C_TResourceImage*>(this)->LoadRessource();
    return Unsigned(m_width);
}

unsigned short C_TResourceImage::height() const
{
    if (m_width == -1 && m_height == -1)
        const_cast<C_TResourceImage*>(this)->LoadRessource();
    return Unsigned(m_height);
}

void C_TResourceImage::Set9PatchCenter(int x, int y, int w, int h)
{
    m_x9 = static_cast<short>(x);
    m_y9 = static_cast<short>(y);
    m_width9 = static_cast<short>(w);
    m_height9 = static_cast<short>(h);
}

unsigned short C_TResourceImage::x9() const
{
    return Unsigned(m_x9);
}
unsigned short C_TResourceImage::y9() const
{
    return Unsigned(m_y9);
}
unsigned short C_TResourceImage::width9() const
{
    return Unsigned(m_width9);
}
unsigned short C_TResourceImage::height9() const
{
    return Unsigned(m_height9);
}

void C_TResourceImage::See()
{
    m_seen = true;
    // Marking the root makes the other sub-images of the same picture count as seen too, since
    // HasBeenSeen asks the top image.
    if (m_root)
        m_root->m_seen = true;
}

bool C_TResourceImage::HasBeenSeen() const
{
    return Top()->m_seen;
}
