// The package editor as a package uses it: deployments by 1-based index,
// their list and stored texts in the package's folder.

#include "zek/C_ZEKEditor.h"
#include "ZEKTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/RegisterZEKTypes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A package that is nothing but a path, which a test may change after the editor's script objects
// exist.
class FolderPackage : public I_TPackage
{
public:
    QString GetPath() override { return path; }
    QString path;
};

class FolderPackages : public I_TPackageManager
{
public:
    // Clears the current instance before setting the new one. The pointer is returned so that the
    // fixture can set the package's path; the tests never delete it but end it through
    // I_TPackageManager::Destroy().
    static FolderPackages* Install()
    {
        I_TPackageManager::Destroy();
        auto* packages = new FolderPackages();
        SetInstance(packages);
        return packages;
    }
    // Points into this object, so the package lives exactly as long as the manager.
    I_TPackage* GetCurrentPackage() override { return &package; }
    FolderPackage package;
};

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        ASSERT_TRUE(m_folder.IsValid());
        QDir().mkpath(m_folder.File("Board"));
        m_packages = FolderPackages::Install();
        // The trailing slash matters: file names are appended directly to this path, as Read does
        // through Folder().
        m_packages->package.path = m_folder.File("Board/");
    }
    // Runs before the fixture's members are destroyed, so the Lua state closes after the manager
    // has gone.
    void TearDown() override { I_TPackageManager::Destroy(); }

    QString Folder() const { return m_folder.File("Board/"); }
    // A missing file reads as "<missing>", which keeps it apart from one that exists and is empty.
    QByteArray Read(const char* name) const
    {
        QFile file(Folder() + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A failing ASSERT returns from this helper, not from the test that called it, so the test
    // goes on after the failure is recorded.
    void Write(const char* name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(m_folder.Write("Board/" + QString::fromLatin1(name), bytes));
    }
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

    TempFolder m_folder;
    FolderPackages* m_packages = nullptr;
    ZekTest::LuaState m_lua;
    LogCapture m_log;
};

TEST_F(EditorTest, NamesAreAddedOnceAndCaseCounts)
{
    ASSERT_EQ(m_lua.Run("e = ZEK.Editor()"), "");
    // The order carries the test: the repeated name returns the index it already has, 1, and the
    // lower-case one is new and gets 2.
    const std::pair<const char*, const char*> steps[] = {
        {"e:AddDeployment('Salon')", "1"},
        {"e:AddDeployment('Salon')", "1"},
        {"e:AddDeployment('salon')", "2"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(m_lua.Eval(std::string("result = ") + step.first), step.second) << step.first;
    EXPECT_EQ(m_log.Count("C_ZEKEditor::AddDeployment() Salon already exisits"), 1) << m_log.Text().toStdString();
    // Removing outside the list changes nothing; nothing is written until a text is saved.
    ASSERT_EQ(m_lua.Run("e:RemoveDeployment(0) e:RemoveDeployment(3)"), "");
    EXPECT_EQ(m_lua.Eval("local l = e:GetDeployments() result = l:size() .. l[1] .. l[2]"), "2Salonsalon");
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(EditorTest, StoredTextsKeepTheirNumbersAndTheListIsRewritten)
{
    // Script indices start at 1 and file numbers at 0, so deployment 1 is stored in
    // deploys_0.json.
    ASSERT_EQ(m_lua.Run("e = ZEK.Editor()\n"
                        "e:AddDeployment('one') e:AddDeployment('two')\n"
                        "e:SavePackageToFile(1, 'first') e:SavePackageToFile(2, 'second')"),
              "");
    EXPECT_EQ(Files(), (QStringList{"deploys.json", "deploys_0.json", "deploys_1.json"}));
    EXPECT_EQ(Read("deploys_0.json"), "first");
    // Spoils the list on disk, so that finding both names there later proves that the failed save
    // wrote it again from memory.
    Write("deploys.json", "[]");
    m_log.Clear();
    // Index 3 of two: the error, and still the list written.
    ASSERT_EQ(m_lua.Run("e:SavePackageToFile(3, 'third')"), "");
    // The message gives the file number, not the script's index: 3 - 1 = 2.
    EXPECT_EQ(m_log.Count("C_ZEKEditor::SaveDeployments() deployement 2 does not exist"), 1)
        << m_log.Text().toStdString();
    EXPECT_EQ(Read("deploys.json"), "[\"one\", \"two\"]");
    EXPECT_FALSE(Files().contains("deploys_2.json"));
    EXPECT_EQ(m_lua.Eval("result = e:LoadPackageFromFile(3)"), "");
    // After removing the first, index 1 reads the file with number 0.
    ASSERT_EQ(m_lua.Run("e:RemoveDeployment(1)"), "");
    // Texts belong to a position, not to a name: 'two' moves to index 1 and now reads what was
    // saved for 'one'.
    EXPECT_EQ(m_lua.Eval("result = e:GetDeployments()[1] .. '=' .. e:LoadPackageFromFile(1)"), "two=first");
    // Another editor reads the list as last saved.
    EXPECT_EQ(m_lua.Eval("result = ZEK.Editor():GetDeployments():size()"), "2");
}

TEST_F(EditorTest, ListFilesThatAreNoListOfNames)
{
    // In the first row the number is skipped and logged once, and the names around it are kept.
    // The second 'a' stays too, although AddDeployment would not add a name twice. A JSON object
    // and a cut-off array both give an empty list.
    const struct
    {
        QByteArray content;
        const char* names;
        const char* error; // nullptr: none
    } cases[] = {
        {"[\"a\", 3, \"b\", \"a\"]", "a,b,a", "C_ZEKEditor::LoadDeployments() invalid string in array"},
        {"{\"a\": \"b\"}", "", "C_ZEKEditor::LoadDeployments() invalid json"},
        {"[\"a\", ", "", "C_ZEKEditor::LoadDeployments() invalid json"},
        {"[\"\xc3\xa9t\xc3\xa9\"]", "\xc3\xa9t\xc3\xa9", nullptr},
    };
    for (const auto& c : cases) {
        Write("deploys.json", c.content);
        m_log.Clear();
        EXPECT_EQ(m_lua.Eval("local l = ZEK.Editor():GetDeployments() local t = {}\n"
                             "for i = 1, l:size() do t[i] = l[i] end result = table.concat(t, ',')"),
                  c.names)
            << c.content.constData();
        // Counts any line from LoadDeployments, then the expected one; together they show that the
        // expected message is the sole one.
        EXPECT_EQ(m_log.Count("C_ZEKEditor::LoadDeployments()"), c.error != nullptr ? 1 : 0) << c.content.constData();
        if (c.error != nullptr) {
            EXPECT_EQ(m_log.Count(c.error), 1) << c.content.constData();
        }
    }
}

TEST_F(EditorTest, TextsComeBackUpToTheirFirstZeroByte)
{
    // The list must name two deployments, or indices 1 and 2 would be refused before a file is
    // opened.
    Write("deploys.json", "[\"a\", \"b\"]");
    // The length is given because the zero byte would end the literal early: 7 bytes of JSON, the
    // zero and 4 of tail make 12.
    Write("deploys_0.json", QByteArray("{\"x\":1}\0tail", 12));
    C_ZEKEditor editor;
    EXPECT_EQ(editor.LoadPackageFromFile(1), "{\"x\":1}");
    m_log.Clear();
    EXPECT_EQ(editor.LoadPackageFromFile(2), "");
    EXPECT_TRUE(m_log.Contains("deploys_1.json")) << m_log.Text().toStdString();
    // Index 0 becomes number -1, which is refused and logged like an index past the end.
    EXPECT_EQ(editor.LoadPackageFromFile(0), "");
    EXPECT_EQ(m_log.Count("C_ZEKEditor::SaveDeployments() deployement -1 does not exist"), 1);
}

// Without a current package there is no folder: nothing is read or written
// beside the working folder.
TEST_F(EditorTest, NoPackageNoFiles)
{
    // With an empty path in front, deploys.json would be a relative name and land in the working
    // folder, which is where the checks look.
    m_packages->package.path.clear();
    const QString before = QDir::currentPath();
    C_ZEKEditor editor;
    editor.AddDeployment(QStringLiteral("a"));
    editor.SavePackageToFile(1, QStringLiteral("text"));
    EXPECT_FALSE(QFile::exists(before + "/deploys.json"));
    EXPECT_FALSE(QFile::exists(before + "/deploys_0.json"));
    EXPECT_EQ(editor.LoadPackageFromFile(1), "");
}

} // namespace
