// The board widgets reach the core through the program's own wiring: the
// render pass renders the view while the table's script runs, a closed dialog box queues script event 105
// with the button's script code, drags and drops reach the drop handler.
#include "file/C_TDropfile.h"
#include "manager/C_TMain.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TRendererView2DM.h"
#include "support/C_TImageSoftRenderer.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "zek/C_TEventManager.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>

#include <vector>

#include <gtest/gtest.h>

namespace {

class C_TRecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override { m_events.push_back(event); }
    std::vector<S_TEvent> m_events;
};

class C_TRecordingDrops : public C_TDropfile
{
public:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->acceptProposedAction();
        ++m_enters;
    }
    void dropEvent(QDropEvent*) override { ++m_drops; }
    int m_enters = 0;
    int m_drops = 0;
};

class C_TCountingView : public C_TRendererView2DM
{
public:
    static C_TCountingView* Install()
    {
        auto* view = new C_TCountingView();
        SetInstance(view);
        return view;
    }
    void Render() override { ++m_renders; }
    int m_renders = 0;
};

TEST(RendererWiringTest, BoardEventsReachTheCore)
{
    TempFolder user;
    TempFolder machine;
    QByteArray savedMachine;
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);
    auto* events = new C_TRecordingEvents();
    auto* drops = new C_TRecordingDrops();
    C_TEventManager* previousEvents = core->m_eventManager;
    C_TDropfile* previousDrops = core->m_dropManager;
    core->m_eventManager = events;
    core->m_dropManager = drops;
    C_TCountingView* view = C_TCountingView::Install();
    C_TImageSoftRenderer* renderer = C_TImageSoftRenderer::Install(16, 16);

    // Frames before the table's script runs leave the board as it is.
    C_TBoardEvents::Render();
    EXPECT_EQ(view->m_renders, 0);
    core->m_scriptRunning = true;
    C_TBoardEvents::Render();
    EXPECT_EQ(view->m_renders, 1);

    renderer->dialogBoxCloseMessageSlot(3, QMessageBox::Yes);
    ASSERT_EQ(events->m_events.size(), 1u);
    EXPECT_EQ(events->m_events[0].m_type, S_TEvent::DialogBoxEvent);
    EXPECT_EQ(events->m_events[0].m_ID32, 3u);
    EXPECT_EQ(events->m_events[0].m_iValue, 4);

    QMimeData mime;
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(renderer, &enter);
    QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(renderer, &drop);
    EXPECT_EQ(drops->m_enters, 1);
    EXPECT_EQ(drops->m_drops, 1);

    C_TRenderer2DQtSoft::Destroy();
    C_TRendererView2DM::Destroy();
    core->m_eventManager = previousEvents;
    core->m_dropManager = previousDrops;
    delete events;
    delete drops;
    DestroyTempCore(savedMachine);
}

} // namespace
