#pragma once

#include "gui/A_TTreeHandler.h"

#include <map>

class C_TColor;
class C_TMain;
class C_ZEKBitmap;
class C_ZEKSynchObject;
class QLineEdit;

// The "OBJECT" tab: the script object of one board item: rows common to
// every scripted object (classes, id, owner, lockers, zone, parent, flags,
// transform, size, members and references), then rows of its class
// (sprite, spline, stabiline, text, sprite stream, link line). "Show" leads
// to other objects (watched here), to items (ITEM tab) and to bitmaps
// (RESOURCE tab). Read under the core's main mutex; watching an item
// without a script object creates it.
class C_TWatchObject : public A_TTreeHandler
{
    Q_OBJECT

public:
    explicit C_TWatchObject(QWidget* parent = nullptr);

    QLineEdit* LineEdit() const { return m_objectLineEdit; }

signals:
    void itemShowClicked(const QString& id);
    void resourceShowClicked(const QString& id);
    void showClicked(int tab);

public slots:
    void watchclicked();
    void deleteclicked();
    void onClick(QTreeWidgetItem* item, int column) override;
    void allShow(const QString& id);

private:
    using Builder = void (C_TWatchObject::*)(C_ZEKSynchObject*, unsigned int);

    void initialize();
    void watchError(const QString& message);
    void watchZEKSceneObject(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKSceneLayer(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKSprite(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKSpline(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKStabiline(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKTexte(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKSpriteStream(C_ZEKSynchObject* object, unsigned int id);
    void watchZEKLinkLine(C_ZEKSynchObject* object, unsigned int id);
    // Class rows take the next free root id from 17 on.
    unsigned short NextRoot(const QString& name, const QString& value);
    void ObjectRow(QTreeWidgetItem* parent, const QString& label, C_ZEKSynchObject* object);
    void ColorRow(const C_TColor* color);
    void BitmapRow(C_ZEKBitmap* bitmap, const QString& label, const QString& missingLabel);

    QLineEdit* m_objectLineEdit = nullptr;
    C_ZEKSynchObject* m_object = nullptr;
    C_TMain* m_main = nullptr;
    std::map<QString, Builder> m_watchers;
    std::map<unsigned short, QString> m_alignNames;
    unsigned short m_nextRoot = 17;
};
