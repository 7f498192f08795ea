/*
 * Two death tests start the core and take it apart again, each in a child process that ends with
 * an exit code. The child runs one of the fixture's helpers, which works on m_core, checks
 * pointers and singletons, and prints its findings to standard error; the parent needs both the
 * exit code and the printed text to match. To make the teardown order visible, a helper swaps
 * components for subclasses whose destructors add a name to one shared list, and that list becomes
 * the report.
 */
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "core_specific/C_TAppInterface.h"
#include "global/I_TMessageEmitter.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TLoginManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererView2DM.h"
#include "synch/C_TClientSynchItem.h"
#include "utils/I_TLog.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackageManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The order in which recorded components were deleted.
QStringList& Deleted()
{
    // Built on the first call and shared by every Recorded instantiation, so components of
    // different types end up in one sequence.
    static QStringList names;
    return names;
}

// A component that notes its deletion under a name.
template <typename T>
class Recorded : public T
{
public:
    // Only T's default constructor is used, so a component type that needs arguments cannot be
    // recorded.
    explicit Recorded(const char* name)
        : m_name(name)
    {
    }
    // Runs before T's own destructor, so the name is listed ahead of anything that T deletes in
    // turn. The override also makes the build fail if T's destructor is not virtual; without that,
    // deleting through the T pointer would skip the note.
    ~Recorded() override { Deleted() << QString::fromLatin1(m_name); }

private:
    // Not copied: the text has to outlive the component, which the string literals passed in this
    // file do.
    const char* m_name;
};

// Takes the slot by reference and deduces T from its declared type, so the recorder always fits
// the pointer it replaces. The previous component is deleted, not kept, and an empty slot is
// accepted because deleting null does nothing.
template <typename T>
void Record(T*& slot, const char* name)
{
    delete slot;
    slot = new Recorded<T>(name);
}

// Ends a death-test child: its verdict is the exit code, its findings go
// to standard error for the parent's pattern. No destructor runs after.
[[noreturn]] void EndChild(bool ok, const QString& report)
{
    std::fprintf(stderr, "%s\n", report.toUtf8().constData());
    // _Exit need not write out buffered output, so without this flush the report could be lost.
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

// The slots Init fills, by name, and whether each holds a component.
QStringList EmptySlots(const C_TMain& core)
{
    // The row order fixes the order of names in the report. InitThenDeleteComponents compares
    // against the number of rows, 21, so a row added or removed here needs that number changed
    // too. m_devTools has no row and is checked there on its own.
    const QList<QPair<const char*, const void*>> table = {{"resources", core.m_resourceManager},
                                                          {"drop", core.m_dropManager},
                                                          {"items", core.m_itemManager},
                                                          {"bitmapStreams", core.m_bitmapStreamManager},
                                                          {"tableChat", core.m_tableChatManager},
                                                          {"chat", core.m_chatManager},
                                                          {"contacts", core.m_contactManager},
                                                          {"saves", core.m_saveManager},
                                                          {"saveAndExport", core.m_saveAndExport},
                                                          {"network", core.m_networkManager},
                                                          {"networkState", core.m_networkState},
                                                          {"proxy", core.m_proxyManager},
                                                          {"themes", core.m_themesManager},
                                                          {"http", core.m_externalHttp},
                                                          {"room", core.m_room},
                                                          {"events", core.m_eventManager},
                                                          {"custo", core.m_custoManager},
                                                          {"bandwidthStatus", core.m_bandwidthStatusManager},
                                                          {"audio", core.m_audioManager},
                                                          {"video", core.m_videoManager},
                                                          {"appInterface", core.m_appInterface}};
    QStringList empty;
    for (const auto& slot : table)
        if (slot.second == nullptr)
            empty << QString::fromLatin1(slot.first);
    return empty;
}

// The helpers never return, so they belong inside EXPECT_EXIT only; called directly they would end
// the whole test run.
class StartupTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The children below end the process log and delete the core's parts:
        // each runs in a fresh process of its own.
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        CoreFixture::SetUp();
    }

    [[noreturn]] void InitWithoutALog()
    {
        // Goes before Init, so that no step of it finds a log. The check below that the log is
        // still null shows that Init made none of its own.
        DeleteLogInterface();
        m_core->Init();
        const QStringList empty = EmptySlots(*m_core);
        const bool ok = GetLogInterface() == nullptr && empty.isEmpty() && I_TMessageEmitter::getInstance() != nullptr
                        && C_TVorlBE::getInstance() != nullptr && m_core->ConfExists(C_TMain::CLOSE_PROPERLY);
        // The closing semicolon makes the pattern exact: with all slots filled the text is "empty
        // slots: ;", while a missing audio manager gives "empty slots: audio;" and fails.
        EndChild(ok, QStringLiteral("empty slots: ") + empty.join(QLatin1Char(',')) + QStringLiteral(";"));
    }

    [[noreturn]] void InitThenDeleteComponents()
    {
        // Has to come first: it fills the slots, and recorders planted earlier would not be the
        // components that Init leaves in place.
        m_core->Init();
        // Names are added on destruction, not here, so the order of these calls has no influence
        // on the reported order.
        Record(m_core->m_appInterface, "app");
        Record(m_core->m_videoManager, "video");
        Record(m_core->m_bitmapStreamManager, "bitmap");
        Record(m_core->m_eventManager, "events");
        Record(m_core->m_chatManager, "chat");
        Record(m_core->m_saveAndExport, "saveAndExport");
        Record(m_core->m_contactManager, "contacts");
        Record(m_core->m_saveManager, "saves");
        Record(m_core->m_custoManager, "custo");
        m_core->m_uiReady = true;
        m_core->DeleteComponents();

        // EmptySlots returns the names of null slots, so 21 names mean that every row of its table
        // is null.
        const bool slotsEmpty = EmptySlots(*m_core).size() == 21 && m_core->m_devTools == nullptr;
        const bool singletonsGone =
            I_TMessageEmitter::getInstance() == nullptr && C_TBandwitdthManager::getInstance() == nullptr
            && C_TDataHolder::getInstance() == nullptr && I_TServersManager::getInstance() == nullptr
            && I_TPackageManager::getInstance() == nullptr && C_TRendererView2DM::getInstance() == nullptr
            && C_TInput::getInstance() == nullptr && C_TClientSynchItem::getInstance() == nullptr
            && C_TVorlBE::getInstance() == nullptr && C_TLoginManager::getInstance() == nullptr;
        // The text carries only the deletion order. A slot or singleton left behind shows up as
        // exit code 1 instead.
        EndChild(slotsEmpty && singletonsGone && m_core->m_componentsDeleted,
                 QStringLiteral("deleted: ") + Deleted().join(QLatin1Char(',')) + QStringLiteral(";"));
    }
};

// Without a process log every step still runs: the components exist and the
// configuration is read.
TEST_F(StartupTest, InitRunsWithoutALog)
{
    EXPECT_EXIT(InitWithoutALog(), ::testing::ExitedWithCode(0), "empty slots: ;");
}

// DeleteComponents takes every part down in the teardown order, leaving no
// slot and no singleton behind.
TEST_F(StartupTest, DeleteComponentsTakesThePartsDownInOrder)
{
    // The colon before the first name and the semicolon after the last one pin both ends, so an
    // extra, missing or swapped name breaks the match.
    EXPECT_EXIT(InitThenDeleteComponents(), ::testing::ExitedWithCode(0),
                "deleted: app,video,bitmap,events,chat,saveAndExport,contacts,saves,custo;");
}

} // namespace
