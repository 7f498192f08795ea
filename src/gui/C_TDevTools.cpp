#include "gui/C_TDevTools.h"

#include "gui/C_TDevInspector.h"
#include "gui/C_TDevProfiler.h"
#include "gui/C_TDevTail.h"
#include "gui/C_TDevWatcher.h"
#include "manager/C_TMain.h"
#include "utils/LogMacros.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QColor>
#include <QDockWidget>
#include <QLabel>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

namespace {

const QString kGeometryKey = QStringLiteral("geometry_tools");

QSettings Store()
{
    return QSettings(QStringLiteral("corvale"), QStringLiteral("DevTools"));
}

} // namespace

C_TDevTools::C_TDevTools(QWidget* parent)
    : QMainWindow(parent)
    , m_central(new QWidget(this))
    , m_tail(new C_TDevTail(this))
    , m_inspector(new C_TDevInspector(this))
    , m_watcher(new C_TDevWatcher(this))
    , m_profiler(new C_TDevProfiler(this))
{
    setWindowTitle(QStringLiteral("corvale - developer tools"));
    m_panels = {m_tail, m_inspector, m_watcher, m_profiler};
    setDockNestingEnabled(true);
    ApplyWindowStyle(QString());
    setCentralWidget(m_central);
    m_central->hide();
    m_titles = QStringList{m_tail->Title(), m_inspector->Title(), m_watcher->Title(), m_profiler->Title()};

    connect(this, &C_TDevTools::updateparent, m_watcher, &C_TDevWatcher::updatewindow);
    connect(this, &C_TDevTools::updateDebug, m_watcher, &C_TDevWatcher::TSetDebug);
    connect(this, &C_TDevTools::updateProfiler, m_profiler,
            [this](const QString& name, unsigned int count, unsigned int time) {
                m_profiler->TAddProfilerInfo(name, count, time);
            });
    connect(this, &C_TDevTools::addStack, m_profiler, &C_TDevProfiler::TAddStack);
    connect(this, &C_TDevTools::closeStack, m_profiler, &C_TDevProfiler::TCloseStack);

    for (int index = 0; index < m_panels.size(); ++index) {
        auto* dock = new QDockWidget(m_titles.at(index), this);
        dock->setObjectName(m_titles.at(index));
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        dock->setWidget(m_panels.at(index));
        auto* title = new QLabel(m_titles.at(index), dock);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("background-color: #265c99; font: bold; font-size: 18px; color: #FFFFFF"));
        dock->setTitleBarWidget(title);
        addDockWidget(Qt::LeftDockWidgetArea, dock);
        m_docks.append(dock);
    }
    // Tabs INSPECTOR, PROFILER, WATCHER, LOG; the last one tabified is in front.
    tabifyDockWidget(m_docks.at(1), m_docks.at(3));
    tabifyDockWidget(m_docks.at(3), m_docks.at(2));
    tabifyDockWidget(m_docks.at(2), m_docks.at(0));
    RestoreGeometry();
}

// The panels go before the docks that hold them.
C_TDevTools::~C_TDevTools()
{
    for (QWidget* panel : m_panels)
        delete panel;
}

bool C_TDevTools::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished)
        if (auto* bar = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(event)->child()))
            if (!m_styledTabBars.contains(bar)) {
                m_styledTabBars.removeAll(nullptr);
                m_styledTabBars.append(bar);
                // The bar alone: the panels keep the look they were given.
                QTimer::singleShot(0, bar, [bar] {
                    bar->style()->unpolish(bar);
                    bar->style()->polish(bar);
                    bar->update();
                });
            }
    return QMainWindow::event(event);
}

void C_TDevTools::RestoreGeometry()
{
    const QSettings store = Store();
    if (store.contains(kGeometryKey))
        restoreGeometry(store.value(kGeometryKey).toByteArray());
}

void C_TDevTools::SetMainWindow(QWidget* window)
{
    if (window != nullptr)
        ApplyWindowStyle(window->styleSheet());
    emit updateparent(window);
}

void C_TDevTools::ApplyWindowStyle(const QString& windowSheet)
{
    QString sheet = windowSheet;
    const C_TMain* core = C_TMain::getInstance();
    const QString panel = core != nullptr ? core->GetCssDefined(QStringLiteral("@PANEL_COLOR@")) : QString();
    if (QColor(panel).isValid())
        sheet += QStringLiteral("\nQTreeWidget, QTextEdit, QPlainTextEdit, QListWidget, QTableWidget, QLineEdit "
                                "{ background-color: %1; }\n")
                     .arg(panel);
    setStyleSheet(sheet
                  + QStringLiteral("QPushButton { background-color: #3092d1; color: #ffffff; font-family: Verdana; "
                                   "font-size: 12px; font-weight: normal; min-height: 20px; padding: 5px; "
                                   "padding-left: 8px; padding-right: 8px; border: none; border-radius: 0px; "
                                   "min-width: 20px; } QPushButton:hover { background-color: #41a7e9; }"));
}

void C_TDevTools::Stop()
{
    m_watcher->Stop();
}

void C_TDevTools::TSetDebug(const QString& group, const QString& key, const QString& value)
{
    emit updateDebug(group, key, value);
}

void C_TDevTools::TAddProfilerInfo(const QString& name, unsigned int count, unsigned int time)
{
    emit updateProfiler(name, count, time);
}

void C_TDevTools::TAddProfilerStack(const QString& name)
{
    emit addStack(name);
}

void C_TDevTools::TCloseProfilerStack(unsigned int time)
{
    emit closeStack(time);
}

void C_TDevTools::SaveState()
{
    QSettings store = Store();
    store.setValue(kGeometryKey, saveGeometry());
}

void C_TDevTools::show_hide()
{
    if (m_hidden || isMinimized()) {
        m_hidden = true;
        RestoreGeometry();
        show();
        showNormal();
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
        LOG1(QStringLiteral("UI C_TDevTools > shown"));
    } else {
        hide();
        LOG1(QStringLiteral("UI C_TDevTools > hidden"));
    }
    m_hidden = !m_hidden;
}

void C_TDevTools::shortcutF5()
{
}

void C_TDevTools::moveEvent(QMoveEvent* /*event*/)
{
    QTimer::singleShot(100, this, &C_TDevTools::SaveState);
}

void C_TDevTools::resizeEvent(QResizeEvent* /*event*/)
{
    QTimer::singleShot(100, this, &C_TDevTools::SaveState);
}

void C_TDevTools::closeEvent(QCloseEvent* event)
{
    m_hidden = true;
    SaveState();
    event->accept();
}
