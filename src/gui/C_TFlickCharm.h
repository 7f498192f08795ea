#pragma once

#include <QBasicTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>

class QEvent;
class QWidget;

// One scroll area under the charm, kept under its viewport.
struct S_TFlickData
{
    enum State
    {
        STEADY = 0,
        DRAGGING = 1,
        GLIDING = 2,
        CAUGHT = 3, // pressed while gliding
    };
    // Bit 0: a previous speed sample exists (the move clock is valid).
    static constexpr unsigned char kSampled = 0x01;
    // Bit 1: gliding content was caught and the press clock runs.
    static constexpr unsigned char kCaught = 0x02;

    int state = STEADY;
    QWidget* widget = nullptr;
    QPoint pressPos;
    QPoint lastPos;
    QPoint speed; // pixels per second
    unsigned long long moveClock = 0;
    // Synthetic events the charm posted itself, let through once.
    QList<QEvent*> ignored;
    unsigned long long pressClock = 0;
    unsigned char flags = 0;
};

// Flick scrolling of scroll areas with the mouse: dragging with the left
// button moves the content, which keeps gliding after the release and slows
// down by 1000 pixels per second every second; a press on gliding content
// catches it or, when the pointer keeps going the same way, throws it faster.
// A press and release without movement reaches the scroll area as a click.
// One 15 ms ticker serves every scroll area and runs only while one glides.
// Clocks read C_TDatetime, so tests drive them with the test clock. GUI thread.
class C_TFlickCharm : public QObject
{
    Q_OBJECT

public:
    explicit C_TFlickCharm(QObject* parent = nullptr);
    ~C_TFlickCharm() override;
    C_TFlickCharm(const C_TFlickCharm&) = delete;
    C_TFlickCharm& operator=(const C_TFlickCharm&) = delete;

    static constexpr int TickMs = 15;
    // A move further than this from the press (on either axis) is a drag.
    static constexpr int ClickSlop = 3;
    // Caught content held still longer than this stops gliding.
    static constexpr int HoldMs = 40;
    static constexpr int MaxBlendedSpeed = 2500;
    static constexpr int MaxThrownSpeed = 4000;

    // Takes over the mouse of a QAbstractScrollArea (and derived classes);
    // anything else only logs two warnings.
    void activateOn(QWidget* widget);
    void deactivateFrom(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // One step of the ticker: glides every record by the time since the last step.
    void Tick();

    // What tests read of a scroll area's record (null when not activated).
    const S_TFlickData* Data(QWidget* scrollArea) const;
    bool IsTicking() const { return m_ticker.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Sample(S_TFlickData& data, const QPoint& pos) const;
    static bool ScrollBy(const S_TFlickData& data, const QPoint& delta);
    void PostClick(QWidget* viewport, S_TFlickData& data);
    void Forget(QObject* viewport);

    QHash<QWidget*, S_TFlickData*> m_records;
    QBasicTimer m_ticker;
    unsigned long long m_tickClock = 0;
};
