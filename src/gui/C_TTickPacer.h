#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// The pace of the window's core tick. At the home nothing needs 33 ticks a
// second once the board stopped changing and the person stopped touching
// the window: after a run of quiet ticks the tick slows to its resting
// period, and the first input to the application, a paint of the board or
// a page that may not rest brings it back to its working period at once.
// Lives on the window thread; installs itself as the application's event
// filter to hear the input.
class C_TTickPacer : public QObject
{
    Q_OBJECT

public:
    // Quiet ticks in a row before the tick rests: about a second at 30 ms.
    static constexpr int kQuietTicks = 34;

    // restAllowed answers whether the window shows what may rest (the home,
    // outside a meeting, the core ready); board answers the board widget
    // (null before it exists), whose paints count as activity.
    C_TTickPacer(QTimer& tick, int workingMs, int restingMs, std::function<bool()> restAllowed,
                 std::function<QWidget*()> board, QObject* parent = nullptr);
    ~C_TTickPacer() override;

    bool Resting() const { return m_resting; }
    // After every tick: counts it quiet or busy and sets the period.
    void Ticked();
    // Work under way elsewhere: the tick wakes and counts its quiet anew.
    void Stir();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Wake();

    QTimer& m_tick;
    const int m_workingMs;
    const int m_restingMs;
    std::function<bool()> m_restAllowed;
    std::function<QWidget*()> m_board;
    QPointer<QWidget> m_watchedBoard;
    int m_quietTicks = 0;
    bool m_activity = false;
    bool m_resting = false;
};
