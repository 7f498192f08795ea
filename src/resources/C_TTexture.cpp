/*
 * Extends a pixmap with what is needed to draw it scaled: smaller software copies when OpenGL is
 * off, or a texture built on first use when it is on. A texture with a pixel buffer ring takes its
 * OpenGL texture from the ring, which UpdatePbo refills. Each object holding OpenGL names is
 * registered under the context that was current, in a table shared by all textures. When that
 * context is about to go, the table is used to destroy the names; a texture that goes first takes
 * itself off the list.
 */
#include "resources/C_TTexture.h"

#include "global/I_TCore.h"
#include "resources/C_TDynamicPBOTexture.h"
#include "utils/InstanceCounters.h"
#include "utils/LogMacros.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLTexture>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Highest scale served by each software mipmap (1/10, 1/8, 1/6, 1/4, 1/2).
struct S_TMipmapStep
{
    double maxScale;
    int slot;
    double fraction;
};
// Slot n is the copy reduced by 2n + 2, as CreateMipmaps builds it. The entries must stay in
// ascending maxScale order because GetMipmap takes the first that fits.
constexpr S_TMipmapStep kMipmapSteps[] = {
    {0.10714668035507202, 4, 0.1},  {0.13636982440948486, 3, 0.125}, {0.18751171231269836, 2, 1.0 / 6.0},
    {0.30003002285957336, 1, 0.25}, {0.7501875758171082, 0, 0.5},
};

// The textures holding OpenGL objects of each living context: one watch per
// context drops them all when it goes. GUI thread only, like every OpenGL call.
struct S_TContextTextures
{
    QMetaObject::Connection connection;
    std::vector<C_TTexture*> textures;
};

std::unordered_map<QOpenGLContext*, S_TContextTextures>& Watched()
{
    static std::unordered_map<QOpenGLContext*, S_TContextTextures> watched;
    return watched;
}

// The context is about to go: its names are destroyed with it current (made
// current on a surface of its own when it is not), then the context that was
// current before is restored.
void DropContextTextures(QOpenGLContext* context)
{
    const auto it = Watched().find(context);
    if (it == Watched().end())
        return;
    std::vector<C_TTexture*> textures;
    // The list is taken out and the entry erased before the loop, because DropOpenGlObjects calls
    // ForgetContext, which would otherwise remove elements from the vector being walked.
    textures.swap(it->second.textures);
    QObject::disconnect(it->second.connection);
    Watched().erase(it);

    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    QOffscreenSurface surface;
    // Texture names belong to the share group, so a current context that shares with the dying one
    // can destroy them without a switch.
    bool current = previous && QOpenGLContext::areSharing(previous, context);
    if (!current) {
        surface.setFormat(context->format());
        surface.create();
        current = context->makeCurrent(&surface);
    }
    if (!current)
        LOG_WARNING(QStringLiteral("C_TTexture: OpenGL context lost before its textures could be destroyed"));
    // This runs even when no context could be made current, so that no texture keeps a pointer to
    // the dying one.
    for (C_TTexture* texture : textures)
        texture->DropOpenGlObjects();
    if (QOpenGLContext::currentContext() != previous) {
        if (previous && previousSurface)
            previous->makeCurrent(previousSurface);
        else
            context->doneCurrent();
    }
}

} // namespace

C_TTexture::C_TTexture(bool full)
    : m_full(full)
{
    CountNew(QStringLiteral("C_TTexture"));
}

C_TTexture::C_TTexture(int width, int height)
    : QPixmap(width, height)
    , m_full(true)
{
    CountNew(QStringLiteral("C_TTexture"));
}

C_TTexture::C_TTexture(const QPixmap& pixmap, bool full)
    : QPixmap(pixmap)
    , m_full(full)
{
    CountNew(QStringLiteral("C_TTexture"));
}

C_TTexture::~C_TTexture()
{
    if (m_glTexture)
        m_glTexture->destroy();
    if (m_pbo)
        m_pbo->Destroy();
    // Without this the table would keep a dangling pointer and use it when the context goes.
    ForgetContext();
    CountDelete(QStringLiteral("C_TTexture"));
}

void C_TTexture::CreateMipmaps()
{
    // The flag is set even when OpenGL is on: GetOpenGlTexture reads it to decide whether the card
    // should build mipmap levels.
    m_mipmapped = true;
    if (I_TCore::openGLOK)
        return;
    for (int i = 0; i < kMipmapCount; ++i) {
        // The divisors are 2, 4, 6, 8 and 10: a width of 100 gives copies 50, 25, 17, 13 and 10
        // wide. Each is scaled from the full picture, not from the previous copy.
        const double divisor = 2.0 * i + 2.0;
        const int w = static_cast<int>(std::lround(width() / divisor));
        const int h = static_cast<int>(std::lround(height() / divisor));
        m_mipmaps[i] =
            std::make_unique<C_TTexture>(scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true);
    }
}

C_TTexture* C_TTexture::GetMipmap(double scale, double& outScale)
{
    if (I_TCore::openGLOK)
        return nullptr;
    if (!m_mipmapped)
        return this;
    // A scale of 0.2 passes over the first three steps and stops at 0.30, returning the
    // quarter-size copy with outScale 0.25. When the picture itself is returned, outScale is left
    // untouched, so the caller has to initialise it.
    for (const S_TMipmapStep& step : kMipmapSteps) {
        if (scale <= step.maxScale && m_mipmaps[step.slot]) {
            outScale = step.fraction;
            return m_mipmaps[step.slot].get();
        }
    }
    return this;
}

QOpenGLTexture* C_TTexture::GetOpenGlTexture()
{
    // The ring takes precedence, and m_dirty is left set for UpdatePbo to handle.
    if (m_pbo)
        return m_pbo->getTexture();
    if (m_dirty) {
        if (m_glTexture) {
            m_glTexture->destroy();
            m_glTexture.reset();
        }
        m_dirty = false;
    }
    if (m_glTexture)
        return m_glTexture.get();
    // RGBA8888 has the byte order of the RGBA/UInt8 upload below. A null pixmap gives a null image
    // and so no texture.
    const QImage image = toImage().convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return nullptr;
    // Storage is allocated with room for the mipmap levels before the pixels
    // go in, so that the card can fill them.
    auto texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
    texture->setSize(image.width(), image.height());
    // maximumMipLevels depends on the size, so setSize has to come first. A 1024-pixel side is
    // capped at 8 levels, down to 8 pixels; a 64-pixel square needs only 7 to reach 1.
    texture->setMipLevels(m_mipmapped ? std::min(8, texture->maximumMipLevels()) : 1);
    texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    QOpenGLPixelTransferOptions options;
    options.setAlignment(1);
    texture->setData(0, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, image.constBits(), &options);
    if (m_mipmapped) {
        // Magnification has no mipmap filter: linear is the smooth one.
        texture->setMinMagFilters(QOpenGLTexture::LinearMipMapLinear, QOpenGLTexture::Linear);
        texture->setMipBaseLevel(0);
        texture->generateMipMaps();
    } else {
        texture->setMinMagFilters(QOpenGLTexture::Nearest, QOpenGLTexture::Nearest);
    }
    m_glTexture = std::move(texture);
    WatchCurrentContext();
    return m_glTexture.get();
}

bool C_TTexture::HasOpenGlObjects() const
{
    // A ring that was created but not yet initialised, or was emptied by Destroy, holds no slots
    // and does not count.
    return m_glTexture != nullptr || (m_pbo && m_pbo->count() > 0);
}

void C_TTexture::DropOpenGlObjects()
{
    if (m_glTexture) {
        m_glTexture->destroy();
        m_glTexture.reset();
    }
    // The ring stays, empty: the next UpdatePbo fills it again.
    if (m_pbo)
        m_pbo->Destroy();
    ForgetContext();
}

void C_TTexture::WatchCurrentContext()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // A texture is registered under one context at a time, and drawing again in the same one adds
    // no second entry.
    if (context == m_glContext)
        return;
    // The old registration goes before the new entry is looked up, since removing it may erase an
    // entry from the table.
    ForgetContext();
    if (!context)
        return;
    S_TContextTextures& entry = Watched()[context];
    if (!entry.connection)
        entry.connection =
            QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] { DropContextTextures(context); });
    entry.textures.push_back(this);
    m_glContext = context;
}

void C_TTexture::ForgetContext()
{
    if (!m_glContext)
        return;
    const auto it = Watched().find(m_glContext);
    // Cleared before the lookup, because during DropContextTextures the entry is already gone and
    // the function returns early.
    m_glContext = nullptr;
    if (it == Watched().end())
        return;
    std::vector<C_TTexture*>& textures = it->second.textures;
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    // The table is keyed by address: an entry left behind could be mistaken for that of a later
    // context allocated at the same place.
    if (textures.empty()) {
        QObject::disconnect(it->second.connection);
        Watched().erase(it);
    }
}

C_TDynamicPBOTexture* C_TTexture::CreatePbo(int slotCount)
{
    // Only the slot count is recorded here. The slots are made in UpdatePbo, where a context is
    // known to be current. The texture keeps ownership of the returned ring, and a second call
    // replaces it.
    m_pbo = std::make_unique<C_TDynamicPBOTexture>();
    m_pboSlots = slotCount;
    return m_pbo.get();
}

void C_TTexture::UpdatePbo()
{
    if (!m_pbo || !QOpenGLContext::currentContext())
        return;
    // This is the case on first use and again after DropOpenGlObjects has emptied the ring.
    if (m_pbo->count() == 0) {
        m_pbo->init(m_pboSlots, width(), height());
        m_dirty = true;
    }
    WatchCurrentContext();
    const int frame = m_pbo->frame();
    m_pbo->update(toImage());
    // An unchanged frame number means the update did not advance the ring, so m_dirty and
    // m_pboBehind stay as they are for the next attempt.
    if (m_pbo->frame() == frame)
        return;
    if (m_dirty) {
        // With 3 slots, the first update that advances sets this to 2, and the next two bring it
        // to 1 and 0. A change that sets m_dirty meanwhile starts the count over.
        m_pboBehind = m_pbo->count() - 1;
        m_dirty = false;
    } else if (m_pboBehind > 0) {
        --m_pboBehind;
    }
}
