/*
 * Lets a test watch what a property reports to its item. The ChangeProperty overloads turn their
 * value into text and pass it to Record, which logs it and answers with acceptChange;
 * SetItemChange logs ids in a list of its own. A test sets the two switches first, runs the
 * property, then reads the lists.
 */
#pragma once

#include <QStringList>

#include "items/I_TItem.h"
#include "synch/C_TSynchItem.h"

// A board item stand-in for property tests: the plain synchronised item plus
// the board item's operations, recording what its properties tell it and
// answering everything else neutrally.
class RecordingItem : public C_TSynchItem, public I_TItem
{
public:
    explicit RecordingItem(unsigned int id = 42)
        : C_TSynchItem(id, 0, QString())
    {
    }

    bool ChangeProperty(unsigned short id, int index, int value, bool local) override
    {
        return Record(id, index, QString::number(value), local);
    }
    // A string literal passed as the value lands here, not in the QString overload, because
    // pointer to bool is a standard conversion; it would be logged as "true". Pass a QString for
    // text.
    bool ChangeProperty(unsigned short id, int index, bool value, bool local) override
    {
        return Record(id, index, value ? "true" : "false", local);
    }
    bool ChangeProperty(unsigned short id, int index, float value, bool local) override
    {
        // QString::number keeps six significant digits by default, so 250.0F is logged as "250",
        // just like the int, and 1234567.0F as "1.23457e+06".
        return Record(id, index, QString::number(static_cast<double>(value)), local);
    }
    bool ChangeProperty(unsigned short id, int index, const QString& value, bool local) override
    {
        return Record(id, index, value, local);
    }
    void SetItemChange(unsigned short id) override { itemChanges.append(id); }
    bool CanChangeItem() const override { return allowChange; }

    bool allowChange = true;
    // Separate from allowChange: this is the answer given after logging, so a refused change still
    // appears in changes.
    bool acceptChange = true;
    QStringList changes;
    QList<unsigned short> itemChanges;

    // Neutral answers for the rest of the board item.
    using C_TSynchItem::Clone;
    // Returns the real members, unlike the answers below. The qualified name matters: a plain
    // GetMembers() would call itself without end.
    QList<I_TSynchItem*> GetMembers() const override { return C_TSynchItem::GetMembers(); }
    bool CreateSceneObject(bool, bool) override { return false; }
    C_TSceneObject* GetSceneObject() override { return nullptr; }
    void RemoveSceneObject() override {}
    void SetZEKObject(C_ZEKSynchObject*) override {}
    C_ZEKSynchObject* GetZEKObject(bool) override { return nullptr; }
    void RemoveSynchObject() override {}
    void SceneObjectDeleted() override {}
    bool SceneObjectNeedUpdate() const override { return false; }
    bool UpdateSceneObject() override { return false; }
    bool ResNeedUpload() override { return false; }
    void UpdateResUploading() override {}
    void SetForceAcquirePending() override {}
    // Finds nothing, even for a member that GetMembers lists.
    I_TSynchItem* GetMember(const QString&) override { return nullptr; }
    I_TSynchItem* GetMember(unsigned int) override { return nullptr; }
    void AddChild(unsigned int) override {}
    int GetNbChild() override { return 0; }
    void RemoveChild(unsigned int) override {}
    QList<unsigned int> GetChildren() override { return {}; }
    I_TProperty* CreateProperty(unsigned short, I_TProperty::ePropertyType, unsigned int, bool) override
    {
        return nullptr;
    }
    bool DeleteProperty(unsigned short) override { return false; }
    int GetNbProperty() override { return 0; }
    I_TProperty* GetIProperty(unsigned short) const override { return nullptr; }
    QList<unsigned short> GetPropertyIDList() const override { return {}; }
    void Dump(QString&, unsigned short) override {}
    bool IsTrashed() override { return false; }
    bool MustBeSaved() override { return false; }
    QString GetCppClass() const override { return QString(); }
    // These setters log nothing; only ChangeProperty reaches the changes list.
    bool SetPropertyValue(unsigned short, int, int, bool) override { return false; }
    bool SetPropertyValue(unsigned short, int, bool, bool) override { return false; }
    bool SetPropertyValue(unsigned short, int, float, bool) override { return false; }
    bool SetPropertyValue(unsigned short, int, const QString&, bool) override { return false; }
    // The getters return false and leave the output untouched, so a caller's variable keeps its
    // earlier value.
    bool GetPropertyValue(unsigned short, int, int*) const override { return false; }
    bool GetPropertyValue(unsigned short, int, bool*) const override { return false; }
    bool GetPropertyValue(unsigned short, int, float*) const override { return false; }
    bool GetPropertyValue(unsigned short, int, QString*) const override { return false; }
    void OnPropertyChanged(unsigned short) override {}
    void OnFlagChanged() override {}
    void OnParentChanged(unsigned int, bool) override {}
    // Declaring this overload hides the inherited Clone by name, which is why the
    // using-declaration above is needed.
    I_TItem* Clone(I_TItemManager*) override { return nullptr; }
    void SetClickCallback(const QString&) override {}
    bool OnClick() override { return false; }
    void OnZoneChanged(unsigned char) override {}

private:
    bool Record(unsigned short id, int index, const QString& value, bool local)
    {
        // For id 3, index 0, value 250 and local set, this gives "3[0]=250 local". Value and
        // suffix go in through one two-argument arg() call, so a text value containing "%4" is
        // kept as it is.
        changes.append(QString("%1[%2]=%3%4").arg(id).arg(index).arg(value, local ? " local" : ""));
        return acceptChange;
    }
};
