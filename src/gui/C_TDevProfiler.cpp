#include "gui/C_TDevProfiler.h"

#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned short kFunctionList = 0;
constexpr unsigned short kCallStack = 1;

} // namespace

C_TDevProfiler::C_TDevProfiler(QWidget* parent)
    : A_TTreeHandler(parent)
{
    initialize();

    setObjectName(QStringLiteral("C_TDevProfiler"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(0, margins.top(), 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_startBt = new QPushButton(QStringLiteral("START PROFILING"), this);
    m_startBt->setObjectName(QStringLiteral("startBt"));
    m_startBt->setMinimumWidth(200);
    grid->addWidget(m_startBt, 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    auto* tree = new QVBoxLayout;
    tree->setObjectName(QStringLiteral("tree"));
    tree->setSpacing(0);
    grid->addLayout(tree, 1, 0, 1, 3);

    tree->addWidget(Tree());
    Tree()->setSortingEnabled(true);
    connect(m_startBt, &QPushButton::clicked, this, &C_TDevProfiler::toggleProfiler);
}

void C_TDevProfiler::initialize()
{
    clearRootItem();
    Tree()->clear();
    setHeader({QStringLiteral("NAME"), QStringLiteral("TOTAL TIME SPENT (ms)"), QStringLiteral("CALL COUNT")});
    Tree()->header()->resizeSection(0, 250);
    addTreeRoot(kFunctionList, QStringLiteral("Function list"));
    addTreeRoot(kCallStack, QStringLiteral("Call stack"));
    m_openStack.clear();
    m_openStack.push_back(Root(kCallStack));
    m_childRowCount = m_rootRowCount % 2;
}

void C_TDevProfiler::onClick(QTreeWidgetItem* /*item*/, int /*column*/)
{
}

void C_TDevProfiler::TAddProfilerInfo(const QString& name, unsigned int count, unsigned int time,
                                      unsigned int /*unused*/)
{
    addTreeChild(kFunctionList, name, static_cast<unsigned short>(time), static_cast<unsigned short>(count));
}

void C_TDevProfiler::TAddStack(const QString& name)
{
    // After more closes than opens the stack is empty: new frames hang
    // under the root again rather than nowhere.
    QTreeWidgetItem* parent = m_openStack.isEmpty() ? Root(kCallStack) : m_openStack.last();
    m_openStack.push_back(addTreeChild(parent, name, 0, 1));
}

void C_TDevProfiler::TCloseStack(unsigned int time)
{
    if (m_openStack.isEmpty())
        return;
    QTreeWidgetItem* row = m_openStack.takeLast();
    if (row != nullptr)
        row->setText(1, QString::number(time));
}

void C_TDevProfiler::toggleProfiler()
{
    m_profiling = !m_profiling;
    m_startBt->setText(m_profiling ? QStringLiteral("STOP PROFILING") : QStringLiteral("START PROFILING"));
    if (m_profiling)
        initialize();
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    if (bridge != nullptr)
        bridge->PlateformCallBack(QStringLiteral("SetProfiling"), QVariantList{m_profiling});
}
