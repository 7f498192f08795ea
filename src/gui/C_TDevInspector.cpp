#include "gui/C_TDevInspector.h"

#include "gui/C_TWatchAll.h"
#include "gui/C_TWatchItem.h"
#include "gui/C_TWatchObject.h"
#include "gui/C_TWatchResource.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

C_TDevInspector::C_TDevInspector(QWidget* parent)
    : QWidget(parent)
    , m_item(new C_TWatchItem(this))
    , m_resource(new C_TWatchResource(this))
    , m_all(new C_TWatchAll(this))
    , m_object(new C_TWatchObject(this))
{
    setObjectName(QStringLiteral("C_TDevInspector"));
    setWindowTitle(QStringLiteral("Form"));
    resize(957, 583);
    setMinimumSize(560, 120);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    auto* inner = new QFrame(frame);
    inner->setObjectName(QStringLiteral("frame_2"));
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    column->addWidget(inner);
    auto* row = new QHBoxLayout(inner);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_tabWidget = new QTabWidget(inner);
    m_tabWidget->setObjectName(QStringLiteral("m_tabWidget"));
    row->addWidget(m_tabWidget);

    m_tabWidget->addTab(m_object, QStringLiteral("OBJECT"));
    m_tabWidget->addTab(m_item, QStringLiteral("ITEM"));
    m_tabWidget->addTab(m_resource, QStringLiteral("RESOURCE"));
    m_tabWidget->addTab(m_all, QStringLiteral("ALL"));

    connect(m_all, &C_TWatchAll::showClicked, this, &C_TDevInspector::switchTab);
    connect(m_all, &C_TWatchAll::itemShowClicked, m_item, &C_TWatchItem::allShow);
    connect(m_all, &C_TWatchAll::itemShowClicked, m_object, &C_TWatchObject::allShow);
    connect(m_all, &C_TWatchAll::resourceShowClicked, m_resource, &C_TWatchResource::allShow);
    connect(m_object, &C_TWatchObject::showClicked, this, &C_TDevInspector::switchTab);
    connect(m_object, &C_TWatchObject::itemShowClicked, m_item, &C_TWatchItem::allShow);
    connect(m_object, &C_TWatchObject::resourceShowClicked, m_resource, &C_TWatchResource::allShow);
}

void C_TDevInspector::switchTab(int index)
{
    m_tabWidget->setCurrentIndex(index);
}
