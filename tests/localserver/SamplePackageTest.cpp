// The sample table package as the build makes it: a resource file holding
// its script, version and pictures under "/QRCPackage/Sample/", and a script
// that Lua reads.
#include <QFile>
#include <QImage>
#include <QResource>

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>

namespace {

QByteArray ReadInSamplePackage(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one both give an empty array, so the callers' isEmpty checks
    // catch either.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SamplePackage, HoldsAScriptLuaReadsItsVersionAndItsPictures)
{
    const QString package = QStringLiteral(CORVALE_PACKAGES "/Sample.dat");
    // The mapping root goes in front of the package's own paths, hence
    // ":/sample-test/QRCPackage/Sample/" below; without the registration none of the reads could
    // succeed.
    ASSERT_TRUE(QResource::registerResource(package, QStringLiteral("/sample-test"))) << package.toStdString();
    const QString root = QStringLiteral(":/sample-test/QRCPackage/Sample/");

    EXPECT_FALSE(ReadInSamplePackage(root + QStringLiteral("version.info")).trimmed().isEmpty());
    for (const char* picture : {"board.png", "token-red.png", "token-blue.png"})
        EXPECT_FALSE(QImage(root + QLatin1String(picture)).isNull()) << picture;

    const QByteArray script = ReadInSamplePackage(root + QStringLiteral("Sample.lua"));
    ASSERT_FALSE(script.isEmpty());
    const std::unique_ptr<lua_State, decltype(&lua_close)> lua(luaL_newstate(), &lua_close);
    // This only compiles the script and does not run it, so functions the script expects from its
    // host need not exist here. On failure Lua leaves its message on top of the stack, where the
    // next line reads it.
    const int status = luaL_loadbuffer(lua.get(), script.constData(), static_cast<size_t>(script.size()), "Sample.lua");
    EXPECT_EQ(status, LUA_OK) << lua_tostring(lua.get(), -1);

    EXPECT_TRUE(QResource::unregisterResource(package, QStringLiteral("/sample-test")));
}

} // namespace
