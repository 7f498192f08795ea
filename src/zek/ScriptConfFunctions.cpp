#include "zek/ScriptConfFunctions.h"

#include "renderer/C_TInput.h"
#include "resources/C_TResourceFont.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptHelpers.h"

#include <QFontMetricsF>

#include <cstdlib>

#include <lua.hpp>

// Settings a script must not write or remove: what reaches past the table
// (the network, the proxy, the machine-wide file copied into every user's
// settings at start, the room's locks and cipher, crash-report consent, the
// pages and hosts the client opens, the folders it writes into, the next
// start's reset), the person's account and privacy (remembering the
// password, the microphone and camera at every meeting's start), and the
// developer's own switches and the bounds of the scripts' time and memory.
bool IsProtectedSetting(int key)
{
    switch (key) {
    case 8:  // REMEMBER_PASSWD
    case 15: // PROXY_ENABLE
    case 16: // PROXY_PORT
    case 17: // PROXY_TYPE
    case 18: // DEV_MODE
    case 20: // THEME_CUSTOM
    case 21: // AUTHORIZE_SENDCRASH
    case 28: // NB_FAILED_PORT
    case 30: // SERVER_PORT
    case 32: // TCP_FOR_MEDIA
    case 34: // PACKAGE_CUSTOM
    case 37: // LOCK_ROOM
    case 40: // CONFIDENTIAL_ROOM
    case 42: // USE_COMMON_CONF
    case 43: // LOCK_ROOM_PWD
    case 44: // ROOM_PASWD_KEEP
    case 45: // CRYPT_SESSION
    case 46: // START_SESSION_MIC
    case 47: // START_SESSION_CAM
        return true;
    default: return false;
    }
}

bool IsProtectedSetting(const QString& key)
{
    // An integer setting's stored key ("#30#") or its number as a text ("30").
    const QString number = key.size() > 2 && key.startsWith(QLatin1Char('#')) && key.endsWith(QLatin1Char('#'))
                               ? key.mid(1, key.size() - 2)
                               : key;
    bool isNumber = false;
    const int value = number.toInt(&isNumber);
    if (isNumber && IsProtectedSetting(value))
        return true;
    static const QStringList names = {
        QStringLiteral("ProxyHost"),
        QStringLiteral("ProxyUser"),
        QStringLiteral("EmailFilter"),
        QStringLiteral("LegalNoticeUrl"),
        QStringLiteral("ChangeLogUrl"),
        QStringLiteral("AccountAdminHost"),
        QStringLiteral("WebLinkHost"),
        QStringLiteral("MakerWebAddress"),
        QStringLiteral("DeviceUID"),
        QStringLiteral("MaxDownloadSize"),
        QStringLiteral("ExportSavePath"),
        QStringLiteral("CustomSavePath"),
        QStringLiteral("ImageBankFolder"),
        QStringLiteral("CUSTOM_DEV_PATH"),
        QStringLiteral("MigrationConf"),
        QStringLiteral("RESET_CONF_ON_NEXT_INIT_CONF"),
        QStringLiteral("CurrentPackagECustom"),
        QStringLiteral("ScriptInstructionLimit"),
        QStringLiteral("ScriptMemoryLimit"),
        // The account: the next start signs in with it, and the backend
        // hears of a new language at once.
        QStringLiteral("Login"),
        QStringLiteral("Language"),
        QStringLiteral("Pseudo"),
        QStringLiteral("FirstName"),
        QStringLiteral("LastName"),
        QStringLiteral("Company"),
        QStringLiteral("Phone"),
        QStringLiteral("uid"),
    };
    return IsPrivateSetting(key) || names.contains(key) || key.startsWith(QLatin1String("FailingPort"))
           || key.endsWith(QLatin1String("_ask_proxy_credentials_login"));
}

// Passwords and credentials of the store: scripts neither read nor write them.
bool IsSecretSetting(const QString& key)
{
    static const QStringList secrets = {QStringLiteral("Pswd"),           QStringLiteral("PswdTmp"),
                                        QStringLiteral("ProxyPswd"),      QStringLiteral("RoomPswd"),
                                        QStringLiteral("CrashReportPWD"), QStringLiteral("PackageFtpPWD")};
    return secrets.contains(key) || key.endsWith(QLatin1String("_ask_proxy_credentials_pwd"));
}

// What names the person or this machine to whoever reads it: a package
// learns it from the room, never from the settings.
bool IsPrivateSetting(const QString& key)
{
    static const QStringList names = {
        QStringLiteral("Login"), QStringLiteral("ProxyUser"), QStringLiteral("DeviceUID"), QStringLiteral("uid"),
        QStringLiteral("Phone"), QStringLiteral("FirstName"), QStringLiteral("LastName"),  QStringLiteral("Company")};
    return names.contains(key) || key.endsWith(QLatin1String("_ask_proxy_credentials_login"));
}

namespace {

void RefuseSetting(lua_State* L, const char* name, const QString& key)
{
    ScriptError(L, name, QStringLiteral("setting ") + key + QStringLiteral(" refused"));
}

void InvalidType(lua_State* L, const char* name)
{
    ScriptErrorLine(QLatin1String(name) + QStringLiteral(" invalid type - must be int or string - ") + GetDebugInfo(L));
}

// Texts are measured before they are copied: the core bounds a script's key
// to 256 characters and its value to 64 Ki, and no character takes more
// than four bytes, so a longer text is refused unread.
constexpr std::size_t kLongestKeyBytes = 4 * 256;
constexpr std::size_t kLongestValueBytes = 4 * 64 * 1024;

bool TooLong(lua_State* L, int index, std::size_t longest)
{
    return lua_type(L, index) == LUA_TSTRING && lua_rawlen(L, index) > longest;
}

int SettingInteger(lua_State* L, int index)
{
    return static_cast<int>(lua_tointegerx(L, index, nullptr));
}

} // namespace

int TSetConf(lua_State* L)
{
    TraceScriptCall(L, "TSetConf()");
    if (lua_gettop(L) != 2)
        return RefuseArgumentCount(L, "TSetConf()");
    I_TScriptServices* services = I_TScriptServices::Get();
    if (lua_isnumber(L, 1) && lua_isnumber(L, 2)) {
        const int key = SettingInteger(L, 1);
        if (IsProtectedSetting(key)) {
            RefuseSetting(L, "TSetConf()", QString::number(key));
            return 0;
        }
        if (!services->SetConf(key, SettingInteger(L, 2)))
            RefuseSetting(L, "TSetConf()", QString::number(key));
        return 0;
    }
    // A number key names an integer setting: a text value that is no number
    // cannot be stored there.
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2) || lua_type(L, 1) == LUA_TNUMBER) {
        InvalidType(L, "TSetConf");
        return 0;
    }
    if (TooLong(L, 1, kLongestKeyBytes) || TooLong(L, 2, kLongestValueBytes)) {
        ScriptError(L, "TSetConf()", QStringLiteral("setting refused: text too long"));
        return 0;
    }
    const QString key = lua_getString(L, 1);
    if (IsProtectedSetting(key) || IsSecretSetting(key)) {
        RefuseSetting(L, "TSetConf()", key);
        return 0;
    }
    if (!services->SetConf(key, lua_getString(L, 2)))
        RefuseSetting(L, "TSetConf()", key.left(64));
    return 0;
}

int TGetConf(lua_State* L)
{
    TraceScriptCall(L, "TGetConf()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TGetConf()");
    I_TScriptServices* services = I_TScriptServices::Get();
    if (lua_isnumber(L, 1)) {
        lua_pushinteger(L, services->GetConf(SettingInteger(L, 1)));
        return 1;
    }
    if (lua_type(L, 1) != LUA_TSTRING) {
        InvalidType(L, "TGetConf");
        return 0;
    }
    const QString key = lua_getString(L, 1);
    if (IsSecretSetting(key) || IsPrivateSetting(key)) {
        RefuseSetting(L, "TGetConf()", key);
        return 0;
    }
    lua_pushQString(L, services->GetConf(key));
    return 1;
}

int TGetFingerStatus(lua_State* L)
{
    TraceScriptCall(L, "TGetfingerStatus()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TGetfingerStatus()");
    const int index = SettingInteger(L, 1);
    C_TInput* input = C_TInput::getInstance();
    const s_TTouch* touch =
        input != nullptr && index >= 0 && index < C_TInput::kSlotCount ? input->getTouch(index) : nullptr;
    if (touch == nullptr)
        return 0;
    lua_pushinteger(L, touch->m_x);
    lua_pushinteger(L, touch->m_y);
    lua_pushboolean(L, touch->m_down ? 1 : 0);
    lua_pushinteger(L, touch->m_transitions);
    return 4;
}

int TIsKeyDown(lua_State* L)
{
    TraceScriptCall(L, "TIsKeyDown()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TIsKeyDown()");
    const C_TInput* input = C_TInput::getInstance();
    lua_pushboolean(L, input != nullptr && input->isKeyDown(SettingInteger(L, 1)) ? 1 : 0);
    return 1;
}

// The board's on-screen text editor is the keyboard the scripts see.
int TIsKeyboardVisible(lua_State* L)
{
    const C_TInput* input = C_TInput::getInstance();
    lua_pushboolean(L, input != nullptr && input->isEditingWithVirtualKeyboard() ? 1 : 0);
    return 1;
}

int TGetNextChar(lua_State* L)
{
    TraceScriptCall(L, "TGetNextChar()");
    if (lua_gettop(L) != 0)
        return RefuseArgumentCount(L, "TGetNextChar()");
    QString text;
    if (C_TInput* input = C_TInput::getInstance()) {
        for (QString piece = input->getChar(); !piece.isEmpty(); piece = input->getChar())
            text += piece;
    }
    lua_pushQString(L, text);
    return 1;
}

int TWasKeyPressed(lua_State* L)
{
    TraceScriptCall(L, "TWasKeyPressed()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TWasKeyPressed()");
    const int key = SettingInteger(L, 1);
    const C_TInput* input = C_TInput::getInstance();
    const bool pressed =
        input != nullptr && (input->wasKeyPressed(key) || input->isKeyDown(key) || input->wasKeyReleased(key));
    lua_pushboolean(L, pressed ? 1 : 0);
    return 1;
}

int TActiveKeyboard(lua_State* L)
{
    TraceScriptCall(L, "TActiveKeyboard()");
    if (lua_gettop(L) < 1)
        return RefuseArgumentCount(L, "TActiveKeyboard()");
    // On opens the board's on-screen text editor on the text of the second
    // argument (empty without one); off closes it.
    C_TInput* input = C_TInput::getInstance();
    if (input == nullptr)
        return 0;
    const bool on = lua_toboolean(L, 1) != 0;
    if (on && !input->isEditingWithVirtualKeyboard())
        input->startEditingWithVirtualKeyboard(lua_gettop(L) >= 2 ? lua_getString(L, 2) : QString());
    else if (!on && input->isEditingWithVirtualKeyboard())
        input->endEditingWithVirtualKeyboard();
    return 0;
}

int TGetElapsedMillisecond(lua_State* L)
{
    long long sessionMs = 0;
    if (I_TScriptServices::Get()->LogicalElapsedMs(sessionMs) && !I_TPackageHost::Get()->IsUnplugged()) {
        lua_pushnumber(L, static_cast<lua_Number>(sessionMs));
        return 1;
    }
    const unsigned long long now = C_TDatetime::currentTimestamp();
    if (C_TDatetime::m_startMs == 0)
        C_TDatetime::m_startMs = now;
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<unsigned int>(now - C_TDatetime::m_startMs)));
    return 1;
}

int TGetDeltaMsecSinceLastFrame(lua_State* L)
{
    lua_pushnumber(L, I_TScriptServices::Get()->TickDeltaMs());
    return 1;
}

int TGetStringSize(lua_State* L)
{
    TraceScriptCall(L, "TGetStringSize()");
    const int count = lua_gettop(L);
    if (count < 2)
        return RefuseArgumentCount(L, "TGetStringSize()");
    const QString text = lua_getConvertedString(L, 1);
    I_TResourceManager* resources = ScriptResources();
    I_TResource* resource = resources != nullptr ? resources->GetResourceByName(lua_getConvertedString(L, 2)) : nullptr;
    auto* fontResource = resource != nullptr && resource->GetType() == I_TResource::TText
                             ? dynamic_cast<C_TResourceFont*>(resource)
                             : nullptr;
    const QFont* font = fontResource != nullptr ? fontResource->GetFont() : nullptr;
    QSizeF size(0, 0);
    if (font != nullptr) {
        const QFontMetricsF metrics(*font);
        if (count >= 4) {
            const qreal left = std::abs(metrics.minLeftBearing());
            const qreal right = metrics.minRightBearing();
            const QRectF box(left, 0, SettingInteger(L, 3) + right - left, SettingInteger(L, 4));
            size =
                metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextWordWrap, text)
                    .size();
        } else {
            size = metrics.size(Qt::TextSingleLine, text);
        }
    }
    lua_pushnumber(L, size.width());
    lua_pushnumber(L, size.height());
    return 2;
}
