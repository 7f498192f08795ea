#include "gui/C_TFlickCharm.h"

#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

namespace {

unsigned long long Now()
{
    return C_TDatetime::currentTimestamp();
}

unsigned long long Elapsed(unsigned long long since)
{
    const unsigned long long now = Now();
    return now > since ? now - since : 0;
}

int Clamp(int value, int limit)
{
    return std::max(-limit, std::min(limit, value));
}

// Moves a speed component toward 0 by step, never past it.
int Decelerate(int value, int step)
{
    if (value > 0)
        return std::max(value - step, 0);
    if (value < 0)
        return std::min(value + step, 0);
    return 0;
}

} // namespace

C_TFlickCharm::C_TFlickCharm(QObject* parent)
    : QObject(parent)
{
}

C_TFlickCharm::~C_TFlickCharm()
{
    m_ticker.stop();
    qDeleteAll(m_records);
}

void C_TFlickCharm::activateOn(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (area == nullptr) {
        LOG_WARNING(QStringLiteral("FlickCharm only works on QAbstractScrollArea (and derived classes)"));
        LOG_WARNING(QStringLiteral("or QWebView (and derived classes)"));
        return;
    }
    QWidget* viewport = area->viewport();
    viewport->installEventFilter(this);
    area->installEventFilter(this);
    delete m_records.take(viewport);
    auto* data = new S_TFlickData;
    data->widget = area;
    m_records.insert(viewport, data);
    // A scroll area that goes away must not leave the ticker a record to scroll.
    connect(viewport, &QObject::destroyed, this, &C_TFlickCharm::Forget, Qt::UniqueConnection);
}

void C_TFlickCharm::deactivateFrom(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (area == nullptr)
        return;
    QWidget* viewport = area->viewport();
    viewport->removeEventFilter(this);
    area->removeEventFilter(this);
    disconnect(viewport, &QObject::destroyed, this, &C_TFlickCharm::Forget);
    delete m_records.take(viewport);
}

void C_TFlickCharm::Forget(QObject* viewport)
{
    // Only the address is compared: the widget is being destroyed.
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (static_cast<QObject*>(it.key()) == viewport) {
            delete it.value();
            m_records.erase(it);
            return;
        }
    }
}

const S_TFlickData* C_TFlickCharm::Data(QWidget* scrollArea) const
{
    auto* area = qobject_cast<QAbstractScrollArea*>(scrollArea);
    return area != nullptr ? m_records.value(area->viewport(), nullptr) : nullptr;
}

bool C_TFlickCharm::ScrollBy(const S_TFlickData& data, const QPoint& delta)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(data.widget);
    if (area == nullptr)
        return false;
    QScrollBar* horizontal = area->horizontalScrollBar();
    QScrollBar* vertical = area->verticalScrollBar();
    const int x = horizontal->value();
    const int y = vertical->value();
    horizontal->setValue(x - delta.x());
    vertical->setValue(y - delta.y());
    return horizontal->value() != x || vertical->value() != y;
}

void C_TFlickCharm::Sample(S_TFlickData& data, const QPoint& pos) const
{
    if ((data.flags & S_TFlickData::kSampled) == 0) {
        data.flags |= S_TFlickData::kSampled;
    } else if (const unsigned long long elapsed = Elapsed(data.moveClock); elapsed != 0) {
        const int perSecond = static_cast<int>(1000 / elapsed);
        QPoint sample((pos.x() - data.lastPos.x()) * perSecond, (pos.y() - data.lastPos.y()) * perSecond);
        // Tremors of a few pixels per second are no movement.
        if (std::abs(sample.x()) <= ClickSlop)
            sample.setX(0);
        if (std::abs(sample.y()) <= ClickSlop)
            sample.setY(0);
        QPoint& speed = data.speed;
        if (data.state == S_TFlickData::CAUGHT) {
            // Caught content keeps its speed only while the pointer goes on its way.
            const bool along = (sample.y() <= 0 && speed.y() <= 0) || (sample.x() >= 0 && speed.x() >= 0)
                               || (sample.x() <= 0 && speed.x() <= 0 && sample.y() >= 0 && speed.y() >= 0);
            if (along) {
                speed.setY(Clamp(speed.y() + sample.y() / 4, MaxThrownSpeed));
                speed.setX(Clamp(speed.x() + sample.x() / 4, MaxThrownSpeed));
            } else {
                speed = QPoint();
            }
        } else if (speed.isNull()) {
            speed = sample;
        } else {
            speed.setX(Clamp(speed.x() / 4 + (3 * sample.x()) / 4, MaxBlendedSpeed));
            speed.setY(Clamp(speed.y() / 4 + (3 * sample.y()) / 4, MaxBlendedSpeed));
        }
    }
    data.moveClock = Now();
    data.lastPos = pos;
}

void C_TFlickCharm::PostClick(QWidget* viewport, S_TFlickData& data)
{
    auto* press =
        new QMouseEvent(QEvent::MouseButtonPress, data.pressPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    auto* release =
        new QMouseEvent(QEvent::MouseButtonRelease, data.pressPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    data.ignored << press << release;
    QCoreApplication::postEvent(viewport, press);
    QCoreApplication::postEvent(viewport, release);
}

bool C_TFlickCharm::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the left button flicks: the other buttons keep their own meaning
    // (a list's context menu on the right button).
    if (type == QEvent::MouseMove ? mouse->buttons() != Qt::LeftButton : mouse->button() != Qt::LeftButton)
        return false;
    if (mouse->modifiers() != Qt::NoModifier)
        return false;
    auto* viewport = static_cast<QWidget*>(watched);
    S_TFlickData* data = m_records.value(viewport, nullptr);
    if (data == nullptr)
        return false;
    if (data->ignored.removeOne(event))
        return false;

    const QPoint pos(qRound(mouse->localPos().x()), qRound(mouse->localPos().y()));
    if (type == QEvent::MouseButtonPress)
        data->pressPos = pos;

    switch (data->state) {
    case S_TFlickData::STEADY:
        if (type == QEvent::MouseMove) {
            const QPoint delta = pos - data->lastPos;
            Sample(*data, pos);
            ScrollBy(*data, delta);
            const QPoint moved = pos - data->pressPos;
            if (std::abs(moved.x()) > ClickSlop || std::abs(moved.y()) > ClickSlop)
                data->state = S_TFlickData::DRAGGING;
        } else if (type == QEvent::MouseButtonRelease) {
            PostClick(viewport, *data);
        }
        break;
    case S_TFlickData::DRAGGING:
        if (type == QEvent::MouseMove) {
            const QPoint delta = pos - data->lastPos;
            Sample(*data, pos);
            ScrollBy(*data, delta);
        } else if (type == QEvent::MouseButtonRelease) {
            data->state = S_TFlickData::GLIDING;
            data->flags &= ~S_TFlickData::kSampled;
            if (!m_ticker.isActive())
                m_ticker.start(TickMs, this);
            m_tickClock = Now();
        }
        break;
    case S_TFlickData::GLIDING:
        if (type == QEvent::MouseButtonPress) {
            data->state = S_TFlickData::CAUGHT;
            data->flags |= S_TFlickData::kCaught;
            data->pressClock = Now();
            Sample(*data, pos);
        } else if (type == QEvent::MouseButtonRelease) {
            data->state = S_TFlickData::STEADY;
            data->speed = QPoint();
            data->flags &= ~S_TFlickData::kSampled;
        }
        break;
    case S_TFlickData::CAUGHT:
        if (type == QEvent::MouseMove) {
            Sample(*data, pos);
            data->pressClock = Now();
            if (data->speed.isNull())
                data->state = S_TFlickData::DRAGGING;
        } else if (type == QEvent::MouseButtonRelease) {
            data->state = S_TFlickData::GLIDING;
            data->flags &= ~(S_TFlickData::kSampled | S_TFlickData::kCaught);
        }
        break;
    default: break;
    }
    data->lastPos = pos;
    return true;
}

void C_TFlickCharm::Tick()
{
    const unsigned long long ms = Elapsed(m_tickClock);
    const int step = static_cast<int>(std::min<unsigned long long>(ms, 1000000));
    int gliding = 0;
    for (S_TFlickData* data : qAsConst(m_records)) {
        if (data->state == S_TFlickData::CAUGHT && (data->flags & S_TFlickData::kCaught) != 0
            && Elapsed(data->pressClock) > HoldMs) {
            data->state = S_TFlickData::DRAGGING;
            data->speed = QPoint();
            data->flags &= ~S_TFlickData::kSampled;
            continue;
        }
        if (data->state != S_TFlickData::GLIDING && data->state != S_TFlickData::CAUGHT)
            continue;
        const QPoint delta(qRound(static_cast<long long>(data->speed.x()) * step / 1000.0),
                           qRound(static_cast<long long>(data->speed.y()) * step / 1000.0));
        if (!data->speed.isNull() && ScrollBy(*data, delta))
            ++gliding;
        else
            data->state = S_TFlickData::STEADY;
        data->speed = QPoint(Decelerate(data->speed.x(), step), Decelerate(data->speed.y(), step));
    }
    if (gliding > 0)
        m_tickClock = Now();
    else
        m_ticker.stop();
}

void C_TFlickCharm::timerEvent(QTimerEvent* event)
{
    Tick();
    QObject::timerEvent(event);
}
