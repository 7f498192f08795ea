#include "ZEKTestSupport.h"

#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ZekTest;

namespace {

// Every script class, in registration order; built marks those bound here.
struct Row
{
    const char* name;
    bool built;
    bool constructible;
};
const Row kClasses[] = {
    {"StringList", true, true},
    {"ULong32List", true, true},
    {"PackageList", true, true},
    {"SynchObjectList", true, true},
    {"PointF", true, true},
    {"Point", true, true},
    {"Rect", true, true},
    {"RectF", true, true},
    {"Camera", true, false},
    {"Scene", true, false},
    {"Color", true, true},
    {"App", true, true},
    {"Settings", false, true},
    {"MapRendererScene", false, false},
    {"Renderer", false, true},
    {"SynchObjectMapObject", true, false},
    {"SynchObjectMapSprite", true, false},
    {"SynchObjectMapSpriteStream", true, false},
    {"SynchObjectMapSpline", true, false},
    {"SynchObjectMapText", true, false},
    {"SynchObjectMapLong", true, false},
    {"SynchObjectMapBool", true, false},
    {"SynchObjectMapFloat", true, false},
    {"SynchObjectMapString", true, false},
    {"SynchObject", true, true},
    {"Sprite", false, true},
    {"SpriteStream", false, true},
    {"Layer", true, true},
    {"Spline", false, true},
    {"Linkline", true, true},
    {"Stabiline", false, true},
    {"Text", false, true},
    {"Bitmap", true, true},
    {"Stream", false, true},
    {"Font", true, true},
    {"Sharedfile", true, true},
    {"Room", false, false}, // bound through the composition root: tests/manager
    {"Shortcut", false, true},
    {"Hand", false, true},
    {"User", false, true},
    {"EventReceiver", false, true},
    {"History", false, true},
    {"Editor", true, true},
    {"ChatRoomPanel", false, false},
    {"ChatPrivatePanel", false, false},
    {"ContactsPanel", false, false},
    {"RatingPanel", false, false},
    {"AccountPanel", false, false},
    {"JoinPanel", false, false},
    {"EditPanel", false, false},
    {"LoginPanel", false, false},
    {"SaveMeetingsPanel", false, false},
    {"SettingsPanel", false, false},
    {"WebcamsPanel", false, false},
    {"NotificationPanel", false, false},
    {"RightPanel", false, false},
    {"Webview", false, true},
    {"GUIEdit", false, true},
    {"GUI", false, true},
    {"Input", true, true},
    {"Package", true, false},
    {"RoomItem", false, true},
    {"RoomList", false, true},
    {"ExcelBook", false, true},
    {"ExcelSheet", false, true},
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
        ZEK::ClassInfo* classInfo = row.built ? manager->getClass(std::string_view(row.name)) : nullptr;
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

TEST(RegisterZEKTypes, BindsEveryBuiltClassAndTheSysFunctions)
{
    ASSERT_EQ(std::size(kClasses), 65U);
    ASSERT_EQ(std::size(kSysFunctions), 21U);
    RegisterZEKTypes();
    LuaState L;
    for (const Row& row : kClasses) {
        if (!row.built)
            continue;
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
    RegisterZEKTypes();
    std::set<std::string> hybrids;
    for (const Row& row : kClasses) {
        ZEK::ClassInfo* classInfo =
            row.built ? ZEK::Manager::defaultManager()->getClass(std::string_view(row.name)) : nullptr;
        if (classInfo != nullptr && classInfo->isHybrid())
            hybrids.insert(row.name);
    }
    EXPECT_EQ(hybrids, (std::set<std::string>{"SynchObject", "Layer", "Linkline", "Sharedfile"}));
}

} // namespace
