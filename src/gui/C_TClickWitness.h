#pragma once

#include <QObject>
#include <QString>

class QPoint;
class QWidget;

// Writes down why a person's click did nothing, so that the log answers a
// click that brought nothing: what lay under the pointer, from the deepest
// widget up, each named with its class, its object name and whether it was
// disabled, when the press went to a disabled widget or no widget there took
// it (it reached the window, or a panel that keeps presses from the board);
// the pop-up that the press closed instead; the button that a release off
// its face did not click. A click that a widget took writes nothing. Lives
// on the window thread; installs itself as the application's event filter.
class C_TClickWitness : public QObject
{
public:
    explicit C_TClickWitness(QObject* parent = nullptr);
    ~C_TClickWitness() override;

    // The widgets at that point of the widget (in its coordinates), the
    // deepest first, up to a few parents.
    static QString Under(QWidget* widget, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
