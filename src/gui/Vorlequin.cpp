#include "gui/Vorlequin.h"

#include "manager/C_TMain.h"
#include "utils/LogMacros.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QThread>

Vorlequin::Vorlequin(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("corvale"));
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &Vorlequin::Tick);
}

Vorlequin::~Vorlequin()
{
    m_tick.stop();
    if (C_TMain* core = C_TMain::getInstance()) {
        if (core->m_adminGUI == this)
            core->m_adminGUI = nullptr;
    }
}

void Vorlequin::ReceiveCoreMessage(int id, long long value, const QString& text)
{
    if (QThread::currentThread() == thread())
        HandleCoreMessage(id, value, text);
    else
        ReceiveCoreMessageForceAsynch(id, value, text);
}

void Vorlequin::ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text)
{
    QMetaObject::invokeMethod(
        this, [this, id, value, text] { HandleCoreMessage(id, value, text); }, Qt::QueuedConnection);
}

void Vorlequin::HandleCoreMessage(int id, long long /*value*/, const QString& /*text*/)
{
    switch (id) {
    case 0:
        End();
        break;
    case 1:
        QTimer::singleShot(StartDelayMs, this, &Vorlequin::StartCore);
        break;
    default:
        break;
    }
}

void Vorlequin::StartCore()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Start();
    m_tick.start();
}

void Vorlequin::Tick()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->Update();
}

void Vorlequin::ShowVorlequinUI(bool maximised)
{
    if (maximised)
        showMaximized();
    else
        show();
    raise();
    activateWindow();
}

void Vorlequin::HideVorlequinUI()
{
    hide();
}

void Vorlequin::RestartApp()
{
    if (C_TMain* core = C_TMain::getInstance())
        core->m_restartAsked = true;
    End();
}

void Vorlequin::Stop()
{
    // The tick keeps running: the core's last shut-down step is a tick.
    hide();
}

void Vorlequin::End()
{
    if (m_ended)
        return;
    m_ended = true;
    hide();
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return;
    if (!core->m_inAMeeting)
        core->m_scriptPaused = true;
    core->Shut();
}

void Vorlequin::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (C_TMain* core = C_TMain::getInstance())
        core->Exit();
}
