// The scripts' settings object over the real core's settings and the backend
// client's configuration: values read back at once, reach the user file at
// the core's next save, and the core's rules for the media settings hold.
#include "ScriptObjectFixture.h"

#include "network/C_TVorlBE.h"
#include "utils/C_TConfFile.h"
#include "zek/C_ZEKSettings.h"

namespace {

using scriptobjects::ScriptObjectFixture;

// The script object s and the core look at the same settings, so tests can change a value on one
// side and read it on the other.
class ScriptSettings : public ScriptObjectFixture
{
protected:
    void SetUp() override
    {
        ScriptObjectFixture::SetUp();
        // A first start: the core's defaults, no file yet.
        m_core->ResetConf();
        m_core->DefaultConf();
        // Writes the defaults out, so the file has known contents that later checks can compare
        // with.
        m_core->SaveConf();
        // The home refresh times are read from this single instance, so it has to exist before a
        // script asks for them.
        C_TVorlBE::Create();
        Eval("s = ZEK.Settings(); result = 1");
    }
    void TearDown() override
    {
        C_TVorlBE::Destroy();
        m_core->m_tableStarted = false;
        m_core->m_inAMeeting = false;
        // A hook may refer to a local variable of the test body, which is gone by now, so the
        // hooks are cleared before the rest of the fixture is taken down.
        m_core->SetComponentHooks({});
        ScriptObjectFixture::TearDown();
    }
    // The value the user file holds for a setting ("" when it holds none).
    std::string InFile(const QString& key)
    {
        // Loads the file into a separate object, so the answer is what is on disk and not what the
        // core holds in memory.
        C_TConfFile file;
        file.SetFile(m_core->m_conf.GetFileName());
        file.Load(true);
        return file.Exists(key) ? file[key].toStdString() : std::string();
    }
    std::string Read(const std::string& getters)
    {
        // A new settings object for each read shows that the values live in the configuration and
        // not in the object. table.concat accepts only strings and numbers, so callers wrap
        // booleans in tostring.
        return Eval("local s = ZEK.Settings(); result = table.concat({" + getters + "}, ',')");
    }
};

TEST_F(ScriptSettings, AFreshConfigurationHasEverythingOnAndAsksAtStart)
{
    EXPECT_EQ(Read("tostring(s:GetMicroEnable()), tostring(s:GetSoundEnable()), tostring(s:GetWebcamEnable()), "
                   "s:GetMicroVolume(), s:GetSoundVolume(), s:GetMicroStart(), s:GetWebcamStart()"),
              "true,true,true,70,70,2,2");
}

TEST_F(ScriptSettings, AValueReadsBackAtOnceAndReachesTheFileAtTheNextSave)
{
    // Numbers are stored without a range check, so 250 and 7 come back as given, and 2.9 is cut to
    // 2. Switches follow Lua's idea of truth: nil turns the sound off, but 0 is true and leaves
    // the webcam on, stored as 1.
    const struct
    {
        const char* set;
        const char* get;
        const char* read;
        const char* key;
        const char* stored;
    } cases[] = {
        {"s:SetMicroVolume(35)", "s:GetMicroVolume()", "35", "#2#", "35"},
        {"s:SetSoundVolume(250)", "s:GetSoundVolume()", "250", "#4#", "250"},
        {"s:SetWebcamStart(7)", "s:GetWebcamStart()", "7", "#47#", "7"},
        {"s:SetMicroStart(0)", "s:GetMicroStart()", "0", "#46#", "0"},
        {"s:SetMicroEnable(false)", "tostring(s:GetMicroEnable())", "false", "#1#", "0"},
        {"s:SetSoundEnable(nil)", "tostring(s:GetSoundEnable())", "false", "#3#", "0"},
        {"s:SetWebcamEnable(0)", "tostring(s:GetWebcamEnable())", "true", "#5#", "1"},
        {"s:SetMicroVolume(2.9)", "s:GetMicroVolume()", "2", "#2#", "2"},
    };
    for (const auto& c : cases) {
        // Rows share one configuration, so the starting value is read from the file each time: the
        // last row finds the 35 that the first row saved.
        const std::string before = InFile(QString::fromLatin1(c.key));
        Eval(std::string(c.set) + "; result = 1");
        EXPECT_EQ(Eval(std::string("result = ") + c.get), c.read) << c.set;
        EXPECT_EQ(InFile(QString::fromLatin1(c.key)), before) << c.set << " is not written by itself";
        m_core->SaveConf();
        EXPECT_EQ(InFile(QString::fromLatin1(c.key)), c.stored) << c.set;
    }
}

TEST_F(ScriptSettings, WhileTheRegulationHoldsTheMicrophoneItsSwitchWaitsAside)
{
    bool held = true;
    C_TMain::S_TComponentHooks hooks;
    // Captured by reference, so changing held below takes effect at the core's next question.
    hooks.microphoneHeld = [&held] { return held; };
    m_core->SetComponentHooks(hooks);
    // Done before the table counts as started, so the switch is plainly off when the hold begins
    // to matter.
    Eval("s:SetMicroEnable(false); result = 1");
    m_core->m_tableStarted = true;

    Eval("s:SetMicroEnable(true); result = 1");
    EXPECT_EQ(Eval("result = tostring(s:GetMicroEnable())"), "false");
    // The request to switch on is not lost: the visible switch stays off and setting 54 takes the
    // 1 instead.
    EXPECT_EQ(m_core->GetConf(54), 1);

    held = false;
    Eval("s:SetMicroEnable(true); result = 1");
    EXPECT_EQ(Eval("result = tostring(s:GetMicroEnable())"), "true");
}

TEST_F(ScriptSettings, HomeRefreshTimesComeFromTheConfigurationInForce)
{
    const std::string getters = "s:GetHomeRefreshChange1(), s:GetHomeRefreshChange2(), s:GetHomeRefreshDelay1(), "
                                "s:GetHomeRefreshDelay2(), s:GetHomeRefreshDelay3()";
    EXPECT_EQ(Read(getters), "600000,3600000,20000,180000,600000");

    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // The last argument says whose configuration arrives: false for the user's, true for the
    // room's.
    backend->ApplyBEConf(QStringLiteral(R"({"home_refresh_delay_1": 1000})"), false);
    backend->ApplyBEConf(QStringLiteral(R"({"home_refresh_change_2": 5, "home_refresh_delay_3": "x"})"), true);
    EXPECT_EQ(Read(getters), "600000,3600000,1000,180000,600000") << "outside a meeting: the user's";
    m_core->m_inAMeeting = true;
    // The room's 5 wins, and the delay the room does not mention keeps the user's 1000. The room's
    // "x" is not a number and reads as 0; it does not fall back to the default 600000.
    EXPECT_EQ(Read(getters), "600000,5,1000,180000,0") << "in a meeting: the room's, over the user's";
}

TEST_F(ScriptSettings, TheLanguageIsTheInterfaces)
{
    m_core->SetConf(QStringLiteral("Language"), QString(), false);
    // The brackets make an empty language visible as an empty string, since joining a nil would be
    // a script error.
    EXPECT_EQ(Eval("result = '[' .. s:GetLanguage() .. ']'"), "[]");
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("fr"), false);
    EXPECT_EQ(Eval("result = s:GetLanguage()"), "fr");
}

TEST_F(ScriptSettings, MisuseIsTheBindersScriptError)
{
    EXPECT_NE(Run("s.GetMicroVolume(ZEK.History())").find("Invalid object for this method"), std::string::npos);
    EXPECT_NE(Run("s:SetMicroVolume()").find("Error number of arguments (given 0 -> expected 1)"), std::string::npos);
    // The failed calls above changed nothing, so the default volume is still there.
    EXPECT_EQ(Eval("result = s:GetMicroVolume()"), "70");

    // Settings handed out by their owner, who deleted them.
    auto owned = std::make_unique<C_ZEKSettings>();
    // Lua gets a handle without ownership. The unique_ptr stays the owner, and after its reset the
    // handle has to turn into a script error.
    ZEK::Private::ClassArg<C_ZEKSettings>::push_ptr(m_lua->get(), owned.get());
    lua_setglobal(m_lua->get(), "given");
    EXPECT_EQ(Eval("result = given:GetSoundVolume()"), "70");
    owned.reset();
    EXPECT_NE(Run("given:SetSoundVolume(5)").find("Invalid object for this method"), std::string::npos);
    // The refused 5 never reached the settings, and s, a separate object, keeps working.
    EXPECT_EQ(Eval("result = s:GetSoundVolume()"), "70");
}

} // namespace
