/*
 * Moves a two-dimensional view over a scene and keeps it from showing space outside that scene.
 * The setters try a candidate position or scale by writing it to the members, rebuilding both
 * transforms and asking the scene; a refused candidate is replaced by a fallback. Update() runs
 * one tick: it refreshes the followed view, turns the remaining distance to the destination into a
 * velocity, applies it through the same checked setters, damps inertia, publishes changes, and
 * ends with resizeView(), which may start a corrective glide for the next tick.
 */
#include "renderer/C_TCamera.h"

#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <cmath>

#include "renderer/C_TScene.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// Single-precision constants: the values peers and saved views were made with.
constexpr double kMinZoom = static_cast<double>(0.025f);
constexpr double kMaxZoomLimit = 4.0;
constexpr double kDamping = static_cast<double>(0.85f);
constexpr double kInertiaFloor = static_cast<double>(0.025f);
constexpr double kPi = static_cast<double>(3.1415927f);
constexpr int kMaxTickMs = 33;
constexpr double kApproachTicks = 60.0;
constexpr double kArrivalDistance = 1.555;
constexpr double kArrivalScaleRatio = 0.02;
constexpr int kRetries = 8;
constexpr double kRetryFactor = 0.666;
constexpr int kShrinkTries = 20;

C_TCamera::S_THooks& CameraHooks()
{
    static C_TCamera::S_THooks hooks;
    return hooks;
}

bool Finite(double a, double b = 0, double c = 0)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

} // namespace

void C_TCamera::SetHooks(const S_THooks& hooks)
{
    CameraHooks() = hooks;
}

const C_TCamera::S_THooks& C_TCamera::GetHooks()
{
    return CameraHooks();
}

C_TCamera::C_TCamera(C_TScene* scene)
    : m_dampingX(kDamping)
    , m_dampingY(kDamping)
    , m_scene(scene)
    , m_minZoom(kMinZoom)
{
}

C_TCamera::~C_TCamera() = default;

double C_TCamera::getScale() const
{
    return std::min(m_maxZoom, m_scale * FollowFactor());
}

// A destination scale of 0 means that no zoom was requested, so a plain move aims at the present
// scale.
double C_TCamera::getDestScale() const
{
    return (m_destScale != 0 ? m_destScale : m_scale) * FollowFactor();
}

double C_TCamera::ClampZoom(double scale) const
{
    return std::clamp(scale, m_minZoom, m_maxZoom);
}

// Keeps the minimum at or below the maximum, which std::clamp in ClampZoom() requires. For example
// (5, 0.01) is swapped and becomes 0.025 to 4. The current scale is not adjusted here.
void C_TCamera::SetZoomRange(double a, double b)
{
    if (!Finite(a, b)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite range"));
        return;
    }
    if (a > b)
        std::swap(a, b);
    m_minZoom = std::clamp(a, kMinZoom, kMaxZoomLimit);
    m_maxZoom = std::max(m_minZoom, std::min(b, kMaxZoomLimit));
}

void C_TCamera::setMargin(int left, int right, int top, int bottom)
{
    m_margin.setCoords(left, top, right, bottom);
    m_dirty = true;
    UpdateItemProperty();
}

QSizeF C_TCamera::VisibleSize() const
{
    const QSize board = C_TScene::BoardSize();
    return {board.width() - m_margin.left() - m_margin.right(), board.height() - m_margin.top() - m_margin.bottom()};
}

void C_TCamera::setVelocity(const QPointF& velocity)
{
    if (Finite(velocity.x(), velocity.y()))
        m_velocity = velocity;
}

bool C_TCamera::setAngle(double degrees)
{
    if (!Finite(degrees)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite angle"));
        return false;
    }
    if (degrees != m_angle) {
        m_angle = degrees;
        m_dirty = true;
    }
    return true;
}

bool C_TCamera::SetFollowScale(double scale)
{
    if (!Finite(scale)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite scale"));
        return false;
    }
    m_followScale = scale;
    m_dirty = true;
    return true;
}

void C_TCamera::setDestScale(double scale)
{
    if (Finite(scale))
        m_destScale = ClampZoom(scale);
}

// QTransform puts each new operation in front, so a scene point is translated first, then scaled,
// then rotated, and the camera position lands on the origin. At position (100, 50), scale 0.5 and
// angle 0, the point (120, 50) maps to (10, 0).
void C_TCamera::UpdateTransform()
{
    const double scale = getScale();
    m_transform.reset();
    m_transform.rotate(m_angle);
    m_transform.scale(scale, scale);
    m_transform.translate(-m_position.x(), -m_position.y());
    m_dirty = false;
    m_transformChanged = true;
}

void C_TCamera::RebuildBoth()
{
    UpdateTransform();
    if (m_scene)
        m_scene->UpdateTransform();
}

// Judges the values now in the members, so callers write a candidate first and must restore or
// replace it when the answer is true. Both transforms are left at that candidate. Without a scene
// nothing counts as outside.
bool C_TCamera::ShowsOutside()
{
    RebuildBoth();
    return m_scene != nullptr && m_scene->IsScreenOutsideScene();
}

// Limits the position to the part of the scrolling area that exceeds the view. An area 3000 wide
// seen through 1920 leaves 1080: x may run from -540 to 540 when centred, 0 to 1080 when docked
// left and -1080 to 0 when docked right.
void C_TCamera::TestScrollingArea(double& x, double& y)
{
    if (m_scene == nullptr)
        return;
    const QRect area = m_scene->getScrollingArea();
    if (area.isNull())
        return;
    const QRect clip = m_scene->getClippingArea();
    const QSize board = C_TScene::BoardSize();
    const int viewWidth = std::min(clip.width(), board.width());
    const int viewHeight = std::min(clip.height(), board.height());
    const double excessX = std::max(0, area.width() - viewWidth);
    const double excessY = std::max(0, area.height() - viewHeight);

    double minX = -excessX / 2, maxX = excessX / 2;
    double minY = -excessY / 2, maxY = excessY / 2;
    switch (m_scene->getClippingDocking()) {
    case DK_Left:
    case DK_TopLeft:
    case DK_BottomLeft:
        minX = 0;
        maxX = excessX;
        break;
    case DK_Right:
    case DK_TopRight:
    case DK_BottomRight:
        minX = -excessX;
        maxX = 0;
        break;
    default: break;
    }
    switch (m_scene->getClippingDocking()) {
    case DK_Top:
    case DK_TopLeft:
    case DK_TopRight:
        minY = 0;
        maxY = excessY;
        break;
    case DK_Bottom:
    case DK_BottomLeft:
    case DK_BottomRight:
        minY = -excessY;
        maxY = 0;
        break;
    default: break;
    }
    // Hitting a limit ends the inertia on that axis and leaves the other one gliding.
    if (x < minX || x > maxX) {
        x = std::clamp(x, minX, maxX);
        m_velocity.setX(0);
    }
    if (y < minY || y > maxY) {
        y = std::clamp(y, minY, maxY);
        m_velocity.setY(0);
    }
}

bool C_TCamera::setPosition(double x, double y)
{
    if (!Finite(x, y)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite position"));
        return false;
    }
    TestScrollingArea(x, y);
    if (m_position.x() == x && m_position.y() == y)
        return true;
    const QPointF old = m_position;
    m_position = QPointF(x, y);
    m_dirty = true;
    // A followed view is matched even where it shows space outside the scene.
    if (m_following) {
        UpdateItemProperty();
        return true;
    }
    if (!ShowsOutside()) {
        UpdateItemProperty();
        return true;
    }
    // Keeping one axis of the move lets the view slide along an edge; the old position comes last.
    // ShowsOutside() rebuilds the transforms for each try, so they agree with whichever position
    // remains.
    for (const QPointF& fallback : {QPointF(x, old.y()), QPointF(old.x(), y), old}) {
        m_position = fallback;
        if (!ShowsOutside())
            break;
    }
    return false;
}

bool C_TCamera::setPositionAndScale(double x, double y, double scale)
{
    if (!Finite(x, y, scale)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite value"));
        return false;
    }
    TestScrollingArea(x, y);
    if (m_position.x() == x && m_position.y() == y && m_scale == scale)
        return true;
    const double clamped = ClampZoom(scale);
    // A scale of 0 asks for the present scale to be kept.
    if (scale == 0 || clamped == m_scale)
        return setPosition(x, y);

    const QPointF oldPosition = m_position;
    const double oldScale = m_scale;
    m_position = QPointF(x, y);
    m_scale = clamped;
    m_dirty = true;
    if (!m_following && ShowsOutside()) {
        const QPointF newPosition = m_position;
        // Gives up the zoom first, then the move, then both. If the loop reaches the last pair, it
        // stays in force even when that view shows outside too.
        const std::pair<QPointF, double> fallbacks[] = {
            {newPosition, oldScale}, {oldPosition, clamped}, {oldPosition, oldScale}};
        for (const auto& [position, fallbackScale] : fallbacks) {
            m_position = position;
            m_scale = fallbackScale;
            if (!ShowsOutside())
                break;
        }
        return false;
    }
    if (m_scene)
        m_scene->setCameraChanged(true);
    UpdateItemProperty();
    return true;
}

bool C_TCamera::setScale(double scale)
{
    if (!Finite(scale)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite scale"));
        return false;
    }
    if (scale == getScale())
        return true;
    const double clamped = ClampZoom(scale);
    // The limit leaves nothing to change: asking for 2 at a scale and maximum of 1 is reported as
    // not reached.
    if (clamped == getScale())
        return false;
    // A running glide would pull the scale back to its own target. It stays stopped even if the
    // new scale is refused below.
    if (m_moving)
        StopMovement();
    const double old = m_scale;
    m_scale = clamped;
    m_dirty = true;
    if (!m_following && ShowsOutside()) {
        m_scale = old;
        m_dirty = true;
        // The test left both transforms at the refused scale.
        RebuildBoth();
        return false;
    }
    if (m_scene)
        m_scene->setCameraChanged(true);
    UpdateItemProperty();
    return true;
}

bool C_TCamera::setDestPosition(double x, double y, double left, double right, double top, double bottom)
{
    if (!Finite(x, y) || !Finite(left, right) || !Finite(top, bottom)) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" refused a non-finite value"));
        return false;
    }
    // Margins are converted at the scale the move will end with, so setDestScale() has to be
    // called before this method.
    const double scale = getDestScale();
    const double theta = m_angle * kPi / 180.0;
    const double L = m_margin.left(), R = m_margin.right(), T = m_margin.top(), B = m_margin.bottom();
    int sceneWidth = 0, sceneHeight = 0, virtualWidth = 0, virtualHeight = 0;
    if (m_scene) {
        sceneWidth = m_scene->getCanvasWidth();
        sceneHeight = m_scene->getCanvasHeight();
        virtualWidth = m_scene->getVirtualWidth();
        virtualHeight = m_scene->getVirtualHeight();
    }
    // Half the room left for the centre. A canvas of 3000, a virtual width of 1000 and no margins
    // give 1000, so x = 1500 becomes 999 and -1500 becomes -999.
    const int hx = static_cast<int>((sceneWidth - virtualWidth) - L - R) / 2;
    const int hy = static_cast<int>((sceneHeight - virtualHeight) - T - B) / 2;
    if (x > hx)
        x = hx - 1;
    if (x < -hx)
        x = 1 - hx;
    if (y > hy)
        y = hy - 1;
    if (y < -hy)
        y = 1 - hy;

    // Shifts the target so that it appears in the middle of the part between the margins, turned
    // by the camera angle and divided by the scale to get scene units. At angle 0 and scale 0.5 an
    // own right margin of 200 adds 200 to x, which puts the point 100 pixels further left. The
    // other view's margins count the opposite way, so equal ones cancel.
    const double c = std::cos(theta), s = std::sin(theta);
    m_destination.setX(x + (c * (R - L) + s * (B - T)) * 0.5 / scale
                       - (c * (right - left) + s * (bottom - top)) * 0.5 / scale);
    m_destination.setY(y + (c * (B - T) - s * (R - L)) * 0.5 / scale
                       - (c * (bottom - top) - s * (right - left)) * 0.5 / scale);
    m_moving = true;
    return true;
}

void C_TCamera::FollowWithMargin(unsigned int itemId, int margin, bool follow, double speedFactor)
{
    m_following = follow;
    m_followedItem = itemId;
    m_followMargin = margin;
    m_followSpeedFactor = Finite(speedFactor) ? speedFactor : 1.0;
    if (!follow) {
        StopMovement();
        return;
    }
    FollowStep();
}

void C_TCamera::FollowStep()
{
    FollowedView view{};
    if (!CameraHooks().followedView || !CameraHooks().followedView(m_followedItem, view)) {
        LOG_ERROR(QStringLiteral("C_TCamera::Update() Invalid item to follow ") + QString::number(m_followedItem));
        m_following = false;
        m_followedItem = 0;
        StopMovement();
        return;
    }
    // A peer's view that cannot be matched leaves the destination as it was.
    for (float value : view) {
        if (!std::isfinite(value))
            return;
    }
    if (view[3] <= 0 || view[4] <= 0)
        return;
    const QSizeF own = VisibleSize();
    // The smaller ratio makes the peer's whole visible area fit. A peer showing 1600 x 900 against
    // 800 x 600 here gives 0.5, so its scale of 0.8 becomes 0.4.
    const float ratio = std::min(static_cast<float>(own.width()) / view[3], static_cast<float>(own.height()) / view[4]);
    setDestScale(static_cast<double>(view[2] * ratio));
    setDestPosition(view[0], view[1], static_cast<double>(view[5] * ratio), static_cast<double>(view[6] * ratio),
                    static_cast<double>(60 * ratio), 0);
    m_moving = true;
}

void C_TCamera::StopMovement()
{
    m_scaleSpeed = 0;
    m_forcedArrival = false;
    m_moving = false;
    m_destScale = 0;
    m_velocity = QPointF(0, 0);
}

void C_TCamera::ClearMove()
{
    StopMovement();
}

void C_TCamera::JumpToDestination()
{
    m_position = m_destination;
    m_scale = std::min(m_destScale, m_maxZoom);
    m_dirty = true;
}

// Looks for an allowed view between the destination and the scene origin. The factors multiply up:
// x = 1000 is tried as 950, then 883 (950 x 0.93), and the last factor is 0.57. Afterwards the
// exact destination is tried, and a forced arrival takes it even if refused.
void C_TCamera::FallBackTowardsDestination()
{
    double x = std::trunc(m_destination.x());
    double y = std::trunc(m_destination.y());
    for (int i = 0; i < kShrinkTries; ++i) {
        const double k = 0.95 - 0.02 * i;
        x = std::trunc(x * k);
        y = std::trunc(y * k);
        if (setPositionAndScale(x, y, m_destScale))
            return;
    }
    if (!setPositionAndScale(m_destination.x(), m_destination.y(), m_destScale) && m_forcedArrival)
        JumpToDestination();
}

void C_TCamera::manualForceUpdate()
{
    m_dirty = true;
    RebuildBoth();
}

bool C_TCamera::IsScreenOutsideScene()
{
    if (m_following)
        return false;
    return ShowsOutside();
}

void C_TCamera::setSynchItem(I_TItem* item)
{
    m_synchItem = item;
    if (item != nullptr && CameraHooks().resizeSynchItem)
        CameraHooks().resizeSynchItem(item);
}

// The value order is the one FollowStep() reads back: scale at 2, visible size at 3 and 4, margins
// at 5 and 6. The scene's item gets the first three alone.
void C_TCamera::UpdateItemProperty()
{
    const S_THooks& hooks = CameraHooks();
    const float x = static_cast<float>(m_position.x());
    const float y = static_cast<float>(m_position.y());
    const float scale = static_cast<float>(getScale());
    if (m_scene && hooks.setSceneItemValue) {
        const unsigned int id = static_cast<unsigned int>(m_scene->getLayer());
        hooks.setSceneItemValue(id, 0, x);
        hooks.setSceneItemValue(id, 1, y);
        hooks.setSceneItemValue(id, 2, scale);
    }
    if (m_synchItem && hooks.setSynchItemValue) {
        const QSizeF visible = VisibleSize();
        const float values[kSynchValueCount] = {x,
                                                y,
                                                scale,
                                                static_cast<float>(visible.width()),
                                                static_cast<float>(visible.height()),
                                                static_cast<float>(m_margin.left()),
                                                static_cast<float>(m_margin.right())};
        for (int i = 0; i < kSynchValueCount; ++i)
            hooks.setSynchItemValue(m_synchItem, i, values[i]);
    }
}

void C_TCamera::Update(int ms)
{
    const double dt = std::clamp(ms, 0, kMaxTickMs);
    const QPointF rememberedPosition = m_position;
    const double rememberedAngle = m_angle;
    const double rememberedScale = getScale();

    if (m_following)
        FollowStep();

    if (m_moving) {
        const bool near = std::abs(m_position.x() - m_destination.x()) < kArrivalDistance
                          && std::abs(m_position.y() - m_destination.y()) < kArrivalDistance
                          && std::abs(getScale() / getDestScale() - 1) < kArrivalScaleRatio;
        if (near) {
            if (!setPositionAndScale(m_destination.x(), m_destination.y(), m_destScale) && m_forcedArrival)
                JumpToDestination();
            ClearMove();
        } else {
            const double n = m_following ? kApproachTicks * m_followSpeedFactor : kApproachTicks;
            // Velocity is distance per millisecond, so a tick covers dt / n of the way: 16 ms
            // covers 16/60, about 27 percent, of what is left. At the normal pace the 33 ms cap
            // keeps a step below 60 and thus short of the target.
            m_velocity = (m_destination - m_position) / n;
            m_scaleSpeed = (getDestScale() / getScale() - 1) / n;
        }
    }

    QPointF next = m_position + m_velocity * dt;
    double nextScale = m_scale * (1 + m_scaleSpeed * dt);
    if (next == m_position && nextScale == m_scale) {
        if (std::abs(m_velocity.x()) > 1e-12 || std::abs(m_velocity.y()) > 1e-12)
            m_velocity /= 2;
    } else if (!setPositionAndScale(next.x(), next.y(), nextScale)) {
        bool reached = false;
        int retry = 0;
        // Each try starts from wherever the last one left the view, at two thirds of the speed;
        // after eight the speed is about 4 percent (0.666 to the eighth).
        for (; retry < kRetries && !reached; ++retry) {
            m_velocity *= kRetryFactor;
            m_scaleSpeed *= kRetryFactor;
            next = m_position + m_velocity * dt;
            nextScale = m_scale * (1 + m_scaleSpeed * dt);
            reached = setPositionAndScale(next.x(), next.y(), nextScale);
        }
        if (retry == kRetries) {
            if (!reached)
                FallBackTowardsDestination();
            ClearMove();
        }
    }

    if (!m_moving) {
        // Below 0.025 inertia stops; a velocity of 1 damped by 0.85 per tick gets there after 23
        // ticks.
        if (std::abs(m_velocity.x()) < kInertiaFloor)
            m_velocity.setX(0);
        if (std::abs(m_velocity.y()) < kInertiaFloor)
            m_velocity.setY(0);
        m_velocity.setX(m_velocity.x() * m_dampingX);
        m_velocity.setY(m_velocity.y() * m_dampingY);
    }

    if (m_position != rememberedPosition || m_angle != rememberedAngle || getScale() != rememberedScale) {
        UpdateItemProperty();
        m_dirty = true;
    } else if (m_moving && m_forcedArrival) {
        // Nothing changed in this tick although a forced move is pending, so the glide would stall
        // without the jump.
        JumpToDestination();
        UpdateItemProperty();
        ClearMove();
    }

    if (m_dirty)
        UpdateTransform();
    resizeView();
}

void C_TCamera::resizeView()
{
    if (m_scene == nullptr)
        return;
    // Judged on this tick's view, not the scene's transform of the last one.
    m_scene->UpdateTransform();
    if (!m_scene->IsScreenOutsideScene())
        return;
    if (m_scene->getContraintAreaActivatedFlag()) {
        const QSizeF visible = VisibleSize();
        const QRect rect = m_scene->getContraintAreaRect();
        const int w = rect.width();
        const int h = rect.height();
        if (w <= 0 || h <= 0)
            return;
        // The larger ratio makes the area cover the visible part in both directions, and 0.001
        // keeps the edges just out of sight. Visible 1920 x 1080 over an area of 2400 x 1200 gives
        // 0.8 and 0.9, hence 0.901.
        const float zoom = std::max(static_cast<float>(static_cast<int>(visible.width())) / static_cast<float>(w),
                                    static_cast<float>(static_cast<int>(visible.height())) / static_cast<float>(h))
                           + 0.001f;
        setDestScale(static_cast<double>(zoom));
        setDestPosition(rect.left() + w / 2, rect.top() + h / 2, 0, 0, 0, 0);
        return;
    }
    const double e = getScale();
    // Nudges the scale towards 1 and the position halfway to the origin: 0.5 becomes 0.53125, and
    // 2 becomes 1.75 before clamping.
    setDestScale(e * (1 + (1 - e) * 0.125));
    setDestPosition(m_position.x() * 0.5, m_position.y() * 0.5, 0, 0, 0, 0);
    // Lets Update() jump to the destination if the glide gets stuck.
    m_forcedArrival = true;
}
