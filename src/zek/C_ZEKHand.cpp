/*
 * Builds mouse pointers from bitmap resources and shows one as the application's override cursor.
 * The set-up calls check their bitmap through CheckRes and store ready pointers by mode and state,
 * or overlay icons by id, without touching the pointer on screen. SetMode, SetState and SetOverlay
 * then change the current choice and call ShowCurrent. Pointers are stored unscaled; an overlay
 * and the screen's scale are applied each time one is shown.
 */
#include "zek/C_ZEKHand.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "utils/GuiScale.h"
#include "zek/C_ZEKBitmap.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ZEK.h"

namespace {

constexpr int kUnlockMode = 6;
constexpr int kKillMode = 7;
constexpr int kDeleteLinkMode = 9;
// A pointer image is at least this wide and this much taller than its icon.
constexpr int kMinPointerWidth = 100;
constexpr int kPointerExtraHeight = 42;
constexpr int kColourIconHeight = 32;

// Modes count from 1, while their pointers lie at mode - 1 in m_cursors; this test must come
// before that indexing.
bool ValidMode(int mode)
{
    return mode >= 1 && mode <= C_ZEKHand::kModeCount;
}

QPixmap Bounded(const QPixmap& icon)
{
    // Within the limit the pixmap is returned as it is, still sharing its data. Otherwise the
    // longer side shrinks to the limit and the other follows: an icon four times as wide as high
    // ends a quarter of the limit high.
    if (icon.width() <= C_ZEKHand::kMaxIconSide && icon.height() <= C_ZEKHand::kMaxIconSide)
        return icon;
    const QPixmap scaled =
        icon.scaled(C_ZEKHand::kMaxIconSide, C_ZEKHand::kMaxIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? QPixmap() : scaled;
}

QPixmap Transparent(int width, int height)
{
    QPixmap canvas(width, height);
    // A new pixmap has undefined content, so it must be filled before anything is drawn on part of
    // it.
    canvas.fill(Qt::transparent);
    return canvas;
}

// The cursor's image and hot spot at scale percent.
QCursor Scaled(const QPixmap& image, const QPoint& hotSpot, int scale)
{
    if (scale == 100)
        return QCursor(image, hotSpot.x(), hotSpot.y());
    const QPixmap scaled = image.scaled(image.width() * scale / 100, image.height() * scale / 100,
                                        Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The hot spot is scaled with the image so that it stays on the same spot of the picture,
    // rounding down: at 150 percent, (10, 5) becomes (15, 7).
    return QCursor(scaled, hotSpot.x() * scale / 100, hotSpot.y() * scale / 100);
}

int ScreenScale()
{
    const QWidget* board = I_TPackageHost::Get()->TableWidget();
    // effectiveWinId reads the window's id without forcing a native window to be made, as winId
    // would. Without a board the id passed is 0.
    return GetScaleFactorForScreen(board != nullptr ? static_cast<long long>(board->window()->effectiveWinId()) : 0);
}

} // namespace

// Each failed step writes one error line that starts with the caller's prefix and returns a null
// pixmap, on which the callers give up. They call this before testing their mode or id, so a bad
// bitmap is reported first.
QPixmap C_ZEKHand::CheckRes(C_ZEKBitmap* bitmap, const QString& prefix)
{
    if (bitmap == nullptr) {
        ScriptErrorLine(prefix + QStringLiteral(" Bitmap is NULL"));
        return QPixmap();
    }
    const unsigned int id = bitmap->GetID();
    const QString resourceText = prefix + QStringLiteral(" resource") + QString::number(id);
    I_TResourceManager* resources = C_ZEKResource::ResourceManager();
    // An id of 0 counts as no resource and is not looked up.
    I_TResource* resource = id != 0 && resources != nullptr ? resources->GetResource(id) : nullptr;
    if (resource == nullptr) {
        ScriptErrorLine(resourceText + QStringLiteral(" is NULL"));
        return QPixmap();
    }
    auto* image = resource->GetType() == I_TResource::TBitmap ? dynamic_cast<C_TResourceImage*>(resource) : nullptr;
    if (image == nullptr) {
        ScriptErrorLine(resourceText + QStringLiteral(" is not a bitmap"));
        return QPixmap();
    }
    const C_TTexture* texture = image->GetImage();
    if (texture == nullptr || texture->isNull()) {
        ScriptErrorLine(resourceText + QStringLiteral(" texture is NULL"));
        return QPixmap();
    }
    // An image may be one piece of a larger texture.
    const QRect piece = QRect(image->x(), image->y(), image->width(), image->height()).intersected(texture->rect());
    // The whole texture is shared, not copied: it may be large.
    if (piece.isEmpty() || piece == texture->rect())
        return Bounded(*texture);
    // Only the image's own part is copied: for a 32 by 32 image at (64, 0) in a 256 by 256
    // texture, just those 32 by 32 pixels.
    return Bounded(texture->copy(piece));
}

QPixmap C_ZEKHand::AddOverlay(const QPixmap& image, int hotX, int hotY, const s_TOverlayIcon& icon)
{
    // The icon is centred on the hot spot moved by its offset. With the hot spot at (10, 10),
    // offset (5, 0) and a 20 by 20 icon, drawing starts at (5, 0).
    const int x = hotX + icon.m_x - icon.m_pixmap.width() / 2;
    const int y = hotY + icon.m_y - icon.m_pixmap.height() / 2;
    // The copy shares its pixels until it is painted on, so the caller's image stays unchanged.
    QPixmap result = image;
    // Room is added only to the right and below, which keeps the hot spot valid; parts of the icon
    // left of or above the image are cut off.
    if (image.width() < x + icon.m_pixmap.width() || image.height() < y + icon.m_pixmap.height()) {
        const int width = image.width() + icon.m_pixmap.width();
        const int height = image.height() + icon.m_pixmap.height();
        // Past this limit the image keeps its size and the part of the icon that sticks out is
        // cut.
        if (width <= kMaxPointerSide && height <= kMaxPointerSide) {
            result = Transparent(width, height);
            // This painter must end with the block, because a pixmap can have only one active
            // painter and another is opened below.
            QPainter painter(&result);
            painter.drawPixmap(0, 0, image);
        }
    }
    QPainter painter(&result);
    painter.drawPixmap(x, y, icon.m_pixmap);
    return result;
}

QCursor C_ZEKHand::ComposePointer(const QPixmap& icon, int hotX, int hotY) const
{
    // A 32 by 32 icon gets a canvas of 100 by 74. It is drawn at the top left, so the hot spot
    // given for the icon holds for the canvas too.
    QPixmap canvas = Transparent(std::max(icon.width(), kMinPointerWidth), icon.height() + kPointerExtraHeight);
    {
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, icon);
    }
    if (m_colourIcon)
        canvas = AddOverlay(canvas, hotX, hotY, *m_colourIcon);
    return QCursor(canvas, hotX, hotY);
}

void C_ZEKHand::SetColorIcon(C_ZEKBitmap* bitmap, int x, int y)
{
    const QPixmap icon = CheckRes(bitmap, QStringLiteral("C_ZEKHand::SetColorIcon()"));
    if (icon.isNull())
        return;
    auto colour = std::make_unique<s_TOverlayIcon>();
    colour->m_x = x;
    colour->m_y = y;
    // Setting the height can make a flat image very wide, 200 by 10 becoming 640 by 32, hence the
    // second bound.
    colour->m_pixmap = Bounded(icon.scaledToHeight(kColourIconHeight, Qt::SmoothTransformation));
    if (colour->m_pixmap.isNull())
        return;
    m_colourIcon = std::move(colour);
    // Pointers made earlier get the icon here and later ones get it in ComposePointer, so this may
    // be called before or after the mode icons are set.
    for (QMap<int, QCursor>& states : m_cursors) {
        for (QCursor& cursor : states) {
            const QPoint hotSpot = cursor.hotSpot();
            cursor =
                QCursor(AddOverlay(cursor.pixmap(), hotSpot.x(), hotSpot.y(), *m_colourIcon), hotSpot.x(), hotSpot.y());
        }
    }
}

void C_ZEKHand::SetIconForMode(int mode, C_ZEKBitmap* bitmap, int hotX, int hotY)
{
    const QPixmap icon =
        CheckRes(bitmap, QStringLiteral("C_ZEKHand::SetIconForMode(") + QString::number(mode) + QLatin1Char(')'));
    if (icon.isNull())
        return;
    if (!ValidMode(mode)) {
        ScriptErrorLine(QStringLiteral("C_ZEKHand::SetIconForMode ") + QString::number(mode)
                        + QStringLiteral(" is invalid"));
        return;
    }
    // State 0 is the mode's basic pointer, the one SetMode starts with. A second call for the mode
    // replaces it.
    m_cursors[mode - 1].insert(0, ComposePointer(icon, hotX, hotY));
}

void C_ZEKHand::AddStateInMode(int mode, int state, C_ZEKBitmap* bitmap, int hotX, int hotY)
{
    const QPixmap icon = CheckRes(bitmap, QStringLiteral("C_ZEKHand::AddStateInMode(") + QString::number(mode)
                                              + QStringLiteral(", ") + QString::number(state) + QLatin1Char(')'));
    if (icon.isNull())
        return;
    if (!ValidMode(mode)) {
        ScriptErrorLine(QStringLiteral("C_ZEKHand::AddStateInMode ") + QString::number(mode)
                        + QStringLiteral(" is invalid"));
        return;
    }
    // Stored beside the basic pointer; state 0 would replace that one.
    m_cursors[mode - 1].insert(state, ComposePointer(icon, hotX, hotY));
}

void C_ZEKHand::AddOverlayIcon(int id, C_ZEKBitmap* bitmap, int x, int y)
{
    const QPixmap icon =
        CheckRes(bitmap, QStringLiteral("C_ZEKHand::AddOverlayIcon(") + QString::number(id) + QLatin1Char(')'));
    if (icon.isNull())
        return;
    // 0 is the value of m_overlay that means no overlay, so it cannot name an icon.
    if (id <= 0) {
        ScriptErrorLine(QStringLiteral("C_ZEKHand::AddOverlayIcon id must be > 0"));
        return;
    }
    m_overlays.insert(id, s_TOverlayIcon{x, y, icon});
}

// The pointer returned leads into the map, so use it before the stored pointers change. Null means
// an invalid mode or a state without a pointer.
const QCursor* C_ZEKHand::Pointer(int mode, int state) const
{
    if (!ValidMode(mode))
        return nullptr;
    const QMap<int, QCursor>& states = m_cursors[mode - 1];
    const auto it = states.constFind(state);
    return it != states.constEnd() ? &*it : nullptr;
}

void C_ZEKHand::ChangeCursor(const QCursor& cursor) const
{
    const int scale = ScreenScale();
    // An id without a stored icon ends up like 0: the plain pointer is shown.
    const auto overlay = m_overlay != 0 ? m_overlays.constFind(m_overlay) : m_overlays.constEnd();
    if (overlay != m_overlays.constEnd()) {
        const QPoint hotSpot = cursor.hotSpot();
        // The overlay is drawn at the original size and the result is scaled as a whole, so its
        // offset needs no scaling of its own.
        QGuiApplication::setOverrideCursor(
            Scaled(AddOverlay(cursor.pixmap(), hotSpot.x(), hotSpot.y(), *overlay), hotSpot, scale));
        return;
    }
    QGuiApplication::setOverrideCursor(scale == 100 ? cursor : Scaled(cursor.pixmap(), cursor.hotSpot(), scale));
}

void C_ZEKHand::ShowCurrent() const
{
    // Qt stacks override cursors, so the previous one is taken off before the next is put on;
    // otherwise the stack would grow with every change. On an empty stack this does nothing. When
    // the mode and state have no pointer, none is put back.
    QGuiApplication::restoreOverrideCursor();
    if (const QCursor* cursor = Pointer(m_mode, m_state))
        ChangeCursor(*cursor);
}

void C_ZEKHand::SetMode(int mode)
{
    if (!ValidMode(mode)) {
        ScriptErrorLine(QStringLiteral("C_ZEKHand::SetMode ") + QString::number(mode) + QStringLiteral(" is invalid"));
        // An invalid mode is reported and then treated as mode 1, so the steps below still run.
        mode = 1;
    }
    m_mode = mode;
    // State and overlay are cleared before ShowCurrent, so the new mode appears with its basic
    // pointer and not with leftovers of the last one.
    m_state = 0;
    m_overlay = 0;
    ShowCurrent();
    const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    if (C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr) {
        // All three flags are set on every change, so leaving a mode also turns its flag off: mode
        // 7 sets the first and clears the other two, mode 1 clears all three.
        display->SetKillMode(mode == kKillMode);
        display->SetUnlockMode(mode == kUnlockMode);
        display->SetDeleteLink(mode == kDeleteLinkMode);
    }
}

void C_ZEKHand::SetState(int state)
{
    // Any number is accepted; one without a pointer in this mode leaves no override cursor of this
    // class showing.
    m_state = state;
    ShowCurrent();
}

void C_ZEKHand::SetOverlay(int id)
{
    // The same id again redraws nothing, so an icon replaced under the current id appears only at
    // the next change of mode, state or overlay.
    if (id == m_overlay)
        return;
    m_overlay = id;
    ShowCurrent();
}

void C_ZEKHand::RegisterZEKClass()
{
    // Scripts construct their own hand and set it up through these calls; CheckRes, ComposePointer
    // and the other helpers are not bound here.
    ZEK::Class<C_ZEKHand, ZEK::Instance::NoCopy>("Hand")
        .constructor<C_ZEKHand()>()
        .set("SetColorIcon", &C_ZEKHand::SetColorIcon)
        .set("SetIconForMode", &C_ZEKHand::SetIconForMode)
        .set("AddStateInMode", &C_ZEKHand::AddStateInMode)
        .set("AddOverlayIcon", &C_ZEKHand::AddOverlayIcon)
        .set("SetMode", &C_ZEKHand::SetMode)
        .set("GetMode", &C_ZEKHand::GetMode)
        .set("SetState", &C_ZEKHand::SetState)
        .set("GetState", &C_ZEKHand::GetState)
        .set("SetOverlay", &C_ZEKHand::SetOverlay)
        .set("GetOverlay", &C_ZEKHand::GetOverlay);
}
