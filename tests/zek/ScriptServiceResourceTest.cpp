// Creating, measuring, deleting resources and skipping shared ids from the
// scripts, on a recording resource table; what a package makes counts
// against its bound.

#include "ScriptServiceFixture.h"

#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "support/TempFolder.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TPackageMade.h"
#include "zek/C_TScriptLimits.h"
#include "zek/ScriptFunctions.h"

#include <QImage>

#include <lua.hpp>

namespace scriptservices {
namespace {

// The table starts with two resources: picture 7 of 40 by 30 and font 8, which has no size. Their
// ids are below 500, where the ids of created resources begin, so they cannot meet.
class ResourceFunctions : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        auto image = std::make_unique<C_TResourceImage>(7U);
        image->SetSize(40, 30);
        m_resourceTable.held[7] = std::move(image);
        auto font = std::make_unique<C_TResourceFont>(8U);
        font->SetFontName(QStringLiteral("DejaVu Sans"));
        m_resourceTable.held[8] = std::move(font);
    }
    // With no call recorded the index is -1, and QStringList::value() answers an empty string for
    // it instead of failing.
    QString LastCall() const { return m_resourceTable.calls.value(m_resourceTable.calls.size() - 1); }
};

TEST_F(ResourceFunctions, EveryKindAndLocationReachesTheTable)
{
    // The resources below are unnamed, which is accepted in the global phase; outside it they
    // would be refused before they reach the table.
    C_TLUABridge::m_global = true;
    const char* const keywords[] = {"TPackage", "TLibraries", "TThemes", "TLocal", "TCache", "TRemote"};
    // Indexed by kind - 1: script kind 2 is passed on as type 9 and kind 7 as type 8. The location
    // is passed as the keyword's place in the list above, so "TLocal" becomes 4.
    const int types[] = {1, 9, 7, 3, 4, 5, 8}; // the table's types of script kinds 1 to 7
    for (int kind = 1; kind <= 7; ++kind) {
        for (int location = 1; location <= 6; ++location) {
            const std::string call =
                "TCreateResource('', " + std::to_string(kind) + ", '" + keywords[location - 1] + "', 'a.png')";
            Show(call);
            // The empty field after the path is the missing name. The options behind it are left
            // to the test on defaults.
            EXPECT_TRUE(
                LastCall().startsWith(QStringLiteral("create(%1,%2,a.png,,").arg(types[kind - 1]).arg(location)))
                << call << " " << LastCall().toStdString();
        }
    }
    // Seven kinds at six locations make 42 calls. HTML is counted too, because its request reaches
    // the table and is turned down there.
    EXPECT_EQ(m_resourceTable.calls.size(), 42);

    // What the table cannot make: 0 and the failure line (HTML is never made).
    Quiet();
    EXPECT_EQ(Show("TCreateResource('', 7, 'TLocal', 'page.html')"), "1:0");
    EXPECT_EQ(m_log.Count("SYSTEM > TCreateResource() > ressourceID 0 : failed "), 1);

    // Refused kinds and keywords: a line and no value.
    const std::pair<const char*, const char*> refused[] = {
        {"TCreateResource('a', 8, 'TLocal', 'x')", "SYSTEM > TCreateResource() > unknow resource type=8"},
        {"TCreateResource('a', 9, 'TLocal', 'x')", "SYSTEM > TCreateResource() > unknow resource type=9"},
        {"TCreateResource('a', 0, 'TLocal', 'x')", "SYSTEM > TCreateResource() > unknow resource type=0"},
        {"TCreateResource('a', 1, 'tpackage', 'x')", "SYSTEM > TCreateResource() > unknow resource location=tpackage"},
        {"TCreateResource('a', 1, 3, 'x')", "SYSTEM > TCreateResource() > unknow resource location="},
        {"TCreateResource('a', 1, 'TLocal')", "SYSTEM > TCreateResource() > bad argument list size"},
    };
    for (const auto& c : refused) {
        Quiet();
        // The count must be the same after the call, which shows that the arguments are refused
        // before the table is asked.
        const int calls = m_resourceTable.calls.size();
        EXPECT_EQ(Show(c.first), "0:") << c.first;
        EXPECT_EQ(m_log.Count(c.second), 1) << c.first << m_log.Text().toStdString();
        EXPECT_EQ(m_resourceTable.calls.size(), calls) << c.first;
    }
}

TEST_F(ResourceFunctions, LocalNamesBeforeTheGlobalPhase)
{
    // An unnamed local resource cannot exist: 0.
    EXPECT_EQ(Show("TCreateResource('', 1, 'TPackage', 'a.png')"), "1:0");
    EXPECT_EQ(m_log.Count("No string id for local ressource "), 1);
    EXPECT_TRUE(m_resourceTable.calls.isEmpty());

    // A name already made answers its first id and makes nothing.
    m_resourceTable.localIds["card"] = 321;
    Quiet();
    EXPECT_EQ(Show("TCreateResource('card', 2, 'TLocal', 'Arial')"), "1:321");
    EXPECT_EQ(m_log.Count("SYSTEM > TCreateResource() Resource card already created."), 1);
    EXPECT_TRUE(m_resourceTable.calls.isEmpty());

    // In the global phase the unnamed resource is shared.
    C_TLUABridge::m_global = true;
    // 500 is the table's first id: none of the earlier calls in this test reached the table, so no
    // id was used up.
    EXPECT_EQ(Show("TCreateResource('', 1, 'TPackage', 'a.png')"), "1:500");
}

TEST_F(ResourceFunctions, PathsStayInsideTheirLocation)
{
    struct S_TCase
    {
        const char* location;
        const char* path;
        bool accepted;
    };
    // The fixture leaves the libraries path empty, so the test gives one for the TLibraries cases
    // to stay inside of.
    m_resourceTable.librariesPath = "/lib/TLibraries/";
    // A package path may hold one double dot, which reaches a sibling package, but not two.
    // "a/../../b.png" ends just one level up and is still refused, since its double dots are
    // counted and the step into "a" does not make up for one. TLocal takes an absolute path.
    const S_TCase cases[] = {
        {"TPackage", "img/a.png", true},         {"TPackage", "../Other/a.png", true}, // a sibling package
        {"TPackage", "../../etc/passwd", false}, {"TPackage", ".../a.png", false},     // three dots count twice
        {"TPackage", "a/../../b.png", false},    {"TLibraries", "icons/a.png", true},
        {"TLibraries", "../secret.png", false}, // one step, but out of the libraries
        {"TLocal", "/home/me/a.png", true},
    };
    // The calls give no name, so without the global phase the accepted cases would fail for that
    // reason and not for their path.
    C_TLUABridge::m_global = true;
    for (const S_TCase& c : cases) {
        Quiet();
        const int calls = m_resourceTable.calls.size();
        const std::string call = std::string("TCreateResource('', 1, '") + c.location + "', '" + c.path + "')";
        const std::string shown = Show(call);
        EXPECT_EQ(m_resourceTable.calls.size(), calls + (c.accepted ? 1 : 0)) << call;
        if (!c.accepted) {
            // A forbidden path answers 0 to the script, unlike a wrong type or location, which
            // returns no value at all.
            EXPECT_EQ(shown, "1:0") << call;
            EXPECT_EQ(m_log.Count(QStringLiteral("SYSTEM > TCreateResource() %1 forbidden").arg(c.path)), 1) << call;
        }
    }
}

TEST_F(ResourceFunctions, OptionDefaultsAndTruth)
{
    C_TLUABridge::m_global = true;
    // The fifth field defaults to 1 for a picture and to 0 for a font; the next three default to
    // 0, 1 and 0. Lua's idea of truth applies, so the number 0 counts as true and gives 1, while
    // false and nil give 0. An argument after the eighth is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"TCreateResource('', 2, 'TLocal', 'DejaVu Sans')", "create(9,4,DejaVu Sans,,0,0,1,0)"},
        {"TCreateResource('', 1, 'TLocal', 'a.png')", "create(1,4,a.png,,1,0,1,0)"},
        {"TCreateResource('', 1, 'TLocal', 'a.png', 0, 0, 3, 9)", "create(1,4,a.png,,1,1,3,9)"},
        {"TCreateResource('', 1, 'TLocal', 'a.png', false, nil)", "create(1,4,a.png,,0,0,1,0)"},
        {"TCreateResource('', 2, 'TLocal', 'Serif', true, false, 14, 0, 'ignored')", "create(9,4,Serif,,1,0,14,0)"},
    };
    for (const auto& c : cases) {
        Show(c.first);
        EXPECT_EQ(LastCall().toStdString(), c.second) << c.first;
    }
}

TEST_F(ResourceFunctions, PortionsAndColouredCopies)
{
    C_TLUABridge::m_global = true;
    // The last four numbers of a portion count as a group: if one is nil or missing, all four
    // become -1, even though the others were given. For a coloured copy the last argument defaults
    // to 0, and the number 0 given by the script is true and becomes 1.
    const std::pair<const char*, const char*> cases[] = {
        {"TCreateSubResource('', 7, 1, 2, 3, 4)", "sub(7,1,2,3,4,,-1,-1,-1,-1)"},
        {"TCreateSubResource('p', 7, 1, 2, 3, 4, 5, 6, 7, 8)", "sub(7,1,2,3,4,p,5,6,7,8)"},
        {"TCreateSubResource('p', 7, 1, 2, 3, 4, nil, 6, 7, 8)", "sub(7,1,2,3,4,p,-1,-1,-1,-1)"},
        {"TCreateSubResource('p', 7, 1, 2, 3, 4, 5, 6, 7)", "sub(7,1,2,3,4,p,-1,-1,-1,-1)"},
        {"TCreateColoredResource('red', 7, '#ff0000')", "colored(7,red,#ff0000,0)"},
        {"TCreateColoredResource('blue', 7, 'blue', 0)", "colored(7,blue,#0000ff,1)"},
    };
    for (const auto& c : cases) {
        // Read before the call, because the table hands out nextId and then raises it.
        const std::string expected = "1:" + std::to_string(m_resourceTable.nextId);
        EXPECT_EQ(Show(c.first), expected) << c.first;
        EXPECT_EQ(LastCall().toStdString(), c.second) << c.first;
    }

    struct S_TRefusal
    {
        const char* call;
        const char* result;
        const char* line;
    };
    C_TLUABridge::m_global = false;
    // A missing name answers 0, while a wrong argument answers no value. Parent 0 and parent 99
    // have lines of their own: 0 is refused as an id, and 99 is an id under which the table holds
    // nothing.
    const S_TRefusal refusals[] = {
        {"TCreateSubResource('', 7, 1, 2, 3, 4)", "1:0", "No string id for local subressource "},
        {"TCreateSubResource('p', 0, 1, 2, 3, 4)", "0:", "SYSTEM > TCreateSubResource() > resource ID  = 0"},
        {"TCreateSubResource('p', 99, 1, 2, 3, 4)", "0:", "SYSTEM > TCreateSubResource() > resource NULL"},
        {"TCreateSubResource('p', 7, 1, 2, 3)", "0:", "SYSTEM > TCreateSubResource() > bad argument list size"},
        {"TCreateColoredResource('', 7, 'red')", "1:0", "No string id for local colored ressource "},
        {"TCreateColoredResource('c', 0, 'red')", "0:", "SYSTEM > TCreateColoredResource() > resource ID  = 0"},
        {"TCreateColoredResource('c', 99, 'red')", "0:", "SYSTEM > TCreateColoredResource() > resource NULL"},
        {"TCreateColoredResource('c', 7, 'not a colour')", "0:", "SYSTEM > TCreateColoredResource() > invalid color="},
    };
    for (const S_TRefusal& c : refusals) {
        Quiet();
        const int calls = m_resourceTable.calls.size();
        EXPECT_EQ(Show(c.call), c.result) << c.call;
        EXPECT_EQ(m_log.Count(c.line), 1) << c.call << m_log.Text().toStdString();
        // A refused call must not reach the table, so no id is used up for it.
        EXPECT_EQ(m_resourceTable.calls.size(), calls) << c.call;
    }
    // A coloured copy needs its name in the global phase too.
    C_TLUABridge::m_global = true;
    EXPECT_EQ(Show("TCreateColoredResource('', 7, 'red')"), "1:0");
}

TEST_F(ResourceFunctions, SizesDeletionAndSkippedIds)
{
    const std::pair<const char*, const char*> sizes[] = {
        {"TGetResourceSize(7)", "2:40,30"},
        {"TGetResourceSize(8)", "0:"},
        {"TGetResourceSize(0)", "0:"},
        {"TGetResourceSize(99)", "0:"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(Show(c.first), c.second) << c.first;
    // Three of the four calls above fail, each for its own reason: font 8 has no size, 0 is no id
    // and 99 is not held. Each reason has one line.
    EXPECT_EQ(m_log.Count("SYSTEM > TGetResourceSize() > resource has no size (not bitamp) "), 1);
    EXPECT_EQ(m_log.Count("SYSTEM > TGetResourceSize() > resource ID  = 0"), 1);
    EXPECT_EQ(m_log.Count("SYSTEM > TGetResourceSize() > resource NULL"), 1);

    EXPECT_EQ(Show("TDeleteResource(8)"), "1:true");
    // The first deletion removed font 8 from the table, so the second finds nothing and answers
    // false. Id 0 is refused earlier and answers no value.
    EXPECT_EQ(Show("TDeleteResource(8)"), "1:false");
    EXPECT_EQ(Show("TDeleteResource(0)"), "0:");
    EXPECT_EQ(m_log.Count("SYSTEM > TDeleteResource() > resource ID  = 0"), 1);

    // Without an argument one id is skipped. Zero and a negative number skip none, so -3 is not
    // taken as a huge unsigned count.
    const std::pair<const char*, unsigned int> shifts[] = {
        {"TMigrateShiftGlobalResource()", 1},   {"TMigrateShiftGlobalResource(1, 2)", 1},
        {"TMigrateShiftGlobalResource(3)", 3},  {"TMigrateShiftGlobalResource(0)", 0},
        {"TMigrateShiftGlobalResource(-3)", 0},
    };
    for (const auto& c : shifts) {
        const unsigned int before = m_resourceTable.globalIdsTaken;
        EXPECT_EQ(Show(c.first), "0:") << c.first;
        // The counter runs on through all the cases, so the difference to its value before the
        // call is compared.
        EXPECT_EQ(m_resourceTable.globalIdsTaken - before, c.second) << c.first;
    }
}

// Each kind of resource a package makes, made again and again under new
// names in a state of a 16 MiB bound: refused with a Lua error once what it
// made would pass the bound, never before the state and the resources fill
// it, and made again once the package deleted them.
TEST_F(ResourceFunctions, WhatAPackageMakesIsRefusedPastItsBoundAndGivenBackOnDeletion)
{
    TempFolder package;
    ASSERT_TRUE(package.IsValid());
    // The picture is a real file, as its size has to count: 300 * 200 * 4 = 240000 bytes of
    // pixels. The recording table makes no picture from which the size could be taken.
    ASSERT_TRUE(QImage(300, 200, QImage::Format_ARGB32).save(package.File(QStringLiteral("card.png"))));
    m_resourceTable.packagePath = package.Path();
    constexpr long long kBound = 16LL << 20;
    // What the state holds itself, its table of ids included, counted high.
    constexpr long long kStateBytes = 1LL << 20;
    // The cost of one resource depends on what it holds. A tinted copy of picture 7 counts 40 * 30
    // * 4 = 4800 bytes of pixels on top of the fixed part, a portion counts the fixed part alone,
    // and a stream counts a fixed amount of its own.
    const struct
    {
        const char* make; // makes resource n
        long long bytes;
        const char* refused;
    } cases[] = {
        {"TCreateResource('picture' .. n, 1, 'TPackage', 'card.png', false, true)",
         C_TPackageMade::kResourceBytes + 300 * 200 * 4, "TCreateResource refused"},
        {"TCreateResource('stream' .. n, 3, 'TLocal', '')", C_TPackageMade::kStreamBytes, "TCreateResource refused"},
        {"TCreateColoredResource('tinted' .. n, 7, 'red')", C_TPackageMade::kResourceBytes + 40 * 30 * 4,
         "TCreateColoredResource refused"},
        {"TCreateSubResource('portion' .. n, 7, 0, 0, 20, 10)", C_TPackageMade::kResourceBytes,
         "TCreateSubResource refused"},
    };
    for (const auto& c : cases) {
        Quiet();
        // New limits and a new state for every case, so that nothing made in an earlier case
        // counts against this one.
        C_TScriptLimits limits(1000000000LL, static_cast<std::size_t>(kBound));
        lua_State* L = limits.NewState();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        RegisterScriptFunctions(L);
        // The script makes resources until one is refused, keeps the error text, deletes
        // everything and tries once more. The cap of 100000 ends the loop if no refusal comes.
        // Names carry the number n because the phase is not global here and an unnamed resource
        // would be refused. AGAIN takes just the first result of pcall, which tells whether the
        // call succeeded.
        const QByteArray code = QByteArray("function make(n) return ") + c.make
                                + "\nend\n"
                                  "MADE = {}\n"
                                  "local ok, made = true, 0\n"
                                  "while #MADE < 100000 do\n"
                                  "  ok, made = pcall(make, #MADE + 1)\n"
                                  "  if not ok then break end\n"
                                  "  table.insert(MADE, made)\n"
                                  "end\n"
                                  "REFUSAL = tostring(made)\n"
                                  "for _, id in ipairs(MADE) do TDeleteResource(id) end\n"
                                  "AGAIN = pcall(make, 0)\n";
        ASSERT_EQ(luaL_loadbuffer(L, code.constData(), static_cast<size_t>(code.size()), "=test"), LUA_OK);
        // The refusals are caught by pcall inside the script, so the script as a whole must end
        // without an error.
        ASSERT_EQ(C_TScriptLimits::ProtectedCall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
        lua_getglobal(L, "MADE");
        // The ids are added without gaps, so the length of the list is the number of resources
        // made before the refusal.
        const long long made = static_cast<long long>(lua_rawlen(L, -1));
        lua_getglobal(L, "REFUSAL");
        // Copied into a std::string, because the text belongs to the Lua state and is gone once
        // the state is closed.
        const std::string refusal = lua_tostring(L, -1);
        lua_getglobal(L, "AGAIN");
        const bool again = lua_toboolean(L, -1) != 0;
        lua_close(L);
        // What was made must fit into the 16 MiB, which are 16777216 bytes. For the pictures, the
        // 240000 bytes of pixels alone leave room for 69 at the most.
        EXPECT_LE(made * c.bytes, kBound) << c.make;
        // One more resource must go past 16 MiB less the 1 MiB allowed for the state, which is
        // 15728640 bytes. A refusal that comes clearly too early fails here.
        EXPECT_GT((made + 1) * c.bytes, kBound - kStateBytes) << c.make << ": " << made << " made";
        // After the place of the script's call.
        EXPECT_TRUE(QString::fromStdString(refusal).endsWith(
            QLatin1String(c.refused) + QLatin1String(": the package would hold more than 16 MiB")))
            << c.make << ": " << refusal;
        // Deleting gave the room back, so making a resource works again in the same state.
        EXPECT_TRUE(again) << c.make;
        EXPECT_EQ(m_log.Count("C_TScriptLimits > a package made more than 16 MiB; it makes nothing more"), 1) << c.make;
    }
}

} // namespace
} // namespace scriptservices
