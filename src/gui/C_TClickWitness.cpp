#include "gui/C_TClickWitness.h"

#include "gui/C_TShieldedPanel.h"
#include "utils/LogMacros.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

namespace {

// Enough to place the widget in the window: its own name and a few parents'.
constexpr int kNamedWidgets = 6;

QString Named(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    return widget->isEnabled() ? name : name + QStringLiteral(" (disabled)");
}

void Write(const QString& line)
{
    LOG1(QStringLiteral("UI ") + line);
}

QString Place(const QWidget* widget, const QPoint& at)
{
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    return QStringLiteral("%1,%2").arg(inWindow.x()).arg(inWindow.y());
}

} // namespace

C_TClickWitness::C_TClickWitness(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

C_TClickWitness::~C_TClickWitness()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QString C_TClickWitness::Under(QWidget* widget, const QPoint& at)
{
    QWidget* deepest = widget->childAt(at);
    QStringList names;
    for (const QWidget* step = deepest != nullptr ? deepest : widget; step != nullptr && names.size() < kNamedWidgets;
         step = step->isWindow() ? nullptr : step->parentWidget())
        names << Named(step);
    return names.join(QStringLiteral(" < "));
}

bool C_TClickWitness::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->pos();
    if (type == QEvent::MouseButtonRelease) {
        // The press went to this button; a release off its face clicks nothing.
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (button != nullptr && mouse->button() == Qt::LeftButton && !button->rect().contains(at))
            Write(QStringLiteral("click at %1 not taken: released off %2").arg(Place(widget, at), Named(widget)));
        return QObject::eventFilter(watched, event);
    }
    if (widget == QApplication::activePopupWidget()) {
        // A press beside the open pop-up closes it and reaches nothing else.
        if (!widget->rect().contains(at))
            Write(
                QStringLiteral("click at %1 not taken: it closed the pop-up %2").arg(Place(widget, at), Named(widget)));
        return QObject::eventFilter(watched, event);
    }
    // No widget under the pointer took the press: it went to a disabled
    // widget, which keeps it, or came up to the window or to a panel that
    // keeps every press from the board behind it.
    if (!widget->isEnabled() || widget->isWindow() || qobject_cast<C_TShieldedPanel*>(widget) != nullptr)
        Write(QStringLiteral("click at %1 not taken: under the pointer %2").arg(Place(widget, at), Under(widget, at)));
    return QObject::eventFilter(watched, event);
}
