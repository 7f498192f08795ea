/*
 * Checks the index that maps the bare name of a theme file to its absolute path. The tests write
 * small files into a temporary theme folder, let ListRecurse or Initialize walk it, and then ask
 * ResExists and GetResPath. A fixture puts its own event manager into the core, so that script
 * errors raised by a failed lookup can be read back as texts. Log lines are captured apart from
 * these events.
 */
#include "manager/C_TCustoResMgr.h"

#include "manager/CoreFixture.h"
#include "support/LogCapture.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QDir>

namespace {

// Stands in for the core's event manager and keeps the texts of Lua errors. Other events are
// dropped, not passed on to the base class.
class ErrorEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        if (event.m_type == S_TEvent::LuaErrorEvent)
            m_texts << event.m_text;
    }
    QStringList m_texts;
};

class CustoResTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_saved = m_core->m_eventManager;
        // The core holds a plain pointer to a member of this fixture. TearDown puts the saved one
        // back before the base fixture cleans up, so the core is not left pointing at a destroyed
        // object.
        m_core->m_eventManager = &m_events;
    }
    void TearDown() override
    {
        m_core->m_eventManager = m_saved;
        CoreFixture::TearDown();
    }
    QString Theme() const { return m_theme.Path(); }

    TempFolder m_theme;
    ErrorEvents m_events;
    C_TEventManager* m_saved = nullptr;
    C_TCustoResMgr m_index;
};

TEST_F(CustoResTest, IndexesEveryFileOnceByBareNameSkippingDotEntries)
{
    for (const char* file : {"UI/icon.png", "Style/gui.css", "Sounds/ring.wav", ".DS_Store", ".hidden/secret.png",
                             "UI/.notes.txt", "deep/er/still/picture.jpg"})
        ASSERT_TRUE(m_theme.Write(file, "x"));
    // A folder named like a file does not hide the file.
    ASSERT_TRUE(QDir().mkpath(Theme() + "other/icon.png"));

    EXPECT_TRUE(m_index.ListRecurse(Theme()));

    const struct
    {
        const char* name;
        const char* path; // relative to the theme; empty: not indexed
    } cases[] = {
        {"icon.png", "UI/icon.png"},
        {"gui.css", "Style/gui.css"},
        {"ring.wav", "Sounds/ring.wav"},
        {"picture.jpg", "deep/er/still/picture.jpg"},
        {".DS_Store", ""},
        {"secret.png", ""},
        {".notes.txt", ""},
        {"Icon.png", ""},
        {"UI", ""},
    };
    // "Icon.png" differs from an indexed file just by case, so the lookup is case-sensitive. "UI"
    // shows that folders get no entry of their own.
    for (const auto& c : cases) {
        EXPECT_EQ(m_index.ResExists(c.name), *c.path != 0) << c.name;
        if (*c.path != 0) {
            EXPECT_EQ(m_index.GetResPath(c.name), QDir(Theme() + c.path).absolutePath()) << c.name;
        }
    }
}

TEST_F(CustoResTest, ADuplicateNameKeepsTheFirstAndFailsTheListing)
{
    ASSERT_TRUE(m_theme.Write("a/logo.png", "1"));
    ASSERT_TRUE(m_theme.Write("b/logo.png", "2"));
    LogCapture log;

    EXPECT_FALSE(m_index.ListRecurse(Theme()));

    ASSERT_EQ(log.Count(QStringLiteral("C_TCustoResMgr::ListRecurse() > Dupplicate ressource name : ")), 1);
    const QString kept = m_index.GetResPath(QStringLiteral("logo.png"));
    // Either folder may be walked first, so both paths are accepted. The log must name the same
    // path that the index kept.
    EXPECT_TRUE(kept.endsWith("/a/logo.png") || kept.endsWith("/b/logo.png")) << kept.toStdString();
    EXPECT_TRUE(log.Contains(QStringLiteral(" / ") + kept));
}

TEST_F(CustoResTest, AMissingNameAnswersEmptyWithAWarningAndAScriptError)
{
    ASSERT_TRUE(m_theme.Write("icon.png", "x"));
    // A missing folder fails the listing but leaves the index usable, as the next call shows.
    EXPECT_FALSE(m_index.ListRecurse(Theme() + "absent/"));
    EXPECT_TRUE(m_index.ListRecurse(Theme()));
    LogCapture log;

    EXPECT_TRUE(m_index.GetResPath(QStringLiteral("nothing.png")).isEmpty());
    EXPECT_TRUE(m_index.GetResPath(QString()).isEmpty());
    EXPECT_FALSE(m_index.ResExists(QStringLiteral("nothing.png")));

    EXPECT_TRUE(log.Contains(QStringLiteral("nothing.png does not exist.")));
    // Three lookups give two errors: GetResPath reports a missing name, ResExists answers quietly.
    EXPECT_EQ(m_events.m_texts, QStringList({"nothing.png does not exist.", " does not exist."}));
}

TEST_F(CustoResTest, InitializeListsTheCurrentThemeFolderAfresh)
{
    // The developer's customisation folder stands in for the mounted theme.
    const TempFolder custom;
    m_core->SetConf(C_TMain::DEV_MODE, 1, false);
    m_core->SetConf(C_TMain::THEME_CUSTOM, 1, false);
    m_core->SetConf(QStringLiteral("CUSTOM_DEV_PATH"), custom.Path(), false);
    ASSERT_TRUE(custom.Write("Themes/Default/UI/icon.png", "x"));

    EXPECT_TRUE(m_index.Initialize());
    EXPECT_TRUE(m_index.ResExists(QStringLiteral("icon.png")));

    // One file goes and another comes between the two calls. An index that merely added entries
    // would still know icon.png.
    ASSERT_TRUE(QFile::remove(custom.File("Themes/Default/UI/icon.png")));
    ASSERT_TRUE(custom.Write("Themes/Default/UI/next.png", "x"));
    EXPECT_TRUE(m_index.Initialize());
    EXPECT_FALSE(m_index.ResExists(QStringLiteral("icon.png")));
    EXPECT_TRUE(m_index.ResExists(QStringLiteral("next.png")));
}

} // namespace
