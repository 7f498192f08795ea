#include "ZEKTestSupport.h"

#include "manager/CoreWiring.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ZekTest;

namespace {

// The classes these tests do not see, with who registers them: the GUI
// classes wrap the main window's panels, and the window registers them
// (tests/gui/ScriptGUITest.cpp).
constexpr char kGuiIssue[] = "the main window, absent from these tests";

// Every script class, in registration order: bound (pending null) or marked
// with the issue that binds it; hybrid for the classes scripts extend.
struct Row
{
    const char* name;
    const char* pending;
    bool constructible;
    bool hybrid;
};
const Row kClasses[] = {
    {"StringList", nullptr, true, false},
    {"ULong32List", nullptr, true, false},
    {"PackageList", nullptr, true, false},
    {"SynchObjectList", nullptr, true, false},
    {"PointF", nullptr, true, false},
    {"Point", nullptr, true, false},
    {"Rect", nullptr, true, false},
    {"RectF", nullptr, true, false},
    {"Camera", nullptr, false, false},
    {"Scene", nullptr, false, false},
    {"Color", nullptr, true, false},
    {"App", nullptr, true, false},
    {"Settings", nullptr, true, false},
    {"MapRendererScene", nullptr, false, false},
    {"Renderer", nullptr, true, false},
    {"SynchObjectMapObject", nullptr, false, false},
    {"SynchObjectMapSprite", nullptr, false, false},
    {"SynchObjectMapSpriteStream", nullptr, false, false},
    {"SynchObjectMapSpline", nullptr, false, false},
    {"SynchObjectMapText", nullptr, false, false},
    {"SynchObjectMapLong", nullptr, false, false},
    {"SynchObjectMapBool", nullptr, false, false},
    {"SynchObjectMapFloat", nullptr, false, false},
    {"SynchObjectMapString", nullptr, false, false},
    {"SynchObject", nullptr, true, true},
    {"Sprite", nullptr, true, true},
    {"SpriteStream", nullptr, true, true},
    {"Layer", nullptr, true, true},
    {"Spline", nullptr, true, true},
    {"Linkline", nullptr, true, true},
    {"Stabiline", nullptr, true, true},
    {"Text", nullptr, true, true},
    {"Bitmap", nullptr, true, false},
    {"Stream", nullptr, true, false},
    {"Font", nullptr, true, false},
    {"Sharedfile", nullptr, true, true},
    {"Room", nullptr, false, false},
    {"Shortcut", nullptr, true, true},
    {"Hand", nullptr, true, false},
    {"User", nullptr, true, false},
    {"EventReceiver", nullptr, true, true},
    {"History", nullptr, true, false},
    {"Editor", nullptr, true, false},
    {"ChatRoomPanel", kGuiIssue, false, false},
    {"ChatPrivatePanel", kGuiIssue, false, false},
    {"ContactsPanel", kGuiIssue, false, false},
    {"RatingPanel", kGuiIssue, false, false},
    {"AccountPanel", kGuiIssue, false, false},
    {"JoinPanel", kGuiIssue, false, false},
    {"EditPanel", kGuiIssue, false, false},
    {"LoginPanel", kGuiIssue, false, false},
    {"SaveMeetingsPanel", kGuiIssue, false, false},
    {"SettingsPanel", kGuiIssue, false, false},
    {"WebcamsPanel", kGuiIssue, false, false},
    {"NotificationPanel", kGuiIssue, false, false},
    {"RightPanel", kGuiIssue, false, false},
    {"Webview", kGuiIssue, true, false},
    {"GUIEdit", kGuiIssue, true, false},
    {"GUI", kGuiIssue, true, false},
    {"Input", nullptr, true, false},
    {"Package", nullptr, false, false},
    {"RoomItem", nullptr, true, false},
    {"RoomList", nullptr, true, false},
    {"ExcelBook", nullptr, true, false},
    {"ExcelSheet", nullptr, true, false},
};

const char* const kSysFunctions[] = {
    "Debug",        "Log",          "Err",         "Warning",        "Usage",
    "New",          "Delete",       "Request",     "GetScreenCount", "FileExists",
    "NewDocument",  "Upper",        "DeployTxt",   "HaveStabiline",  "ConfigureVideoSource",
    "currentDay",   "currentMonth", "currentYear", "currentHour",    "currentMin",
    "nbDayInMonth",
};

// Each class's methods with their parameter and result types.
using Signatures = std::map<std::string, std::map<std::string, std::string>>;
Signatures Describe()
{
    Signatures signatures;
    ZEK::Manager* manager = ZEK::Manager::defaultManager();
    for (const Row& row : kClasses) {
        ZEK::ClassInfo* classInfo = row.pending == nullptr ? manager->getClass(std::string_view(row.name)) : nullptr;
        if (classInfo == nullptr)
            continue;
        for (const auto& entry : classInfo->entries()) {
            std::string text;
            if (auto* function =
                    static_cast<ZEK::FuncCall*>(entry.second->castTo(ZEK::TypeID<ZEK::FuncCall>::Hash()))) {
                text = function->result().name;
                for (const ZEK::FuncCall::Parameter& parameter : function->parameters())
                    text += std::string(";") + parameter.type.name;
            }
            signatures[row.name][std::string(entry.first)] = text;
        }
    }
    return signatures;
}

// The program's start-up wiring for one test: the classes whose owners sit
// above the binder ("Room") register through it.
struct S_TProgramWiring
{
    S_TProgramWiring() { InstallCoreWiring(); }
    ~S_TProgramWiring() { RemoveCoreWiring(); }
    S_TProgramWiring(const S_TProgramWiring&) = delete;
    S_TProgramWiring& operator=(const S_TProgramWiring&) = delete;
};

TEST(RegisterZEKTypes, BindsEveryBuiltClassAndTheSysFunctions)
{
    ASSERT_EQ(std::size(kClasses), 65U);
    ASSERT_EQ(std::size(kSysFunctions), 21U);
    const S_TProgramWiring wiring;
    RegisterZEKTypes();
    LuaState L;
    for (const Row& row : kClasses) {
        const std::string registered = L.Eval(std::string("result = ZEK.allTypes()['") + row.name + "'] ~= nil");
        if (row.pending != nullptr) {
            EXPECT_EQ(registered, "false") << row.name << " is bound without " << row.pending;
            continue;
        }
        EXPECT_EQ(L.Eval(std::string("result = ZEK.allTypes()['") + row.name + "'] == ZEK." + row.name), "true")
            << row.name;
        if (!row.constructible) {
            const std::string error = L.Run(std::string("ZEK.") + row.name + "()");
            EXPECT_NE(
                error.find(std::string("ClassInfo '") + row.name + "' is abstract ( or doesn't have a constructor ) "),
                std::string::npos)
                << row.name << " gave " << error;
        }
    }
    // A method declared on the resource base reaches it through every class.
    EXPECT_EQ(L.Eval("result = ZEK.Bitmap(0):GetID() .. ZEK.Sharedfile(0):GetID()"), "00");
    for (const char* name : kSysFunctions)
        EXPECT_EQ(L.Eval(std::string("result = type(ZEK.Sys.") + name + ")"), "function") << name;
}

TEST(RegisterZEKTypes, EveryStateGetsTheSameClasses)
{
    RegisterZEKTypes();
    const Signatures first = Describe();
    std::map<std::string, const void*> identities;
    for (const Row& row : kClasses)
        identities[row.name] = ZEK::Manager::defaultManager()->getClass(std::string_view(row.name));

    LuaState one;
    const std::string script = "local l = ZEK.ULong32List(); l:append(-1); local r = ZEK.Rect(); r:SetLeft(10); "
                               "result = l[1] .. ',' .. r:GetWidth() .. ',' .. ZEK.Sys.nbDayInMonth(2, 2024)";
    const std::string before = one.Eval(script);

    RegisterZEKTypes();
    EXPECT_EQ(Describe(), first);
    for (const Row& row : kClasses)
        EXPECT_EQ(identities[row.name], ZEK::Manager::defaultManager()->getClass(std::string_view(row.name)))
            << row.name;
    EXPECT_FALSE(first.at("SynchObjectList").count("length"));
    EXPECT_TRUE(first.at("SynchObjectList").count("lenght"));
    EXPECT_TRUE(first.at("StringList").count("length"));

    LuaState two;
    EXPECT_EQ(two.Eval(script), before);
    EXPECT_EQ(before, "4294967295,-10,29");
}

TEST(RegisterZEKTypes, OnlyHybridsTakeScriptMethods)
{
    const S_TProgramWiring wiring;
    RegisterZEKTypes();
    std::set<std::string> hybrids;
    std::set<std::string> expected;
    for (const Row& row : kClasses) {
        if (row.hybrid)
            expected.insert(row.name);
        ZEK::ClassInfo* classInfo = ZEK::Manager::defaultManager()->getClass(std::string_view(row.name));
        if (classInfo != nullptr && classInfo->isHybrid())
            hybrids.insert(row.name);
    }
    EXPECT_EQ(expected.size(), 11U);
    EXPECT_EQ(hybrids, expected);
}

} // namespace
