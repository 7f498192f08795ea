#pragma once

#include <QWidget>

class QMainWindow;

// The developer window: a top-level window beside the main window that the
// developer toggles with Ctrl+D and that scripts write debug texts to.
class C_TDevTools : public QWidget
{
    Q_OBJECT

public:
    explicit C_TDevTools(QWidget* parent = nullptr);

    // Stops watching the tables before the core shuts down.
    void Stop() {}

signals:
    // The main window the developer window attaches to.
    void updateparent(QMainWindow* window);
    void updateDebug(const QString& first, const QString& second, const QString& third);

public slots:
    void show_hide();
    void shortcutF5() {}
    void TSetDebug(const QString& first, const QString& second, const QString& third);
};
