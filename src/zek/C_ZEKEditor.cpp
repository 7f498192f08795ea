/*
 * Keeps a package's list of deployment names and one text per name, as files in the package's
 * folder. The folder is found and the list read at construction; additions and removals then
 * change the list in memory, and saving a text writes the list out as well. Scripts count
 * deployments from 1, while the list and the file names count from 0, so each method converts at
 * its border.
 */
#include "zek/C_ZEKEditor.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/ZEK.h"

#include <QFile>

#include <cjson/cJSON.h>

#include <memory>

namespace {

const QString kListFile = QStringLiteral("deploys.json");

// Gives the folder with a closing slash, so that callers can append a file name directly. It is
// empty when there is no manager, no current package or no path, and the methods below take that
// as "no storage".
QString CurrentPackageFolder()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    QString folder = package != nullptr ? package->GetPath() : QString();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

struct S_TJsonDelete
{
    void operator()(cJSON* node) const { cJSON_Delete(node); }
};

} // namespace

// The folder is taken once, so an editor goes on using the package that was current when it was
// made.
C_ZEKEditor::C_ZEKEditor()
    : m_packageFolder(CurrentPackageFolder())
{
    LoadDeployments();
}

// Index 1 gives "deploys_0.json", index 2 "deploys_1.json". Callers check the index with IsListed
// first.
QString C_ZEKEditor::StoredTextFile(int index) const
{
    return m_packageFolder + QStringLiteral("deploys_%1.json").arg(index - 1);
}

void C_ZEKEditor::LoadDeployments()
{
    m_deployments.clear();
    if (m_packageFolder.isEmpty())
        return;
    QFile file(m_packageFolder + kListFile);
    // A list that cannot be opened, as in a package without one, leaves the deployments empty and
    // is not logged.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll();
    const std::unique_ptr<cJSON, S_TJsonDelete> tree(cJSON_ParseWithLength(text.constData(), text.size()));
    // A failed parse gives a null tree, for which cJSON_IsArray answers false, so broken text and
    // a root that is no array both end here.
    if (!cJSON_IsArray(tree.get())) {
        LOG_ERROR(QStringLiteral("C_ZEKEditor::LoadDeployments() invalid json"));
        return;
    }
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, tree.get())
    {
        // An entry that is no string is skipped and the rest still load: ["a", 5, "b"] gives "a"
        // at index 1 and "b" at 2. The text belongs to the tree, so it is copied into a QString
        // before the tree is freed.
        if (cJSON_IsString(element))
            m_deployments.append(QString::fromUtf8(element->valuestring));
        else
            LOG_ERROR(QStringLiteral("C_ZEKEditor::LoadDeployments() invalid string in array"));
    }
}

void C_ZEKEditor::SaveDeployments()
{
    const QString path = m_packageFolder + kListFile;
    QFile file(path);
    // The folder is tested first, because without it the path would be a bare file name and
    // opening it would create or empty a file in the working directory.
    if (m_packageFolder.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR(QStringLiteral("C_ZEKEditor::SaveDeployments() cannot open ") + path
                  + QStringLiteral(" for writting"));
        return;
    }
    const std::unique_ptr<cJSON, S_TJsonDelete> array(cJSON_CreateArray());
    // The array takes ownership of each string added, so deleting the array frees them too.
    for (const QString& name : m_deployments)
        cJSON_AddItemToArray(array.get(), cJSON_CreateString(name.toUtf8().constData()));
    // The printed text is a separate allocation that the array does not own, hence its own
    // cJSON_free.
    char* printed = cJSON_Print(array.get());
    if (printed != nullptr) {
        file.write(printed);
        cJSON_free(printed);
    }
}

// Names are unique: adding a known one returns its present index. With "a" and "b" listed, adding
// "a" returns 1 and adding "c" returns 3, the new size being the new entry's index from 1.
int C_ZEKEditor::AddDeployment(const QString& name)
{
    const int existing = m_deployments.indexOf(name);
    if (existing >= 0) {
        LOG_WARNING(QStringLiteral("C_ZEKEditor::AddDeployment() ") + name + QStringLiteral(" already exisits"));
        return existing + 1;
    }
    m_deployments.append(name);
    return m_deployments.size();
}

void C_ZEKEditor::RemoveDeployment(int index)
{
    if (IsListed(index))
        m_deployments.removeAt(index - 1);
}

void C_ZEKEditor::SavePackageToFile(int index, const QString& text)
{
    // The list is written before the index is checked, so even a call with an unlisted index
    // stores pending additions and removals.
    SaveDeployments();
    if (!IsListed(index)) {
        LOG_ERROR(QStringLiteral("C_ZEKEditor::SaveDeployments() deployement %1 does not exist").arg(index - 1));
        return;
    }
    const QString path = StoredTextFile(index);
    QFile file(path);
    if (m_packageFolder.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR(QStringLiteral("C_ZEKEditor::SaveDeployments() cannot open ") + path
                  + QStringLiteral(" for writting"));
        return;
    }
    // The text is stored as given, in UTF-8, and is not parsed or checked as JSON.
    file.write(text.toUtf8());
}

QString C_ZEKEditor::LoadPackageFromFile(int index)
{
    if (!IsListed(index)) {
        LOG_ERROR(QStringLiteral("C_ZEKEditor::SaveDeployments() deployement %1 does not exist").arg(index - 1));
        return QString();
    }
    const QString path = StoredTextFile(index);
    QFile file(path);
    if (m_packageFolder.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot read ") + path);
        return QString();
    }
    QByteArray bytes = file.readAll();
    // Text ends at the first zero byte: "ab", a zero and "cd" load as "ab".
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

void C_ZEKEditor::RegisterZEKClass()
{
    ZEK::Class<C_ZEKEditor, ZEK::Instance::NoCopy>("Editor")
        .constructor<C_ZEKEditor()>()
        .set("GetDeployments", &C_ZEKEditor::GetDeployments)
        .set("AddDeployment", &C_ZEKEditor::AddDeployment)
        .set("RemoveDeployment", &C_ZEKEditor::RemoveDeployment)
        .set("SavePackageToFile", &C_ZEKEditor::SavePackageToFile)
        .set("LoadPackageFromFile", &C_ZEKEditor::LoadPackageFromFile);
}
